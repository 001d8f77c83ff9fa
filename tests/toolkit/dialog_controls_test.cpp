// The dialog controls: FEdit's required mode and text limit, NumEdit's range,
// radio groups, sorted list and combo boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "support/ScriptedMessageBoxHost.h"
#include "support/DialogTestKit.h"
#include "toolkit/DialogUnits.h"
#include "toolkit/FComboBox.h"
#include "toolkit/FEdit.h"
#include "toolkit/FListBox.h"
#include "toolkit/NumEdit.h"
#include "toolkit/RadioGroup.h"
#include "toolkit/TabStops.h"

namespace {

using namespace testkit;

// Runs small dialogs, built from the text descriptions below, and drives them with keys, clicks
// and direct calls. A test first makes its control objects over the ids in the description, then
// calls Create, or RunModalWith, whose lambda acts while the dialog is up and whose result tells
// how it ended. That order matters, since the objects have to be there when the window is set up.
// A modal test ends its lambda with a key or click that closes the dialog. The fixture's message
// box host collects the boxes raised on the way. The tab stop tests need no dialog and work on
// plain numbers and a bare list.
constexpr int kControlsDlg = 30002;
// This description has no control 1, which serves the test of a required edit with no OK to
// enable.
constexpr int kNoOkDlg = 30003;

// Cancel is the default at first, so that OK becoming the default shows.
const char kControls[] = R"(
dialog 30002 "Controls"
  row
    static -1 "&Server:"
    edit 101 ""
  end
  row
    static -1 "&Port:"
    edit 102 ""
  end
  edit 103 ""
  radiobutton 104 "&One"
  radiobutton 105 "&Two"
  radiobutton 106 "T&hree"
  combobox 107 "" dropdownlist sorted
  listbox 108 "" sorted h=40
  edit 109 "" multiline h=30
  combobox 110 "" dropdown
  row
    pushbutton 1 "OK"
    defpushbutton 2 "Cancel"
  end
end
)";

const char kNoOk[] = R"(
dialog 30003 "No OK"
  edit 101 ""
  pushbutton 2 "Cancel"
end
)";

// A dialog whose controls each test makes to its needs.
class ControlsDlg : public FDialog {
 public:
  explicit ControlsDlg(int resId = kControlsDlg) : FDialog(nullptr, resId) {}
  std::function<void()> onSetup;

 protected:
  void SetupWindow() override {
    FDialog::SetupWindow();
    if (onSetup) onSetup();
  }
};

class DialogControlsTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite, so each test can name either dialog by its id
  // alone.
  static void SetUpTestSuite() {
    AddDialog(kControls);
    AddDialog(kNoOk);
  }
  // Runs before the fixture's members are destroyed, so dialog and boxes still exist while
  // leftover windows are deleted.
  void TearDown() override {
    DeleteTopLevelWidgets();
  }

  ControlsDlg dialog;
  ScriptedMessageBoxHost boxes;
};

TEST_F(DialogControlsTest, ARequiredEditEnablesOkOnlyWhileItHoldsText) {
  const struct {
    bool trim;
    const char* text;
    bool okEnabled;
  } cases[] = {
      {true, "", false},       {true, " \t\r\n", false}, {false, "  ", true},
      {true, " news ", true},  {false, "", false},
  };
  // After the id come the required switch, the trim switch and the text limit. Both edits are
  // required and differ only in trimming: a text of blanks counts as empty for 101 but as text for
  // 103.
  auto* edit = new FEdit(&dialog, 101, true, true, 0);
  auto* untrimmed = new FEdit(&dialog, 103, true, false, 0);
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.Item(1)->isEnabled());  // opens disabled: the edit starts empty
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FEdit* e = c.trim ? edit : untrimmed;
    // Only this edit governs OK here.
    (c.trim ? untrimmed : edit)->SetText("");
    // The edit that changed last decides about OK. Emptying the other one first disables OK, so an
    // enabled OK afterwards can come only from this text.
    e->SetText(c.text);
    EXPECT_EQ(dialog.Item(1)->isEnabled(), c.okEnabled);
  }
  // The last case ran on the untrimmed edit and emptied this one on the way.
  EXPECT_EQ(edit->GetText(), "");
  edit->SetText(" news ");
  // Trimming applies to what GetText returns, not to what the control holds: the widget still has
  // both blanks, as the next check shows.
  EXPECT_EQ(edit->GetText(), "news");
  EXPECT_EQ(dialog.GetDlgItemString(101), " news ");
}

TEST_F(DialogControlsTest, TypingIntoAnEmptyRequiredEditEnablesOkAndMakesItTheDefault) {
  new FEdit(&dialog, 101, true, true, 0);
  int result = RunModalWith(dialog, [&] {
    auto* ok = dialog.ItemAs<QPushButton>(1);
    EXPECT_FALSE(ok->isEnabled());
    // The description gives the default to Cancel, so the later change to 1 is the edit's doing.
    EXPECT_EQ(dialog.DefaultButtonId(), 2);
    dialog.FocusDlgItem(101);
    Type(dialog.Window(), "n");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.DefaultButtonId(), 1);
    // One character was typed, so a single Backspace empties the edit and has to take OK away
    // again.
    SendKey(dialog.Window(), Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());
    // Enter on a disabled default does nothing.
    SendKey(dialog.Window(), Qt::Key_Return);
    // This also shows that the default stays with the disabled OK: had it gone back to Cancel,
    // Enter would have closed the dialog.
    EXPECT_TRUE(dialog.IsRunningModal());
    Type(dialog.Window(), "x");
    // The new text has enabled OK again, so the same key that did nothing before now ends the
    // dialog with IDOK.
    SendKey(dialog.Window(), Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(DialogControlsTest, ARequiredEditInADialogWithoutOkStillWorks) {
  // A dialog of its own, since the fixture's was built for the other description. Each keystroke
  // makes the required edit look for an OK button that is not there, and the text must still
  // arrive.
  ControlsDlg noOk(kNoOkDlg);
  auto* edit = new FEdit(&noOk, 101, true, false, 0);
  int result = RunModalWith(noOk, [&] {
    noOk.FocusDlgItem(101);
    Type(noOk.Window(), "ab");
    EXPECT_EQ(edit->GetText(), "ab");
    SendKey(noOk.Window(), Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DialogControlsTest, TheTextLimitHoldsForTypingNotForTextTheProgramSets) {
  // A limit of 6 is five characters.
  auto* stored = new FEdit(&dialog, 101, false, false, 6);
  auto* fresh = new FEdit(&dialog, 102, false, false, 6);
  auto* unlimited = new FEdit(&dialog, 109, false, false, 0);
  RunModalWith(dialog, [&] {
    // Ten characters go in whole although typing would stop at five.
    stored->SetText("abcdefghij");
    EXPECT_EQ(stored->GetText(), "abcdefghij");
    dialog.FocusDlgItem(101);
    // End drops any selection that taking the focus made. Without it the typed character could
    // replace the text instead of being added to it.
    SendKey(dialog.Window(), Qt::Key_End);
    Type(dialog.Window(), "k");
    EXPECT_EQ(stored->GetText(), "abcdefghij");
    // Deleting must work even above the limit. Nine characters remain, still more than five, so
    // the "z" that follows is refused as well.
    SendKey(dialog.Window(), Qt::Key_Backspace);
    EXPECT_EQ(stored->GetText(), "abcdefghi");
    Type(dialog.Window(), "z");
    EXPECT_EQ(stored->GetText(), "abcdefghi");

    dialog.FocusDlgItem(102);
    Type(dialog.Window(), "abcdefg");
    // Seven characters are typed into an empty edit: the first five stay, and "f" and "g" are
    // dropped.
    EXPECT_EQ(fresh->GetText(), "abcde");

    dialog.FocusDlgItem(109);
    Type(dialog.Window(), "abcdefghijklmnopqrstuvwxyz");
    // A limit of 0 means none, so all 26 letters stay.
    EXPECT_EQ(unlimited->GetText(), "abcdefghijklmnopqrstuvwxyz");

    // A limit given with the text, in characters; 0 is no limit.
    dialog.SetDlgItemStringLimited(103, "12345", 3);
    // The text is longer than its own limit of 3 and still kept whole. The limit only stops the
    // "6" typed next.
    EXPECT_EQ(dialog.GetDlgItemString(103), "12345");
    dialog.FocusDlgItem(103);
    SendKey(dialog.Window(), Qt::Key_End);
    Type(dialog.Window(), "6");
    EXPECT_EQ(dialog.GetDlgItemString(103), "12345");
    // Setting the same text again with 0 lifts the limit set before, so this time the "6" goes in.
    dialog.SetDlgItemStringLimited(103, "12345", 0);
    SendKey(dialog.Window(), Qt::Key_End);
    Type(dialog.Window(), "6");
    EXPECT_EQ(dialog.GetDlgItemString(103), "123456");
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, AMultiLineEditKeepsCrLfAndCountsThemTowardsItsLimit) {
  auto* text = new FEdit(&dialog, 109, false, false, 8);  // seven characters
  RunModalWith(dialog, [&] {
    // Fifteen characters with the line ends counted, more than the seven allowed, but the limit
    // does not apply to text set by the program.
    text->SetText("one\r\ntwo\r\nthree");
    // Qt holds lines as blocks and reports each break as one line feed. The CR LF pairs are put
    // back when GetText reads the text.
    EXPECT_EQ(dialog.ItemAs<QPlainTextEdit>(109)->toPlainText(), "one\ntwo\nthree");
    EXPECT_EQ(text->GetText(), "one\r\ntwo\r\nthree");
    text->SetText("");
    dialog.FocusDlgItem(109);
    Type(dialog.Window(), "ab");
    SendKey(dialog.Window(), Qt::Key_Return);
    Type(dialog.Window(), "cdefg");
    // "ab" takes two of the seven characters and the line end two more, which leaves three: "cde"
    // fits, "f" and "g" do not.
    EXPECT_EQ(text->GetText(), "ab\r\ncde");
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, AMultiLineEditGivesBackLoneLineEndsAndNoBreakSpaces) {
  auto* text = new FEdit(&dialog, 109, false, false, 0);
  RunModalWith(dialog, [&] {
    // The literal is split after \xA0 because a hex escape takes in every hex digit that follows,
    // and the "e" is one.
    const std::string stored = "a\rb\nc\r\nd\xA0" "e\r\n\r\n\r";
    text->SetText(stored);
    // Qt's toPlainText turns a no-break space into a plain blank and has one form for a line
    // break, so the exact bytes cannot be had from it alone.
    EXPECT_EQ(text->GetText(), stored);
    // Only CR LF starts a new line here. The text has three pairs, hence four blocks; the lone CR
    // and LF stay inside their lines.
    EXPECT_EQ(dialog.ItemAs<QPlainTextEdit>(109)->document()->blockCount(), 4);
    // Lines the user begins are CR LF, with Shift+Enter as with Enter.
    text->SetText("");
    dialog.FocusDlgItem(109);
    Type(dialog.Window(), "x");
    // Qt's own answer to Shift+Enter is a line separator within the block, not a new block, so
    // this key needs a check apart from Enter.
    SendKey(dialog.Window(), Qt::Key_Return, Qt::ShiftModifier);
    Type(dialog.Window(), "y");
    EXPECT_EQ(text->GetText(), "x\r\ny");
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, EditsRefuseWhatWindows1252CannotHold) {
  auto* line = new FEdit(&dialog, 101, false, false, 0);
  auto* number = new NumEdit(&dialog, 102, false, 0, 999, 0);
  auto* text = new FEdit(&dialog, 109, false, false, 0);
  RunModalWith(dialog, [&] {
    dialog.FocusDlgItem(102);
    Type(dialog.Window(), QString::fromUtf8("5中"));
    // The filter works by character: the digit stays although what came with it is refused.
    EXPECT_EQ(dialog.ItemAs<QLineEdit>(102)->text(), "5");
    EXPECT_EQ(number->GetValue(), 5);

    // Pasted text keeps what the program can store, in its place.
    auto* lineEdit = dialog.ItemAs<QLineEdit>(101);
    lineEdit->setFocus();
    // The accented letter and the euro sign have places in Windows-1252. The two Chinese
    // characters and the emoji do not and vanish, which leaves the two blanks that stood around
    // the Chinese side by side.
    lineEdit->insert(QString::fromUtf8("caf\u00e9 中文 \u20ac\U0001F600!"));
    EXPECT_EQ(lineEdit->text(), QString::fromUtf8("caf\u00e9  \u20ac!"));
    EXPECT_EQ(line->GetText(), "caf\xE9  \x80!");
    // When nothing of the inserted text can be kept, the edit must stay exactly as it was.
    lineEdit->insert(QString::fromUtf8("中"));
    EXPECT_EQ(lineEdit->text(), QString::fromUtf8("caf\u00e9  \u20ac!"));
    // A pasted line break would make the value unstorable: each run of CR
    // and LF becomes one blank.
    lineEdit->setText(QString());
    lineEdit->insert(QStringLiteral("two\r\nlines\nhere"));
    EXPECT_EQ(line->GetText(), "two lines here");

    auto* textEdit = dialog.ItemAs<QPlainTextEdit>(109);
    textEdit->setFocus();
    // A multi-line edit keeps the line feed as a real line break, while the separator U+2028,
    // which Windows-1252 lacks, is dropped like any other such character.
    textEdit->insertPlainText(QString::fromUtf8("one 中\ntwo \u2028\u20ac"));
    EXPECT_EQ(textEdit->toPlainText(), QString::fromUtf8("one \ntwo \u20ac"));
    EXPECT_EQ(text->GetText(), "one \r\ntwo \x80");
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST(TabStopsTest, ATabGoesToTheFirstStopPastTheText) {
  // A stop must lie strictly beyond the end of the text, so text that ends on 50 moves on to 90.
  // Past the last stop they go on at the distance between the last two: with 50 and 90 that is 40,
  // so text ending at 100 leads to 130, and 5 more to 170. A single stop repeats at its own value,
  // so 120 leads to 150.
  const struct {
    const char* what;
    std::vector<int> widths;
    std::vector<int> stops;
    // One start per column, the first being 0. The width of the last column has no influence, as
    // the 500 in the last case shows.
    std::vector<int> starts;
  } cases[] = {
      {"short columns", {20, 30, 10}, {50, 90}, {0, 50, 90}},
      {"a long name skips a stop", {60, 30}, {50, 90}, {0, 90}},
      {"text ending on a stop", {50, 5}, {50, 90}, {0, 90}},
      {"past the last stop, at its spacing", {100, 5, 50}, {50, 90}, {0, 130, 170}},
      {"one stop repeats", {120, 5}, {50}, {0, 150}},
      {"an empty column", {0, 0, 10}, {50, 90}, {0, 50, 90}},
      {"no tab", {500}, {50, 90}, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(TabColumnStarts(c.widths, c.stops), c.starts) << c.what;
}

// The rightmost column of the first entry that is not the background.
int RightmostInk(QListWidget& list) {
  QImage image = list.viewport()->grab().toImage();
  const QRect row = list.visualItemRect(list.item(0));
  // The pixel at the right edge, halfway down the row, stands for the background, so the text must
  // not reach that far.
  const QRgb background = image.pixel(image.width() - 1, row.center().y());
  // Scanning from the right lets the first column with a differing pixel be the answer.
  for (int x = image.width() - 1; x >= 0; --x)
    for (int y = row.top(); y <= row.bottom(); ++y)
      if (image.pixel(x, y) != background) return x;
  // A blank row gives -1, which fails a comparison with any stop instead of passing unnoticed.
  return -1;
}

TEST(TabStopListTest, AHeaderNamePastTheFirstStopPushesItsValueToTheNext) {
  QListWidget list;
  list.resize(600, 120);
  SetListTabStops(&list, {50, 90});
  const int first = DluToPixelsX(&list, 50);
  const int second = DluToPixelsX(&list, 90);
  // The name grows until it ends more than 4 pixels past the first stop, whatever the font, so the
  // first stop is already used up.
  QString name = QStringLiteral("X");
  while (list.fontMetrics().horizontalAdvance(name) <= first + 4) name += QLatin1Char('x');
  // If the name reached the second stop, the value would move on to a third. It also makes the
  // last check meaningful: ink at or beyond the second stop cannot belong to the name.
  ASSERT_LT(list.fontMetrics().horizontalAdvance(name), second);
  list.addItem(name + QStringLiteral("\tV"));
  list.show();
  Pump();
  list.setCurrentRow(-1);  // no focus frame across the row
  // The value is drawn at the second stop, not over the name at the first.
  EXPECT_GE(RightmostInk(list), second);
}

TEST_F(DialogControlsTest, NumEditClampsWhatItShowsAndReadsLikeAtol) {
  auto* number = new NumEdit(&dialog, 102, false, 10, 1000, 0);
  ASSERT_TRUE(dialog.Create());
  // SetValue pulls a number to the nearer end of the range: 3 becomes 10, and 5000 becomes 1000.
  number->SetValue(3);
  EXPECT_EQ(dialog.GetDlgItemString(102), "10");
  number->SetValue(5000);
  EXPECT_EQ(dialog.GetDlgItemString(102), "1000");
  // Reading does not clamp to the range: "  -42" gives -42 although the least value is 10. Leading
  // blanks and a sign are taken, reading stops at the first other character, and text without a
  // number gives 0. Values beyond 32 bits stop at the nearest end, where wrapping would turn
  // 4294967297 into 1.
  const struct {
    const char* text;
    std::int32_t value;
  } reads[] = {
      {"123abc", 123},         {"", 0},          {"  -42", -42},        {"+7", 7},
      {"4294967297", 2147483647}, {"-99999999999", -2147483647 - 1}, {"x5", 0},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.text);
    number->SetText(r.text);
    EXPECT_EQ(number->GetValue(), r.value);
  }
}

TEST_F(DialogControlsTest, NumEditTakesOnlyDigitsAndSigns) {
  auto* number = new NumEdit(&dialog, 102, false, -50, 50, 0);
  RunModalWith(dialog, [&] {
    dialog.FocusDlgItem(102);
    Type(dialog.Window(), "-1a2 .");
    // The letter, the blank and the point are refused one by one. This holds for typing; SetText
    // puts in any text, as "123abc" above shows.
    EXPECT_EQ(number->GetText(), "-12");
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, OkWithAValueOutOfRangeKeepsTheDialogOpen) {
  const struct {
    std::int32_t min;
    std::int32_t max;
    // The empty text reads as 0, which is below 10, and so is refused. For 4294967297 GetValue
    // gives 2147483647, which is the top of that range, so the check on OK has to notice the
    // overflow itself and cannot rely on GetValue.
    const char* text;
    const char* message;
  } cases[] = {
      {10, 1000, "5", "Value is not in the range 10 to 1000."},
      {10, 1000, "", "Value is not in the range 10 to 1000."},
      // Too large for 32 bits: out of range, not the number it wraps to.
      {0, 2147483647, "4294967297", "Value is not in the range 0 to 2147483647."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ControlsDlg d;
    // A host for each case, so that the count of boxes starts from zero.
    ScriptedMessageBoxHost host;
    auto* number = new NumEdit(&d, 102, false, c.min, c.max, 0);
    int result = RunModalWith(d, [&] {
      number->SetText(c.text);
      // The focus is put elsewhere, so that finding it in 102 later proves that the failed check
      // moved it.
      d.FocusDlgItem(101);
      Click(d.Item(1));
      EXPECT_TRUE(d.IsRunningModal());
      ASSERT_EQ(host.Boxes().size(), 1u);
      EXPECT_EQ(host.Boxes()[0].text, c.message);
      EXPECT_EQ(host.Boxes()[0].flags, MB_OK | MB_ICONEXCLAMATION);
      EXPECT_EQ(QApplication::focusWidget(), d.Item(102));
      // Cancel asks nothing.
      Click(d.Item(2));
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(host.Boxes().size(), 1u);
  }
}

TEST_F(DialogControlsTest, AValidValueOrADisabledEditLetsOkClose) {
  // A limit of 6 leaves room for five digits, enough for 32767.
  auto* valid = new NumEdit(&dialog, 102, false, 0, 32767, 6);
  auto* disabled = new NumEdit(&dialog, 103, false, 0, 10, 0);
  int result = RunModalWith(dialog, [&] {
    valid->SetValue(119);
    disabled->SetText("99");
    // 99 lies outside 0 to 10, but a disabled edit is not checked, since the user could not
    // correct it.
    dialog.EnableDlgItem(103, false);
    Click(dialog.Item(1));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(DialogControlsTest, LeavingABadValueForAnotherControlReportsIt) {
  auto* number = new NumEdit(&dialog, 102, false, 1, 9, 0);
  RunModalWith(dialog, [&] {
    number->SetText("12");
    dialog.FocusDlgItem(102);
    // To Cancel: nothing is said.
    dialog.Item(2)->setFocus(Qt::MouseFocusReason);
    Pump();
    // The events were run first, so a report that comes late would have been caught as well.
    EXPECT_TRUE(boxes.Boxes().empty());
    // To another control: the fault is told and the edit takes the focus back.
    dialog.FocusDlgItem(102);
    // Tab leads from 102 to 103, an ordinary edit, which unlike Cancel is no reason to keep
    // silent.
    SendKey(dialog.Window(), Qt::Key_Tab);
    Pump();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "Value is not in the range 1 to 9.");
    EXPECT_EQ(QApplication::focusWidget(), dialog.Item(102));
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, TwoBadEditsDoNotHandTheFocusBackAndForth) {
  auto* first = new NumEdit(&dialog, 101, false, 1, 9, 0);
  auto* second = new NumEdit(&dialog, 102, false, 1, 9, 0);
  RunModalWith(dialog, [&] {
    // Both values are bad, one below the range and one above. When the first edit takes the focus
    // back, the second loses it with a bad value of its own and must not report in turn.
    first->SetText("0");
    second->SetText("10");
    dialog.FocusDlgItem(101);
    SendKey(dialog.Window(), Qt::Key_Tab);
    Pump();
    // The second round gives an answering report from the other edit time to show up before the
    // boxes are counted.
    Pump();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), dialog.Item(101));
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, RadioGroupReadsAndSetsItsRunAsOneValue) {
  // The group is given its first id and the length of the run, so value i stands for control 104 +
  // i.
  RadioGroup group(&dialog, 104, 3);
  ASSERT_TRUE(dialog.Create());
  auto button = [&](int i) { return dialog.ItemAs<QRadioButton>(104 + i); };
  EXPECT_EQ(group.GetChecked(), -1);
  group.Check(1);
  EXPECT_TRUE(button(1)->isChecked());
  EXPECT_EQ(group.GetChecked(), 1);
  group.Check(7);  // past the end: the last
  EXPECT_EQ(group.GetChecked(), 2);
  EXPECT_FALSE(button(1)->isChecked());
  // Qt refuses to uncheck the checked button of an exclusive set, so clearing the whole run takes
  // more than setChecked(false).
  group.Check(-1);
  EXPECT_EQ(group.GetChecked(), -1);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(button(i)->isChecked());
  // The user's click is exclusive within the run.
  button(0)->click();
  button(2)->click();
  EXPECT_EQ(group.GetChecked(), 2);
  EXPECT_FALSE(button(0)->isChecked());
  // A button the layout stretches past its label takes the mouse only on
  // the label and its circle, where the user points.
  dialog.Window()->show();
  dialog.Window()->resize(600, dialog.Window()->height());
  Pump();
  // More than twice the natural width puts the middle of the button beyond its label, so the
  // button really is stretched.
  ASSERT_GT(button(1)->width(), 2 * button(1)->sizeHint().width());
  Click(button(1));
  EXPECT_EQ(group.GetChecked(), 1);
  group.EnableAll(false);
  EXPECT_FALSE(button(1)->isEnabled());
  // One button can be enabled again after the whole run was disabled.
  group.Enable(1, true);
  EXPECT_TRUE(button(1)->isEnabled());
}

TEST_F(DialogControlsTest, SortedBoxesKeepCaseBlindOrder) {
  auto* combo = new FComboBox(&dialog, 107);
  auto* list = new FListBox(&dialog, 108);
  ASSERT_TRUE(dialog.Create());
  for (const char* name : {"beta", "Alpha", "\xC9tude", "gamma", "alpha"}) {
    combo->AddString(name);
    list->AddString(name);
  }
  // Names that differ only in case stay in the order they were added, so "Alpha" precedes "alpha".
  // The accented capital sorts after "gamma" and not among the names with "e".
  const std::vector<std::string> expected = {"Alpha", "alpha", "beta", "gamma", "\xC9tude"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(combo->GetString(i), expected[i]);
    EXPECT_EQ(list->GetString(i), expected[i]);
  }
  EXPECT_EQ(combo->FindStringExact("GAMMA"), 3);
  // The search starts after the index given: from 0 it passes "Alpha" and finds "alpha" at 1.
  EXPECT_EQ(list->FindStringExact("ALPHA", 0), 1);
  EXPECT_EQ(list->FindStringExact("delta"), -1);
  combo->SetSelIndex(2);
  EXPECT_EQ(combo->GetText(), "beta");
  list->SetItemData(4, 42);
  EXPECT_EQ(list->GetItemData(4), 42);
  SetHeaderListTabStops(*list);
  list->AddString("From\tsomeone@example.org");
  // The tab is drawn as a gap but stays part of the string, so the entry is found and read back
  // unchanged.
  EXPECT_EQ(list->GetString(list->FindStringExact("From\tsomeone@example.org")),
            "From\tsomeone@example.org");
}

TEST_F(DialogControlsTest, FillingABoxChoosesNothingAndKeepsTheTypedText) {
  auto* choice = new FComboBox(&dialog, 107);
  auto* typed = new FComboBox(&dialog, 110);
  auto* list = new FListBox(&dialog, 108);
  RunModalWith(dialog, [&] {
    typed->SetText("alt.test");
    int changes = 0;
    // Connected after the text was set, so that only changes caused by filling the box are
    // counted.
    QObject::connect(typed->Combo(), &QComboBox::editTextChanged, [&] { ++changes; });
    for (const char* name : {"comp", "alt", "misc"}) {
      choice->AddString(name);
      typed->InsertString(name, -1);
      list->AddString(name);
    }
    // Qt selects the first entry added to an empty box that cannot be edited, so the wrapper has
    // to keep that from happening.
    EXPECT_EQ(choice->GetSelIndex(), -1);
    EXPECT_EQ(choice->GetText(), "");
    EXPECT_EQ(typed->GetSelIndex(), -1);
    EXPECT_EQ(typed->GetText(), "alt.test");
    EXPECT_EQ(changes, 0);
    // A list that takes the focus shows a caret, but nothing is chosen yet.
    dialog.FocusDlgItem(108);
    EXPECT_EQ(list->GetSelIndex(), -1);
    // A chosen entry stays chosen when others are added before it.
    choice->SetSelIndex(1);
    choice->AddString("Ada");
    EXPECT_EQ(choice->GetText(), "comp");
    list->SetSelIndex(2);
    EXPECT_EQ(list->GetSelIndex(), 2);
    // -1 takes the choice away again.
    list->SetSelIndex(-1);
    EXPECT_EQ(list->GetSelIndex(), -1);
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
}

TEST_F(DialogControlsTest, F1AsksForHelpWhicheverControlHasTheFocus) {
  HelpRecorder help;
  new FComboBox(&dialog, 110);
  RunModalWith(dialog, [&] {
    for (int id : {101, 104, 107, 108, 109, 110, 1}) {
      SCOPED_TRACE(id);
      dialog.FocusDlgItem(id);
      std::size_t before = help.ids.size();
      SendKey(dialog.Window(), Qt::Key_F1);
      // Exactly one more: a key that is handled by the control and again by a window above it
      // would be counted twice.
      EXPECT_EQ(help.ids.size(), before + 1);
    }
    SendKey(dialog.Window(), Qt::Key_Escape);
  });
  // Seven controls were visited, and each asked for the help of the dialog, not for one of its
  // own.
  EXPECT_EQ(help.ids, std::vector<int>(7, kControlsDlg));
}

}  // namespace
