/*
 * Gives the time from one process-wide clock pointer, falling back to the system clock while that
 * is null.
 */
#include "platform/SystemClock.h"

#include <chrono>

namespace {
class RealClock : public SystemClock {
 public:
  std::int64_t NowUtcSeconds() const override {
    using namespace std::chrono;
    // system_clock counts Unix time, which is UTC without leap seconds.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
  }
};

// Built on first use, so the time can be asked for even while other static objects are being set
// up.
RealClock& Real() {
  static RealClock clock;
  return clock;
}

SystemClock*& Installed() {
  static SystemClock* clock = nullptr;
  return clock;
}
}  // namespace

std::int64_t SystemClock::UtcSeconds() {
  SystemClock* clock = Installed();
  return (clock ? *clock : static_cast<SystemClock&>(Real())).NowUtcSeconds();
}

SystemClock* SystemClock::Install(SystemClock* clock) {
  SystemClock* previous = Installed();
  Installed() = clock;
  return previous;
}
