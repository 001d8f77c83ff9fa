/*
 * Resolves a command id against the tables met on the way from an origin widget through its
 * parents to the application's table. TablesFrom() collects them, Query() turns them into one
 * answer, and Execute() asks Query() first and then runs the first handler that is not empty. The
 * level that decides availability need not be the one that handles the command.
 */
#include "toolkit/CommandChain.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "toolkit/AppHooks.h"
#include "toolkit/WidgetTables.h"

void CommandTable::OnRange(int first, int last, Handler handler, Enabler enabler) {
  entries_.push_back(Entry{first, last, std::move(handler), std::move(enabler)});
}

void CommandTable::Remove(int id) {
  // Only entries for exactly this id go: Remove(15) leaves a range 10..20 in place, and Find(15)
  // still returns it.
  std::erase_if(entries_, [id](const Entry& e) { return e.first == id && e.last == id; });
}

const CommandTable::Entry* CommandTable::Find(int id) const {
  for (const Entry& e : entries_)
    if (id >= e.first && id <= e.last) return &e;
  return nullptr;
}

namespace {

WidgetTables<CommandTable>& Attached() {
  static WidgetTables<CommandTable> tables;
  return tables;
}

CommandTable* applicationTable = nullptr;

const CommandTable* TableOf(const QWidget* w) {
  // A widget's own table hides one attached to it from outside.
  if (auto* target = dynamic_cast<const CommandTarget*>(w)) return &target->Commands();
  return Attached().Find(w);
}

}  // namespace

void AttachCommandTable(QWidget* widget, CommandTable* table) { Attached().Attach(widget, table); }

void SetApplicationCommands(CommandTable* table) { applicationTable = table; }

QWidget* CommandChain::DefaultOrigin() {
  if (QWidget* w = QApplication::focusWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w->focusWidget() ? w->focusWidget() : w;
  QWidget* main = MainWidget();
  if (main && main->focusWidget()) return main->focusWidget();
  return main;
}

std::vector<const CommandTable*> CommandChain::TablesFrom(QWidget* origin) {
  std::vector<const CommandTable*> chain;
  for (QWidget* w = origin; w; w = w->parentWidget())
    if (const CommandTable* t = TableOf(w)) chain.push_back(t);
  if (applicationTable) chain.push_back(applicationTable);
  return chain;
}

CommandEnabler CommandChain::Query(int id, QWidget* origin) {
  CommandEnabler answer(id);
  for (const CommandTable* table : TablesFrom(origin ? origin : DefaultOrigin())) {
    const CommandTable::Entry* e = table->Find(id);
    if (!e) continue;
    if (e->enabler) {
      e->enabler(answer);
      // SetCheck() or SetText() alone also counts as decided, and the command then stays disabled
      // unless the enabler calls Enable() too. An undecided enabler leaves the answer to this
      // level's handler, then to the levels further out.
      if (answer.Decided()) return answer;
    }
    if (e->handler) {
      answer.Enable(true);
      return answer;
    }
  }
  return answer;
}

bool CommandChain::Execute(int id, QWidget* origin) {
  QWidget* from = origin ? origin : DefaultOrigin();
  // The handler may close the window it belongs to; keep the origin checked.
  QPointer<QWidget> guard(from);
  if (!Query(id, from).IsEnabled()) return false;
  // Query() runs enablers, which may delete the origin; walking its parents would then use a dead
  // widget.
  if (from && !guard) return false;
  for (const CommandTable* table : TablesFrom(from)) {
    const CommandTable::Entry* e = table->Find(id);
    if (e && e->handler) {
      // A copy: the handler may change the table it came from.
      CommandTable::Handler run = e->handler;
      run(id);
      return true;
    }
  }
  return false;
}
