// Dialog descriptions: the format, its faults, the compiled-in files, and
// dialogs built from them; and the filling of '%' texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "support/DialogTestKit.h"
#include "toolkit/DialogDescription.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/FDialog.h"
#include "toolkit/TextFill.h"

namespace {

using namespace testkit;

// Reads dialog descriptions from text and checks both the tree that comes out and the message a
// fault gives. Other tests register a description with AddDialog, build an FDialog from its id and
// look at the real widgets, so registering has to come before Create. The dialogs built here have
// ids of their own, which keeps one test's description apart from another's. The last test covers
// the filling of '%' placeholders, which needs neither parser nor window.
TEST(DialogDescriptionTest, ReadsControlsContainersAndStyles) {
  const char* text = R"(# comment
dialog 31000 "%s Options" visible w=200
  groupbox 104 "Server"   # a trailing comment
    grid 2
      static -1 "&Name:" right
      edit 101 "say \"hi\"" w=120 span=1
    end
  end
  space 4
  row
    stretch
    defpushbutton 1 "OK"
  end
end
)";
  DialogDescription d;
  std::string error;
  ASSERT_TRUE(ParseDialogDescription(text, "t.dlg", &d, &error)) << error;
  EXPECT_EQ(d.id, 31000);
  EXPECT_EQ(d.caption, "%s Options");
  EXPECT_TRUE(d.style.Has("visible"));
  EXPECT_EQ(d.style.Value("w", 0), 200);
  // Only the direct children count: the group box, the space and the row. The grid and its
  // controls hang below the group box.
  ASSERT_EQ(d.items.size(), 3u);
  const DlgItem& group = d.items[0];
  EXPECT_EQ(group.kind, DlgKind::GroupBox);
  EXPECT_EQ(group.id, 104);
  ASSERT_EQ(group.children.size(), 1u);
  const DlgItem& grid = group.children[0];
  EXPECT_EQ(grid.kind, DlgKind::Grid);
  // For a grid, number is the count of columns.
  EXPECT_EQ(grid.number, 2);
  ASSERT_EQ(grid.children.size(), 2u);
  EXPECT_TRUE(grid.children[0].style.Has("right"));
  EXPECT_EQ(grid.children[1].text, "say \"hi\"");
  EXPECT_EQ(grid.children[1].style.Value("w", 0), 120);
  EXPECT_EQ(grid.children[1].line, 6);
  EXPECT_EQ(d.items[1].kind, DlgKind::Space);
  // The stretch is a child too, so the button is at index 1.
  EXPECT_EQ(d.items[2].children[1].kind, DlgKind::DefPushButton);
}

TEST(DialogDescriptionTest, KeepsTextsAsWindows1252) {
  DialogDescription d;
  std::string error;
  // The source is UTF-8 and the stored text has one byte per character: C3 A9 becomes E9, and E2
  // 82 AC becomes 80.
  ASSERT_TRUE(ParseDialogDescription("dialog 1 \"Caf\xC3\xA9 \xE2\x82\xAC\"\nend\n", "t", &d, &error));
  EXPECT_EQ(d.caption, "Caf\xE9 \x80");
}

TEST(DialogDescriptionTest, AFaultNamesItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"edit 101 \"\"\n", "t:1: the description must begin with \"dialog\""},
      {"dialog 1 \"A\"\n  button 1 \"OK\"\nend\n", "t:2: unknown keyword \"button\""},
      {"dialog 1 \"A\"\n  edit 101 \"\" shiny\nend\n", "t:2: unknown style \"shiny\""},
      {"dialog 1 \"A\"\n  edit 101 \"\" w=wide\nend\n", "t:2: a number expected, found \"wide\""},
      {"dialog 1 \"A\"\n  edit 101\nend\n", "t:2: edit: id and \"text\" expected"},
      {"dialog 1 \"A\n", "t:1: text without its closing quote"},
      {"dialog 1 \"A\"\n  row\nend\n", "t:4: \"end\" missing"},
      {"dialog 1 \"A\"\nend\nend\n", "t:3: text after the dialog's closing \"end\""},
      {"dialog 1 \"A\"\n  grid 0\n  end\nend\n", "t:2: grid: at least one column"},
      {"dialog 0 \"A\"\nend\n", "t:1: dialog: the id must be positive"},
      {"dialog 1 \"A\\q\"\nend\n", "t:1: unknown escape \\q"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    DialogDescription d;
    std::string error;
    EXPECT_FALSE(ParseDialogDescription(c.text, "t", &d, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(DialogDescriptionTest, EveryCompiledInDescriptionReads) {
  const DialogDescriptions& all = DialogDescriptions::Instance();
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(all.Errors().empty()) << all.Errors().front();
  for (int id : {20651, 20696, 20697, 20704, 20705}) EXPECT_NE(all.Find(id), nullptr) << id;
}

class BuiltDialogTest : public testing::Test {
 protected:
  void TearDown() override {
    DeleteTopLevelWidgets();
  }
};

TEST_F(BuiltDialogTest, ControlsAreFoundByIdAndLabelsLeadToTheirControl) {
  AddDialog(R"(
dialog 31001 "Built"
  row
    static -1 "&Name:"
    edit 101 ""
  end
  static 102 "Tom & Jerry" noprefix
  groupbox 103 "Mode"
    radiobutton 104 "&A"
    radiobutton 105 "&B"
  end
  radiobutton 106 "&C" group
  edit 107 "" hidden
  pushbutton 1 "OK" disabled
end
)");
  FDialog dialog(nullptr, 31001);
  ASSERT_TRUE(dialog.Create());
  auto* edit = dialog.ItemAs<QLineEdit>(101);
  ASSERT_NE(edit, nullptr);
  QLabel* label = nullptr;
  // The label has id -1 and cannot be looked up by id, so it is found through the control it leads
  // to.
  for (QLabel* l : dialog.Window()->findChildren<QLabel*>())
    if (l->buddy() == edit) label = l;
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "&Name:");
  // With noprefix the ampersand is ordinary text, while in "&Name:" above it marks the shortcut
  // letter.
  EXPECT_EQ(dialog.ItemAs<QLabel>(102)->text(), "Tom & Jerry");
  EXPECT_NE(dialog.ItemAs<QGroupBox>(103), nullptr);
  EXPECT_EQ(dialog.GetDlgItemString(103), "Mode");
  EXPECT_FALSE(dialog.Item(1)->isEnabled());
  EXPECT_TRUE(dialog.Item(107)->isHidden());
  EXPECT_EQ(dialog.Item(999), nullptr);

  // 104 and 105 are one run; 106 begins another.
  auto radio = [&](int id) { return dialog.ItemAs<QRadioButton>(id); };
  radio(104)->click();
  // A click in the second run must leave the first alone, whereas the click on 105 has to clear
  // 104.
  radio(106)->click();
  EXPECT_TRUE(radio(104)->isChecked());
  radio(105)->click();
  EXPECT_FALSE(radio(104)->isChecked());
  EXPECT_TRUE(radio(106)->isChecked());
}

TEST_F(BuiltDialogTest, TheLeastSizeHoldsWhetherTheDialogIsSizableOrNot) {
  const struct {
    int id;
    const char* styles;
  } cases[] = {{31002, ""}, {31003, "sizable"}, {31004, "minimizebox"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.styles);
    // The empty style checks a plain dialog, which takes the least size just as the two styled
    // ones do.
    AddDialog("dialog " + std::to_string(c.id) + " \"Least\" " + c.styles +
              " w=300 h=150\n  static -1 \"Small\"\nend\n");
    FDialog dialog(nullptr, c.id);
    ASSERT_TRUE(dialog.Create());
    QWidget* window = dialog.Window();
    window->show();
    Pump();
    // The description counts in dialog units, which depend on the font, so the expected pixels are
    // worked out from the window itself.
    EXPECT_GE(window->width(), DluToPixelsX(window, 300));
    EXPECT_GE(window->height(), DluToPixelsY(window, 150));
    // The size is a lower bound for later resizing too, not only the size at opening.
    EXPECT_GE(window->minimumWidth(), DluToPixelsX(window, 300));
  }
}

TEST_F(BuiltDialogTest, ASpaceInAGridKeepsItsCellOpen) {
  AddDialog(R"(
dialog 31005 "Grid"
  grid 2
    space 40
    static 101 "b"
    static 102 "c"
    space 20
  end
end
)");
  FDialog dialog(nullptr, 31005);
  ASSERT_TRUE(dialog.Create());
  QWidget* window = dialog.Window();
  // Cells fill row by row: the space of 40 and 101 form the first row, 102 and the space of 20 the
  // second. If a space took no cell, 101 would move to the first column.
  const QRect beside = dialog.GetDlgItemRect(101);
  const QRect below = dialog.GetDlgItemRect(102);
  // The space of 40 keeps the first column at least that wide, and in the next check the first row
  // at least that high.
  EXPECT_GE(beside.left() - below.left(), DluToPixelsX(window, 40));
  EXPECT_GE(below.top() - beside.top(), DluToPixelsY(window, 40));
  // The second space holds the second column, where 101 stands, at 20 units or more.
  EXPECT_GE(window->width() - beside.left(), DluToPixelsX(window, 20));
}

TEST(TextFillTest, FillsOnlyItsOwnPlaceholder) {
  // A doubled percent sign becomes one and is used up by that, so in "%%s" the "s" is plain text.
  // A placeholder with another letter and a lone sign at the end stay as they are.
  const struct {
    const char* text;
    const char* filled;
  } cases[] = {
      {"%s Setup", "Marivel Setup"}, {"100%%", "100%"},    {"%d%% %s", "%d% Marivel"},
      {"50%", "50%"},                {"%%s", "%s"},       {"%s%s", "MarivelMarivel"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillProductName(c.text), c.filled) << c.text;
  // The general form takes the letter and its value: "%d" becomes 42, then "%%" becomes a single
  // sign.
  EXPECT_EQ(FillPlaceholder("Purging: %d%%", 'd', "42"), "Purging: 42%");
}

}  // namespace
