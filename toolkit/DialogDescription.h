#pragma once
// Dialog descriptions: the controls of each dialog (id, kind, text, style)
// and how they are grouped into rows, columns, grids and group boxes.  They
// are read from the program's own text format (resources/dialogs/README.md);
// texts are kept as Windows-1252 bytes like every text of the program.
#include <map>
#include <set>
#include <string>
#include <vector>

enum class DlgKind {
  // Controls.
  Static,
  Edit,
  PushButton,
  DefPushButton,
  CheckBox,
  RadioButton,
  ComboBox,
  ListBox,
  Frame,
  Icon,
  // Containers.
  GroupBox,
  Row,
  Column,
  Grid,
  // Spacing.
  Stretch,
  Space,
};

struct DlgStyle {
  std::set<std::string> flags;
  std::map<std::string, int> values;

  bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
  int Value(const std::string& key, int fallback) const;
};

struct DlgItem {
  DlgKind kind = DlgKind::Static;
  int id = -1;       // -1: a control that no code asks for
  std::string text;  // Windows-1252
  int number = 0;    // the columns of a grid, the size of a space
  DlgStyle style;
  std::vector<DlgItem> children;
  int line = 0;  // where it stands in its file
};

struct DialogDescription {
  int id = 0;
  std::string caption;  // Windows-1252
  DlgStyle style;
  std::vector<DlgItem> items;  // the dialog's body, top to bottom
  std::string source;          // the file it came from
};

// Parses one description; on a fault false, with "<source>:<line>: <what>".
bool ParseDialogDescription(const std::string& text, const std::string& source,
                            DialogDescription* out, std::string* error);

// Every description the program knows, by dialog id.
class DialogDescriptions {
 public:
  // Reads the compiled-in files under ":/dialogs/" on first use.
  static DialogDescriptions& Instance();

  const DialogDescription* Find(int id) const;
  std::vector<int> Ids() const;
  // Faults found in the compiled-in files; each such file is left out.
  const std::vector<std::string>& Errors() const { return errors_; }

  // Adds a description given as text, replacing one with the same id.
  bool Add(const std::string& text, const std::string& source, std::string* error);

 private:
  DialogDescriptions();
  void LoadCompiledIn();

  std::map<int, DialogDescription> byId_;
  std::vector<std::string> errors_;
};
