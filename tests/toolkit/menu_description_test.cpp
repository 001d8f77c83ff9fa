// Menu and accelerator descriptions: the text format, its faults, and every
// description the program carries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>

#include "foundation/XError.h"
#include "toolkit/AcceleratorTable.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandHint.h"
#include "toolkit/MenuDescription.h"

namespace {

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
  ASSERT_EQ(d.TopLevel().size(), 1u);
  const auto& file = d.TopLevel()[0];
  EXPECT_EQ(file.text, "&File");
  ASSERT_EQ(file.children.size(), 3u);
  EXPECT_EQ(file.children[0].text, "Open &Browser\tCtrl+B");
  EXPECT_EQ(file.children[1].kind, MenuItemDescription::kSeparator);
  EXPECT_EQ(file.children[2].id, 4418);
  EXPECT_EQ(file.children[2].children[0].text, "Say \"hi\"");
  EXPECT_EQ(d.CommandIds(), (std::vector<int>{4137, 4418, 4414}));

  QMenuBar bar;
  std::vector<QMenu*> menus = d.AddTo(&bar);
  ASSERT_EQ(menus.size(), 1u);
  ASSERT_EQ(menus[0]->actions().size(), 3);
  EXPECT_EQ(CommandIdOf(menus[0]->actions()[0]), 4137);
  EXPECT_EQ(menus[0]->actions()[0]->text(), "Open &Browser\tCtrl+B");
  EXPECT_TRUE(menus[0]->actions()[1]->isSeparator());
  ASSERT_NE(menus[0]->actions()[2]->menu(), nullptr);
}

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
  EXPECT_FALSE(table.Find(Qt::Key_Delete, Qt::NoModifier));
  for (const char* bad : {"Shift+Nokey 1\n", "F3\n", "F3 x\n", "F3 1 2\n"}) {
    AcceleratorTable t;
    EXPECT_THROW(ParseAcceleratorTable(bad, t), XError) << bad;
  }
}

// Every description the program carries loads, and every command in it has
// its hint in the string table.
TEST(ProgramMenus, AllLoadAndEveryCommandHasAHint) {
  for (int id : {20486, 20487, 20513, 20522, 20639, 20640, 20641, 20706, 20707}) {
    MenuDescription d = MenuDescription::Load(id);
    EXPECT_FALSE(d.TopLevel().empty()) << id;
    for (int command : d.CommandIds()) EXPECT_FALSE(CommandHint::Of(command).status.empty()) << id << ": " << command;
  }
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

}  // namespace
