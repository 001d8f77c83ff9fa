#pragma once
// Time: a time of day that knows its precision.  Every value stored is
// floored to the precision first.
#include <cstdint>

#include "foundation/TimeSpan.h"

class Time {
 public:
  // Precision codes.
  enum : int {
    kHour = 0,
    kMinute = 1,
    kSecond = 2,
    kHalfHour = 3,
    kQuarterHour = 4,
  };

  // 0:00:00.  A precision outside the codes is an internal error.
  explicit Time(int precision = kSecond);
  // Invalid values raise "Attempt to set Time to invalid time.".
  Time(int hour, int minute, int second, int precision);
  Time(std::int32_t secondsOfDay, int precision);

  void Set(int hour, int minute, int second);
  void SetSeconds(std::int32_t secondsOfDay);
  void SetPrecision(int precision);
  // The current local time of day.
  void SetNow();

  int Hour() const { return hour_; }
  int Minute() const { return minute_; }
  int Second() const { return second_; }
  int Precision() const { return precision_; }
  std::int32_t Seconds() const { return hour_ * 3600 + minute_ * 60 + second_; }

  // Coarse to fine: hour 0, half hour 1, quarter hour 2, minute 3, second 4.
  static int Level(int precision);

  // The result wraps past midnight and keeps the precision.
  Time& operator+=(TimeSpan span);
  Time& operator-=(TimeSpan span);
  friend Time operator+(Time t, TimeSpan span) { return t += span; }
  friend Time operator-(Time t, TimeSpan span) { return t -= span; }
  friend TimeSpan operator-(const Time& a, const Time& b) {
    return TimeSpan(a.Seconds() - b.Seconds());
  }

  // Both brought to the coarser precision; on a tie the coarser one is the
  // smaller, so that only identical values compare equal.
  static int Compare(const Time& a, const Time& b);
  friend bool operator==(const Time& a, const Time& b) { return Compare(a, b) == 0; }
  friend auto operator<=>(const Time& a, const Time& b) { return Compare(a, b) <=> 0; }

  std::uint16_t Hash() const;

 private:
  static void CheckPrecision(int precision);
  void Assign(int hour, int minute, int second);
  void AddSeconds(std::int64_t secondsOfDay);

  std::uint8_t hour_ = 0;
  std::uint8_t minute_ = 0;
  std::uint8_t second_ = 0;
  std::uint8_t precision_ = kSecond;
};
