/*
 * Turns the text of a dialog description into a tree of items, one statement to a line, and keeps
 * the results in a map by dialog id. Run cuts the text into lines, Tokenize cuts a line into words
 * and quoted texts, and Statement checks their order and hands controls and containers to Control.
 * A stack of open containers decides which list an item joins. The first fault ends the parse, and
 * the caller's description is written only after a complete one. The compiled-in files go through
 * the same parser when the registry object is made.
 */
#include "toolkit/DialogDescription.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "platform/qt/AnsiText.h"

namespace {

// Remembers whether the word stood in quotes, so that a quoted "end" is a text and not the
// keyword.
struct Token {
  std::string text;
  bool quoted = false;
};

// One row of the keyword table. A container opens a level that an "end" must close; takesIdAndText
// demands an id and a quoted text before the styles.
struct KindInfo {
  const char* word;
  DlgKind kind;
  bool container;
  bool takesIdAndText;
  std::set<std::string> flags;  // beyond the common ones
};

// Styles every control and container takes.
const std::set<std::string> kCommonFlags = {"disabled", "hidden", "group", "stretch"};
const std::set<std::string> kCommonValues = {"w", "h", "span"};

const std::vector<KindInfo>& Kinds() {
  static const std::vector<KindInfo> kinds = {
      {"static", DlgKind::Static, false, true, {"noprefix", "wrap", "right", "center"}},
      {"edit", DlgKind::Edit, false, true, {"multiline", "readonly", "password", "right"}},
      {"pushbutton", DlgKind::PushButton, false, true, {}},
      {"defpushbutton", DlgKind::DefPushButton, false, true, {}},
      {"checkbox", DlgKind::CheckBox, false, true, {"3state"}},
      {"radiobutton", DlgKind::RadioButton, false, true, {}},
      {"combobox", DlgKind::ComboBox, false, true, {"dropdown", "dropdownlist", "sorted"}},
      {"listbox", DlgKind::ListBox, false, true, {"sorted", "multiple", "extended"}},
      {"frame", DlgKind::Frame, false, true, {}},
      {"icon", DlgKind::Icon, false, true, {}},
      {"groupbox", DlgKind::GroupBox, true, true, {}},
      {"row", DlgKind::Row, true, false, {}},
      {"column", DlgKind::Column, true, false, {}},
      {"grid", DlgKind::Grid, true, false, {}},
  };
  return kinds;
}

const std::set<std::string> kDialogFlags = {"visible", "child", "minimizebox", "sizable"};
const std::set<std::string> kDialogValues = {"w", "h"};

class Parser {
 public:
  // Both strings are held by reference and must outlive the parser. Its state is not reset by Run,
  // so each text needs a parser of its own.
  Parser(const std::string& text, const std::string& source) : text_(text), source_(source) {}

  bool Run(DialogDescription* out, std::string* error);

 private:
  // Returns false so that a check can report and leave in one statement. A later call replaces the
  // message, which is how a grid's bad column count gets its own wording over Number's.
  bool Fail(const std::string& what) {
    error_ = source_ + ":" + std::to_string(line_) + ": " + what;
    return false;
  }
  bool Tokenize(const std::string& line, std::vector<Token>* tokens);
  bool Number(const Token& token, int* value);
  bool Styles(const std::vector<Token>& tokens, std::size_t from, const std::set<std::string>& flags,
              const std::set<std::string>& values, DlgStyle* style);
  bool Statement(const std::vector<Token>& tokens);
  bool Control(const KindInfo& info, const std::vector<Token>& tokens);

  const std::string& text_;
  const std::string& source_;
  std::string error_;
  int line_ = 0;
  DialogDescription result_;
  bool begun_ = false;
  bool finished_ = false;
  // The open containers, innermost last; the dialog's body is the bottom one.
  std::vector<std::vector<DlgItem>*> open_;
};

// Appends the line's tokens to the list. A '#' begins a comment only where a token could start: in
// a#b it is part of the word.
bool Parser::Tokenize(const std::string& line, std::vector<Token>* tokens) {
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token token;
    if (c == '"') {
      token.quoted = true;
      std::string utf8;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d != '\\') {
          utf8 += d;
          continue;
        }
        // A backslash at the very end of the line leaves the text unclosed, which is reported
        // below.
        if (i >= line.size()) break;
        char e = line[i++];
        switch (e) {
          case 'n': utf8 += '\n'; break;
          case 'r': utf8 += '\r'; break;
          case 't': utf8 += '\t'; break;
          case '"': utf8 += '"'; break;
          case '\\': utf8 += '\\'; break;
          default: return Fail(std::string("unknown escape \\") + e);
        }
      }
      if (!closed) return Fail("text without its closing quote");
      // Converted only once the whole text is collected, because one character may take several
      // UTF-8 bytes.
      token.text = ToAnsi(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') token.text += line[i++];
    }
    tokens->push_back(std::move(token));
  }
  return true;
}

// Accepts a whole decimal number within int: "-1" passes, while "12x" stops strtol at the x and
// fails. On failure the value is left as it was.
bool Parser::Number(const Token& token, int* value) {
  if (token.quoted || token.text.empty()) return Fail("a number expected, found \"" + token.text + "\"");
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would spoil a
  // good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(token.text.c_str(), &end, 10);
  if (*end != '\0' || errno == ERANGE || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return Fail("a number expected, found \"" + token.text + "\"");
  *value = static_cast<int>(v);
  return true;
}

// Reads the tokens from `from` on as styles: a bare word must be among the flags, a key=number
// among the values. "w=50" stores 50 under w; "w=" fails because Number refuses an empty text. A
// repeated key keeps its last number.
bool Parser::Styles(const std::vector<Token>& tokens, std::size_t from,
                    const std::set<std::string>& flags, const std::set<std::string>& values,
                    DlgStyle* style) {
  for (std::size_t i = from; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.quoted) return Fail("a style expected, found a text");
    std::size_t eq = t.text.find('=');
    if (eq == std::string::npos) {
      if (!flags.count(t.text)) return Fail("unknown style \"" + t.text + "\"");
      style->flags.insert(t.text);
      continue;
    }
    std::string key = t.text.substr(0, eq);
    if (!values.count(key)) return Fail("unknown style \"" + key + "=\"");
    int v = 0;
    if (!Number(Token{t.text.substr(eq + 1), false}, &v)) return false;
    if (v < 0) return Fail("\"" + key + "=\" takes no negative number");
    style->values[key] = v;
  }
  return true;
}

// Builds one item. Its styles begin after what the kind demands: at token 3 with an id and text,
// at 2 for a grid, at 1 for a row or column.
bool Parser::Control(const KindInfo& info, const std::vector<Token>& tokens) {
  DlgItem item;
  item.kind = info.kind;
  item.line = line_;
  std::size_t next = 1;
  if (info.takesIdAndText) {
    if (tokens.size() < 3 || !tokens[2].quoted) return Fail(std::string(info.word) + ": id and \"text\" expected");
    if (!Number(tokens[1], &item.id)) return false;
    item.text = tokens[2].text;
    next = 3;
  } else if (info.kind == DlgKind::Grid) {
    if (tokens.size() < 2 || !Number(tokens[1], &item.number)) return Fail("grid: the number of columns expected");
    if (item.number < 1) return Fail("grid: at least one column");
    next = 2;
  }
  std::set<std::string> flags = kCommonFlags;
  flags.insert(info.flags.begin(), info.flags.end());
  if (!Styles(tokens, next, flags, kCommonValues, &item.style)) return false;
  open_.back()->push_back(std::move(item));
  // Taken from the stored item, since the local one has been moved away. The pointer stays good
  // while the container is open: new items go to the innermost list, so the list holding this
  // container cannot grow and reallocate.
  if (info.container) open_.push_back(&open_.back()->back().children);
  return true;
}

// Expects at least one token; Run leaves out empty lines. Past the checks on finished_ and begun_
// the stack holds at least the body, so open_.back() is valid for the statements below.
bool Parser::Statement(const std::vector<Token>& tokens) {
  const std::string& word = tokens[0].text;
  if (tokens[0].quoted) return Fail("a keyword expected, found a text");
  if (finished_) return Fail("text after the dialog's closing \"end\"");
  if (word == "dialog") {
    if (begun_) return Fail("a second \"dialog\"");
    if (tokens.size() < 3 || !tokens[2].quoted) return Fail("dialog: id and \"caption\" expected");
    if (!Number(tokens[1], &result_.id)) return false;
    if (result_.id <= 0) return Fail("dialog: the id must be positive");
    result_.caption = tokens[2].text;
    if (!Styles(tokens, 3, kDialogFlags, kDialogValues, &result_.style)) return false;
    begun_ = true;
    open_.push_back(&result_.items);
    return true;
  }
  if (!begun_) return Fail("the description must begin with \"dialog\"");
  if (word == "end") {
    if (tokens.size() > 1) return Fail("end: nothing may follow");
    // With one row open in the body, the first "end" leaves one level and the second leaves none,
    // which finishes the dialog.
    open_.pop_back();
    finished_ = open_.empty();
    return true;
  }
  if (word == "stretch" || word == "space") {
    DlgItem item;
    item.kind = word == "stretch" ? DlgKind::Stretch : DlgKind::Space;
    item.line = line_;
    if (item.kind == DlgKind::Space) {
      if (tokens.size() != 2 || !Number(tokens[1], &item.number) || item.number < 0)
        return Fail("space: one size in dialog units expected");
    } else if (tokens.size() != 1) {
      return Fail("stretch: nothing may follow");
    }
    open_.back()->push_back(std::move(item));
    return true;
  }
  for (const KindInfo& info : Kinds())
    if (word == info.word) return Control(info, tokens);
  return Fail("unknown keyword \"" + word + "\"");
}

bool Parser::Run(DialogDescription* out, std::string* error) {
  std::size_t pos = 0;
  bool ok = true;
  while (ok && pos <= text_.size()) {
    std::size_t end = text_.find('\n', pos);
    if (end == std::string::npos) end = text_.size();
    ++line_;
    std::vector<Token> tokens;
    ok = Tokenize(text_.substr(pos, end - pos), &tokens) && (tokens.empty() || Statement(tokens));
    pos = end + 1;
  }
  if (ok && !begun_) ok = Fail("no \"dialog\" in the description");
  // Reported with the number of the last line, as the whole text has been read by then.
  if (ok && !finished_) ok = Fail("\"end\" missing");
  if (!ok) {
    if (error) *error = error_;
    return false;
  }
  result_.source = source_;
  *out = std::move(result_);
  return true;
}

}  // namespace

int DlgStyle::Value(const std::string& key, int fallback) const {
  auto it = values.find(key);
  return it == values.end() ? fallback : it->second;
}

bool ParseDialogDescription(const std::string& text, const std::string& source,
                            DialogDescription* out, std::string* error) {
  return Parser(text, source).Run(out, error);
}

DialogDescriptions& DialogDescriptions::Instance() {
  static DialogDescriptions descriptions;
  return descriptions;
}

DialogDescriptions::DialogDescriptions() { LoadCompiledIn(); }

// Goes through the files in order of name, so of two with the same dialog id the first stays and
// the later one is reported. A bad file does not stop the others.
void DialogDescriptions::LoadCompiledIn() {
  QDir dir(QStringLiteral(":/dialogs"));
  const QStringList names = dir.entryList({QStringLiteral("*.dlg")}, QDir::Files, QDir::Name);
  for (const QString& name : names) {
    QFile file(dir.filePath(name));
    std::string source = name.toStdString();
    if (!file.open(QIODevice::ReadOnly)) {
      errors_.push_back(source + ": cannot be read");
      continue;
    }
    QByteArray bytes = file.readAll();
    DialogDescription description;
    std::string error;
    if (!ParseDialogDescription(bytes.toStdString(), source, &description, &error)) {
      errors_.push_back(error);
      continue;
    }
    if (byId_.count(description.id)) {
      errors_.push_back(source + ": dialog " + std::to_string(description.id) + " is also in " +
                        byId_[description.id].source);
      continue;
    }
    byId_[description.id] = std::move(description);
  }
}

// The pointer leads into the map and lasts as long as the registry, since no entry is erased. An
// Add with the same id changes the description it points to.
const DialogDescription* DialogDescriptions::Find(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &it->second;
}

// In ascending order, as the map keeps its keys.
std::vector<int> DialogDescriptions::Ids() const {
  std::vector<int> ids;
  for (const auto& [id, description] : byId_) ids.push_back(id);
  return ids;
}

// A text that does not parse leaves the known descriptions untouched.
bool DialogDescriptions::Add(const std::string& text, const std::string& source,
                             std::string* error) {
  DialogDescription description;
  if (!ParseDialogDescription(text, source, &description, error)) return false;
  int id = description.id;
  byId_[id] = std::move(description);
  return true;
}
