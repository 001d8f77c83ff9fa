#pragma once
// The timer service: all periodic work hangs on one 1000 ms tick.  A class
// that needs periodic calls derives from WinTimer, states its period and
// overrides OnTimer.  Periods have one-second resolution, and a timer that
// falls behind is called once and rescheduled from the moment of the call.
#include <cstddef>
#include <cstdint>
#include <vector>

class TickSource;

class WinTimer {
 public:
  // Raises XError for a period of 0, or when no tick can be had.
  explicit WinTimer(std::uint32_t periodMs);
  virtual ~WinTimer();
  WinTimer(const WinTimer&) = delete;
  WinTimer& operator=(const WinTimer&) = delete;

  // Called with the current tick count once the timer is due.
  virtual void OnTimer(std::uint64_t now);

  std::uint32_t Period() const { return period_; }
  // Takes effect from the next call on; OnTimer may change its own period.
  void SetPeriod(std::uint32_t periodMs);
  // The tick count at or after which the next call is made.
  std::uint64_t Due() const { return due_; }

 private:
  friend class WinTimerStatics;

  std::uint32_t period_;
  std::uint64_t due_;
};

// The registry of every live timer, created on first use and never destroyed.
class WinTimerStatics {
 public:
  static WinTimerStatics& Instance();

  // Ticks are handled only while enabled (from creation on).
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  bool IsBusy() const { return busy_; }
  std::size_t TimerCount() const { return live_; }
  // Whether the tick source runs (exactly while a timer exists).
  bool HasTick() const { return source_ != nullptr; }

 private:
  friend class WinTimer;
  friend void WinTimerTick();

  WinTimerStatics() = default;
  void Register(WinTimer* timer);
  void Unregister(WinTimer* timer);
  void Tick();
  // Drops the slots of timers destroyed during a walk.
  void Compact();

  std::vector<WinTimer*> timers_;  // registration order; null: destroyed during a walk
  std::size_t live_ = 0;
  TickSource* source_ = nullptr;   // the running tick, or null
  bool enabled_ = true;
  bool busy_ = false;
};

// The tick procedure that the tick source calls.  A tick that arrives while
// one is being handled (an OnTimer that runs a nested event loop) is ignored.
void WinTimerTick();
