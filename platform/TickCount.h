#pragma once
// The millisecond tick: milliseconds of a steady clock, 64 bits wide so that
// times compare without wrapping.  Tests install a clock of their own.
#include <cstdint>

class TickClock {
 public:
  virtual ~TickClock() = default;
  virtual std::uint64_t Now() = 0;
};

// Milliseconds since an arbitrary fixed start (the system's boot).
std::uint64_t TickCount();

// Installs the clock TickCount reads (null: the steady clock); returns the previous one.
TickClock* SetTickClock(TickClock* clock);

// A clock that moves only when told to, for tests.
class ManualTickClock : public TickClock {
 public:
  explicit ManualTickClock(std::uint64_t start = 0) : now_(start) {}
  std::uint64_t Now() override { return now_; }
  void Set(std::uint64_t now) { now_ = now; }
  void Advance(std::uint64_t ms) { now_ += ms; }

 private:
  std::uint64_t now_;
};
