#pragma once
// Menu items and tool-bar buttons that stand for a command id.  The command
// runs through the command chain from the focus widget of the window the
// item belongs to; its enabled state, check mark and text come from the
// chain's enablers: a menu asks them each time it opens, a tool bar on
// every idle step.
#include <QAction>
#include <QPointer>
#include <QWidget>
#include <string>

#include "toolkit/CommandChain.h"

class QMenu;
class QToolBar;

class CommandAction : public QAction {
  Q_OBJECT
 public:
  // The text is Windows-1252 ('&' marks the mnemonic, a tab the key shown
  // at the right); the hint comes from the command's string resource, the
  // button's picture from the program's picture of the same id.
  CommandAction(int id, const std::string& text, QObject* parent);
  CommandAction(int id, const std::string& text, const std::string& hint, QObject* parent);

  int CommandId() const { return id_; }
  // The whole string resource: status text, line feed, tool tip.
  const std::string& Hint() const { return hint_; }

  // The window whose focus widget the command starts from; by default the
  // window of the menu or tool bar that shows the item.
  void SetOriginWindow(QWidget* window) { originWindow_ = window; }
  QWidget* Origin() const;

  // Asks the chain and shows its answer.
  void Refresh();
  void Show(const CommandEnabler& answer);

 private:
  void Run();

  int id_;
  std::string hint_;
  QPointer<QWidget> originWindow_;
};

// The command id of an action, 0 when it is not a CommandAction.
int CommandIdOf(const QAction* action);
// The hint a bar or menu reports for an action: a command's string resource,
// else the action's status tip.
std::string HintOf(const QAction* action);

// The menu refreshes its command items (and those of its submenus, as they
// open) whenever it is about to show.
void BindMenuCommands(QMenu* menu);
// The tool bar refreshes its command buttons on every idle step, for as long
// as it lives.
void BindToolBarCommands(QToolBar* bar);
// One refresh of every command action of the widget.
void RefreshCommandActions(QWidget* widget);
