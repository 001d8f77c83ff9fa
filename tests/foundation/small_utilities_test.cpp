/*
 * Tests a stop watch, a writable string copy and two scope guards without real time, a real cursor
 * or a real window. A manual clock moves only when told to, and recording classes log calls as
 * text so that their order can be compared as one list. The clock and the cursor host are
 * installed as pointers to objects the test owns, so they must be reset to null before those
 * objects end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ScopeObjects.h"
#include "foundation/StopWatch.h"
#include "foundation/StringCopier.h"
#include "platform/Cursor.h"
#include "platform/TickCount.h"

namespace {

class StopWatchTest : public testing::Test {
 protected:
  void SetUp() override { SetTickClock(&clock_); }
  // Runs before the fixture's members are destroyed, so the installed pointer does not outlive
  // clock_.
  void TearDown() override { SetTickClock(nullptr); }

  ManualTickClock clock_{1000};
};

TEST_F(StopWatchTest, CountsOnlyWhileRunning) {
  StopWatch idle;
  clock_.Advance(500);
  EXPECT_EQ(idle.Elapsed(), 0u);
  EXPECT_FALSE(idle.IsRunning());

  StopWatch watch(true);
  clock_.Advance(40);
  watch.Start();  // already running: keeps its start
  clock_.Advance(60);
  // 40 + 60. Had the second Start taken a new start time, this would be 60.
  EXPECT_EQ(watch.Elapsed(), 100u);
  watch.Stop();
  clock_.Advance(1000);
  EXPECT_EQ(watch.Elapsed(), 100u);
  // Starting again adds to the 100 already counted, without the 1000 ticks spent stopped.
  watch.Start();
  clock_.Advance(5);
  EXPECT_EQ(watch.Elapsed(), 105u);
  // Drops the counted time but leaves the watch running, so the next 7 ticks count.
  watch.Restart();
  EXPECT_EQ(watch.Elapsed(), 0u);
  clock_.Advance(7);
  EXPECT_EQ(watch.Elapsed(), 7u);
}

TEST_F(StopWatchTest, StartsAtTickZeroAndSurvivesLongRuns) {
  // Tick 0 is an ordinary time, and 64 bits hold more than 49.7 days.
  clock_.Set(0);
  StopWatch watch(true);
  // 2^32 + 16 ticks: a 32-bit difference would read as 16.
  clock_.Advance(0x1'0000'0010ull);
  EXPECT_EQ(watch.Elapsed(), 0x1'0000'0010ull);

  StopWatch later(true);
  clock_.Set(5);  // a clock set back before the start gives no span, not a huge one
  EXPECT_EQ(later.Elapsed(), 0u);
}

TEST(StringCopierTest, HoldsAWritableCopy) {
  StringCopier copy("alt.test");
  // Eight characters and the terminator.
  ASSERT_EQ(copy.Size(), 9u);
  copy.Data()[3] = '_';
  EXPECT_EQ(copy.ToString(), "alt_test");

  StringCopier assigned(std::size_t{4});
  EXPECT_EQ(assigned.ToString(), "");  // fresh bytes read as an empty text
  // The bytes must be copied, not shared: the X written to the source next may not appear here.
  assigned = copy;
  copy.Data()[0] = 'X';
  EXPECT_EQ(assigned.ToString(), "alt_test");
  StringCopier copied(copy);
  EXPECT_EQ(copied.ToString(), "Xlt_test");

  // Filled to the last byte without a terminator: read no further.
  StringCopier full(std::size_t{3});
  std::memcpy(full.Data(), "abc", 3);
  EXPECT_EQ(full.ToString(), "abc");
  EXPECT_EQ(StringCopier(nullptr).ToString(), "");
  // The explicit size_t selects the constructor by size, as a bare 0 could also be taken for a
  // null pointer. Zero bytes give no buffer at all.
  EXPECT_EQ(StringCopier(std::size_t{0}).Data(), nullptr);
}

class RecordingCursorHost : public CursorHost {
 public:
  void PushWaitCursor() override { calls.push_back("push"); }
  void PopCursor() override { calls.push_back("pop"); }
  std::vector<std::string> calls;
};

class RecordingWindow : public RedrawWindow {
 public:
  void SetRedraw(bool on) override { calls.push_back(on ? "redraw on" : "redraw off"); }
  void RepaintAll() override { calls.push_back("repaint"); }
  std::vector<std::string> calls;
};

TEST(ScopeObjectsTest, HourGlassesNestAndRestoreInReverseOrder) {
  RecordingCursorHost host;
  InstallCursorHost(&host);
  {
    HourGlass outer;
    {
      HourGlass inner;
    }
    // Marks the time between the two destructors, showing that the inner one pops once and leaves
    // the outer cursor in place.
    host.calls.push_back("work");
  }
  InstallCursorHost(nullptr);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"push", "push", "pop", "work", "pop"}));
  HourGlass withoutHost;  // no cursor host: nothing to do
}

TEST(ScopeObjectsTest, WinUpdaterHoldsRedrawingAndRepaintsAfterwards) {
  RecordingWindow window;
  {
    // The constructor switches redrawing off. The destructor must switch it on before it asks for
    // the repaint, and the list checks that order.
    WinUpdater updater(window);
    window.calls.push_back("change");
  }
  EXPECT_EQ(window.calls,
            (std::vector<std::string>{"redraw off", "change", "redraw on", "repaint"}));
}

}  // namespace
