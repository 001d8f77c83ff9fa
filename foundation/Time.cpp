/*
 * Holds a time of day whose parts always fit its precision. The setters, the arithmetic and a
 * change of precision all end in Set, which floors, checks the range and only then stores, so a
 * rejected time leaves the old parts in place. Compare works on copies and leaves its operands
 * alone.
 */
#include "foundation/Time.h"

#include "foundation/TextHelpers.h"
#include "foundation/TimeZone.h"
#include "foundation/XError.h"

namespace {
constexpr int kInvalidTimeId = 4197;

[[noreturn]] void ThrowInvalidTime(std::uint32_t code) { throw XError(code, kInvalidTimeId); }

// The start of the precision's interval.
void FloorTime(int precision, int& minute, int& second) {
  switch (precision) {
    case Time::kHour: minute = 0; second = 0; break;
    case Time::kMinute: second = 0; break;
    // 14:47:20 becomes 14:30:00 here and 14:45:00 with quarter hours.
    case Time::kHalfHour: minute -= minute % 30; second = 0; break;
    case Time::kQuarterHour: minute -= minute % 15; second = 0; break;
    default: break;
  }
}
}  // namespace

Time::Time(int precision) {
  CheckPrecision(precision);
  precision_ = static_cast<std::uint8_t>(precision);
}

Time::Time(int hour, int minute, int second, int precision) : Time(precision) {
  Set(hour, minute, second);
}

Time::Time(std::int32_t secondsOfDay, int precision) : Time(precision) {
  SetSeconds(secondsOfDay);
}

void Time::CheckPrecision(int precision) {
  if (precision < kHour || precision > kQuarterHour) XERR_INTERNAL(kErrCatLib, kModTimeOfDay);
}

void Time::Set(int hour, int minute, int second) {
  // Flooring comes before the check, so parts the precision discards are not validated: at hour
  // precision 10:75 is accepted as 10:00.
  FloorTime(precision_, minute, second);
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    ThrowInvalidTime(XERR_CODE(kErrCatLib, kModTimeOfDay));
  Assign(hour, minute, second);
}

void Time::SetSeconds(std::int32_t s) {
  if (s < 0 || s >= 86400) ThrowInvalidTime(XERR_CODE(kErrCatLib, kModTimeOfDay));
  Set(s / 3600, s / 60 % 60, s % 60);
}

void Time::Assign(int hour, int minute, int second) {
  hour_ = static_cast<std::uint8_t>(hour);
  minute_ = static_cast<std::uint8_t>(minute);
  second_ = static_cast<std::uint8_t>(second);
}

void Time::SetPrecision(int precision) {
  CheckPrecision(precision);
  precision_ = static_cast<std::uint8_t>(precision);
  // Stores the parts again to floor them. What a coarser precision drops does not come back when a
  // finer one is set.
  Set(hour_, minute_, second_);
}

void Time::SetNow() {
  DateTimeParts now = LocalNowParts();
  Set(now.hour, now.minute, now.second);
}

int Time::Level(int precision) {
  // Indexed by precision code, whose numbers do not run from coarse to fine; a new code needs an
  // entry here.
  static constexpr int kLevels[5] = {0, 3, 4, 1, 2};
  CheckPrecision(precision);
  return kLevels[precision];
}

void Time::AddSeconds(std::int64_t secondsOfDay) {
  std::int64_t s = secondsOfDay % 86400;
  // The remainder of a negative number is negative: -3600 becomes 82800, which is 23:00.
  if (s < 0) s += 86400;
  SetSeconds(static_cast<std::int32_t>(s));
}

Time& Time::operator+=(TimeSpan span) {
  // The sum is a TimeSpan, so one beyond 32 bits raises the overflow error before any wrapping. At
  // minute precision, adding 30 seconds to 10:15 leaves 10:15.
  AddSeconds((TimeSpan(Seconds()) + span).Seconds());
  return *this;
}

Time& Time::operator-=(TimeSpan span) {
  AddSeconds((TimeSpan(Seconds()) - span).Seconds());
  return *this;
}

int Time::Compare(const Time& a, const Time& b) {
  int la = Level(a.precision_);
  int lb = Level(b.precision_);
  Time ca = a;
  Time cb = b;
  if (la > lb) ca.SetPrecision(b.precision_);
  if (lb > la) cb.SetPrecision(a.precision_);
  if (ca.Seconds() != cb.Seconds()) return ca.Seconds() < cb.Seconds() ? -1 : 1;
  // 14:47 by minutes against 14:30 by half hours ties after flooring, and the finer first operand
  // yields 1.
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

std::uint16_t Time::Hash() const {
  unsigned char bytes[4];
  auto v = static_cast<std::uint32_t>(Seconds());
  // Bytes are taken low first whatever the machine's byte order. The precision is left out, so
  // times that differ only in it share a hash.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  return HashBytes(bytes, sizeof bytes);
}
