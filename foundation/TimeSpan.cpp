/*
 * Does span arithmetic in 64 bits and narrows the result through Checked, which raises an error
 * instead of wrapping. The hash works on the 32-bit count.
 */
#include "foundation/TimeSpan.h"

#include <limits>

#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {
constexpr int kOverflowId = 4199;
}

void ThrowDateTimeOverflow(std::uint32_t code) { throw XError(code, kOverflowId); }

// Only the total has to fit: 30000 days with -720000 hours gives 0, although either part alone
// exceeds 32 bits.
TimeSpan::TimeSpan(std::int32_t days, std::int32_t hours, std::int32_t minutes,
                   std::int32_t seconds)
    : seconds_(Checked(std::int64_t{days} * 86400 + std::int64_t{hours} * 3600 +
                       std::int64_t{minutes} * 60 + seconds)
                   .seconds_) {}

TimeSpan TimeSpan::Checked(std::int64_t seconds) {
  if (seconds > std::numeric_limits<std::int32_t>::max() ||
      seconds < std::numeric_limits<std::int32_t>::min())
    ThrowDateTimeOverflow(XERR_CODE(kErrCatLib, kModTimeSpan));
  return TimeSpan(static_cast<std::int32_t>(seconds));
}

TimeSpan& TimeSpan::operator+=(TimeSpan other) {
  *this = Checked(std::int64_t{seconds_} + other.seconds_);
  return *this;
}

// Computed directly rather than as the sum with the negated span, so that
// subtracting the smallest span works whenever the result fits.
TimeSpan& TimeSpan::operator-=(TimeSpan other) {
  *this = Checked(std::int64_t{seconds_} - other.seconds_);
  return *this;
}

// Widening first matters for the smallest span: -2147483648 negates to 2147483648, which does not
// fit and raises the overflow error.
TimeSpan TimeSpan::operator-() const { return Checked(-std::int64_t{seconds_}); }

std::uint16_t TimeSpan::Hash() const {
  unsigned char bytes[4];
  auto v = static_cast<std::uint32_t>(seconds_);
  // Splitting by shifts makes the hash independent of the machine's byte order.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  return HashBytes(bytes, sizeof bytes);
}
