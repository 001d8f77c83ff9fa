#include "toolkit/FEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>

#include "foundation/TextHelpers.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/ControlText.h"
#include "toolkit/DialogWindow.h"
#include "toolkit/FDialog.h"
#include "toolkit/LimitedEdit.h"
#include "toolkit/SafeCall.h"

namespace {

// Tells the edit when it loses the focus.
class FocusWatcher : public QObject {
 public:
  FocusWatcher(QObject* parent, std::function<void()> onFocusOut)
      : QObject(parent), onFocusOut_(std::move(onFocusOut)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) GuardedCall(onFocusOut_);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> onFocusOut_;
};

const DialogWindow* DialogOf(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget())
    if (auto* window = dynamic_cast<const DialogWindow*>(widget)) return window;
  return nullptr;
}

// The id of the control a widget belongs to (a combo box's inner edit
// belongs to the combo box).
int ControlIdOf(const QWidget* widget) {
  for (; widget && !dynamic_cast<const DialogWindow*>(widget); widget = widget->parentWidget())
    if (DlgIdOf(widget) != -1) return DlgIdOf(widget);
  return -1;
}

// Set while an edit takes the focus back after a failed check: the control
// it takes it from must not check itself in turn, or two bad edits would
// hand the focus and their messages back and forth for ever.
bool gTakingFocusBack = false;

}  // namespace

FEdit::FEdit(FDialog* dialog, int id, bool required, bool trim, int textLimit)
    : DlgControl(dialog, id),
      required_(required),
      trim_(trim),
      textLimit_(textLimit),
      self_(std::make_shared<FEdit*>(this)) {}

FEdit::~FEdit() = default;

std::string FEdit::WindowText() const { return GetControlText(Widget()); }

std::string FEdit::GetText() const { return trim_ ? TrimString(WindowText()) : WindowText(); }

void FEdit::SetText(const std::string& text) {
  SetControlText(Widget(), text);
  UpdateOk();
}

void FEdit::UpdateOk() {
  if (!required_ || !Widget()) return;
  bool filled = !GetText().empty();
  auto* ok = qobject_cast<QAbstractButton*>(Dialog()->Item(IDOK));
  if (!ok) return;  // a dialog without OK has nothing to govern
  bool wasEnabled = ok->isEnabled();
  ok->setEnabled(filled);
  if (!wasEnabled && filled) Dialog()->SetDefaultButton(IDOK);
}

void FEdit::SetValidator(std::unique_ptr<Validator> validator) { validator_ = std::move(validator); }

void FEdit::Attached() {
  if (auto* edit = dynamic_cast<DlgEditWidget*>(Widget())) {
    std::weak_ptr<FEdit*> weak = self_;
    edit->SetInputFilter([weak](const QString& typed) {
      auto self = weak.lock();
      Validator* validator = self ? (*self)->validator_.get() : nullptr;
      return !validator || validator->IsValidInput(ToAnsi(typed));
    });
  }
  Widget()->installEventFilter(new FocusWatcher(Link(), [this] { FocusLeft(); }));
}

void FEdit::SetupWindow() {
  UpdateOk();
  if (auto* edit = dynamic_cast<DlgEditWidget*>(Widget()))
    edit->SetTypingLimit(textLimit_ > 0 ? textLimit_ - 1 : 0);
}

bool FEdit::EvNotify(Notify what) {
  if (what == Notify::Change) UpdateOk();
  return false;  // the dialog sees the change too
}

bool FEdit::IsValid() {
  QWidget* widget = Widget();
  if (!validator_ || !widget || !widget->isEnabled() || checking_) return true;
  bool ok = true;
  {
    // A validator may show a message box; the focus moves meanwhile.
    struct Checking {
      bool& flag;
      explicit Checking(bool& f) : flag(f) { flag = true; }
      ~Checking() { flag = false; }
    } checking(checking_);
    ok = validator_->Valid(WindowText());
  }
  if (!ok && Widget()) {
    gTakingFocusBack = true;
    Dialog()->FocusControl(Widget());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { gTakingFocusBack = false; }, Qt::QueuedConnection);
  }
  return ok;
}

void FEdit::FocusLeft() {
  QWidget* widget = Widget();
  if (!validator_ || checking_ || gTakingFocusBack || !widget || !widget->isEnabled()) return;
  // Only a move to another control of the same dialog, other than OK and
  // Cancel, checks the text: those two decide for themselves.
  QWidget* next = QApplication::focusWidget();
  if (!next || next == widget || DialogOf(next) != DialogOf(widget)) return;
  int nextId = ControlIdOf(next);
  if (nextId == IDOK || nextId == IDCANCEL) return;
  // After the focus change has settled, never inside it.
  QMetaObject::invokeMethod(
      Link(), [this] { GuardedCall([this] { IsValid(); }); }, Qt::QueuedConnection);
}
