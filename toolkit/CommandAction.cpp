/*
 * Ties Qt actions to command ids. A triggered action runs its id through CommandChain, and a
 * refresh asks the same chain for the enabled state, check mark and text; both start from
 * Origin(). Menus refresh when they are about to show, tool bars in a step registered with
 * IdleProcessor, and either kind of widget is bound at most once.
 */
#include "toolkit/CommandAction.h"

#include <QMenu>
#include <QObject>
#include <QToolBar>

#include "foundation/TextHelpers.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/CommandHint.h"
#include "toolkit/IdleProcessor.h"
#include "toolkit/ProgramPicture.h"
#include "toolkit/SafeCall.h"

CommandAction::CommandAction(int id, const std::string& text, QObject* parent)
    : CommandAction(id, text, LoadResString(id), parent) {}

CommandAction::CommandAction(int id, const std::string& text, const std::string& hint, QObject* parent)
    : QAction(FromAnsi(text), parent), id_(id), hint_(hint) {
  CommandHint parts = CommandHint::Split(hint);
  setStatusTip(FromAnsi(parts.status));
  // Without a line feed the status text serves as tool tip too: "Open a file" fills both, while
  // "Open a file\nOpen" gives the tip "Open".
  setToolTip(FromAnsi(parts.hasTip ? parts.tip : parts.status));
  // A command's picture has the command's id; menus show text only.
  QIcon picture = ProgramPicture::Icon(id);
  if (!picture.isNull()) {
    setIcon(picture);
    setIconVisibleInMenu(false);
  }
  connect(this, &QAction::triggered, this, Guarded([this](bool) { Run(); }));
}

QWidget* CommandAction::Origin() const {
  QWidget* window = originWindow_.data();
  if (!window) {
    for (QObject* o : associatedObjects()) {
      auto* w = qobject_cast<QWidget*>(o);
      // A menu is a window of its own; the command belongs to what opened it.
      while (w && qobject_cast<QMenu*>(w) && w->parentWidget()) w = w->parentWidget();
      // A menu without a parent widget is still a menu here; it is passed over and the next
      // associated object is tried.
      if (w && !qobject_cast<QMenu*>(w)) {
        window = w->window();
        break;
      }
    }
  }
  if (!window) return CommandChain::DefaultOrigin();
  // A window remembers its focus child while a menu is open, so the command still starts from the
  // control the user was in.
  return window->focusWidget() ? window->focusWidget() : window;
}

void CommandAction::Refresh() { Show(CommandChain::Query(id_, Origin())); }

void CommandAction::Show(const CommandEnabler& answer) {
  setEnabled(answer.IsEnabled());
  if (answer.Check()) {
    // Nothing here makes the action uncheckable again, and Run() uses the flag to decide on a
    // refresh. setChecked() emits toggled, not triggered, so showing a state does not run the
    // command.
    setCheckable(true);
    setChecked(*answer.Check());
  }
  if (answer.Text()) setText(FromAnsi(*answer.Text()));
}

void CommandAction::Run() {
  // The handler may delete this action; the pointer is then null and the refresh is skipped.
  QPointer<CommandAction> self(this);
  CommandChain::Execute(id_, Origin());
  // Qt toggled a checkable item on its own; the enabler says what it shows.
  if (self && isCheckable()) Refresh();
}

int CommandIdOf(const QAction* action) {
  auto* command = qobject_cast<const CommandAction*>(action);
  return command ? command->CommandId() : 0;
}

std::string HintOf(const QAction* action) {
  if (!action) return std::string();
  if (auto* command = qobject_cast<const CommandAction*>(action)) return command->Hint();
  return ToAnsi(action->statusTip());
}

void RefreshCommandActions(QWidget* widget) {
  if (!widget) return;
  for (QAction* a : widget->actions())
    if (auto* command = qobject_cast<CommandAction*>(a)) command->Refresh();
}

void BindMenuCommands(QMenu* menu) {
  // The property marks a bound menu, since this is called again for a submenu whenever its parent
  // opens.
  if (!menu || menu->property("vorelCommandsBound").toBool()) return;
  menu->setProperty("vorelCommandsBound", true);
  QObject::connect(menu, &QMenu::aboutToShow, menu, Guarded([menu] {
    // Submenus are bound as the parent opens, before they can show themselves, so ones added after
    // the first binding are found too.
    for (QAction* a : menu->actions())
      if (QMenu* sub = a->menu()) BindMenuCommands(sub);
    RefreshCommandActions(menu);
  }));
}

namespace {

// Lives as a child of the bar, so the idle step ends with it.
class ToolBarCommandBinding : public QObject {
 public:
  explicit ToolBarCommandBinding(QToolBar* bar) : QObject(bar), bar_(bar) {
    setObjectName("vorelToolBarCommands");
    step_ = IdleProcessor::Instance().Add([this] {
      RefreshCommandActions(bar_);
      return false;
    });
  }

 private:
  QToolBar* bar_;
  IdleProcessor::Registration step_;
};

}  // namespace

void BindToolBarCommands(QToolBar* bar) {
  if (!bar || bar->findChild<QObject*>("vorelToolBarCommands", Qt::FindDirectChildrenOnly)) return;
  new ToolBarCommandBinding(bar);
}
