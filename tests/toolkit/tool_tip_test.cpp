// The tool bar's tips: shown 750 ms after the pointer comes to rest on a
// button (200 ms when moving on from another), gone after 5 seconds, on a
// click or when the pointer leaves the bar; only while the main window is
// active.  Time is the test's own clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QTest>
#include <QToolButton>

#include "platform/TickCount.h"
#include "support/DialogTestKit.h"
#include "toolkit/AppHooks.h"
#include "toolkit/CommandAction.h"
#include "toolkit/TTipControlBar.h"
#include "toolkit/TTipStatusBar.h"

namespace {

class ToolTipTest : public testing::Test {
 protected:
  void SetUp() override {
    previousClock = SetTickClock(&clock);
    window = new QMainWindow;
    bar = new TTipControlBar(window);
    window->addToolBar(bar);
    status = new TTipStatusBar(bar, window);
    window->setStatusBar(status);
    window->setCentralWidget(new QWidget(window));
    find = Button(24351, "Find the specified text\nFind");
    next = Button(24353, "Find the next occurrence\nFind Next");
    plain = Button(4140, "Help without a tip");
    SetMainWidget(window);
    window->resize(400, 200);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    status->showMessage("Ready");
    // The pointer starts off the window, so that each move here is one.
    PointerAway();
  }
  void PointerAway() {
    QCursor::setPos(window->frameGeometry().bottomRight() + QPoint(40, 40));
    testkit::Pump();
  }
  void TearDown() override {
    PointerAway();
    SetMainWidget(nullptr);
    testkit::DeleteTopLevelWidgets();
    SetTickClock(previousClock);
  }

  QToolButton* Button(int id, const char* hint) {
    auto* a = new CommandAction(id, "x", hint, bar);
    bar->addAction(a);
    return qobject_cast<QToolButton*>(bar->widgetForAction(a));
  }
  void MoveTo(QWidget* w) { QTest::mouseMove(w, w->rect().center()); }
  void Advance(unsigned ms) {
    clock.Advance(ms);
    bar->Tip().Timer().Poll();
  }
  bool Shown() { return bar->Tip().IsShown() && bar->Tip().isVisible(); }

  ManualTickClock clock{100000};
  TickClock* previousClock = nullptr;
  QMainWindow* window = nullptr;
  TTipControlBar* bar = nullptr;
  TTipStatusBar* status = nullptr;
  QToolButton* find = nullptr;
  QToolButton* next = nullptr;
  QToolButton* plain = nullptr;
};

TEST_F(ToolTipTest, ATipShowsAfterTheFirstDelayAndGoesAfterFiveSeconds) {
  MoveTo(find);
  ASSERT_EQ(bar->ButtonAtMouse(), find);
  Advance(749);
  EXPECT_FALSE(Shown());
  Advance(1);
  ASSERT_TRUE(Shown());
  EXPECT_EQ(bar->Tip().Text(), "Find");
  // The tip took the hint: the status line keeps its text.
  EXPECT_EQ(status->HintLine(), "Ready");
  Advance(4999);
  EXPECT_TRUE(Shown());
  Advance(1);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(bar->Tip().RecentlyRequested());
  // Resting on: the timer is over, nothing comes back.
  Advance(10000);
  EXPECT_FALSE(Shown());
}

TEST_F(ToolTipTest, MovingOnToTheNextButtonShowsItsTipSooner) {
  MoveTo(find);
  Advance(750);
  ASSERT_TRUE(Shown());
  MoveTo(next);
  EXPECT_FALSE(Shown());
  Advance(199);
  EXPECT_FALSE(Shown());
  Advance(1);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(bar->Tip().Text(), "Find Next");
  // A new hint while waiting restarts the wait.
  MoveTo(find);
  Advance(150);
  MoveTo(next);
  Advance(150);
  EXPECT_FALSE(Shown());
  Advance(50);
  EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, AClickOrTheEndOfADisplayMakesTheNextTipWaitLongAgain) {
  MoveTo(find);
  Advance(750);
  QTest::mousePress(find, Qt::LeftButton);
  EXPECT_FALSE(Shown());
  QTest::mouseRelease(find, Qt::LeftButton);
  MoveTo(next);
  Advance(200);
  EXPECT_FALSE(Shown());
  Advance(550);
  EXPECT_TRUE(Shown());
  Advance(5000);
  MoveTo(find);
  Advance(200);
  EXPECT_FALSE(Shown());
  Advance(550);
  EXPECT_TRUE(Shown());
}

TEST_F(ToolTipTest, LeavingTheBarTakesTheTipAway) {
  MoveTo(find);
  Advance(750);
  ASSERT_TRUE(Shown());
  MoveTo(window->centralWidget());
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(bar->Tip().RecentlyRequested());
  EXPECT_EQ(bar->ButtonAtMouse(), nullptr);
}

TEST_F(ToolTipTest, AHintWithoutATipShowsNoTipAndLeavesTheStatusLine) {
  MoveTo(plain);
  Advance(2000);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(status->HintLine(), "Ready");
  // The same hint from a menu shows on the status line whole, and none clears it.
  status->SetHintText("Help without a tip");
  EXPECT_EQ(status->HintLine(), "Help without a tip");
  status->SetHintText("Find the specified text\nFind");
  EXPECT_EQ(status->HintLine(), "Find the specified text");
  EXPECT_FALSE(bar->Tip().Timer().IsRunning());
  status->SetHintText(std::nullopt);
  EXPECT_EQ(status->HintLine(), "");
}

TEST_F(ToolTipTest, NoTipShowsWhileAnotherWindowIsActive) {
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  bar->Tip().SetText("Find");
  EXPECT_FALSE(bar->Tip().Timer().IsRunning());
  // A tip already waiting does not show while the main window is inactive.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  bar->Tip().SetText("Find");
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  Advance(750);
  EXPECT_FALSE(Shown());
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  Advance(750);
  EXPECT_TRUE(Shown());
}

TEST(ToolTipPlaceTest, ATipStaysInsideTheScreen) {
  const QSize screen(640, 480);
  const QSize tip(60, 18);
  const struct {
    QPoint pointer;
    QPoint expected;
  } cases[] = {
      {{100, 100}, {98, 122}},   // below and right of the pointer
      {{1, 100}, {2, 122}},      // left edge
      {{620, 100}, {578, 122}},  // right edge: 2 pixels inside
      {{100, 450}, {98, 430}},   // bottom: 42 pixels up
      {{630, 470}, {578, 450}},  // the corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pointer.x() << "," << c.pointer.y());
    EXPECT_EQ(TToolTip::Place(c.pointer, tip, screen), c.expected);
  }
}

TEST(ToolTipSizeTest, ATipIsItsTextPlusFiveByFourPixels) {
  ManualTickClock clock;
  TickClock* previous = SetTickClock(&clock);
  QWidget main;
  SetMainWidget(&main);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  TToolTip tip;
  tip.SetText("Get New Headers in Subscribed Groups");
  clock.Advance(750);
  tip.Timer().Poll();
  ASSERT_TRUE(tip.IsShown());
  QFontMetrics metrics(tip.font());
  EXPECT_EQ(tip.width(), metrics.horizontalAdvance("Get New Headers in Subscribed Groups") + 5);
  EXPECT_EQ(tip.height(), metrics.height() + 4);
  SetMainWidget(nullptr);
  SetTickClock(previous);
}

}  // namespace
