#pragma once
// The wall clock as true UTC seconds since 1970-01-01 00:00:00, whatever the
// machine's own zone.  Local time is derived from it with the program's own
// zone settings, never with the machine's.  Tests install a clock of their
// own so that nothing depends on the machine's date.
#include <cstdint>

class SystemClock {
 public:
  virtual ~SystemClock() = default;
  virtual std::int64_t NowUtcSeconds() const = 0;

  // The current time through the installed clock.
  static std::int64_t UtcSeconds();
  // Installs a clock (not owned; null restores the real one) and returns the
  // one installed before.
  static SystemClock* Install(SystemClock* clock);
};

// A clock that stands still at a time the test sets.
class FixedClock : public SystemClock {
 public:
  explicit FixedClock(std::int64_t utcSeconds = 0) : seconds_(utcSeconds) {}
  std::int64_t NowUtcSeconds() const override { return seconds_; }
  void Set(std::int64_t utcSeconds) { seconds_ = utcSeconds; }

 private:
  std::int64_t seconds_;
};

// Installs a clock for one scope and puts the previous one back.
class ScopedClock {
 public:
  explicit ScopedClock(SystemClock* clock) : previous_(SystemClock::Install(clock)) {}
  ~ScopedClock() { SystemClock::Install(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  SystemClock* previous_;
};
