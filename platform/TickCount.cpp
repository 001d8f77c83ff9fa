/*
 * Reads milliseconds from the installed clock or, without one, from the steady clock, which
 * setting the system's date does not move.
 */
#include "platform/TickCount.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<TickClock*> g_clock{nullptr};
}  // namespace

std::uint64_t TickCount() {
  if (TickClock* clock = g_clock.load(std::memory_order_acquire)) return clock->Now();
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

// The exchange swaps and fetches in one atomic step.
TickClock* SetTickClock(TickClock* clock) { return g_clock.exchange(clock, std::memory_order_acq_rel); }
