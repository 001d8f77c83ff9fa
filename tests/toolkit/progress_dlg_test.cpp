// The progress window: phases, 64-bit amounts, Cancel, minimising, modality.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "support/DialogTestKit.h"
#include "toolkit/ProgressDlg.h"

namespace {

using namespace testkit;

// Drives real progress windows over a small main window and checks what the user would see:
// caption, text, bar, focus and title. Each test follows the same path: construct with a dialog id
// and a title format, Create, report progress, then Destroy. Progress enters through phases,
// totals or a plain percentage and comes out in GetPercent and the gauge. Cancel travels the other
// way, as a flag the running operation polls. The fixture's main window is the parent, and tests
// use it to see blocked input, hiding and restoring.
constexpr int kPurge = 20704;
constexpr int kCompact = 20705;
constexpr int kSetup = 20696;
constexpr int kUpdate = 20697;

class ProgressDlgTest : public testing::Test {
 protected:
  // Leaves the focus in mainEdit, so a test can tell whether the progress window takes it over.
  // The edit belongs to main through its Qt parent and needs no delete.
  void SetUp() override {
    main.resize(400, 300);
    mainEdit = new QLineEdit(&main);
    main.show();
    mainEdit->setFocus();
    Pump();
  }
  // Runs before the fixture's members are destroyed, so main still exists when it is passed here.
  void TearDown() override {
    DeleteTopLevelWidgets(&main);
  }

  QWidget main;
  QLineEdit* mainEdit = nullptr;
};

TEST_F(ProgressDlgTest, EachOfItsDialogsOpensWithItsTextAndABar) {
  const struct {
    int id;
    const char* caption;
    const char* text;
    bool cancel;
  } cases[] = {
      {kPurge, "Marivel", "Preparing list of groups to purge.  Please wait...", true},
      {kCompact, "Marivel", "", true},
      {kSetup, "Marivel Setup", "Copying newsgroups.  Please wait...", false},
      {kUpdate, "Marivel", "Updating groups.  Please wait...", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ProgressDlg progress(&main, c.id, "");
    // Window() is dereferenced below, so a failed Create must end the test here.
    ASSERT_TRUE(progress.Create());
    QDialog* window = progress.Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(progress.GetDlgItemString(ProgressDlg::kTextId), c.text);
    // Control 2 is the Cancel button. The setup and update dialogs have none, and Item then gives
    // null.
    EXPECT_EQ(progress.Item(2) != nullptr, c.cancel);
    ASSERT_NE(progress.Gauge(), nullptr);
    EXPECT_EQ(progress.Gauge()->parentWidget(), progress.Item(ProgressDlg::kGaugeFrameId));
    EXPECT_EQ(progress.Gauge()->value(), 0);
    // The window itself takes the focus, so that a stray key cannot press Cancel.
    Pump();
    EXPECT_EQ(QApplication::focusWidget(), window);
    progress.Destroy(0);
    // Destroy clears Window(), so the pointer kept in window must not be used from here on.
    EXPECT_EQ(progress.Window(), nullptr);
  }
}

// BeginPhase takes a share of what is left of the bar, not an end position. In "a third of a
// third" the first phase fills 34. The next takes 50% of the remaining 66, so it runs from 34 to
// 67, and half of it gives 50 after rounding down. The last takes the whole rest and ends at 100.
TEST_F(ProgressDlgTest, PhasesShareTheBar) {
  struct Step {
    int phase;  // 0: none begun here
    std::int64_t done;
    std::int64_t total;
    int percent;
  };
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"halves", {{50, 0, 10, 0}, {0, 10, 10, 50}, {100, 0, 4, 50}, {0, 2, 4, 75}, {0, 4, 4, 100}}},
      {"one whole phase", {{100, 1, 4, 25}, {0, 4, 4, 100}}},
      {"a third of a third", {{34, 1, 1, 34}, {50, 1, 2, 50}, {100, 1, 1, 100}}},
      // Every candidate empty: the phase is done, not a division by zero.
      {"nothing to do", {{50, 0, 0, 50}, {100, 0, 0, 100}}},
      // Byte counts beyond 21 MB overflow 32-bit products.
      {"large amounts", {{100, 30'000'000, 40'000'000, 75}, {0, 5'000'000'000, 10'000'000'000, 50}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgressDlg progress(&main, kUpdate, "");
    ASSERT_TRUE(progress.Create());
    for (const Step& s : c.steps) {
      // With phase 0 the step reports again within the phase already begun. The amounts are
      // absolute, so the percentage may also fall, as from 75 to 50 in "large amounts".
      if (s.phase) progress.BeginPhase(s.phase);
      progress.SetProgress(s.done, s.total);
      EXPECT_EQ(progress.GetPercent(), s.percent);
      EXPECT_EQ(progress.Gauge()->value(), s.percent);
    }
    progress.Destroy(0);
  }
}

TEST_F(ProgressDlgTest, DoneAndAddDoneCountAgainstTheTotal) {
  ProgressDlg progress(&main, kPurge, "Purging: %d%%");
  ASSERT_TRUE(progress.Create());
  progress.BeginPhase(100);
  progress.SetTotal(200);
  // AddDone accumulates: 50 of 200 is 25%, and a second 50 makes 100, or 50%.
  progress.AddDone(50);
  EXPECT_EQ(progress.GetPercent(), 25);
  progress.AddDone(50);
  EXPECT_EQ(progress.GetPercent(), 50);
  // SetDone replaces the count instead of adding to it: 150 of 200 is 75%.
  progress.SetDone(150);
  EXPECT_EQ(progress.Done(), 150);
  EXPECT_EQ(progress.GetPercent(), 75);
  progress.Destroy(0);
}

// The database's long operations see the window only as their meter.
TEST_F(ProgressDlgTest, ServesAsTheMeterOfADatabaseOperation) {
  ProgressDlg progress(&main, kCompact, "Compacting: %d%%");
  ASSERT_TRUE(progress.Create());
  // Calls through the base type reach the same window, so their effect can be read back from
  // progress.
  ProgressMeter& meter = progress;
  meter.BeginPhase(100);
  meter.SetProgress(30, 60);
  EXPECT_EQ(progress.GetPercent(), 50);
  progress.SetTotal(60);  // the command that opened the window knows the total
  meter.AddDone(15);
  // 15 of 60. The 30 given to SetProgress earlier is not carried into this count, or the result
  // would be 75.
  EXPECT_EQ(progress.GetPercent(), 25);
  EXPECT_FALSE(meter.Cancelled());
  progress.SetCancelled(true);
  EXPECT_TRUE(meter.Cancelled());
  progress.Destroy(0);
}

TEST_F(ProgressDlgTest, TheSamePercentageAgainLetsEventsThroughWithoutRedrawingTheBar) {
  ProgressDlg progress(&main, kUpdate, "");
  ASSERT_TRUE(progress.Create());
  int barChanges = 0;
  QObject::connect(progress.Gauge(), &QProgressBar::valueChanged, [&] { ++barChanges; });
  progress.SetPercent(40);
  EXPECT_EQ(barChanges, 1);
  bool delivered = false;
  // A zero timer fires only when events are processed, so delivered turns true only if SetPercent
  // itself lets them through. A long operation relies on that to keep the window responsive.
  QTimer::singleShot(0, [&] { delivered = true; });
  progress.SetPercent(40);
  EXPECT_TRUE(delivered);
  EXPECT_EQ(barChanges, 1);
  progress.Destroy(0);
}

TEST_F(ProgressDlgTest, CancelOnlySetsTheFlagAndTheCloseBoxDoesNothing) {
  ProgressDlg progress(&main, kPurge, "Purging: %d%%");
  ASSERT_TRUE(progress.Create());
  Pump();
  CloseBox(progress.Window());
  EXPECT_NE(progress.Window(), nullptr);
  EXPECT_FALSE(progress.Cancelled());
  // A disabled Cancel (while the purge is prepared) cannot be pressed.
  progress.EnableDlgItem(2, false);
  // Both ways of cancelling are tried, the mouse and Escape, as either could get past a disabled
  // button.
  Click(progress.Item(2));
  SendKey(progress.Window(), Qt::Key_Escape);
  EXPECT_FALSE(progress.Cancelled());
  progress.EnableDlgItem(2, true);
  // Now the press counts. The loop below stands in for the operation and gives the flag up to
  // three steps to appear.
  Click(progress.Item(2));
  // The operation polls the flag, while the window stays until it ends.
  for (int i = 0; i < 3 && !progress.Cancelled(); ++i) progress.AddDone(1);
  EXPECT_TRUE(progress.Cancelled());
  EXPECT_TRUE(progress.Window()->isVisible());
  progress.Destroy(IDCANCEL);
}

TEST_F(ProgressDlgTest, EnterNeverPressesCancel) {
  ProgressDlg progress(&main, kPurge, "Purging: %d%%");
  ASSERT_TRUE(progress.Create());
  Pump();
  // QDialog passes Enter to its default button, so Cancel must not become one merely by being the
  // only button.
  EXPECT_FALSE(progress.ItemAs<QPushButton>(IDCANCEL)->isDefault());
  SendKey(progress.Window(), Qt::Key_Return);
  // Qt reports the keypad's Enter as a key different from Return, so both are sent.
  SendKey(progress.Window(), Qt::Key_Enter, Qt::KeypadModifier);
  progress.AddDone(1);
  EXPECT_FALSE(progress.Cancelled());
  EXPECT_NE(progress.Window(), nullptr);
  progress.Destroy(IDCANCEL);
}

TEST_F(ProgressDlgTest, WhileOpenNoOtherWindowTakesInput) {
  ProgressDlg progress(&main, kCompact, "Compacting: %d%%");
  ASSERT_TRUE(progress.Create());
  Pump();
  Type(mainEdit, "a");
  EXPECT_EQ(mainEdit->text(), "");
  // The operation's own text still changes.
  progress.SetDlgItemString(ProgressDlg::kTextId, "Compacting: alt.test&more");
  // The ampersand in a group name must reach the label unchanged, neither doubled nor dropped.
  EXPECT_EQ(progress.ItemAs<QLabel>(ProgressDlg::kTextId)->text(), "Compacting: alt.test&more");
  progress.Destroy(0);
  Pump();
  Type(mainEdit, "b");
  // "b" and not "ab": what was typed while the window was open is discarded, not kept for later.
  EXPECT_EQ(mainEdit->text(), "b");
}

TEST_F(ProgressDlgTest, MinimisingHidesTheParentAndShowsThePercentage) {
  ProgressDlg progress(&main, kPurge, "Purging: %d%%");
  ASSERT_TRUE(progress.Create());
  progress.SetPercent(42);
  QDialog* window = progress.Window();
  window->showMinimized();
  // The change of window state is reported through events, so hiding the parent and changing the
  // title need this.
  Pump();
  EXPECT_FALSE(main.isVisible());
  EXPECT_EQ(window->windowTitle(), "Purging: 42%");
  // While minimised, each new percentage goes into the title at once; restoring brings the caption
  // back.
  progress.SetPercent(43);
  EXPECT_EQ(window->windowTitle(), "Purging: 43%");
  window->showNormal();
  Pump();
  EXPECT_TRUE(main.isVisible());
  EXPECT_EQ(window->windowTitle(), "Marivel");

  // Ended while minimised, the parent comes back.
  window->showMinimized();
  Pump();
  EXPECT_FALSE(main.isVisible());
  progress.Destroy(0);
  // No Pump in between: Destroy itself must show the parent again before it returns.
  EXPECT_TRUE(main.isVisible());
}

// Some window managers minimise the parent along with its transient window.
TEST_F(ProgressDlgTest, RestoringBringsBackAParentMinimisedWithIt) {
  ProgressDlg progress(&main, kPurge, "Purging: %d%%");
  ASSERT_TRUE(progress.Create());
  QDialog* window = progress.Window();
  // Restoring comes first because Destroy ends the window that both passes use.
  for (bool byDestroy : {false, true}) {
    SCOPED_TRACE(byDestroy ? "ended while minimised" : "restored");
    main.showMinimized();
    window->showMinimized();
    Pump();
    // Qt counts a minimised window as visible, so this proves that main was really hidden.
    EXPECT_FALSE(main.isVisible());
    if (byDestroy)
      progress.Destroy(0);
    else
      window->showNormal();
    Pump();
    EXPECT_TRUE(main.isVisible());
    // Showing main again is not enough, since a hidden window keeps its minimised state; that must
    // be cleared as well.
    EXPECT_FALSE(main.isMinimized());
  }
}

TEST_F(ProgressDlgTest, WithoutATextFormatTheMinimisedTitleStays) {
  ProgressDlg progress(&main, kSetup, "");
  ASSERT_TRUE(progress.Create());
  progress.Window()->showMinimized();
  Pump();
  progress.SetPercent(10);
  // The caption survives both minimising and a new percentage, unlike the purge window, whose
  // title then shows the number.
  EXPECT_EQ(progress.Window()->windowTitle(), "Marivel Setup");
  progress.Destroy(0);
}

}  // namespace
