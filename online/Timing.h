#pragma once
// The protocol time-outs are settings of the Timing section in seconds; the
// sockets layer counts milliseconds.
#include <cstdint>

// The setting (a Timing/* index) in milliseconds; 0 or less means none.
std::uint32_t TimingTimeoutMs(int paramIndex);
