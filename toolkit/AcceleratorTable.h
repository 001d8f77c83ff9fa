#pragma once
// Keyboard commands: each level of the command chain may keep a table of
// keys that stand for command ids.  One application event filter
// (AcceleratorFilter.h) looks a pressed key up from the focused widget
// outward, so that the innermost level that knows the key decides.
#include <QKeyCombination>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

class AcceleratorTable {
 public:
  // The key with exactly these modifiers (Shift, Ctrl, Alt, Meta; the keypad
  // flag is not told apart).  A key added twice keeps its first command.
  void Add(int key, Qt::KeyboardModifiers modifiers, int command);
  void Add(QKeyCombination combination, int command) {
    Add(combination.key(), combination.keyboardModifiers(), command);
  }
  void Remove(int key, Qt::KeyboardModifiers modifiers);

  std::optional<int> Find(int key, Qt::KeyboardModifiers modifiers) const;
  std::optional<int> Find(const QKeyEvent& event) const;
  bool Empty() const { return entries_.empty(); }

  // The key and modifiers as the tables compare them: Shift+Tab arrives as
  // Backtab, and only the four modifiers count.
  static QKeyCombination Normalized(int key, Qt::KeyboardModifiers modifiers);

 private:
  struct Entry {
    QKeyCombination keys;
    int command;
  };
  std::vector<Entry> entries_;
};

// A widget of ours that keeps its own keys.
class AcceleratorTarget {
 public:
  virtual ~AcceleratorTarget() = default;
  AcceleratorTable& Accelerators() { return accelerators_; }
  const AcceleratorTable& Accelerators() const { return accelerators_; }

 private:
  AcceleratorTable accelerators_;
};

// A table for a widget that is not an AcceleratorTarget.  The table is not
// owned and must outlive the attachment, which ends with the widget or with
// a null table.
void AttachAcceleratorTable(QWidget* widget, AcceleratorTable* table);
// The table of that level, or null.
const AcceleratorTable* AcceleratorTableOf(const QWidget* widget);
