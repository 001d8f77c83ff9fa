// The menus that follow the workspace's children: the Window menu's list of
// open windows, and the menus the outbox and composition windows merge into
// the menu bar while they are active.  Real windows, real events, offscreen.
#include <QApplication>
#include <QListWidget>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "app/AppServices.h"
#include "app/NewsReaderMDIClient.h"
#include "app/support/AppFrameFixture.h"
#include "foundation/ParamTable.h"
#include "messages/windows/MsgEdit.h"
#include "messages/windows/MsgWin.h"
#include "messages/windows/MsgWinClient.h"
#include "msgformat/MsgFields.h"
#include "database/text/TextBuf.h"
#include "messages/windows/OutBoxClient.h"
#include "messages/windows/OutBoxWin.h"
#include "platform/MessageBoxHost.h"
#include "toolkit/CommandAction.h"
#include "toolkit/ListBrowser.h"

namespace {

// Shows the frame and its workspace before each test, so that children can be activated as on a
// real desktop. The helpers find menu items by command id and return null when there is none.
class ChildMenusTest : public AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    MakeApp();
    Frame().resize(1000, 760);
    Frame().show();
    Client().show();
  }
  void TearDown() override {
    // Composition windows left open by a test are closed while the application still exists. Pump
    // then lets their pending deletions happen before the base class takes the application down.
    for (QWidget* w : QApplication::allWidgets())
      if (auto* m = dynamic_cast<MsgWin*>(w)) m->CloseNow();
    Pump();
    AppFrameTest::TearDown();
  }

  NewsReaderMDIClient& Client() { return *Frame().Client(); }
  static void Pump() {
    // A stored message closes its window from a zero timer.
    QApplication::processEvents();
    // processEvents alone leaves deleteLater requests waiting when no event loop is running, so
    // they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QMdiSubWindow* AddChild(const QString& caption) {
    auto* widget = new QWidget;
    widget->setWindowTitle(caption);
    QMdiSubWindow* sub = Client().AddChild(widget);
    // Made active explicitly, so the newest child is the one that the Window list marks.
    Client().setActiveSubWindow(sub);
    Pump();
    return sub;
  }

  // The menu-bar menu with this title, opened as Qt opens it.
  QMenu* OpenMenu(const QString& title) {
    for (QAction* top : Frame().menuBar()->actions())
      if (top->text() == title && top->menu()) {
        // Emitting the signal runs whatever refreshes the menu, without popping it up and waiting
        // for a choice.
        emit top->menu()->aboutToShow();
        return top->menu();
      }
    return nullptr;
  }
  QStringList MenuBarTitles() {
    QStringList titles;
    for (QAction* a : Frame().menuBar()->actions()) titles << a->text();
    return titles;
  }
  // The Window menu's list: each item's text, with "*" before the checked one.
  QStringList WindowList() {
    QMenu* menu = OpenMenu("&Window");
    // A made-up entry rather than an empty list: otherwise a test that expects no windows would
    // pass when the menu itself is absent.
    if (!menu) return {"no Window menu"};
    QStringList list;
    for (QAction* a : menu->actions())
      if (CommandIdOf(a) >= CM_FIRST_CHILD && CommandIdOf(a) <= CM_LAST_CHILD)
        list << (a->isChecked() ? "*" : "") + a->text();
    return list;
  }
  // The number is the one shown in the menu, counted from 1: WindowItem(2) looks for
  // CM_FIRST_CHILD + 1.
  QAction* WindowItem(int number) {
    for (QAction* a : OpenMenu("&Window")->actions())
      if (CommandIdOf(a) == CM_FIRST_CHILD + number - 1) return a;
    return nullptr;
  }
  QAction* MoreWindows() {
    for (QAction* a : OpenMenu("&Window")->actions())
      if (CommandIdOf(a) == CM_MORE_WINDOWS) return a;
    return nullptr;
  }
  // Null means that either the menu is not in the bar now or it lacks the command. Each call opens
  // the menu again, so the item's enabled and checked states are refreshed before they are read.
  QAction* MergedItem(const QString& menuTitle, int id) {
    QMenu* menu = OpenMenu(menuTitle);
    if (!menu) return nullptr;
    for (QAction* a : menu->actions())
      if (CommandIdOf(a) == id) return a;
    return nullptr;
  }
  OutBoxClient* OpenOutbox() {
    Client().CmOpenOutbox();
    Pump();
    auto* win = dynamic_cast<OutBoxWin*>(Client().OutBoxWindow());
    return win ? win->Client() : nullptr;
  }
  // Searches all widgets of the application, hidden ones too, so null means that no composition
  // window is left. With several open it returns whichever comes first.
  static MsgWin* Composer() {
    for (QWidget* w : QApplication::allWidgets())
      if (auto* m = dynamic_cast<MsgWin*>(w)) return m;
    return nullptr;
  }
};

// ---- the Window menu's list -------------------------------------------------

TEST_F(ChildMenusTest, TheWindowListFollowsOpeningActivatingAndClosing) {
  EXPECT_TRUE(WindowList().isEmpty());
  QMenu* menu = OpenMenu("&Window");
  // The five fixed entries have the indexes 0 to 4, so with children present the separator is
  // expected at index 5.
  EXPECT_EQ(menu->actions().size(), 5) << "no separator without children";

  QMdiSubWindow* a = AddChild("alt.test");
  QMdiSubWindow* b = AddChild("comp.lang.c");
  EXPECT_EQ(WindowList(), (QStringList{"&1 alt.test", "*&2 comp.lang.c"}));
  EXPECT_TRUE(menu->actions()[5]->isSeparator());

  Client().setActiveSubWindow(a);
  Pump();
  // Activation moves only the mark; the numbers stay with the order of opening.
  EXPECT_EQ(WindowList(), (QStringList{"*&1 alt.test", "&2 comp.lang.c"}));

  QMdiSubWindow* c = AddChild("rec.humor");
  a->close();
  Pump();
  // Closing the first window moves the others up: comp.lang.c goes from 2 to 1 and rec.humor from
  // 3 to 2. The mark stays with rec.humor, which was current.
  EXPECT_EQ(WindowList(), (QStringList{"&1 comp.lang.c", "*&2 rec.humor"}));
  b->close();
  c->close();
  Pump();
  EXPECT_TRUE(WindowList().isEmpty());
  EXPECT_EQ(menu->actions().size(), 5);
}

TEST_F(ChildMenusTest, ChoosingAnEntryActivatesItsWindowAndRestoresAnIcon) {
  QMdiSubWindow* a = AddChild("alt.test");
  QMdiSubWindow* b = AddChild("comp.lang.c");
  // The first window is an icon and the second is current, so choosing entry 1 has to both restore
  // and activate.
  a->showMinimized();
  Client().setActiveSubWindow(b);
  Pump();
  QAction* first = WindowItem(1);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isEnabled());
  first->trigger();
  Pump();
  EXPECT_EQ(Client().currentSubWindow(), a);
  EXPECT_FALSE(a->isMinimized());
  EXPECT_EQ(WindowList(), (QStringList{"*&1 alt.test", "&2 comp.lang.c"}));
  WindowItem(2)->trigger();
  Pump();
  EXPECT_EQ(Client().currentSubWindow(), b);
}

TEST_F(ChildMenusTest, CaptionsShowAsTypedAndOnlyNineAreListed) {
  AddChild("R&D && sales");
  AddChild("tab\there");
  AddChild(QString(100, QLatin1Char('x')));
  const QStringList list = WindowList();
  ASSERT_EQ(list.size(), 3);
  // A single & in a menu text marks the access key, so each & of the title is doubled: one becomes
  // two and two become four. Only the & before the number keeps its special meaning.
  EXPECT_EQ(list[0], "&1 R&&D &&&& sales");
  // A tab in a menu text would start the shortcut column, so it shows as a space.
  EXPECT_EQ(list[1], "&2 tab here");
  // The title of 100 characters is cut to 61 and three dots, 64 in all.
  EXPECT_EQ(list[2], "*&3 " + QString(61, QLatin1Char('x')) + "...");

  EXPECT_EQ(MoreWindows(), nullptr);
  // Eight more after the first three make eleven windows. The names continue the count, so the
  // ninth entry is group.9, while group.10 and group.11 are left out.
  for (int i = 4; i <= 11; ++i) AddChild(QString("group.%1").arg(i));
  const QStringList many = WindowList();
  ASSERT_EQ(many.size(), 9);
  EXPECT_EQ(many[8], "&9 group.9");
  // The current window beyond the ninth is not listed; More Windows has it.
  for (const QString& item : many) EXPECT_FALSE(item.startsWith('*')) << item.toStdString();
  ASSERT_NE(MoreWindows(), nullptr);
  EXPECT_EQ(MoreWindows()->text(), "&More Windows...");
}

TEST_F(ChildMenusTest, MoreWindowsListsEveryWindowAndActivatesTheOneChosen) {
  std::vector<QMdiSubWindow*> subs;
  for (int i = 1; i <= 11; ++i) subs.push_back(AddChild(QString("R&D %1").arg(i)));
  // The third window is made current, so the dialog should open with row 2 selected, counting from
  // 0.
  Client().setActiveSubWindow(subs[2]);
  Pump();
  // The dialog as the user sees it: every title as typed, the current one
  // selected; the tenth is chosen with a double click.
  QStringList shown;
  int selected = -1;
  bool clicked = false;
  // The modal dialog holds up the test inside trigger(), so a timer running in the dialog's own
  // event loop has to do the user's part. It must be started before the command is triggered.
  QTimer pick;
  pick.setInterval(10);
  QObject::connect(&pick, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    auto* list = modal ? modal->findChild<QListWidget*>() : nullptr;
    // The dialog may not be up yet; the next tick looks again.
    if (!list) return;
    if (clicked) {
      // The double click should have ended it: Cancel, and say so.
      ADD_FAILURE() << "the double click left the dialog open";
      QTest::keyClick(modal, Qt::Key_Escape);
      return;
    }
    clicked = true;
    for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    selected = list->currentRow();
    // Row 9 is the tenth entry, which belongs to subs[9]. It is scrolled into view first because a
    // click outside the viewport would not reach it.
    QListWidgetItem* item = list->item(9);
    list->scrollToItem(item);
    // A view takes a double click only on the entry the press was on.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  });
  pick.start();
  ASSERT_NE(MoreWindows(), nullptr);
  MoreWindows()->trigger();
  Pump();
  ASSERT_EQ(shown.size(), 11);
  // A list shows & as it is, so here the title is not doubled as it is in the menu.
  EXPECT_EQ(shown[0], "R&D 1");
  EXPECT_EQ(selected, 2);
  EXPECT_EQ(Client().currentSubWindow(), subs[9]);
}

// ---- the outbox window's menu -------------------------------------------------

TEST_F(ChildMenusTest, TheOutboxMenuComesWithItsWindowAndGoesWithIt) {
  // The bar without any child's menu, kept to compare with after the outbox loses activation and
  // after it closes.
  const QStringList own = MenuBarTitles();
  ASSERT_NE(OpenOutbox(), nullptr);
  EXPECT_EQ(MenuBarTitles(), (QStringList{"&File", "&Edit", "Out&box", "O&nline", "&Post", "&Options", "&Window",
                                          "&Help"}));
  QAction* open = MergedItem("Out&box", 4321);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->text(), "&Open Message\tEnter");
  EXPECT_FALSE(open->isEnabled()) << "an empty outbox has no message to open";

  // Another child takes its menu away; coming back brings it again.
  QMdiSubWindow* other = AddChild("other");
  EXPECT_EQ(MenuBarTitles(), own);
  // OutBoxWindow gives the widget inside the child window. The workspace activates the
  // QMdiSubWindow around it, which is its parent.
  QMdiSubWindow* outbox = qobject_cast<QMdiSubWindow*>(Client().OutBoxWindow()->parentWidget());
  ASSERT_NE(outbox, nullptr);
  Client().setActiveSubWindow(outbox);
  Pump();
  EXPECT_TRUE(MenuBarTitles().contains("Out&box"));

  other->close();
  outbox->close();
  Pump();
  // Pump has carried out the deferred deletion by now, so the workspace must no longer hold the
  // closed window.
  EXPECT_EQ(Client().OutBoxWindow(), nullptr);
  EXPECT_EQ(MenuBarTitles(), own);
}

TEST_F(ChildMenusTest, DeleteSelectedMessagesAsksThenDeletesTheSelectedRows) {
  // Three messages saved from composition windows.
  for (int i = 0; i < 3; ++i) {
    MsgWin* w = MsgWin::OpenNew(1, std::make_unique<MsgFields>(), std::make_unique<TextBuf>(64));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->Client().StoreMessage(2));
    // Storing closes the composer only from a timer, so the events must run before the next one
    // opens and before the check that none is left.
    Pump();
  }
  ASSERT_EQ(Composer(), nullptr);
  OutBoxClient* outbox = OpenOutbox();
  ASSERT_NE(outbox, nullptr);
  ASSERT_EQ(outbox->GetCachedCount(), 3);
  ListBrowser* list = outbox->List();
  list->setFocus();
  // The caret starts on row 0 and Shift+Down extends the selection to row 1, so two of the three
  // messages are selected and a Yes must leave one.
  list->SetCaret(0, true);
  QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_EQ(outbox->GetSelectedCount(), 2u);

  QAction* remove = MergedItem("Out&box", 4322);
  ASSERT_NE(remove, nullptr);
  ASSERT_TRUE(remove->isEnabled());
  // No keeps every message.
  boxes.Answer({IDNO});
  remove->trigger();
  EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Delete the selected message(s)?"});
  EXPECT_EQ(outbox->GetCachedCount(), 3);
  boxes.Answer({IDYES});
  remove->trigger();
  // The recorded boxes add up: one from the run answered No and one from the run answered Yes.
  EXPECT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(outbox->GetCachedCount(), 1);
}

// QMdiArea reports no active child while a window outside it is active. The merged menu and the
// list's mark must therefore survive that state and not be dropped as if the child had closed.
TEST_F(ChildMenusTest, SwitchingToAnotherProgramKeepsTheMenuAndTheMark) {
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  ASSERT_NE(OpenOutbox(), nullptr);
  ASSERT_TRUE(MenuBarTitles().contains("Out&box"));
  // A second top-level window plays the other program; activating it takes activation from the
  // frame.
  QWidget elsewhere;
  elsewhere.resize(200, 100);
  elsewhere.show();
  elsewhere.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
  Pump();
  EXPECT_TRUE(MenuBarTitles().contains("Out&box"));
  EXPECT_EQ(WindowList(), QStringList{"*&1 Out Box"});
  Frame().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
  Pump();
  EXPECT_TRUE(MenuBarTitles().contains("Out&box"));
}

// ---- the composition window's menu ----------------------------------------------

TEST_F(ChildMenusTest, TheMessageMenuTogglesWordWrapAndFixedFontWithTheirChecks) {
  // Both settings are fixed before the composer opens, one off and one on, so the first toggles
  // run in opposite directions whatever the defaults are.
  ParamTable::SetInt(kParamMessageWordWrap, 0);
  ParamTable::SetInt(kParamMessageUseFixedFont, 1);
  ComposeNew(0);
  MsgWin* w = Composer();
  ASSERT_NE(w, nullptr);
  Pump();
  EXPECT_EQ(MenuBarTitles(), (QStringList{"&File", "&Edit", "&Message", "O&nline", "&Post", "&Options", "&Window",
                                          "&Help"}));
  QAction* wrap = MergedItem("&Message", 4315);
  QAction* fixed = MergedItem("&Message", 4316);
  ASSERT_NE(wrap, nullptr);
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(wrap->text(), "W&ord Wrap");
  EXPECT_TRUE(wrap->isEnabled());
  EXPECT_FALSE(wrap->isChecked());
  EXPECT_TRUE(fixed->isChecked());

  wrap->trigger();
  // A toggle has to reach three places: the stored setting, the open editor and the check mark,
  // which is read after the menu is opened again.
  EXPECT_EQ(ParamTable::GetInt(kParamMessageWordWrap), 1);
  EXPECT_TRUE(w->Client().Editor()->WordWrap());
  EXPECT_TRUE(MergedItem("&Message", 4315)->isChecked());
  fixed->trigger();
  EXPECT_EQ(ParamTable::GetInt(kParamMessageUseFixedFont), 0);
  EXPECT_FALSE(MergedItem("&Message", 4316)->isChecked());
  wrap->trigger();
  EXPECT_EQ(ParamTable::GetInt(kParamMessageWordWrap), 0);
  EXPECT_FALSE(MergedItem("&Message", 4315)->isChecked());

  // The outbox window takes the menu bar's place for its own menu, and the
  // composer gets it back when it is active again.
  ASSERT_NE(OpenOutbox(), nullptr);
  EXPECT_TRUE(MenuBarTitles().contains("Out&box"));
  EXPECT_FALSE(MenuBarTitles().contains("&Message"));
  Client().setActiveSubWindow(w->SubWindow());
  Pump();
  EXPECT_TRUE(MenuBarTitles().contains("&Message"));
  EXPECT_FALSE(MenuBarTitles().contains("Out&box"));
  // Losing the menu bar does not take a window off the list: the composer and the outbox both stay
  // in it.
  EXPECT_EQ(WindowList().size(), 2);
  w->CloseNow();
  Pump();
  // The outbox is still open here, so the menu must go with its own window and not wait for the
  // workspace to be empty.
  EXPECT_FALSE(MenuBarTitles().contains("&Message"));
}

}  // namespace
