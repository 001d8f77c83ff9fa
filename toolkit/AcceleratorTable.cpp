/*
 * Keeps lists of key combinations with command ids and finds the list that belongs to a widget.
 * Adding, removing and looking up all pass the key through the same normalizing step, so entries
 * can be compared with plain equality. Lists for widgets without one of their own sit in a single
 * static registry.
 */
#include "toolkit/AcceleratorTable.h"

#include <QKeyEvent>
#include <algorithm>

#include "toolkit/WidgetTables.h"

namespace {

constexpr Qt::KeyboardModifiers kCountedModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

WidgetTables<AcceleratorTable>& Attached() {
  static WidgetTables<AcceleratorTable> tables;
  return tables;
}

}  // namespace

QKeyCombination AcceleratorTable::Normalized(int key, Qt::KeyboardModifiers modifiers) {
  modifiers &= kCountedModifiers;
  // Backtab, with or without Shift, becomes Shift+Tab, so an entry added either way matches the
  // event.
  if (key == Qt::Key_Backtab) {
    key = Qt::Key_Tab;
    modifiers |= Qt::ShiftModifier;
  }
  return QKeyCombination(modifiers, Qt::Key(key));
}

void AcceleratorTable::Add(int key, Qt::KeyboardModifiers modifiers, int command) {
  QKeyCombination keys = Normalized(key, modifiers);
  if (Find(keys.key(), keys.keyboardModifiers())) return;
  entries_.push_back(Entry{keys, command});
}

void AcceleratorTable::Remove(int key, Qt::KeyboardModifiers modifiers) {
  QKeyCombination keys = Normalized(key, modifiers);
  std::erase_if(entries_, [keys](const Entry& e) { return e.keys == keys; });
}

std::optional<int> AcceleratorTable::Find(int key, Qt::KeyboardModifiers modifiers) const {
  QKeyCombination keys = Normalized(key, modifiers);
  for (const Entry& e : entries_)
    if (e.keys == keys) return e.command;
  return std::nullopt;
}

std::optional<int> AcceleratorTable::Find(const QKeyEvent& event) const {
  return Find(event.key(), event.modifiers());
}

void AttachAcceleratorTable(QWidget* widget, AcceleratorTable* table) { Attached().Attach(widget, table); }

const AcceleratorTable* AcceleratorTableOf(const QWidget* widget) {
  // The widget's own table is used even when it is empty; one attached to the same widget is then
  // not consulted.
  if (auto* target = dynamic_cast<const AcceleratorTarget*>(widget)) return &target->Accelerators();
  return Attached().Find(widget);
}
