#pragma once
// Date: a calendar date carried as a Julian day number.  Dates before
// 1582-10-15 are in the Julian calendar, later ones in the Gregorian.
// Years run from -4700 to 25000; there is no year 0 (1 BC is -1).
#include <compare>
#include <cstdint>

class Date {
 public:
  static constexpr std::int32_t kFirstDayNumber = 4749;       // -4700-01-01
  static constexpr std::int32_t kLastDayNumber = 10852487;    // 25000-12-31
  static constexpr int kMinYear = -4700;
  static constexpr int kMaxYear = 25000;

  // 1968-10-31.
  Date();
  // Invalid values raise "Attempt to set Date to invalid date.".
  Date(int year, int month, int day);
  explicit Date(std::int32_t dayNumber);

  void Set(int year, int month, int day);
  void SetDayNumber(std::int32_t dayNumber);

  std::int32_t DayNumber() const { return dayNumber_; }
  int Year() const { return year_; }
  int Month() const { return month_; }
  int Day() const { return day_; }
  // 0 = Sunday ... 6 = Saturday.
  int DayOfWeek() const { return static_cast<int>((dayNumber_ + 1) % 7); }

  // A year or month out of range is an internal error.
  static int DaysInMonth(int month, int year);
  static bool IsLeapYear(int year);
  static bool IsValid(int year, int month, int day);
  // The Julian day number, or -1 when the date is not valid.
  static std::int32_t DayNumber(int year, int month, int day);

  friend bool operator==(const Date& a, const Date& b) { return a.dayNumber_ == b.dayNumber_; }
  friend auto operator<=>(const Date& a, const Date& b) { return a.dayNumber_ <=> b.dayNumber_; }

 private:
  std::int32_t dayNumber_;
  std::int16_t day_;
  std::int16_t month_;
  std::int16_t year_;
};
