#pragma once
// Menu, accelerator and tool-bar commands travel a chain of windows: from
// the focused control outward through its parents to the top-level window,
// then to the application.  Each level keeps a CommandTable of handlers and
// enablers.  An enabler found on the way decides whether the command is
// available (and its check mark and text); without one, a command is
// available exactly when some level of the chain handles it.
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// The answer of one enabler: filled in by the first enabler on the chain.
class CommandEnabler {
 public:
  explicit CommandEnabler(int id) : id_(id) {}

  int Id() const { return id_; }
  void Enable(bool on = true) {
    enabled_ = on;
    decided_ = true;
  }
  // The check mark of a checkable menu item or button.
  void SetCheck(bool on) {
    check_ = on;
    decided_ = true;
  }
  // A new menu text (Windows-1252, '&' marks the mnemonic).
  void SetText(std::string text) {
    text_ = std::move(text);
    decided_ = true;
  }

  bool IsEnabled() const { return enabled_; }
  // Whether an enabler spoke at all.
  bool Decided() const { return decided_; }
  const std::optional<bool>& Check() const { return check_; }
  const std::optional<std::string>& Text() const { return text_; }

 private:
  int id_;
  bool enabled_ = false;
  bool decided_ = false;
  std::optional<bool> check_;
  std::optional<std::string> text_;
};

// One level's response table.
class CommandTable {
 public:
  using Handler = std::function<void(int id)>;
  using Enabler = std::function<void(CommandEnabler&)>;

  struct Entry {
    int first;
    int last;
    Handler handler;  // may be empty: the level only decides availability
    Enabler enabler;  // may be empty: available while handled
  };

  // A handler with an optional enabler.
  void On(int id, Handler handler, Enabler enabler = {}) { OnRange(id, id, std::move(handler), std::move(enabler)); }
  // One handler for the ids first..last.
  void OnRange(int first, int last, Handler handler, Enabler enabler = {});
  // An enabler alone; the handler lives further out on the chain.
  void Enable(int id, Enabler enabler) { OnRange(id, id, {}, std::move(enabler)); }
  void Remove(int id);

  // The first entry added that covers the id, or null.
  const Entry* Find(int id) const;
  bool Empty() const { return entries_.empty(); }

 private:
  std::vector<Entry> entries_;
};

// A window of ours that takes part in the chain with its own table.
class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  CommandTable& Commands() { return commands_; }
  const CommandTable& Commands() const { return commands_; }

 private:
  CommandTable commands_;
};

// A table for a widget that is not a CommandTarget (a Qt class we do not
// derive from).  The table is not owned and must outlive the attachment;
// the attachment ends with the widget or with a null table.
void AttachCommandTable(QWidget* widget, CommandTable* table);
// The application's table, the last level of every chain; may be null.
void SetApplicationCommands(CommandTable* table);

class CommandChain {
 public:
  // Where a command starts: the focus widget of the active window, else the
  // active window, else the main widget (AppHooks).  May be null.
  static QWidget* DefaultOrigin();
  // The tables from `origin` outward, the application's last.
  static std::vector<const CommandTable*> TablesFrom(QWidget* origin);

  // The command's state as seen from `origin` (null: DefaultOrigin()).
  static CommandEnabler Query(int id, QWidget* origin = nullptr);
  // Runs the first handler on the chain when the command is available;
  // false when it is not (nothing ran).  A handler's exception goes on.
  static bool Execute(int id, QWidget* origin = nullptr);
};
