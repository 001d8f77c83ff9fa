/*
 * Turns a time-out setting into milliseconds, so 30 seconds become 30000.
 */
#include "online/Timing.h"

#include "foundation/ParamTable.h"

std::uint32_t TimingTimeoutMs(int paramIndex) {
  int seconds = ParamTable::GetInt(paramIndex);
  return seconds > 0 ? static_cast<std::uint32_t>(seconds) * 1000u : 0u;
}
