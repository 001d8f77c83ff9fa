#include "foundation/Date.h"

#include <cmath>

#include "foundation/XError.h"

namespace {
constexpr int kInvalidDateId = 4196;

[[noreturn]] void ThrowInvalidDate(std::uint32_t code) { throw XError(code, kInvalidDateId); }

// The integer part, as the calendar formulas use it.
std::int32_t Trunc(double v) { return static_cast<std::int32_t>(v); }
}  // namespace

Date::Date() : dayNumber_(DayNumber(1968, 10, 31)), day_(31), month_(10), year_(1968) {}

Date::Date(int year, int month, int day) : Date() { Set(year, month, day); }

Date::Date(std::int32_t dayNumber) : Date() { SetDayNumber(dayNumber); }

void Date::Set(int year, int month, int day) {
  std::int32_t n = DayNumber(year, month, day);
  if (n < 0) ThrowInvalidDate(XERR_CODE(kErrCatLib, kModCalendarDate));
  dayNumber_ = n;
  year_ = static_cast<std::int16_t>(year);
  month_ = static_cast<std::int16_t>(month);
  day_ = static_cast<std::int16_t>(day);
}

void Date::SetDayNumber(std::int32_t n) {
  if (n < kFirstDayNumber || n > kLastDayNumber)
    ThrowInvalidDate(XERR_CODE(kErrCatLib, kModCalendarDate));
  std::int32_t a = n;
  if (n > 2299160) {
    std::int32_t alpha = Trunc(((n - 1867216) - 0.25) / 36524.25);
    a = n + 1 + alpha - Trunc(0.25 * alpha);
  }
  std::int32_t b = a + 1524;
  std::int32_t k = Trunc(6680 + ((b - 1524 - 2438346) - 122.1) / 365.25);
  std::int32_t d = 365 * k + Trunc(0.25 * k);
  std::int32_t e = Trunc((b - d) / 30.6001);
  int day = b - d - Trunc(30.6001 * e);
  int month = e - 1;
  if (month > 12) month -= 12;
  int year = month > 2 ? k - 4716 : k - 4715;
  if (year <= 0) --year;
  dayNumber_ = n;
  day_ = static_cast<std::int16_t>(day);
  month_ = static_cast<std::int16_t>(month);
  year_ = static_cast<std::int16_t>(year);
}

bool Date::IsLeapYear(int year) {
  return year % 4 == 0 && year % 4000 != 0 && (year % 100 != 0 || year % 400 == 0);
}

int Date::DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < kMinYear || year > kMaxYear || month < 1 || month > 12)
    XERR_INTERNAL(kErrCatLib, kModCalendarDate);
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool Date::IsValid(int year, int month, int day) {
  return year >= kMinYear && year <= kMaxYear && year != 0 && month >= 1 && month <= 12 &&
         day >= 1 && day <= DaysInMonth(month, year);
}

std::int32_t Date::DayNumber(int year, int month, int day) {
  if (!IsValid(year, month, day)) return -1;
  int y = year < 0 ? year + 1 : year;  // no year 0
  int jy = month < 3 ? y - 1 : y;
  int jm = month < 3 ? month + 13 : month + 1;
  auto n = static_cast<std::int32_t>(std::floor(365.25 * jy) + std::floor(30.6001 * jm)) + day +
           1720995;
  // The Gregorian reform: 1582-10-15 is the first Gregorian day.
  if (day + 31 * (month + 12 * year) > 588828) {
    std::int32_t a = Trunc(0.01 * jy);
    n += 2 - a + Trunc(0.25 * a);
  }
  return n;
}
