/*
 * Drives a timer service that shares one periodic tick among its timers, using a hand-set clock
 * and a tick source fired by the test. A TestTimer enters the process-wide registry when built and
 * leaves it when destroyed, and the source runs while the registry holds a timer. A tick walks the
 * timers and calls OnTimer on those that are due. The registry outlives the tests, so SetUp and
 * TearDown both require it to be empty.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "foundation/WinTimer.h"
#include "foundation/XError.h"
#include "platform/TickCount.h"
#include "platform/TickSource.h"

namespace {

// A timer whose calls are recorded and whose OnTimer runs a scripted action.
class TestTimer : public WinTimer {
 public:
  explicit TestTimer(std::uint32_t periodMs, std::function<void(std::uint64_t)> action = {})
      : WinTimer(periodMs), action_(std::move(action)) {}
  void OnTimer(std::uint64_t now) override {
    calls.push_back(now);
    // Runs last because the action may destroy this timer; no member may be touched after it. The
    // call is recorded above, so it counts even if the action throws.
    if (action_) action_(now);
  }
  std::vector<std::uint64_t> calls;

 private:
  std::function<void(std::uint64_t)> action_;
};

class WinTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(WinTimerStatics::Instance().TimerCount(), 0u);
    SetTickClock(&clock_);
    SetTickSource(&source_);
  }
  void TearDown() override {
    EXPECT_EQ(WinTimerStatics::Instance().TimerCount(), 0u);
    EXPECT_FALSE(WinTimerStatics::Instance().HasTick());
    SetTickSource(nullptr);
    SetTickClock(nullptr);
    WinTimerStatics::Instance().SetEnabled(true);
  }

  // One tick of the periodic source, a second after the previous one.
  void Tick() {
    clock_.Advance(1000);
    ASSERT_TRUE(source_.Fire());
  }

  ManualTickClock clock_{100000};
  ScriptedTickSource source_;
};

}  // namespace

TEST_F(WinTimerTest, PeriodZeroIsAnInternalError) {
  try {
    TestTimer timer(0);
    FAIL() << "period 0 accepted";
  } catch (const XError& e) {
    EXPECT_EQ(e.MessageId(), -1);
    EXPECT_EQ(e.Code() >> 24, kErrCatLib);
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModTimerService);
  }
  EXPECT_FALSE(source_.IsRunning());
  TestTimer timer(1000);
  EXPECT_THROW(timer.SetPeriod(0), XError);
  EXPECT_EQ(timer.Period(), 1000u);
}

TEST_F(WinTimerTest, NoTickToBeHadRaisesAndRegistersNothing) {
  source_.SetRefuse(true);
  try {
    TestTimer timer(1000);
    FAIL() << "timer made without a tick";
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "No Windows timers available");
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModTimerService);
  }
  SetTickSource(nullptr);
  EXPECT_THROW(TestTimer(1000), XError);
  // A constructor that throws gets no destructor call, so the failed timer must not have stayed in
  // the registry.
  EXPECT_EQ(WinTimerStatics::Instance().TimerCount(), 0u);
}

TEST_F(WinTimerTest, TheTickRunsExactlyWhileATimerExists) {
  {
    TestTimer a(1000);
    EXPECT_TRUE(source_.IsRunning());
    EXPECT_EQ(source_.IntervalMs(), 1000u);
    TestTimer b(5000);
    EXPECT_EQ(source_.StartCount(), 1);
    EXPECT_EQ(WinTimerStatics::Instance().TimerCount(), 2u);
  }
  EXPECT_FALSE(source_.IsRunning());
  TestTimer again(1000);
  EXPECT_TRUE(source_.IsRunning());
  EXPECT_EQ(source_.StartCount(), 2);
}

TEST_F(WinTimerTest, PeriodIsRoundedUpToTheNextTick) {
  const std::uint64_t start = clock_.Now();
  TestTimer timer(2500);
  EXPECT_EQ(timer.Due(), start + 2500);
  for (int i = 0; i < 6; ++i) Tick();
  // Due at 2500, the timer is called on the tick at 3000. The next due time is 3000 + 2500 = 5500,
  // called at 6000, and then 6000 + 2500 = 8500.
  EXPECT_EQ(timer.calls, (std::vector<std::uint64_t>{start + 3000, start + 6000}));
  EXPECT_EQ(timer.Due(), start + 8500);
}

TEST_F(WinTimerTest, ASlowTimerIsCalledOncePerTickAndNotCaughtUp) {
  const std::uint64_t start = clock_.Now();
  TestTimer slow(1000, [this](std::uint64_t) { clock_.Advance(4500); });
  Tick();
  EXPECT_EQ(slow.calls.size(), 1u);
  // Rescheduled from the moment of the call, not from when it returned.
  EXPECT_EQ(slow.Due(), start + 2000);
  // The action moved the clock to 5500, so this tick comes at 6500. The periods missed meanwhile
  // yield one call, not several.
  Tick();
  EXPECT_EQ(slow.calls, (std::vector<std::uint64_t>{start + 1000, start + 6500}));
}

TEST_F(WinTimerTest, OnTimerMayChangeItsOwnPeriod) {
  const std::uint64_t start = clock_.Now();
  TestTimer* self = nullptr;
  TestTimer timer(1000, [&](std::uint64_t) { self->SetPeriod(3000); });
  self = &timer;
  Tick();
  EXPECT_EQ(timer.Due(), start + 1000 + 3000);
  EXPECT_EQ(timer.Period(), 3000u);
}

TEST_F(WinTimerTest, TimesCompareWithoutThirtyTwoBitWrap) {
  clock_.Set(0xFFFFFFFFull - 500);
  TestTimer timer(1000);
  // Now 200 below the 32-bit limit. The timer is due 500 above it; cut to 32 bits that would be
  // 499, which looks long past and would cause a call here.
  clock_.Advance(300);
  source_.Fire();
  EXPECT_TRUE(timer.calls.empty());
  clock_.Advance(900);
  source_.Fire();
  ASSERT_EQ(timer.calls.size(), 1u);
  EXPECT_EQ(timer.calls[0], 0xFFFFFFFFull + 700);
  EXPECT_EQ(timer.Due(), 0xFFFFFFFFull + 1700);
}

TEST_F(WinTimerTest, ATickDuringATickIsIgnored) {
  int nestedOthers = 0;
  TestTimer other(1000);
  TestTimer pumping(1000, [&](std::uint64_t) {
    EXPECT_TRUE(WinTimerStatics::Instance().IsBusy());
    std::size_t before = other.calls.size();
    clock_.Advance(5000);
    source_.Fire();  // a nested event loop lets the next tick in
    nestedOthers += static_cast<int>(other.calls.size() - before);
  });
  Tick();
  // The clock moved five periods on, so only the busy state keeps the inner tick from calling the
  // other timer again.
  EXPECT_EQ(nestedOthers, 0);
  EXPECT_EQ(pumping.calls.size(), 1u);
  EXPECT_EQ(other.calls.size(), 1u);
  EXPECT_FALSE(WinTimerStatics::Instance().IsBusy());
  Tick();
  EXPECT_EQ(pumping.calls.size(), 2u);
}

TEST_F(WinTimerTest, DisabledRegistryIgnoresTicks) {
  TestTimer timer(1000);
  WinTimerStatics::Instance().SetEnabled(false);
  Tick();
  EXPECT_TRUE(timer.calls.empty());
  WinTimerStatics::Instance().SetEnabled(true);
  // The tick that came while disabled is not made up for: one call, not two.
  Tick();
  EXPECT_EQ(timer.calls.size(), 1u);
}

TEST_F(WinTimerTest, TimersMayBeDestroyedDuringTheWalk) {
  // The order of creation matters: this timer is called before the killer, and the one destroyed
  // unreached is made after it.
  auto first = std::make_unique<TestTimer>(1000);
  std::unique_ptr<TestTimer> later;
  std::unique_ptr<TestTimer> self;
  std::unique_ptr<TestTimer> killer;
  int selfCalls = 0;
  killer = std::make_unique<TestTimer>(1000, [&](std::uint64_t) {
    first.reset();  // already called in this walk
    later.reset();  // not reached yet
  });
  self = std::make_unique<TestTimer>(1000, [&](std::uint64_t) {
    ++selfCalls;
    // Destroys the running action as well, so nothing it captured may be used after this.
    self.reset();  // the timer being run
  });
  later = std::make_unique<TestTimer>(1000, [](std::uint64_t) { ADD_FAILURE() << "destroyed timer called"; });
  TestTimer last(1000);
  Tick();
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(last.calls.size(), 1u);
  EXPECT_EQ(killer->calls.size(), 1u);
  EXPECT_EQ(WinTimerStatics::Instance().TimerCount(), 2u);
  Tick();
  EXPECT_EQ(last.calls.size(), 2u);
  EXPECT_EQ(killer->calls.size(), 2u);
  killer.reset();
}

TEST_F(WinTimerTest, DestroyingTheLastTimerDuringTheWalkStopsTheTick) {
  std::unique_ptr<TestTimer> only;
  only = std::make_unique<TestTimer>(1000, [&](std::uint64_t) { only.reset(); });
  // The source is stopped from inside its own tick, and the timer made afterwards must be able to
  // start it again.
  Tick();
  EXPECT_FALSE(source_.IsRunning());
  EXPECT_EQ(WinTimerStatics::Instance().TimerCount(), 0u);
  TestTimer next(1000);
  EXPECT_TRUE(source_.IsRunning());
  Tick();
  EXPECT_EQ(next.calls.size(), 1u);
}

TEST_F(WinTimerTest, ATimerMadeDuringTheWalkWaitsForItsPeriod) {
  std::unique_ptr<TestTimer> made;
  TestTimer maker(1000, [&](std::uint64_t) {
    if (!made) made = std::make_unique<TestTimer>(1000);
  });
  Tick();
  ASSERT_TRUE(made);
  // Its due time is one period after this tick, so the walk that made it does not call it.
  EXPECT_TRUE(made->calls.empty());
  Tick();
  EXPECT_EQ(made->calls.size(), 1u);
  made.reset();
}

TEST_F(WinTimerTest, AnErrorInOnTimerLeavesTheServiceWorking) {
  bool fail = true;
  const std::uint64_t start = clock_.Now();
  TestTimer failing(1000, [&](std::uint64_t) {
    if (fail) throw std::runtime_error("broken");
  });
  clock_.Advance(1000);
  EXPECT_THROW(source_.Fire(), std::runtime_error);
  EXPECT_FALSE(WinTimerStatics::Instance().IsBusy());
  // The next due time stands although OnTimer threw, so one error neither loses the timer nor
  // causes an immediate repeat.
  EXPECT_EQ(failing.Due(), start + 2000);
  fail = false;
  Tick();
  EXPECT_EQ(failing.calls.size(), 2u);
}
