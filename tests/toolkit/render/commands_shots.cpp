// Shots of the tool bar's tip, the time-zone and colour boxes closed and
// open, and the rows of state pictures.  Windows of their own (the tip, a
// combo box's list) are painted into the shot where they would stand.
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>
#include <string>
#include <vector>

#include "render/ControlShots.h"
#include "toolkit/AppHooks.h"
#include "toolkit/CommandAction.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/FDialog.h"
#include "toolkit/IconRow.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/TColorList.h"
#include "toolkit/TTipControlBar.h"
#include "toolkit/TTipStatusBar.h"
#include "toolkit/TZEdit.h"

namespace {

// Paints a floating window into `host` at the place it covers on the screen.
void PaintInto(QWidget& host, QWidget* floating) {
  if (!floating || !floating->isVisible()) return;
  auto* picture = new QLabel(&host);
  picture->setPixmap(floating->grab());
  picture->setGeometry(QRect(host.mapFromGlobal(floating->mapToGlobal(QPoint(0, 0))), floating->size()));
  picture->show();
  picture->raise();
}

struct BarButton {
  int command;
  int picture;
  const char* hint;
};

std::unique_ptr<QWidget> MakeToolBarWindow() {
  QCursor::setPos(3000, 3000);
  QApplication::processEvents();
  auto window = std::make_unique<QMainWindow>();
  auto* bar = new TTipControlBar(window.get());
  bar->setIconSize(QSize(16, 16));
  window->addToolBar(bar);
  auto* status = new TTipStatusBar(bar, window.get());
  window->setStatusBar(status);
  window->setCentralWidget(new QWidget(window.get()));
  const BarButton buttons[] = {
      {4124, 20543, "Mark the article for retrieval\nMark for Retrieval"},
      {4341, 20630, "Watch the thread of the article\nWatch Thread"},
      {4343, 20541, "Keep the article when purging\nKeep Article"},
      {4342, 20632, "Ignore the thread of the article\nIgnore Thread"},
  };
  for (const BarButton& b : buttons) {
    auto* action = new CommandAction(b.command, "", b.hint, bar);
    action->setIcon(ProgramPicture::Icon(b.picture));
    bar->addAction(action);
  }
  status->showMessage("Ready");
  return window;
}

// No button shows the pointer over it.
void PointerAway(QWidget& w) {
  QCursor::setPos(w.mapToGlobal(QPoint(w.width() + 100, w.height() + 100)));
  QApplication::processEvents();
}

// The main window's 23 buttons in their groups, at the pictures' own size or larger.
std::unique_ptr<QWidget> MakeFullToolBar(int iconSize) {
  const std::vector<std::vector<std::pair<int, const char*>>> groups = {
      {{4156, "Get New Headers in Subscribed Groups"}, {4132, "Get New Headers in Selected Groups"}},
      {{4356, "Get Marked Article Bodies"}, {4394, "Get Selected Article Bodies"}},
      {{4125, "Post New Article"}, {4126, "Post Follow Up Article"}, {4328, "Post New Email"},
       {4127, "Post Reply via Email"}},
      {{4314, "View Next Unread Article"}, {4300, "View Next Unread Article in Thread"}},
      {{4122, "Skip to Next Unread Article"}, {4422, "Skip to Next Unread Article in Thread"},
       {4311, "Skip to Next Unread Group"}},
      {{4263, "Subscribe"}},
      {{24351, "Find"}, {24353, "Find Next"}},
      {{4124, "Mark for Retrieval"}, {4341, "Watch Thread"}, {4343, "Keep Article"}, {4342, "Ignore Thread"}},
      {{4426, "Launch Binary Attachments"}},
      {{4332, "Go Online/Offline"}, {4396, "Stop All Tasks"}},
  };
  // Off every window before this one shows, so that no button is hovered.
  QCursor::setPos(3000, 3000);
  QApplication::processEvents();
  auto window = std::make_unique<QMainWindow>();
  auto* bar = new TTipControlBar(window.get());
  bar->setIconSize(QSize(iconSize, iconSize));
  window->addToolBar(bar);
  window->setCentralWidget(new QWidget(window.get()));
  for (const auto& group : groups) {
    if (!bar->actions().isEmpty()) bar->addSeparator();
    for (const auto& [id, tip] : group)
      bar->addAction(new CommandAction(id, "", std::string(tip) + "\n" + tip, bar));
  }
  return window;
}

// The pointer rests on the second button until its tip shows.
void RestOnSecondButton(QWidget& w) {
  auto& window = static_cast<QMainWindow&>(w);
  auto* bar = window.findChild<TTipControlBar*>();
  QWidget* button = bar->widgetForAction(bar->actions().at(1));
  SetMainWidget(&window);
  window.activateWindow();
  QApplication::processEvents();
  QPoint centre = button->rect().center();
  QCursor::setPos(button->mapToGlobal(centre));
  QMouseEvent move(QEvent::MouseMove, QPointF(centre), QPointF(button->mapToGlobal(centre)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(button, &move);
  bar->Tip().Show();  // as the wait ends
  QApplication::processEvents();
  PaintInto(window, &bar->Tip());
  SetMainWidget(nullptr);
}

// Added on first use: the description reader's own tables are not made
// before the program starts.
bool AddDescription() {
  std::string error;
  bool ok = DialogDescriptions::Instance().Add(R"(
dialog 30901 "Time Zone and Colour"
  space 110
  row
    static -1 "&Time zone:"
    combobox 101 "" dropdownlist w=200
  end
  row
    static -1 "&Colour:"
    combobox 102 "" dropdownlist w=60
    stretch
  end
  space 110
end
)",
                                            "commands_shots", &error);
  if (!ok) std::fprintf(stderr, "commands_shots: %s\n", error.c_str());
  return ok;
}

// The dialog objects live as long as the program and go at its end, after
// the shots have deleted their windows.
std::vector<std::unique_ptr<FDialog>>& DialogObjects() {
  static std::vector<std::unique_ptr<FDialog>> dialogs;
  return dialogs;
}

std::unique_ptr<QWidget> MakeBoxes(TColor color) {
  static const bool described = AddDescription();
  if (!described) return nullptr;
  auto* dialog = DialogObjects().emplace_back(std::make_unique<FDialog>(nullptr, 30901)).get();
  auto* zones = new TZEdit(dialog, 101);
  auto* colors = new TColorList(dialog, 102);
  if (!dialog->Create()) return nullptr;
  zones->SelectZone(-300, 39);
  colors->SetColor(color);
  return std::unique_ptr<QWidget>(dialog->Window());
}

// The boxes in the order of the description.
void OpenBox(QWidget& dialog, int nth) {
  QList<QComboBox*> boxes = dialog.findChildren<QComboBox*>();
  if (nth >= boxes.size()) return;
  QComboBox* box = boxes[nth];
  box->setFocus();
  box->showPopup();
  QApplication::processEvents();
  QWidget* list = box->view() ? box->view()->window() : nullptr;
  PaintInto(dialog, list);
  box->hidePopup();
}

// The rows of the group pane, the article list and the outbox, at the
// pictures' own size and at twice that.
class IconRowsShot : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int groupCounts[] = {1, 1, 1};
    const int groupIds[] = {20539, 20540, 20557, 20558, 20543, 20544};
    const int articleCounts[] = {1, 2, 1, 4, 2};
    const int articleIds[] = {20543, 20544, 20630, 20631, 20632, 20633, 20541, 20542, 20545, 20546,
                              20700, 20701, 20547, 20548, 20549, 20550, 20559, 20560, 20561, 20562};
    const int outboxCounts[] = {2, 2};
    const int outboxIds[] = {20553, 20554, 20555, 20556, 20551, 20552, 20549, 20550};
    IconRow groups(groupCounts, groupIds);
    IconRow articles(articleCounts, articleIds);
    IconRow outbox(outboxCounts, outboxIds);
    const std::vector<std::vector<int>> articleStates = {
        {0, 0, 0, 0, 0}, {-1, 1, -1, 1, 1}, {-1, -1, -1, 2, -1}, {0, -1, -1, 3, -1}};
    for (int scale = 1; scale <= 2; ++scale) {
      p.save();
      p.translate(scale == 1 ? 8 : 120, 8);
      p.scale(scale, scale);
      int y = 0;
      groups.Draw(p, 0, y, 18, std::vector<int>{0, 0, 0});
      y += 18;
      for (const auto& states : articleStates) {
        articles.Draw(p, 0, y, 18, states);
        y += 18;
      }
      outbox.Draw(p, 0, y, 18, std::vector<int>{0, 0});
      outbox.Draw(p, 0, y + 18, 18, std::vector<int>{1, 1});
      p.restore();
    }
  }
};

const bool added[] = {
    ControlShots::Add({"commands-tip-over-button", QSize(320, 120), MakeToolBarWindow, RestOnSecondButton}),
    ControlShots::Add({"commands-tool-bar", QSize(720, 40), [] { return MakeFullToolBar(16); }, PointerAway}),
    ControlShots::Add({"commands-tool-bar-large", QSize(1180, 56), [] { return MakeFullToolBar(32); }, PointerAway}),
    ControlShots::Add({"commands-zones-and-colours-closed", QSize(480, 230),
                       [] { return MakeBoxes(MakeColor(0, 0, 128)); }, nullptr}),
    ControlShots::Add({"commands-zones-open", QSize(480, 300), [] { return MakeBoxes(MakeColor(0, 0, 128)); },
                       [](QWidget& w) { OpenBox(w, 0); }}),
    ControlShots::Add({"commands-colours-open", QSize(480, 360), [] { return MakeBoxes(MakeColor(0, 100, 120)); },
                       [](QWidget& w) { OpenBox(w, 1); }}),
    ControlShots::Add({"commands-icon-rows", QSize(300, 270), [] { return std::make_unique<IconRowsShot>(); },
                       nullptr}),
};

}  // namespace
