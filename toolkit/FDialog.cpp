/*
 * Takes a dialog object through the life of its window, modal by RunModal or modeless by Create.
 * BuildWindow makes the window from the description, connects the controls, binds the control
 * objects and runs the set-up; TearDownWindow undoes this, after which the object can be run
 * again. Control signals arrive in Dispatch, which asks the control object first and then calls
 * EvCommand or EvNotify. A modal dialog ends in two steps: EndModal records the result and leaves
 * the event loop, then RunModal destroys the window.
 */
#include "toolkit/FDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "platform/qt/AnsiText.h"
#include "toolkit/AppHooks.h"
#include "toolkit/ButtonState.h"
#include "toolkit/ControlText.h"
#include "toolkit/DialogBuilder.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/LimitedEdit.h"
#include "toolkit/SafeCall.h"
#include "toolkit/TextFill.h"

namespace {

// The longest caption that is filled with the product's name.
constexpr std::size_t kCaptionMax = 99;

Qt::WindowFlags FlagsOf(const DlgStyle& style) {
  // A child is a page inside its parent, so it gets no window flags of its own.
  if (style.Has("child")) return Qt::Widget;
  Qt::WindowFlags flags = Qt::Dialog;
  // Once one of these hints is given Qt adds no default ones, so the title, the menu and the close
  // box must be named as well.
  if (style.Has("minimizebox"))
    flags |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
             Qt::WindowCloseButtonHint;
  return flags;
}

}  // namespace

// Without a help id of its own a dialog uses its resource id.
FDialog::FDialog(QWidget* parent, int resId) : FDialog(parent, resId, resId) {}

FDialog::FDialog(QWidget* parent, int resId, int helpId)
    : parent_(parent), resId_(resId), helpId_(helpId) {}

FDialog::~FDialog() {
  TearDownWindow();
  while (!controls_.empty()) {
    DlgControl* control = controls_.back();
    controls_.pop_back();
    // Cleared so that the control's destructor does not call Release; the control is off the list
    // already.
    control->dialog_ = nullptr;
    delete control;
  }
}

void FDialog::Adopt(DlgControl* control) { controls_.push_back(control); }

void FDialog::Release(DlgControl* control) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// With two control objects of the same id the one made first is found.
DlgControl* FDialog::ControlObject(int id) const {
  for (DlgControl* control : controls_)
    if (control->Id() == id) return control;
  return nullptr;
}

QDialog* FDialog::Window() const { return window_.data(); }

int FDialog::RunModal() {
  if (window_ || modal_) return kDialogNotRun;
  // Set before the window is built, so that a Destroy or EndModal in the set-up already counts as
  // ending a modal run.
  modal_ = true;
  ended_ = false;
  result_ = kDialogNotRun;
  try {
    if (!BuildWindow()) {
      modal_ = false;
      return kDialogNotRun;
    }
  } catch (...) {
    // Clears away a half-built window, so the object is ready for another run after the exception.
    TearDownWindow();
    modal_ = false;
    throw;
  }
  // A dialog may end itself in its set-up; then it is never shown.
  if (!ended_ && window_) {
    window_->setWindowModality(Qt::ApplicationModal);
    window_->show();
    QEventLoop loop;
    loop_ = &loop;
    loop.exec(QEventLoop::DialogExec);
    loop_ = nullptr;
  }
  modal_ = false;
  // Without an EndModal or the loss of the window there is no result to give.
  int result = ended_ ? result_ : kDialogNotRun;
  TearDownWindow();
  return result;
}

// False also when the set-up destroyed the window: BuildWindow succeeds then, but window_ is null.
bool FDialog::Create() {
  if (window_ || modal_) return false;
  try {
    if (!BuildWindow()) return false;
  } catch (...) {
    TearDownWindow();
    throw;
  }
  if (!window_) return false;
  window_->setWindowModality(modelessModality_);
  if (visibleStyle_) window_->show();
  return true;
}

// The order matters: the controls must exist before they are connected and bound, and must be
// bound before the set-up uses them. True means only that the building went through; the set-up
// may have ended the dialog, so callers look at window_ and ended_ as well.
bool FDialog::BuildWindow() {
  const DialogDescription* description = DialogDescriptions::Instance().Find(resId_);
  if (!description) {
    qWarning("Dialog %d has no description", resId_);
    return false;
  }
  auto* window = new DialogWindow(this, parent_.data(), FlagsOf(description->style));
  window_ = window;
  visibleStyle_ = description->style.Has("visible");
  window->setWindowTitle(FromAnsi(caption_ ? *caption_ : description->caption));
  defaultId_ = BuildDialogControls(*description, window);
  // The context of the dialog's connections: deleting it cuts them all at once, even if the window
  // lives on until a deleteLater.
  link_ = new QObject;
  ConnectControls();
  for (DlgControl* control : controls_) {
    QWidget* widget = window->Control(control->Id());
    // A control object without its widget is a fault of the description, so the whole window is
    // given up.
    if (!widget) {
      qWarning("Dialog %d has no control %d", resId_, control->Id());
      TearDownWindow();
      return false;
    }
    control->Attach(widget);
  }
  // Sized before the set-up, because CenterWindow works with the window's size.
  window->adjustSize();
  SetupWindow();
  // The set-up may have torn the window down.
  if (window_) FocusFirstControl();
  return true;
}

void FDialog::FocusFirstControl() {
  // A dialog that placed the focus in its set-up keeps it there; a page
  // leaves the focus to the dialog around it.
  if (!window_->isWindow() || window_->focusWidget()) return;
  // The focus chain is a ring, so coming back to the window means no control was fit. isVisibleTo
  // is used because isVisible is false for everything until the window is shown.
  for (QWidget* w = window_->nextInFocusChain(); w && w != window_; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window_)) {
      FocusControl(w);
      return;
    }
}

// Connects each registered widget by its Qt type, so that its signals reach Dispatch with the
// control's id. Types not named here, such as labels, send nothing.
void FDialog::ConnectControls() {
  for (const auto& [id, widget] : window_->Controls()) {
    // A plain copy, as C++17 lambdas cannot capture a structured binding.
    int controlId = id;
    auto notify = [this, controlId](Notify what) {
      return [this, controlId, what] { Dispatch(controlId, what); };
    };
    QWidget* w = widget.data();
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      QObject::connect(button, &QAbstractButton::clicked, link_, notify(Notify::Clicked));
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      QObject::connect(edit, &QLineEdit::textChanged, link_, notify(Notify::Change));
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
      QObject::connect(text, &QPlainTextEdit::textChanged, link_, notify(Notify::Change));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // Qt sends activated only for the user's choice, not when the program sets the index.
      QObject::connect(combo, &QComboBox::activated, link_, notify(Notify::SelChange));
      if (combo->isEditable())
        QObject::connect(combo, &QComboBox::editTextChanged, link_, notify(Notify::Change));
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      QObject::connect(list, &QListWidget::itemSelectionChanged, link_, notify(Notify::SelChange));
      QObject::connect(list, &QListWidget::itemDoubleClicked, link_, notify(Notify::DblClk));
    }
  }
}

// Lets go of the window in a fixed order: WindowGoing runs while the controls can still be read,
// then the connections are cut so that no signal arrives during the rest. May be called without a
// window.
void FDialog::TearDownWindow() {
  if (window_) WindowGoing();
  delete link_.data();
  link_ = nullptr;
  for (DlgControl* control : controls_) control->Detach();
  DialogWindow* window = window_.data();
  // Cleared before the window is hidden or deleted, so that code run by either finds no window.
  window_ = nullptr;
  if (!window) return;
  // Otherwise the window's destructor would call WindowDestroyed on this object.
  window->Disown();
  window->hide();
  // Never delete a window under one of its own handlers.
  if (window->InDispatch())
    window->deleteLater();
  else
    delete window;
}

// Called from the window's destructor when something other than TearDownWindow deletes it, such as
// its Qt parent. It must not delete the window again, and a modal run still open ends as
// cancelled.
void FDialog::WindowDestroyed() {
  WindowGoing();
  delete link_.data();
  link_ = nullptr;
  for (DlgControl* control : controls_) control->Detach();
  window_ = nullptr;
  if (modal_ && !ended_) {
    ended_ = true;
    result_ = IDCANCEL;
    if (loop_) loop_->exit(IDCANCEL);
  }
}

// The first result counts; later calls change nothing. The window is only hidden, since RunModal
// destroys it once the loop has returned.
void FDialog::EndModal(int result) {
  if (!modal_ || ended_) return;
  ended_ = true;
  result_ = result;
  if (window_) window_->hide();
  // Null while the set-up runs; ended_ alone then keeps RunModal from showing the window.
  if (loop_) loop_->exit(result);
}

// Closes without asking CanClose; CloseWindow is the way that asks.
void FDialog::Destroy(int result) {
  if (modal_)
    EndModal(result);
  else
    TearDownWindow();
}

void FDialog::CloseWindow(int result) {
  if (!CanClose()) return;
  if (modal_)
    EndModal(result);
  else
    Destroy(result);
}

// Stops at the first control that refuses, so the ones after it are not asked.
bool FDialog::CanClose() {
  for (DlgControl* control : controls_)
    if (control->Widget() && !control->CanClose()) return false;
  return true;
}

void FDialog::SetupWindow() {
  for (DlgControl* control : controls_)
    if (control->Widget()) control->SetupWindow();
  // The limit applies only to a caption that gets filled: one without '%' in its first 99 bytes
  // keeps its full length.
  std::string caption = GetControlText(window_).substr(0, kCaptionMax);
  if (caption.find('%') != std::string::npos) window_->setWindowTitle(FromAnsi(FillProductName(caption)));
  CenterWindow(window_);
}

void FDialog::Dispatch(int id, Notify what) {
  // Marks the window as busy, so that a handler that closes the dialog has it deleted later and
  // not under the running signal.
  DialogWindow::DispatchScope scope(window_);
  GuardedCall([&] {
    // True from the control object ends the matter here, and the dialog's own handlers do not run.
    if (DlgControl* control = ControlObject(id))
      if (control->Widget() && control->EvNotify(what)) return;
    if (what == Notify::Clicked)
      EvCommand(id);
    else
      EvNotify(id, what);
  });
}

// Takes the same path as a click, whether or not a control with the id exists.
void FDialog::Command(int id) { Dispatch(id, Notify::Clicked); }

bool FDialog::EvCommand(int id) {
  switch (id) {
    case IDOK: CloseWindow(IDOK); return true;
    // Cancel does not ask the controls, so an invalid entry cannot keep the dialog open.
    case IDCANCEL: Destroy(IDCANCEL); return true;
    case kHelpButtonId: CmHelp(); return true;
    default: return false;
  }
}

void FDialog::EvClose() { Destroy(IDCANCEL); }

void FDialog::CmHelp() {
  int id = GetHelpId();
  // A help id of 0 means the dialog has no help.
  if (id != 0) CallHelpContextHook(id);
}

void FDialog::HelpKey() { CmHelp(); }

void FDialog::EscapeKey() {
  // As with Windows' dialog manager, a disabled Cancel button refuses Escape.
  QWidget* cancel = Item(IDCANCEL);
  // A dialog without a Cancel button still gets the command.
  if (cancel && !cancel->isEnabled()) return;
  Command(IDCANCEL);
}

void FDialog::EnterKey() {
  // A focused push button takes Enter itself.  Otherwise it presses the
  // default button; a dialog without one gets OK, as from Windows' dialog
  // manager, but only from an OK button that is there to press.
  auto* button = ItemAs<QPushButton>(defaultId_ != 0 ? defaultId_ : IDOK);
  // click() sends the button's own signal, so Enter takes the same path through Dispatch as the
  // mouse.
  if (button && button->isVisible() && button->isEnabled()) button->click();
}

void FDialog::CloseBox() {
  DialogWindow::DispatchScope scope(window_);
  EvClose();
}

void FDialog::WindowStateChanged(bool minimized) { EvMinimized(minimized); }

QWidget* FDialog::Item(int id) const { return window_ ? window_->Control(id) : nullptr; }

std::string FDialog::GetDlgItemString(int id) const { return GetControlText(Item(id)); }

void FDialog::SetDlgItemString(int id, const std::string& text) { SetControlText(Item(id), text); }

void FDialog::FormatDlgItemProductName(int id) {
  if (QWidget* w = Item(id)) SetControlText(w, FillProductName(GetControlText(w)));
}

void FDialog::SetDlgItemStringLimited(int id, const std::string& text, int limit) {
  QWidget* w = Item(id);
  if (auto* edit = dynamic_cast<DlgEditWidget*>(w)) edit->SetTypingLimit(limit);
  SetControlText(w, text);
}

// Gives the state before the call, true for disabled, as Windows' EnableWindow does. A missing
// control gives false.
bool FDialog::EnableDlgItem(int id, bool enable) {
  QWidget* w = Item(id);
  if (!w) return false;
  bool wasDisabled = !w->isEnabled();
  w->setEnabled(enable);
  return wasDisabled;
}

void FDialog::ShowDlgItem(int id, bool show) {
  QWidget* w = Item(id);
  if (!w) return;
  QSizePolicy policy = w->sizePolicy();
  // The hidden control keeps its place in the layout, so the others do not move when it goes or
  // comes back.
  policy.setRetainSizeWhenHidden(true);
  w->setSizePolicy(policy);
  w->setVisible(show);
}

QRect FDialog::GetDlgItemRect(int id) const {
  QWidget* w = Item(id);
  if (!w) return {};
  // A control may sit inside a group box, so its corner is mapped to the window's coordinates.
  return QRect(w->mapTo(window_.data(), QPoint(0, 0)), w->size());
}

void FDialog::MoveDlgItem(int id, const QRect& rect, bool repaint) {
  QWidget* w = Item(id);
  if (!w) return;
  w->setGeometry(rect);
  if (repaint) w->update();
}

void FDialog::FocusControl(QWidget* control) {
  if (!control) return;
  control->setFocus(Qt::TabFocusReason);
  // As the dialog manager does, and also while the window is not yet up,
  // when the focus comes in with another reason that selects nothing.
  auto* edit = qobject_cast<QLineEdit*>(control);
  // Null for a combo box that cannot be edited, and then nothing is selected.
  if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
  if (edit) edit->selectAll();
  if (auto* text = qobject_cast<QPlainTextEdit*>(control)) text->selectAll();
}

void FDialog::FocusDlgItem(int id) { FocusControl(Item(id)); }

void FDialog::CheckDlgItem(int id, int state) {
  SetButtonChecked(qobject_cast<QAbstractButton*>(Item(id)), state != 0);
}

bool FDialog::IsDlgItemChecked(int id) const {
  return IsButtonChecked(qobject_cast<QAbstractButton*>(Item(id)));
}

// Moves the default from the old button to the new one and enables the new one. The id is kept
// even when no push button has it, and EnterKey then finds nothing to press.
void FDialog::SetDefaultButton(int id) {
  if (defaultId_ == id) return;
  auto* button = ItemAs<QPushButton>(id);
  if (button) button->setEnabled(true);
  if (auto* old = ItemAs<QPushButton>(defaultId_)) old->setDefault(false);
  defaultId_ = id;
  if (button) button->setDefault(true);
}

// Centers a window over its parent's window, or on the screen when the parent is missing, hidden
// or minimized. Pages are left where they are.
void FDialog::CenterWindow(QWidget* window) {
  if (!window || !window->isWindow()) return;
  QWidget* parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
  QScreen* screen = parent ? parent->screen() : window->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // Before it is shown a window has no frame yet (and Qt's guess at one is off).
  const QSize size = window->isVisible() ? window->frameGeometry().size() : window->size();
  int x = 0;
  int y = 0;
  if (parent && parent->isVisible() && !parent->isMinimized()) {
    const QRect p = parent->frameGeometry();
    // With the parent at 100 and 800 wide, a window of 400 goes to 100 + 200 = 300. If the screen
    // ends at 640 it would reach 700, so the next line moves it to 240.
    x = p.left() + (p.width() - size.width()) / 2;
    if (x + size.width() > area.left() + area.width()) x = area.left() + area.width() - size.width();
    y = p.top() + (p.height() - size.height()) / 2;
    if (y + size.height() > area.top() + area.height()) y = area.top() + area.height() - size.height();
  } else {
    x = area.left() + (area.width() - size.width()) / 2;
    y = area.top() + (area.height() - size.height()) / 2;
  }
  // Applied last, so a window larger than the screen still shows its top left corner.
  window->move(std::max(x, area.left()), std::max(y, area.top()));
}
