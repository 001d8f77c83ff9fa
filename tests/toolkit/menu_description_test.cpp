// Menu and accelerator descriptions: the text format, its faults, and every
// description the program carries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <string>
#include <vector>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandHint.h"
#include "toolkit/MenuDescription.h"
#include "toolkit/PropertySheetKeys.h"

namespace {

// Feeds small description texts and the program's own menus to the parser and loader, then
// compares the resulting trees, Qt menus, key tables and errors with what is expected. The
// MnemonicFaults pair walks a parsed tree and gathers keyboard clashes as strings; it is tried on
// made-up menus before its verdict on the loaded ones counts. The id lists here are shared by the
// tests that load menus. The tests keep no state between them, so their order does not matter.
constexpr int kFrameMenu = 20486;
constexpr int kMergedMenus[] = {20487, 20513, 20522};
constexpr int kProgramMenus[] = {kFrameMenu, 20487, 20513, 20522, 20639, 20640, 20641, 20706, 20707};

// The keyboard faults of one menu level and of every pop-up below it: an
// item the keyboard cannot choose, and two items sharing a letter, which
// then only steps between them.
void MnemonicFaults(const std::string& where, const std::vector<MenuItemDescription>& level,
                    std::vector<std::string>& faults) {
  // A new map for each call keeps the levels apart: the same letter in a menu and in its submenu
  // is no clash.
  std::map<unsigned char, std::string> taken;
  for (const MenuItemDescription& item : level) {
    if (item.kind == MenuItemDescription::kSeparator) continue;
    // Only the children go down a level. The pop-up's own title is still checked below, among its
    // siblings.
    if (item.kind == MenuItemDescription::kPopup) MnemonicFaults(where + " > " + item.text, item.children, faults);
    unsigned char letter = PropertySheetKeys::MnemonicOf(item.text);
    if (!letter) {
      faults.push_back(where + ": \"" + item.text + "\" has no mnemonic");
      continue;
    }
    // emplace leaves an existing entry alone, so a third item with the same letter is reported
    // against the first one, not the second.
    auto [at, fresh] = taken.emplace(letter, item.text);
    if (!fresh) faults.push_back(where + ": \"" + at->second + "\" and \"" + item.text + "\" share " + char(letter));
  }
}

std::vector<std::string> MnemonicFaults(const std::string& where, const std::vector<MenuItemDescription>& level) {
  std::vector<std::string> faults;
  MnemonicFaults(where, level, faults);
  return faults;
}

std::string Joined(const std::vector<std::string>& faults) {
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  return all;
}

// Reads one nested text twice over, as a parsed tree and as Qt menus, so that a difference between
// Parse and AddTo shows up.
TEST(MenuDescription, NestedPopupsItemsAndSeparators) {
  MenuDescription d = MenuDescription::Parse(
      "# comment\n"
      "popup \"&File\"\n"
      "  item 4137 \"Open &Browser\\tCtrl+B\"\n"
      "  separator\n"
      "  popup \"&Fonts\" 4418\n"
      "    item 4414 \"Say \\\"hi\\\"\"\n"
      "  end\n"
      "end\n");
  // ASSERT rather than EXPECT, because the lines below index into the list. The reference taken
  // next points into d, which must stay alive.
  ASSERT_EQ(d.TopLevel().size(), 1u);
  const auto& file = d.TopLevel()[0];
  EXPECT_EQ(file.text, "&File");
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].text, "Open &Browser\tCtrl+B");
  EXPECT_EQ(file.children[1].kind, MenuItemDescription::kSeparator);
  EXPECT_EQ(file.children[2].id, 4418);
  EXPECT_EQ(file.children[2].children[0].text, "Say \"hi\"");
  // Ids come in reading order, a pop-up's own before those of its children: 4418 precedes 4414.
  // "&File" has no number and adds nothing.
  EXPECT_EQ(d.CommandIds(), (std::vector<int>{4137, 4418, 4414}));

  QMenuBar bar;
  std::vector<QMenu*> menus = d.AddTo(&bar);
  ASSERT_EQ(menus.size(), 1u);
  // Item, separator and submenu each take one action, so the positions match those in
  // file.children.
  ASSERT_EQ(menus[0]->actions().size(), 3);
  EXPECT_EQ(CommandIdOf(menus[0]->actions()[0]), 4137);
  EXPECT_EQ(menus[0]->actions()[0]->text(), "Open &Browser\tCtrl+B");
  EXPECT_TRUE(menus[0]->actions()[1]->isSeparator());
  ASSERT_NE(menus[0]->actions()[2]->menu(), nullptr);
}

// Each text holds a single fault and must raise an XError whose message contains the given
// fragment. The ids 0 and 70000 are refused just like the non-number x, so an id has a lower and
// an upper limit.
TEST(MenuDescription, FaultsNameTheirLine) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"popup \"A\"\nitem x \"B\"\nend\n", "line 2"},
      {"popup \"A\"\nitem 0 \"B\"\nend\n", "line 2"},
      {"popup \"A\"\nitem 70000 \"B\"\nend\n", "line 2"},
      {"popup \"A\"\nitem 4 \"B\nend\n", "no closing quote"},
      {"popup \"A\"\n", "has no \"end\""},
      {"end\n", "without a pop-up"},
      {"item 4 \"B\"\n", "outside a pop-up"},
      {"popup \"A\"\nmenu 4\nend\n", "unknown word"},
      {"popup \"A\" 4 more\nend\n", "at the end"},
  };
  for (const auto& c : cases) {
    try {
      MenuDescription::Parse(c.text);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const XError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(AcceleratorDescription, KeysWithModifiersAndFaults) {
  AcceleratorTable table;
  ParseAcceleratorTable("# keys\nShift+Del 24322\nCtrl+Ins 24323\nF3 24353\nAlt+Backspace 24321\n", table);
  EXPECT_EQ(table.Find(Qt::Key_Delete, Qt::ShiftModifier), 24322);
  EXPECT_EQ(table.Find(Qt::Key_Insert, Qt::ControlModifier), 24323);
  EXPECT_EQ(table.Find(Qt::Key_F3, Qt::NoModifier), 24353);
  EXPECT_EQ(table.Find(Qt::Key_Backspace, Qt::AltModifier), 24321);
  // Modifiers must match exactly: Delete is bound with Shift only, so the bare key finds nothing.
  EXPECT_FALSE(table.Find(Qt::Key_Delete, Qt::NoModifier));
  // In turn: an unknown key name, a missing id, an id that is no number, and a surplus word after
  // the id.
  for (const char* bad : {"Shift+Nokey 1\n", "F3\n", "F3 x\n", "F3 1 2\n"}) {
    AcceleratorTable t;
    EXPECT_THROW(ParseAcceleratorTable(bad, t), XError) << bad;
  }
}

// Every description the program carries loads, and every command in it has
// its hint in the string table.
TEST(ProgramMenus, AllLoadAndEveryCommandHasAHint) {
  for (int id : kProgramMenus) {
    MenuDescription d = MenuDescription::Load(id);
    EXPECT_FALSE(d.TopLevel().empty()) << id;
    for (int command : d.CommandIds()) EXPECT_FALSE(CommandHint::Of(command).status.empty()) << id << ": " << command;
  }
  // An id without a description must throw rather than give an empty menu.
  EXPECT_THROW(MenuDescription::Load(1), XError);
  AcceleratorTable frame, panes;
  LoadAcceleratorTable(20488, frame);
  LoadAcceleratorTable(20538, panes);
  EXPECT_EQ(frame.Find(Qt::Key_O, Qt::ControlModifier), 4332);
  EXPECT_EQ(frame.Find(Qt::Key_F4, Qt::ShiftModifier), 24362);
  EXPECT_EQ(panes.Find(Qt::Key_N, Qt::ShiftModifier), 4122);
  EXPECT_EQ(panes.Find(Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier), 4426);
  EXPECT_EQ(panes.Find(Qt::Key_Return, Qt::AltModifier), 4345);
}

// Checks the checker with known counts. In "T&&&one" the first two ampersands are a literal one
// and the third marks the o, so it does not clash with "&Two". The last case gives 2: "One" has no
// mnemonic, and the titles "&A" and "&a" share a letter, while the separator is skipped.
TEST(ProgramMenus, MnemonicCheckSeesEachLevelApart) {
  struct Case {
    const char* menu;
    std::size_t faults;
  } cases[] = {
      {"popup \"&A\"\n item 1 \"&One\"\n item 2 \"&Two\"\nend\npopup \"&B\"\nend\n", 0},
      {"popup \"&A\"\n item 1 \"&One\"\n item 2 \"&other\"\nend\n", 1},  // case does not matter
      {"popup \"&A\"\n item 1 \"&&One\"\nend\n", 1},                       // "&&" is an ampersand
      {"popup \"&A\"\n item 1 \"T&&&one\"\n item 2 \"&Two\"\nend\n", 0},
      {"popup \"&A\"\n popup \"&Sub\"\n  item 1 \"&Sub\"\n end\n item 2 \"&Two\"\nend\n", 0},
      {"popup \"&A\"\n separator\n item 1 \"One\"\nend\npopup \"&a\"\nend\n", 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MnemonicFaults("m", MenuDescription::Parse(c.menu).TopLevel()).size(), c.faults) << c.menu;
}

// Within every menu of the program each item has a letter of its own, and
// the frame's titles stay apart from those of each menu merged into the bar.
TEST(ProgramMenus, EveryItemHasAMnemonicOfItsOwn) {
  // Collected over both loops and reported once at the end, so one run lists the clashes of the
  // whole program.
  std::vector<std::string> faults;
  for (int id : kProgramMenus) MnemonicFaults(std::to_string(id), MenuDescription::Load(id).TopLevel(), faults);
  // The bar's titles: the frame's with those of each menu merged into it.
  std::vector<MenuItemDescription> frame = MenuDescription::Load(kFrameMenu).TopLevel();
  for (int id : kMergedMenus) {
    // A fresh copy for each merged menu: titles are compared with the frame's, not with those of
    // another merged menu.
    std::vector<MenuItemDescription> bar = frame;
    MenuDescription merged = MenuDescription::Load(id);
    bar.insert(bar.end(), merged.TopLevel().begin(), merged.TopLevel().end());
    // The levels below were checked in the first loop; left in place, their faults would be listed
    // again for the bar.
    for (MenuItemDescription& title : bar) title.children.clear();
    MnemonicFaults("bar with " + std::to_string(id), bar, faults);
  }
  EXPECT_TRUE(faults.empty()) << Joined(faults);
}

// Enablers put texts of the string table on some items at run time; each
// keeps the letter of the item it replaces, or the clash comes back then.
TEST(ProgramMenus, TextsSetAtRunTimeKeepTheItemsMnemonic) {
  struct Case {
    int menu, command, string;
  } cases[] = {
      {20487, 4286, 4368}, {20487, 4286, 4370}, {20641, 4286, 4368},
      {20639, 4286, 4370}, {20487, 4374, 4376}, {20639, 4374, 4376},
  };
  for (const Case& c : cases) {
    MenuDescription menu = MenuDescription::Load(c.menu);
    // Pointers into menu's tree still to be visited, used as a stack in place of recursion. They
    // hold only as long as menu lives and is not changed.
    std::vector<const MenuItemDescription*> open;
    for (const MenuItemDescription& top : menu.TopLevel()) open.push_back(&top);
    const MenuItemDescription* found = nullptr;
    while (!open.empty() && !found) {
      const MenuItemDescription* at = open.back();
      open.pop_back();
      // The kind is tested too, because a pop-up may carry an id of its own, and only an item is
      // wanted here.
      if (at->kind == MenuItemDescription::kItem && at->id == c.command) found = at;
      for (const MenuItemDescription& child : at->children) open.push_back(&child);
    }
    // Ends the test before found is dereferenced, for instance when a command was taken out of the
    // menu but not out of this table.
    ASSERT_NE(found, nullptr) << c.menu << ": " << c.command;
    EXPECT_EQ(PropertySheetKeys::MnemonicOf(LoadResString(c.string)), PropertySheetKeys::MnemonicOf(found->text))
        << c.menu << ": " << found->text << " / " << LoadResString(c.string);
  }
}

}  // namespace
