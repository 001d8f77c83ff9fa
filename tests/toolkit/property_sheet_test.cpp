// The tabbed property sheet and its tab strip: rows and their rotation,
// keyboard and mouse selection, Tab across the sheet's border with its
// pages, mnemonics, validation across pages, OK and Cancel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "support/DialogTestKit.h"
#include "toolkit/PropertyDialog.h"
#include "toolkit/PropertyPage.h"
#include "toolkit/PropertySheetKeys.h"
#include "toolkit/PropertyTab.h"
#include "toolkit/TabRowLayout.h"

namespace {

using namespace testkit;
using namespace property_style;

// Opens a tabbed sheet modally, drives it with mouse and key events, and checks the current tab,
// the focus and how often the pages were validated, read or made. The descriptions are registered
// once for the suite; a sheet test builds its sheet with MakeSheet and hands RunModalWith a lambda
// that runs while the sheet is open. That lambda has to end the run itself, by OK, Cancel or
// Destroy, and the run's result tells which it was. TestPage counts the calls made on it, so
// checks compare counters. Row breaking and the sharing of spare width are checked without a
// window.
constexpr int kSheetDlg = 30201;
// The numbers repeat those in the descriptions below, so both sides must change together. The help
// tests also expect them back as help ids.
constexpr int kPageDlg = 30211;
constexpr int kWidePageDlg = 30212;

// Tab visits the buttons in the order they are written here: OK, Cancel, Help. The tab strip has
// no entry, as it comes with the pages.
const char kSheetDescription[] = R"(
dialog 30201 "Settings"
  row
    stretch
    defpushbutton 1 "OK"
    pushbutton 2 "Cancel"
    pushbutton 20 "&Help"
  end
end
)";

// The label stands before the edit so that Alt+N focuses the edit. N is also the letter of the
// "&Network" tab, which lets a test see who is asked first.
const char kPageDescription[] = R"(
dialog 30211 "" child
  row
    static -1 "&Name:"
    edit 101 ""
  end
  checkbox 102 "&Flag"
end
)";

// The wide edit gives the page a large size hint, which the page area has to reach.
const char kWidePageDescription[] = R"(
dialog 30212 "" child
  edit 101 "" w=400
end
)";

// A page that tells what was asked of it.
class TestPage : public TPropertyPage {
 public:
  explicit TestPage(int resId = kPageDlg) : TPropertyPage(resId) {}
  // The call is counted even when it fails. With `valid` false the base check is skipped, since &&
  // stops at the first false.
  bool Validate() override {
    ++validated;
    return valid && TPropertyPage::Validate();
  }
  // The text is copied before the answer is given, so a read that refuses has still changed
  // `value`.
  bool ReadControls() override {
    ++reads;
    value = GetDlgItemString(101);
    return readAgrees;
  }
  void PageSelected() override { ++selected; }

  // Looks the edit up on each call, because the page's window may have been destroyed and made
  // again since the last one.
  QLineEdit* Edit() const { return ItemAs<QLineEdit>(101); }

  // Tests change these two while the sheet is open to steer the next OK or tab change.
  bool valid = true;
  bool readAgrees = true;
  int validated = 0;
  int reads = 0;
  int selected = 0;
  std::string value;

 protected:
  // Fills the edit from `value` whenever a window is made. This is how text read on leaving a page
  // comes back when the page is shown again.
  void SetupWindow() override {
    TPropertyPage::SetupWindow();
    SetDlgItemString(101, value);
    ++windowsMade;
  }

 public:
  int windowsMade = 0;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AddDialog(kSheetDescription);
    AddDialog(kPageDescription);
    AddDialog(kWidePageDescription);
  }
  void TearDown() override {
    // The sheet goes first, so it is no longer alive when the remaining top-level widgets are
    // deleted.
    sheet.reset();
    DeleteTopLevelWidgets();
  }

  // A sheet with pages of the given titles; the pages stay reachable.
  void MakeSheet(std::uint16_t style, const std::vector<std::string>& titles, int pageDlg = kPageDlg) {
    sheet = std::make_unique<TPropertyDialog>(nullptr, kSheetDlg, style);
    // A second call in one test replaces the sheet, so the pointers to the former pages are
    // dropped with it.
    pages.clear();
    for (const std::string& title : titles) {
      auto* page = new TestPage(pageDlg);
      // Pages and tabs are appended in the same order, so pages[i] belongs to tab i.
      pages.push_back(page);
      sheet->AddPage(title, page);
    }
  }
  // Usable as soon as pages are added, before the window exists, so tabs can be disabled ahead of
  // a run. It is null for a sheet without pages.
  TPropertyTab* Strip() const { return sheet->TabStrip(); }

  // Sends the click to the native window, not to the widget, so that Qt itself finds the widget
  // under the point and moves the focus as for a real click. The local position must therefore be
  // in the top window's coordinates.
  static void ClickAt(QWidget* widget, QPoint at) {
    QWidget* top = widget->window();
    QPointF local = widget->mapTo(top, at);
    QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(WindowOf(widget), &press);
    // The second button argument is the state after the event: left is held after the press,
    // nothing after the release.
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(WindowOf(widget), &release);
    Pump();
  }
  // The tab must be on show, as a hidden one has an empty rectangle with no middle to click.
  void ClickTab(int index) { ClickAt(Strip(), Strip()->TabRect(index).center()); }
  static void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    // Goes to the active window, not to a fixed widget, so the key follows the focus wherever the
    // test has moved it. The focus widget serves while no window is active.
    SendKey(QApplication::activeWindow() ? QApplication::activeWindow() : QApplication::focusWidget(), key,
            mods, text);
    Pump();
  }

  std::unique_ptr<TPropertyDialog> sheet;
  std::vector<TestPage*> pages;
};

TEST(TabRowLayoutTest, RowsBreakAtTheEntryThatReachesTheRightEdge) {
  // Each expected row is a pair of first and last index, both included. In the second case 50 + 50
  // = 100 fits, but adding 100 gives 200, which is not below the right edge of 200, so entry 2
  // opens a new row. Without multi the same widths stay in one row. No entries still give one row,
  // whose last index, -1, lies before its first.
  struct Case {
    std::vector<int> widths;
    std::vector<bool> shown;
    int right;
    bool multi;
    std::vector<std::pair<int, int>> rows;
  } cases[] = {
      {{50, 50, 50}, {true, true, true}, 200, true, {{0, 2}}},
      {{50, 50, 100}, {true, true, true}, 200, true, {{0, 1}, {2, 2}}},  // 200 reaches the edge
      {{300, 50}, {true, true}, 200, true, {{0, 0}, {1, 1}}},            // too wide: a row of its own
      {{50, 300, 50}, {true, true, true}, 200, true, {{0, 0}, {1, 1}, {2, 2}}},
      {{50, 50, 100}, {true, true, true}, 200, false, {{0, 2}}},
      {{100, 150, 50}, {true, false, true}, 200, true, {{0, 2}}},  // a hidden entry takes no room
      {{}, {}, 200, true, {{0, -1}}},
  };
  for (const Case& c : cases) {
    std::vector<TabRow> rows = TabRowLayout::FillRows(c.widths, c.shown, c.right, c.multi);
    std::vector<std::pair<int, int>> got;
    for (const TabRow& r : rows) got.emplace_back(r.first, r.last);
    EXPECT_EQ(got, c.rows) << "widths " << c.widths.size() << " right " << c.right;
  }
}

TEST(TabRowLayoutTest, SpareRoomGoesToTheLastTabsFirst) {
  // 200 / 3 is 66 with 2 left over, and the last two tabs get one pixel more each: 66 + 67 + 67 =
  // 200.
  EXPECT_EQ(TabRowLayout::ShareSpare(200, 3), (std::vector<int>{66, 67, 67}));
  EXPECT_EQ(TabRowLayout::ShareSpare(5, 2), (std::vector<int>{2, 3}));
  // Negative room is shared as zeros, so tabs are not made narrower than they were.
  EXPECT_EQ(TabRowLayout::ShareSpare(-10, 2), (std::vector<int>{0, 0}));
  // Zero tabs must give an empty list and not a division by zero.
  EXPECT_TRUE(TabRowLayout::ShareSpare(10, 0).empty());
}

TEST_F(PropertySheetTest, ClickingABackRowBringsItToTheFrontSwappingWithTheFormerFront) {
  MakeSheet(kMultiRow | kCreateOnSelect,
            {"User Profile", "System Profile", "Online Operation", "Navigation", "Display", "Colors",
             "Posting", "Attachments", "Confirmations", "Extra Page One", "Extra Page Two"});
  int result = RunModalWith(*sheet, [&] {
    ASSERT_GE(Strip()->RowCount(), 3);
    // RowOrder lists the rows from front to back, so its first entry is the row next to the page.
    std::vector<int> before = Strip()->RowOrder();
    EXPECT_EQ(before[0], Strip()->RowOf(0));
    // The last entry stands in the back row, at the top.
    int last = Strip()->Count() - 1;
    int row = Strip()->RowOf(last);
    int position = static_cast<int>(std::find(before.begin(), before.end(), row) - before.begin());
    // The clicked tab must start outside the front row, or there would be nothing to swap.
    ASSERT_GT(position, 0);
    EXPECT_LT(Strip()->TabRect(last).top(), Strip()->TabRect(0).top());
    ClickTab(last);
    EXPECT_EQ(Strip()->Current(), last);
    std::vector<int> after = before;
    // Just two rows change places and the others stay. With an order of 0, 1, 2 a click in row 2
    // gives 2, 1, 0, whereas a rotation would give 2, 0, 1.
    std::swap(after[0], after[static_cast<std::size_t>(position)]);
    EXPECT_EQ(Strip()->RowOrder(), after);
    // The front row is drawn lowest, next to the page.
    EXPECT_EQ(Strip()->TabRect(last).bottom() + 1, Strip()->RowHeight() * Strip()->RowCount());
    EXPECT_EQ(Strip()->TabRect(last).top(), Strip()->PageRect().top() - 1 - Strip()->RowHeight());
    sheet->Command(IDCANCEL);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PropertySheetTest, RowsGrowPastTwentyAndEveryTabStaysReachable) {
  std::vector<std::string> titles;
  for (int i = 0; i < 45; ++i) titles.push_back("Page number " + std::to_string(i));
  // kCreateOnSelect spares the test from making 45 page windows at once.
  MakeSheet(kMultiRow | kCreateOnSelect, titles);
  RunModalWith(*sheet, [&] {
    EXPECT_GT(Strip()->RowCount(), 20);
    EXPECT_EQ(static_cast<int>(Strip()->RowOrder().size()), Strip()->RowCount());
    // The last entry starts far from the front, so the swap has to work with more than 20 rows as
    // well.
    ClickTab(44);
    EXPECT_EQ(Strip()->Current(), 44);
    EXPECT_EQ(Strip()->RowOrder()[0], Strip()->RowOf(44));
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, ASingleRowScrollsWithArrowsThatGreyAtItsEnds) {
  std::vector<std::string> titles;
  for (int i = 0; i < 12; ++i) titles.push_back("Long tab title " + std::to_string(i));
  // Without kMultiRow the twelve titles share one row that is too long for the strip, which brings
  // up the arrows.
  MakeSheet(0, titles);
  RunModalWith(*sheet, [&] {
    ASSERT_EQ(Strip()->RowCount(), 1);
    ASSERT_TRUE(Strip()->ArrowsShown());
    EXPECT_FALSE(Strip()->LeftArrowUsable());
    EXPECT_TRUE(Strip()->RightArrowUsable());
    // One click on the arrow scrolls by one tab.
    ClickAt(Strip(), Strip()->RightArrowRect().center());
    EXPECT_EQ(Strip()->FirstVisible(), 1);
    EXPECT_TRUE(Strip()->LeftArrowUsable());
    EXPECT_EQ(Strip()->Current(), 0);  // scrolling selects nothing
    // Keys walk to the last tab, which scrolls into view.
    for (int i = 0; i < 11; ++i) Key(Qt::Key_Right);
    EXPECT_EQ(Strip()->Current(), 11);
    EXPECT_FALSE(Strip()->RightArrowUsable());
    // A tab scrolled out of view would have an empty rectangle, so this shows that the walk
    // brought tab 11 into view.
    EXPECT_FALSE(Strip()->TabRect(11).isEmpty());
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, KeysStepOverDisabledTabsAndWrap) {
  MakeSheet(kMultiRow, {"&One", "&Two", "T&hree", "&Four"});
  // Disabled before the run, so the opening sheet already knows of it.
  sheet->TabStrip()->SetEnabled(1, false);
  RunModalWith(*sheet, [&] {
    EXPECT_TRUE(Strip()->hasFocus());
    // Right goes from tab 0 past the disabled tab 1 to tab 2. Page Down and Down then step the
    // same way as Right.
    Key(Qt::Key_Right);
    EXPECT_EQ(Strip()->Current(), 2);
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Strip()->Current(), 3);
    Key(Qt::Key_Down);  // from the last to the first
    EXPECT_EQ(Strip()->Current(), 0);
    Key(Qt::Key_Left);
    EXPECT_EQ(Strip()->Current(), 3);
    // Ctrl+Page Down works from inside a page too, and wraps.
    pages[3]->FocusDlgItem(101);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Strip()->Current(), 0);
    Key(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(Strip()->Current(), 3);
    // A disabled tab cannot be clicked.
    ClickTab(1);
    EXPECT_EQ(Strip()->Current(), 3);
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, HiddenDisabledTabsTakeNoPlace) {
  MakeSheet(kHideDisabled, {"One", "Two", "Three"});
  Strip()->SetEnabled(1, false);
  RunModalWith(*sheet, [&] {
    EXPECT_TRUE(Strip()->TabRect(1).isEmpty());
    // Tab 2 starts on the pixel after tab 0, so the hidden tab leaves no gap.
    EXPECT_EQ(Strip()->TabRect(2).left(), Strip()->TabRect(0).right() + 1);
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, TabCrossesBetweenTheSheetAndItsPage) {
  MakeSheet(0, {"One", "Two"});
  RunModalWith(*sheet, [&] {
    TestPage* page = pages[0];
    auto* flag = page->ItemAs<QCheckBox>(102);
    auto* help = sheet->ItemAs<QPushButton>(kHelpButtonId);
    ASSERT_TRUE(flag && help);
    EXPECT_TRUE(Strip()->hasFocus());
    // The strip, OK, Cancel, Help, then the page's edit and check box.
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sheet->Item(IDOK));
    // Two steps: OK to Cancel, then Cancel to Help.
    Key(Qt::Key_Tab);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), help);
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->Edit());
    Key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), flag);
    Key(Qt::Key_Tab);  // the page's last goes to the sheet's first
    EXPECT_TRUE(Strip()->hasFocus());
    Key(Qt::Key_Backtab, Qt::ShiftModifier);  // and back to the page's last
    EXPECT_EQ(QApplication::focusWidget(), flag);
    // The first step goes from the check box to the edit, the second crosses the border to Help.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);  // the page's first goes to the sheet's last
    EXPECT_EQ(QApplication::focusWidget(), help);
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, AltLetterAsksTheFocusedSideThenTheTabsThenTheOtherSide) {
  MakeSheet(0, {"&General", "&Network"});
  RunModalWith(*sheet, [&] {
    // From the strip the tab titles come before the page's controls.
    EXPECT_TRUE(Strip()->hasFocus());
    // The page's "&Name:" answers to N too, so reaching tab 1 proves that the tabs were asked
    // before the page.
    Key(Qt::Key_N, Qt::AltModifier, "n");
    EXPECT_EQ(Strip()->Current(), 1);
    Key(Qt::Key_G, Qt::AltModifier, "g");
    EXPECT_EQ(Strip()->Current(), 0);
    // A letter no tab has reaches the current page: a label's mnemonic
    // focuses the control after it, its text selected.
    pages[0]->SetDlgItemString(101, "abc");
    Key(Qt::Key_F, Qt::AltModifier, "f");  // a check box is toggled
    EXPECT_TRUE(pages[0]->IsDlgItemChecked(102));
    // Inside the page its own controls come first.
    pages[0]->FocusDlgItem(102);
    Key(Qt::Key_N, Qt::AltModifier, "n");
    EXPECT_EQ(QApplication::focusWidget(), pages[0]->Edit());
    EXPECT_EQ(pages[0]->Edit()->selectedText(), "abc");
    EXPECT_EQ(Strip()->Current(), 0);
    // Then the tabs, then the sheet's own buttons.
    HelpRecorder help;
    // Neither the page nor a tab has an H, so the key falls through to the sheet's Help button.
    // The id asked for is the current page's, not the sheet's.
    Key(Qt::Key_H, Qt::AltModifier, "h");
    EXPECT_EQ(help.ids, std::vector<int>{kPageDlg});
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, AltLetterOfATabTitleSelectsIt) {
  MakeSheet(0, {"&General", "&Xtras"});
  RunModalWith(*sheet, [&] {
    Key(Qt::Key_X, Qt::AltModifier, "x");
    EXPECT_EQ(Strip()->Current(), 1);
    // With style 0 both page windows exist from the start, so Window() may be used on the page
    // that is not shown.
    EXPECT_TRUE(pages[1]->Window()->isVisible());
    EXPECT_FALSE(pages[0]->Window()->isVisible());
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, OkWithAnInvalidPageShowsItAndReadsNothing) {
  MakeSheet(0, {"One", "Two", "Three"});
  pages[1]->valid = false;
  int result = RunModalWith(*sheet, [&] {
    Click(sheet->Item(IDOK));
    Pump();
    EXPECT_TRUE(sheet->Window()->isVisible());
    EXPECT_EQ(Strip()->Current(), 1);
    // Page 0 is valid and still unread: all pages have to pass validation before the first is
    // read.
    for (TestPage* page : pages) EXPECT_EQ(page->reads, 0);
    pages[1]->valid = true;
    Click(sheet->Item(IDOK));
  });
  EXPECT_EQ(result, IDOK);
  // All page windows existed, so every page was read.
  for (TestPage* page : pages) EXPECT_EQ(page->reads, 1);
}

TEST_F(PropertySheetTest, LeavingAnInvalidPageByItsTabIsRefused) {
  MakeSheet(kMultiRow | kCreateOnSelect, {"One", "Two"});
  RunModalWith(*sheet, [&] {
    pages[0]->valid = false;
    pages[0]->FocusDlgItem(101);
    ClickTab(1);
    EXPECT_EQ(Strip()->Current(), 0);
    EXPECT_EQ(pages[0]->reads, 0);  // neither read nor destroyed
    ASSERT_NE(pages[0]->Window(), nullptr);
    // A refused change leaves the user in the field to be corrected, with the focus where it was.
    EXPECT_EQ(QApplication::focusWidget(), pages[0]->Edit());
    // The focus is put on the strip so that Right is the strip's key. After the refusal it has to
    // be back in the page.
    Strip()->setFocus();
    Key(Qt::Key_Right);  // nor by the keyboard
    EXPECT_EQ(Strip()->Current(), 0);
    EXPECT_EQ(QApplication::focusWidget(), pages[0]->Edit());
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Strip()->Current(), 0);
    // The same click now succeeds, so validation alone had held the page.
    pages[0]->valid = true;
    ClickTab(1);
    EXPECT_EQ(Strip()->Current(), 1);
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, PagesMadeOnSelectionAreReadWhenLeftAndMadeAnewWhenShownAgain) {
  MakeSheet(kMultiRow | kCreateOnSelect, {"One", "Two", "Three"});
  int result = RunModalWith(*sheet, [&] {
    EXPECT_NE(pages[0]->Window(), nullptr);
    EXPECT_EQ(pages[1]->Window(), nullptr);
    pages[0]->Edit()->setText("typed");
    ClickTab(1);
    // Leaving reads the page first and then destroys its window; the other order would lose the
    // typed text.
    EXPECT_EQ(pages[0]->Window(), nullptr);
    EXPECT_EQ(pages[0]->reads, 1);
    EXPECT_EQ(pages[0]->value, "typed");
    ClickTab(0);
    ASSERT_NE(pages[0]->Window(), nullptr);
    EXPECT_EQ(pages[0]->windowsMade, 2);
    EXPECT_EQ(pages[0]->Edit()->text(), "typed");
    // Once when the sheet opened and once on the return.
    EXPECT_EQ(pages[0]->selected, 2);
    Click(sheet->Item(IDOK));
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(pages[0]->reads, 2);  // on leaving and at OK
  EXPECT_EQ(pages[1]->reads, 1);  // left once
  EXPECT_EQ(pages[2]->reads, 0);  // never shown, never read
  EXPECT_EQ(pages[2]->windowsMade, 0);
}

TEST_F(PropertySheetTest, WithReadOnLeaveALeftPageIsReadAndKeepsItsWindow) {
  MakeSheet(kReadOnLeave, {"One", "Two"});
  RunModalWith(*sheet, [&] {
    // The pointer is kept to show that the very same window survives the change and is merely
    // hidden.
    QWidget* window = pages[0]->Window();
    pages[0]->Edit()->setText("kept");
    ClickTab(1);
    EXPECT_EQ(pages[0]->reads, 1);
    EXPECT_EQ(pages[0]->value, "kept");
    EXPECT_EQ(pages[0]->Window(), window);
    EXPECT_FALSE(window->isVisible());
    sheet->Command(IDCANCEL);
  });
}

TEST_F(PropertySheetTest, WithIgnoreCloseOkAndCancelDoNothing) {
  MakeSheet(kIgnoreClose, {"One"});
  int result = RunModalWith(*sheet, [&] {
    Click(sheet->Item(IDOK));
    Key(Qt::Key_Escape);
    Pump();
    EXPECT_TRUE(sheet->Window()->isVisible());
    EXPECT_EQ(pages[0]->reads, 0);
    // Destroy ends the run in spite of kIgnoreClose, and its argument becomes the result.
    sheet->Destroy(IDOK);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(PropertySheetTest, AReadThatRefusesStopsTheOkWithoutAPageChange) {
  MakeSheet(0, {"One", "Two"});
  pages[1]->readAgrees = false;
  int result = RunModalWith(*sheet, [&] {
    Click(sheet->Item(IDOK));
    Pump();
    EXPECT_TRUE(sheet->Window()->isVisible());
    // Unlike a page that fails validation, one that refuses its read is not brought to the front.
    EXPECT_EQ(Strip()->Current(), 0);
    pages[1]->readAgrees = true;
    Key(Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
}

TEST_F(PropertySheetTest, CancelAndEscapeInAPageEndWithoutReading) {
  MakeSheet(0, {"One"});
  int result = RunModalWith(*sheet, [&] {
    pages[0]->FocusDlgItem(101);
    Key(Qt::Key_Escape);
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(pages[0]->reads, 0);
  // Enter in a page is the sheet's OK.
  result = RunModalWith(*sheet, [&] {
    pages[0]->FocusDlgItem(101);
    Key(Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(pages[0]->reads, 1);
}

TEST_F(PropertySheetTest, NothingSelectableLeavesNoCurrentPage) {
  MakeSheet(0, {"One", "Two"});
  Strip()->SetEnabled(0, false);
  Strip()->SetEnabled(1, false);
  int result = RunModalWith(*sheet, [&] {
    EXPECT_EQ(Strip()->Current(), -1);
    EXPECT_EQ(sheet->CurrentPage(), nullptr);
    EXPECT_FALSE(pages[0]->Window()->isVisible());
    // With no tab enabled, a search for the next one finds no place to stop. Both key paths must
    // give up and leave -1.
    Key(Qt::Key_Right);
    Key(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Strip()->Current(), -1);
    HelpRecorder help;
    Key(Qt::Key_F1);
    // Without a current page, help falls back to the sheet's own id.
    EXPECT_EQ(help.ids, std::vector<int>{kSheetDlg});
    Click(sheet->Item(IDOK));
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(PropertySheetTest, WithoutPagesItIsAPlainDialogWithoutTheKeyboardFilter) {
  MakeSheet(0, {});
  int result = RunModalWith(*sheet, [&] {
    EXPECT_EQ(sheet->TabStrip(), nullptr);
    EXPECT_FALSE(PropertySheetKeys::Installed());
    // There is no strip to take the first focus, so it goes to the default button.
    EXPECT_EQ(QApplication::focusWidget(), sheet->Item(IDOK));
    Key(Qt::Key_Return);
  });
  EXPECT_EQ(result, IDOK);
}

TEST_F(PropertySheetTest, TheFilterLivesWhileASheetIsOpen) {
  MakeSheet(0, {"One"});
  RunModalWith(*sheet, [&] {
    EXPECT_TRUE(PropertySheetKeys::Installed());
    EXPECT_EQ(PropertySheetKeys::OpenTabStrips().size(), 1u);
    sheet->Command(IDCANCEL);
  });
  Pump();
  EXPECT_FALSE(PropertySheetKeys::Installed());
  EXPECT_TRUE(PropertySheetKeys::OpenTabStrips().empty());
  // The pages outlive the window, and the sheet runs again.
  EXPECT_EQ(pages[0]->Window(), nullptr);
  int result = RunModalWith(*sheet, [&] { Click(sheet->Item(IDOK)); });
  EXPECT_EQ(result, IDOK);
  // One window for each run, as the page object is used again while its window is not.
  EXPECT_EQ(pages[0]->windowsMade, 2);
}

TEST_F(PropertySheetTest, MnemonicsSkipDoubledAmpersands) {
  // A doubled ampersand is a literal sign, so both pairs are passed over and the single one before
  // the j counts. The letter comes back in upper case.
  EXPECT_EQ(PropertySheetKeys::MnemonicOf("&&Tom && &jerry"), 'J');
  EXPECT_EQ(PropertySheetKeys::MnemonicOf("no mark"), 0);
  EXPECT_EQ(PropertySheetKeys::MnemonicOf("end&"), 0);
  // The byte has to come back as 0xC9 = 201. Held in a signed char it would be -55 and match no
  // key.
  EXPECT_EQ(PropertySheetKeys::MnemonicOf("\xe9t&\xe9"), 0xC9);  // é upper-cased in Windows-1252
}

TEST_F(PropertySheetTest, ThePageFitsUnderTheTabsAndTheHelpIsThePages) {
  MakeSheet(kMultiRow | kCreateOnSelect, {"One", "Two"}, kWidePageDlg);
  RunModalWith(*sheet, [&] {
    QWidget* page = pages[0]->Window();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->geometry(), Strip()->PageRect());
    // At least the hint, not exactly it, since the sheet may give a page more room than it asks
    // for.
    EXPECT_GE(page->width(), page->sizeHint().width());
    EXPECT_GE(page->height(), page->sizeHint().height());
    EXPECT_LT(Strip()->geometry().bottom(), sheet->GetDlgItemRect(IDOK).top());
    EXPECT_EQ(sheet->GetHelpId(), kWidePageDlg);
    sheet->Command(IDCANCEL);
  });
}

}  // namespace
