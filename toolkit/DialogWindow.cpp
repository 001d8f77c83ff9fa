#include "toolkit/DialogWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

#include "toolkit/FDialog.h"
#include "toolkit/SafeCall.h"

DialogWindow::DialogWindow(FDialog* owner, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), owner_(owner) {
  // QDialog makes itself a window whatever it is given; a page lives inside
  // its parent.
  if ((flags & Qt::WindowType_Mask) == Qt::Widget) setWindowFlags(Qt::Widget);
}

DialogWindow::~DialogWindow() {
  // Before the controls go, so that nothing reaches the object through them.
  if (owner_) owner_->WindowDestroyed();
}

void DialogWindow::AddControl(int id, QWidget* control) { controls_.emplace_back(id, control); }

QWidget* DialogWindow::Control(int id) const {
  for (const auto& [controlId, widget] : controls_)
    if (controlId == id && widget) return widget.data();
  return nullptr;
}

DialogWindow::DispatchScope::DispatchScope(DialogWindow* window) : window_(window) {
  if (window_) ++window_->depth_;
}

DialogWindow::DispatchScope::~DispatchScope() {
  if (window_) --window_->depth_;
}

bool DialogWindow::event(QEvent* event) {
  DispatchScope scope(this);
  return QDialog::event(event);
}

namespace {

bool IsEnterKey(const QKeyEvent* event) {
  Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  return mods == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter);
}

}  // namespace

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  // F1 is taken before the controls' own keyboard handling, in any control.
  if (event->key() == Qt::Key_F1) {
    event->accept();
    if (owner_) GuardedCall([this] { owner_->HelpKey(); });
    return;
  }
  bool escape = event->matches(QKeySequence::Cancel);
  if (!escape && !IsEnterKey(event)) return QDialog::keyPressEvent(event);
  // A page hands Escape and Enter on to the dialog it sits in: they are
  // the sheet's Cancel and default button, never the page's own.
  if (!isWindow()) return event->ignore();
  event->accept();
  if (!owner_) return;
  if (escape)
    GuardedCall([this] { owner_->EscapeKey(); });
  else
    GuardedCall([this] { owner_->EnterKey(); });
}

void DialogWindow::setVisible(bool visible) {
  QDialog::setVisible(visible);
  if (!visible || !owner_ || owner_->DefaultButtonId() != 0) return;
  // Shown without a default button, QDialog makes the first push button
  // the default; a progress window's Cancel must not look pressable by Enter.
  for (QPushButton* button : findChildren<QPushButton*>())
    if (button->isDefault() && !button->hasFocus()) button->setDefault(false);
}

void DialogWindow::closeEvent(QCloseEvent* event) {
  // The object decides; it destroys the window itself when it ends.
  event->ignore();
  if (owner_) GuardedCall([this] { owner_->CloseBox(); });
}

void DialogWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || !owner_) return;
  auto* change = static_cast<QWindowStateChangeEvent*>(event);
  bool was = change->oldState() & Qt::WindowMinimized;
  bool now = windowState() & Qt::WindowMinimized;
  if (was != now) GuardedCall([this, now] { owner_->WindowStateChanged(now); });
}

void DialogWindow::reject() {
  // Escape: the object's Cancel command, never QDialog's own hiding.
  if (owner_) GuardedCall([this] { owner_->EscapeKey(); });
}

void DialogWindow::accept() {
  if (owner_) GuardedCall([this] { owner_->Command(IDOK); });
}
