/*
 * Turns the UTC clock into local date and time through one global zone, created on first use and
 * refreshed in place by Reload. CurrentLocalTime adds the standard offset, splits the seconds into
 * calendar parts and decides whether daylight time applies; Now and LocalNowParts each hand out
 * one half of that result. ForDate has only a wall time to judge by, so where daylight saving is
 * observed it takes the repeated hour on the last October Sunday as daylight time.
 */
#include "foundation/TimeZone.h"

#include <cstdlib>
#include <memory>

#include "foundation/IniAccess.h"
#include "foundation/XError.h"
#include "platform/SystemClock.h"

namespace {
std::unique_ptr<TimeZone>& GlobalZone() {
  static std::unique_ptr<TimeZone> zone;
  return zone;
}

// 02:00 on the Sunday found first when walking from `from` towards `to`.
DateTime SundayAt2(int year, int month, int from, int to) {
  int step = from <= to ? 1 : -1;
  // Seven days in a row hold a Sunday, so the walk ends within a week: in April 2024 it goes from
  // Monday the 1st to the 7th.
  int day = from;
  while (day != to && Date(year, month, day).DayOfWeek() != 0) day += step;
  return DateTime(year, month, day, 2, 0, 0, DateTime::kHour);
}

bool InDaylightPeriod(const DateTime& local) {
  if (local.IsSpecial()) return false;
  int year = local.Year();
  DateTime start = SundayAt2(year, 4, 1, 30);
  DateTime end = SundayAt2(year, 10, 31, 1);
  return DateTime::Compare(start, local) <= 0 && DateTime::Compare(local, end) < 0;
}

std::int32_t EpochDayNumber() {
  static const std::int32_t day = Date::DayNumber(1970, 1, 1);
  return day;
}
}  // namespace

TimeZone::TimeZone() { Load(); }

void TimeZone::Load() {
  std::string minutes = IniReadString("TimeZone", "MinutesFromGMT", "-300");
  // atol, whose result the 16-bit original kept only the low 16 bits of.
  long value = std::strtol(minutes.c_str(), nullptr, 10);
  // A setting of 40000 wraps to -25536 minutes here, an offset of -1532160 seconds.
  auto low16 = static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
  offset_ = std::int32_t{low16} * 60;
  flag_ = IniReadInt("TimeZone", "ObserveDST", 1) != 0;
}

TimeZone TimeZone::ForDate(const DateTime& local) {
  const TimeZone& global = AbsDateStatics::Zone();
  return TimeZone(global.Offset(), global.Flag() && InDaylightPeriod(local));
}

TimeZone TimeZone::Now() { return CurrentLocalTime().zone; }

const TimeZone& AbsDateStatics::Zone() {
  if (!GlobalZone()) GlobalZone() = std::make_unique<TimeZone>();
  return *GlobalZone();
}

void AbsDateStatics::Reload() {
  if (!GlobalZone()) GlobalZone() = std::make_unique<TimeZone>();
  else GlobalZone()->Load();
}

DateTimeParts PartsFromEpochSeconds(std::int64_t seconds) {
  std::int64_t days = seconds / 86400;
  std::int64_t secondsOfDay = seconds % 86400;
  // Division truncates towards zero, so instants before 1970 need a borrow: -1 gives day 0 and
  // second -1, which becomes day -1 and second 86399, 23:59:59 on 1969-12-31.
  if (secondsOfDay < 0) {
    secondsOfDay += 86400;
    --days;
  }
  std::int64_t dayNumber = EpochDayNumber() + days;
  if (dayNumber < Date::DayNumber(1, 1, 1) || dayNumber > Date::DayNumber(4000, 12, 31))
    ThrowDateTimeOverflow(XERR_CODE(kErrCatLib, kModDateTime));
  Date date(static_cast<std::int32_t>(dayNumber));
  auto s = static_cast<int>(secondsOfDay);
  return DateTimeParts{date.Year(), date.Month(), date.Day(), s / 3600, s / 60 % 60, s % 60};
}

// Daylight time begins when standard time reaches 02:00 and ends when
// daylight time reaches 02:00, so both ends are tested on the clock that
// runs at that moment.
LocalNow CurrentLocalTime() {
  const TimeZone& global = AbsDateStatics::Zone();
  std::int64_t standard = SystemClock::UtcSeconds() + global.Offset();
  DateTimeParts parts = PartsFromEpochSeconds(standard);
  bool daylight = false;
  if (global.Flag()) {
    DateTimeParts shifted = PartsFromEpochSeconds(standard + 3600);
    // On the last October Sunday, standard 00:30 and shifted 01:30 both pass, giving 01:30
    // daylight; an hour later shifted 02:30 fails, giving 01:30 standard.
    daylight = InDaylightPeriod(DateTime(parts, DateTime::kSecond)) &&
               InDaylightPeriod(DateTime(shifted, DateTime::kSecond));
    if (daylight) parts = shifted;
  }
  return LocalNow{parts, TimeZone(global.Offset(), daylight)};
}

DateTimeParts LocalNowParts() { return CurrentLocalTime().parts; }
