/*
 * Turns menu and accelerator texts into menu trees, Qt menus and key table entries. Parse reads a
 * text line by line into nested descriptions, with a stack marking which pop-up is open. AddTo and
 * FillContextMenu then build menus from such a tree, where AddPopup and AddItems call each other
 * once per level of nesting. Both parsers share the same word, number and end-of-line checks, and
 * these report a bad line through Fault, which throws and never returns.
 */
#include "toolkit/MenuDescription.h"

#include <QFile>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <sstream>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "platform/qt/AnsiText.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandAction.h"

namespace {

[[noreturn]] void Fault(int line, const std::string& what) {
  throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
               "Menu description, line " + std::to_string(line) + ": " + what);
}

// A quoted text with the escapes \t, \" and \\; `pos` moves past it.
std::string QuotedText(const std::string& s, size_t& pos, int line) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  if (pos >= s.size() || s[pos] != '"') Fault(line, "a text in double quotes is missing");
  std::string out;
  for (++pos; pos < s.size(); ++pos) {
    char c = s[pos];
    if (c == '"') {
      ++pos;
      return out;
    }
    // A backslash before any character but t yields that character itself; a backslash that ends
    // the line is kept as it is.
    if (c == '\\' && pos + 1 < s.size()) {
      char n = s[++pos];
      out += n == 't' ? '\t' : n;
    } else {
      out += c;
    }
  }
  Fault(line, "the text has no closing quote");
}

int CommandNumber(const std::string& word, int line) {
  // At most five digits get through, so std::stoi sees no more than 99999 and cannot overflow; the
  // range check below narrows that to 1 to 65535.
  if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos)
    Fault(line, "\"" + word + "\" is not a command id");
  int id = std::stoi(word);
  if (id <= 0 || id > 65535) Fault(line, "\"" + word + "\" is not a command id");
  return id;
}

std::string NextWord(const std::string& s, size_t& pos) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  size_t start = pos;
  while (pos < s.size() && s[pos] != ' ') ++pos;
  return s.substr(start, pos - start);
}

void ExpectEnd(const std::string& s, size_t pos, int line) {
  // substr throws when its start lies past the end, hence the cap on pos.
  if (!TrimString(s.substr(std::min(pos, s.size()))).empty()) Fault(line, "unexpected text at the end");
}

std::string ResourceText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw XError(XERR_CODE(kErrCatApp, kModParamTable), -1,
                 "The program has no resource " + path.toStdString() + ".");
  return file.readAll().toStdString();
}

void CollectIds(const std::vector<MenuItemDescription>& items, std::vector<int>& ids) {
  for (const auto& item : items) {
    // An id of 0 means no command, as for separators and plain pop-ups.
    if (item.id) ids.push_back(item.id);
    CollectIds(item.children, ids);
  }
}

QMenu* AddPopup(QMenu* parentMenu, QMenuBar* bar, const MenuItemDescription& popup) {
  // Either bar or parentMenu is given: the bar for top-level pop-ups, the parent menu for nested
  // ones.
  QMenu* menu = bar ? bar->addMenu(FromAnsi(popup.text)) : parentMenu->addMenu(FromAnsi(popup.text));
  MenuDescription::AddItems(menu, popup.children);
  BindMenuCommands(menu);
  // A pop-up with an id stands for a command whose enabler greys it.
  if (popup.id) menu->menuAction()->setProperty("vorelCommand", popup.id);
  return menu;
}

}  // namespace

MenuDescription MenuDescription::Parse(const std::string& text) {
  MenuDescription description;
  // The lists being filled, outermost first. The pointers stay valid because only the innermost
  // list grows: a list gets new entries only after the pop-ups inside it have been closed and
  // taken off the stack.
  std::vector<std::vector<MenuItemDescription>*> open{&description.top_};
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so that a fault names the line as an editor shows it.
    ++line;
    std::string s = TrimString(raw);
    if (s.empty() || s[0] == '#') continue;
    size_t pos = 0;
    std::string word = NextWord(s, pos);
    // Refers to the list itself and not to the stack's entry, so pushing onto open below does not
    // disturb it.
    auto& level = *open.back();
    if (word == "end") {
      if (open.size() == 1) Fault(line, "\"end\" without a pop-up");
      ExpectEnd(s, pos, line);
      open.pop_back();
    } else if (word == "separator") {
      if (open.size() == 1) Fault(line, "a separator outside a pop-up");
      ExpectEnd(s, pos, line);
      level.push_back({MenuItemDescription::kSeparator, 0, {}, {}});
    } else if (word == "item") {
      if (open.size() == 1) Fault(line, "an item outside a pop-up");
      int id = CommandNumber(NextWord(s, pos), line);
      std::string itemText = QuotedText(s, pos, line);
      ExpectEnd(s, pos, line);
      level.push_back({MenuItemDescription::kItem, id, itemText, {}});
    } else if (word == "popup") {
      std::string popupText = QuotedText(s, pos, line);
      std::string idWord = NextWord(s, pos);
      int id = idWord.empty() ? 0 : CommandNumber(idWord, line);
      ExpectEnd(s, pos, line);
      level.push_back({MenuItemDescription::kPopup, id, popupText, {}});
      // The address is taken after the push_back, which may have moved the entries. For popup
      // "&File", item 12 "&Open", end: the pop-up goes into top_, the item into its children, and
      // "end" leaves only top_ open.
      open.push_back(&level.back().children);
    } else {
      Fault(line, "unknown word \"" + word + "\"");
    }
  }
  // Only the outermost list may be open now; the number reported is that of the last line read.
  if (open.size() != 1) Fault(line, "a pop-up has no \"end\"");
  return description;
}

MenuDescription MenuDescription::Load(int resourceId) {
  return Parse(ResourceText(QStringLiteral(":/menus/%1.menu").arg(resourceId)));
}

std::vector<int> MenuDescription::CommandIds() const {
  std::vector<int> ids;
  CollectIds(top_, ids);
  return ids;
}

std::vector<QMenu*> MenuDescription::AddTo(QMenuBar* bar) const {
  std::vector<QMenu*> menus;
  for (const auto& item : top_)
    if (item.kind == MenuItemDescription::kPopup) menus.push_back(AddPopup(nullptr, bar, item));
  return menus;
}

void MenuDescription::AddItems(QMenu* menu, const std::vector<MenuItemDescription>& items) {
  for (const auto& item : items) {
    switch (item.kind) {
      case MenuItemDescription::kSeparator:
        menu->addSeparator();
        break;
      case MenuItemDescription::kPopup:
        AddPopup(menu, nullptr, item);
        break;
      case MenuItemDescription::kItem:
        menu->addAction(new CommandAction(item.id, item.text, menu));
        break;
    }
  }
}

void MenuDescription::FillContextMenu(QMenu* menu, int resourceId, QWidget* origin) {
  const MenuDescription description = Load(resourceId);
  // at() throws std::out_of_range when the menu holds no pop-up. The reference points into
  // description, which therefore has to live until the items are added.
  const MenuItemDescription& popup = description.TopLevel().at(0);
  menu->setTitle(FromAnsi(popup.text));
  AddItems(menu, popup.children);
  // Separators and the entries of nested pop-ups are not CommandActions, so the cast passes over
  // them.
  for (QAction* action : menu->actions())
    if (auto* command = dynamic_cast<CommandAction*>(action)) command->SetOriginWindow(origin);
}

void ParseAcceleratorTable(const std::string& text, AcceleratorTable& table) {
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    std::string s = TrimString(raw);
    if (s.empty() || s[0] == '#') continue;
    size_t pos = 0;
    std::string keyWord = NextWord(s, pos);
    int id = CommandNumber(NextWord(s, pos), line);
    ExpectEnd(s, pos, line);
    QKeySequence keys = QKeySequence::fromString(QString::fromStdString(keyWord), QKeySequence::PortableText);
    // A sequence of several strokes, such as "Ctrl+K,Ctrl+C", is refused: an entry stands for one
    // key with its modifiers.
    if (keys.count() != 1 || keys[0].key() == Qt::Key_unknown) Fault(line, "\"" + keyWord + "\" is not a key");
    // "Shift+Del 24322" adds Key_Delete with ShiftModifier and id 24322. Entries go in as they are
    // read, so the keys before a faulty line stay in the table.
    table.Add(keys[0].key(), keys[0].keyboardModifiers(), id);
  }
}

void LoadAcceleratorTable(int resourceId, AcceleratorTable& table) {
  ParseAcceleratorTable(ResourceText(QStringLiteral(":/menus/%1.acc").arg(resourceId)), table);
}
