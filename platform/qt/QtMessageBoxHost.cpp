/*
 * Presents Windows-style message boxes, described by MB_ flags and ID answers, through
 * QMessageBox. Show has the flags decoded into button, default and Escape ids, builds the box from
 * them, runs it modally and maps the clicked button back to its id. ActiveOwner picks a window
 * that can own the box, for callers to pass on to Show.
 */
#include "platform/qt/QtMessageBoxHost.h"
#include "platform/qt/AnsiText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::StandardButton StandardButtonOf(int id) {
  switch (id) {
    case IDOK: return QMessageBox::Ok;
    case IDCANCEL: return QMessageBox::Cancel;
    case IDABORT: return QMessageBox::Abort;
    case IDRETRY: return QMessageBox::Retry;
    case IDIGNORE: return QMessageBox::Ignore;
    case IDYES: return QMessageBox::Yes;
    case IDNO: return QMessageBox::No;
    default: return QMessageBox::NoButton;
  }
}

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

// QMessageBox lets Escape pick a No button; a Windows box with Yes/No or
// Abort/Retry/Ignore ignores Escape and its close box.
class WindowsStyleBox : public QMessageBox {
 public:
  WindowsStyleBox(QWidget* parent, bool escapeAnswers)
      : QMessageBox(parent), escapeAnswers_(escapeAnswers) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // Swallowing the key here keeps QMessageBox from choosing a button for it.
    if (!escapeAnswers_ && event->matches(QKeySequence::Cancel)) return;
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    if (!escapeAnswers_) {
      event->ignore();
      return;
    }
    QMessageBox::closeEvent(event);
  }

 private:
  bool escapeAnswers_;
};

// The owner must have started as a QWidget pointer, because the cast checks nothing. Qt wants a
// non-const parent, hence the const_cast.
QWidget* OwnerWidget(MessageBoxHost::Owner owner) {
  return const_cast<QWidget*>(static_cast<const QWidget*>(owner));
}

// A window that was never shown has no native window: it cannot own a box.
bool CanOwn(const QWidget* window) { return window && window->windowHandle(); }

}  // namespace

// The active window comes first, then the main window. The result is null when neither has a
// native window; mainWindow_ reads as null once its widget is destroyed.
MessageBoxHost::Owner QtMessageBoxHost::ActiveOwner() {
  QWidget* active = QApplication::activeWindow();
  if (CanOwn(active)) return active;
  return CanOwn(mainWindow_) ? mainWindow_.data() : nullptr;
}

std::string QtMessageBoxHost::OwnerTitle(Owner owner) {
  return owner ? ToAnsi(OwnerWidget(owner)->windowTitle()) : std::string();
}

int QtMessageBoxHost::Show(Owner owner, unsigned flags, const std::string& caption,
                           const std::string& text) {
  int escapeId = MessageBoxEscapeId(flags);
  int defaultId = MessageBoxDefaultId(flags);
  // The box lives on the heap because a parent deletes its children: if the owner dies during
  // exec, the QPointer turns null instead of dangling.
  QPointer<WindowsStyleBox> box = new WindowsStyleBox(OwnerWidget(owner), escapeId != 0);
  box->setWindowTitle(FromAnsiLines(caption));
  box->setTextFormat(Qt::PlainText);
  box->setText(FromAnsiLines(text));
  box->setIcon(IconOf(flags));
  int ids[3];
  int count = MessageBoxButtonIds(flags, ids);
  QPushButton* buttons[3] = {};
  for (int i = 0; i < count; ++i) {
    buttons[i] = box->addButton(StandardButtonOf(ids[i]));
    if (ids[i] == defaultId) box->setDefaultButton(buttons[i]);
    if (ids[i] == escapeId) box->setEscapeButton(buttons[i]);
  }
  box->exec();
  // The owner may have been destroyed, and the box with it, in the nested loop.
  if (!box) return 0;
  // buttons[i] and ids[i] belong together, so a click on buttons[1] returns ids[1]. The answer
  // stays 0 when no button matches.
  int answer = 0;
  for (int i = 0; i < count; ++i)
    if (box->clickedButton() == buttons[i]) answer = ids[i];
  delete box.data();
  return answer;
}
