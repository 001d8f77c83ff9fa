// Page Setup through real keys and clicks, checked in the settings file;
// the margin texts; and the line fitting of printed text with a font whose
// characters are all 10 units wide.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "dialogs/MarginEdit.h"
#include "dialogs/PageSetupDlg.h"
#include "dialogs/TabbedLine.h"
#include "foundation/FontStyle.h"
#include "foundation/ParamTable.h"
#include "support/GroupDbFixture.h"
#include "support/ScriptedMessageBoxHost.h"
#include "toolkit/support/DialogTestKit.h"

namespace {

using testkit::Click;
using testkit::HelpRecorder;
using testkit::RunModalWith;

// Runs the page setup dialog with a script inside its modal loop and compares the stored settings
// with what was typed. Margins are text in inches in the edits and whole hundredths in the
// settings, so "1.5" is stored as 150. The printer font takes another path: its button stores the
// choice at once, through a chooser that a test can replace. The tests without this fixture call
// the margin parser and the line fitting directly, with no dialog.
class PageSetupTest : public GroupDbTest {
 protected:
  void TearDown() override {
    // The chooser is shared by the whole program. An empty one brings back the real font dialog,
    // which the last test of this fixture relies on.
    SetPrinterFontChooser({});
    testkit::DeleteTopLevelWidgets();
    GroupDbTest::TearDown();
  }
  std::string Settings() const {
    // Reads the file, not the settings in memory, so a value that was never written would be
    // missed.
    std::vector<std::uint8_t> bytes = ReadWholeFile(dir.File("vorel.ini"));
    return std::string(bytes.begin(), bytes.end());
  }
  static void Retype(FDialog& dialog, int id, const QString& text) {
    auto* edit = dialog.ItemAs<QLineEdit>(id);
    ASSERT_NE(edit, nullptr);
    dialog.FocusControl(edit);
    // The old text is deleted first because the edit takes five characters at most; text left over
    // would use up room for the new.
    edit->selectAll();
    testkit::SendKey(edit, Qt::Key_Delete);
    testkit::Type(edit, text);
  }
};

TEST_F(PageSetupTest, ShowsTheSettingsAndStoresThemWithOk) {
  // Starts on a value whose button is 110, so that the later click on 109 is a real change, from 2
  // to 1.
  ParamTable::SetInt(kParamPrintFields, 2);
  PageSetupDlg dialog(nullptr);
  int result = RunModalWith(dialog, [&] {
    // 75 hundredths, the initial value of all four margins.
    for (int id : {101, 102, 103, 104}) EXPECT_EQ(dialog.ItemAs<QLineEdit>(id)->text(), "0.75");
    EXPECT_TRUE(dialog.ItemAs<QAbstractButton>(110)->isChecked());
    EXPECT_TRUE(dialog.ItemAs<QAbstractButton>(105)->isChecked());
    Retype(dialog, 101, "1.5");
    Retype(dialog, 104, "2");
    Click(dialog.ItemAs<QAbstractButton>(109));
    Click(dialog.ItemAs<QAbstractButton>(107));
    // Button 1 is OK and button 2 is Cancel.
    Click(dialog.ItemAs<QAbstractButton>(1));
  });
  EXPECT_EQ(result, IDOK);
  std::string ini = Settings();
  EXPECT_NE(ini.find("LeftMargin=150"), std::string::npos) << ini;
  // The top margin was not edited and keeps its 75.
  EXPECT_NE(ini.find("TopMargin=75"), std::string::npos);
  EXPECT_NE(ini.find("BottomMargin=200"), std::string::npos);
  EXPECT_NE(ini.find("Fields=1"), std::string::npos);
  EXPECT_NE(ini.find("PageBreaks=2"), std::string::npos);
}

TEST_F(PageSetupTest, AMarginAbove100InchesIsRefusedAndTheDialogStaysOpen) {
  ScriptedMessageBoxHost boxes;
  PageSetupDlg dialog(nullptr);
  int result = RunModalWith(dialog, [&] {
    Retype(dialog, 103, "100.01");  // six characters: the last is not taken
    EXPECT_EQ(dialog.ItemAs<QLineEdit>(103)->text(), "100.0");
    // 100.1 is 10010 hundredths, just over the limit of 10000, and fits the five characters.
    Retype(dialog, 103, "100.1");
    Retype(dialog, 101, "1x.5");  // only digits and dots are taken
    EXPECT_EQ(dialog.ItemAs<QLineEdit>(101)->text(), "1.5");
    // OK is clicked while a good edit has the focus, so the bad margin has to be found although
    // the user is elsewhere.
    dialog.FocusDlgItem(101);
    Click(dialog.ItemAs<QAbstractButton>(1));
    // The window still exists, so the first OK was refused. The same dialog then accepts exactly
    // 100, which shows that the limit itself is allowed.
    ASSERT_NE(dialog.Window(), nullptr);
    Retype(dialog, 103, "100");
    Click(dialog.ItemAs<QAbstractButton>(1));
  });
  EXPECT_EQ(result, IDOK);
  // At least one box is asked for, not an exact number; just the text of the first one matters.
  ASSERT_GE(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Margin value is not in the range 0.00 to 100.00");
  EXPECT_EQ(ParamTable::GetInt(kParamPrintRightMargin), 10000);
  EXPECT_EQ(ParamTable::GetInt(kParamPrintLeftMargin), 150);
}

TEST_F(PageSetupTest, CancelKeepsTheMarginsButTheFontIsStoredAtOnce) {
  // Stands in for the font dialog: it receives the stored font, changes it in place and returns
  // true for an accepted choice.
  SetPrinterFontChooser([](QWidget*, FontStyle& style) {
    EXPECT_EQ(style.Face(), "Times New Roman");
    style = FontStyle("Courier New", FontStyle::kBold, 120, 0x00FF00, -1);
    return true;
  });
  PageSetupDlg dialog(nullptr);
  int result = RunModalWith(dialog, [&] {
    Retype(dialog, 101, "3");
    // The font is saved by this click, before Cancel discards the margin typed above.
    Click(dialog.ItemAs<QAbstractButton>(111));
    Click(dialog.ItemAs<QAbstractButton>(2));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(ParamTable::GetInt(kParamPrintLeftMargin), 75);
  // The size is in tenths of a point, 120 for 12. The green given by the chooser is stored as
  // 0,0,0, because the printer font keeps no colour.
  EXPECT_EQ(ParamTable::GetString(kParamPrintFont), "Courier New, 120, 1, 0, 0,0,0");
}

TEST_F(PageSetupTest, TheFontButtonRunsTheProgramsFontDialogWithThePrinterFontsHelp) {
  // A red font, so that black at the end can come only from the dialog's own rule.
  ParamTable::SetString(kParamPrintFont, "Old Face, 80, 0, 0, 255,0,0");
  HelpRecorder help;
  std::string title;
  PageSetupDlg dialog(nullptr);
  int result = RunModalWith(dialog, [&] {
    // The click on the font button blocks until the font dialog closes, so the steps for that
    // dialog have to be queued before the click.
    QTimer::singleShot(0, [&] {
      testkit::Pump();
      auto* fonts = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(fonts, nullptr);
      title = fonts->windowTitle().toStdString();
      // The help button may or may not carry a mnemonic, so both labels are accepted.
      for (QPushButton* b : fonts->findChildren<QPushButton*>())
        if (b->text() == "&Help" || b->text() == "Help") b->click();
      // Changes just the size; 14 points come back as 140.
      QFont font = fonts->currentFont();
      font.setPointSize(14);
      fonts->setCurrentFont(font);
      fonts->accept();
    });
    Click(dialog.ItemAs<QAbstractButton>(111));
    Click(dialog.ItemAs<QAbstractButton>(2));
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(title, "Printer Font");
  EXPECT_EQ(help.ids, std::vector<int>{4420});
  const FontStyle stored(ParamTable::GetString(kParamPrintFont));
  EXPECT_EQ(stored.Size(), 140);
  EXPECT_EQ(stored.Colour(), 0u) << "always black after the dialog";
}

TEST(MarginText, ParsesAndFormats) {
  // Digits after the second decimal are cut off, not rounded: "1.567" gives 156. Empty text counts
  // as 0.
  struct Case {
    const char* text;
    std::int64_t hundredths;
  } cases[] = {{"1.5", 150}, {"1.05", 105}, {"2", 200}, {"1.567", 156}, {".5", 50}, {"0.75", 75},
               {"", 0},      {"100", 10000}, {"100.1", 10010}};
  for (const Case& c : cases) EXPECT_EQ(ParseMargin(c.text), c.hundredths) << c.text;
  EXPECT_GT(ParseMargin("99999999999999999999"), kMaxMargin);  // saturates, never wraps
  EXPECT_EQ(FormatMargin(75), "0.75");
  EXPECT_EQ(FormatMargin(10000), "100.00");
  MarginValidator validator;
  EXPECT_TRUE(validator.IsValid("100"));
  EXPECT_FALSE(validator.IsValid("100.1"));
  // The whole part is 2 to the power of 32. Cut to 32 bits it would become 0.5 and pass as a good
  // margin.
  EXPECT_FALSE(validator.IsValid("4294967296.5"));
}

// Every character 10 units wide.
TabbedLayout Fixed(std::int64_t tabWidth) {
  // The tab width is in the same units as the text, so 80 puts a stop after every eight
  // characters.
  return TabbedLayout([](std::string_view run) { return static_cast<std::int64_t>(run.size()) * 10; }, tabWidth);
}

TEST(LineFit, WrapsAtBlanksAndBreaksLongWords) {
  // `start` is the number of characters skipped before drawing, `count` the number drawn and
  // `consumed` the number used up. For "one two three" in 80 units eight characters fit: seven are
  // drawn and the blank makes the eighth. In each case `consumed` is above zero, even with no
  // room, so a caller that moves on by it gets to the end of the text.
  struct Case {
    const char* text;
    std::int64_t width;
    std::size_t start, count, consumed;
  } cases[] = {
      {"short line", 200, 0, 10, 10},
      {"one two three", 80, 0, 7, 8},        // "one two", the blank after it used up
      {"one   two", 50, 0, 3, 6},            // blanks at the cut are not printed
      {"abcdefghij", 50, 0, 5, 5},           // a word wider than the line
      {"    abcdefghij xy", 80, 0, 8, 8},    // an indented long word keeps its indent
      {"        abcdef", 50, 8, 5, 13},      // an indent wider than the line
      {"abc", 0, 0, 0, 3},                   // no room at all: used up, undrawn
      {"   ", 50, 0, 0, 3},
  };
  TabbedLayout layout = Fixed(80);
  for (const Case& c : cases) {
    LineFit fit = FitLine(c.text, c.width, layout);
    EXPECT_EQ(fit.start, c.start) << c.text;
    EXPECT_EQ(fit.count, c.count) << c.text;
    EXPECT_EQ(fit.consumed, c.consumed) << c.text;
  }
}

TEST(LineFit, TabsAdvanceToTheNextStop) {
  TabbedLayout layout = Fixed(80);
  // "a" ends at 10, the tab moves to 80 and "b" ends at 90.
  EXPECT_EQ(layout.Width("a\tb"), 90);
  // Eight characters end exactly on the stop at 80. The tab must still advance, to 160, and "b"
  // ends at 170.
  EXPECT_EQ(layout.Width("abcdefgh\tb"), 170);  // at a stop: the next one
  EXPECT_EQ(layout.Width("a\t\t"), 160);
  TabbedLayout none = Fixed(0);
  EXPECT_EQ(none.Width("a\tb"), 30);  // no stops: as wide as a blank
  TabbedLayout huge = Fixed(std::int64_t{1} << 40);
  // The stop lies beyond 32 bits, so the sum has to be done in 64.
  EXPECT_EQ(huge.Width("a\tb"), (std::int64_t{1} << 40) + 10);
}

}  // namespace
