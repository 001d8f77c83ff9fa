#pragma once
// DateTime: the system's date-and-time value.  Six bytes: year (12 bits),
// month (4), day (5), hour (5), minute (6) and second (8) packed most
// significant first, so that the first five bytes order values by time, and
// a precision code.  Every value stored is floored to its precision.  Year 1
// is the special value UNKNOWN, year 4000 INFINITY; both stay special
// whatever the precision and whatever arithmetic is done on them.
#include <array>
#include <cstdint>
#include <string>

#include "foundation/Date.h"
#include "foundation/Time.h"
#include "foundation/TimeSpan.h"

struct DateTimeParts {
  int year = 1;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  friend bool operator==(const DateTimeParts&, const DateTimeParts&) = default;
};

class DateFmtSpec;

class DateTime {
 public:
  // Precision codes.
  enum : int {
    kYear = 0,
    kMonth = 1,
    kWeek = 2,
    kDay = 3,
    kHour = 4,
    kMinute = 5,
    kSecond = 6,
    kHalfHour = 7,
    kQuarterHour = 8,
  };
  // Kinds of SetSpecial and Special().
  enum : int { kNotSpecial = 0, kUnknown = 1, kInfinity = 2 };
  static constexpr int kUnknownYear = 1;
  static constexpr int kInfinityYear = 4000;

  // UNKNOWN.
  explicit DateTime(int precision = kSecond);
  // Floored to the precision, then validated: an invalid value raises
  // "Attempt to set DateTime to invalid date/time.".
  DateTime(const DateTimeParts& parts, int precision);
  DateTime(int year, int month, int day, int hour, int minute, int second, int precision);
  // A copy converted to the precision.
  DateTime(const DateTime& other, int precision);
  // Parse, raising when the text is not a date.
  DateTime(const std::string& text, int precision);

  // kUnknown, kInfinity, or kNotSpecial: 2000-01-01 00:00:00, but only when
  // the value is special.  Another kind is an internal error.
  void SetSpecial(int kind);
  void SetPrecision(int precision);
  void SetParts(const DateTimeParts& parts);
  // The current local date and time, floored to the precision.
  void SetNow();
  void SetTime(int hour, int minute, int second);

  int Year() const { return (bytes_[0] << 4) | (bytes_[1] >> 4); }
  int Month() const { return bytes_[1] & 15; }
  int Day() const { return bytes_[2] >> 3; }
  int Hour() const { return ((bytes_[2] & 7) << 2) | (bytes_[3] >> 6); }
  int Minute() const { return bytes_[3] & 63; }
  int Second() const { return bytes_[4]; }
  int Precision() const { return bytes_[5]; }
  DateTimeParts Parts() const;
  // The end of the value's precision interval.
  DateTimeParts EndParts() const { return Ceiling(Parts(), Precision()); }
  int DayOfWeek() const;
  int WeekOfMonth() const;
  std::int32_t DayNumber() const { return Date::DayNumber(Year(), Month(), Day()); }
  Date GetDate() const { return Date(Year(), Month(), Day()); }
  Time GetTime() const;

  int Special() const;
  bool IsSpecial() const { return Special() != kNotSpecial; }
  bool IsUnknown() const { return Special() == kUnknown; }
  bool IsInfinity() const { return Special() == kInfinity; }

  // Coarse to fine: year 0, month 1, week 2, day 3, hour 4, half hour 5,
  // quarter hour 6, minute 7, second 8.  A code outside 0-8 is an internal
  // error.
  static int Level(int precision);
  // The matching precision of Time; coarser than hour gives second.
  static int ToTimePrecision(int precision);
  static bool IsValid(const DateTimeParts& parts);
  // The start and the end of the precision interval holding the parts.
  static DateTimeParts Floor(const DateTimeParts& parts, int precision);
  static DateTimeParts Ceiling(const DateTimeParts& parts, int precision);
  // The week of the month that "www" shows.
  static int WeekOfMonth(const DateTimeParts& parts);
  // The parts moved to the Wednesday of their week, as week-based formats
  // show them.
  static DateTimeParts ToWednesday(const DateTimeParts& parts);

  // Special values stay as they are.  A result outside the years 1-4000
  // raises "Overflow in DateTime calculation.".
  DateTime& operator+=(TimeSpan span);
  DateTime& operator-=(TimeSpan span);
  friend DateTime operator+(DateTime d, TimeSpan span) { return d += span; }
  friend DateTime operator-(DateTime d, TimeSpan span) { return d -= span; }
  // 2147483647 seconds when either value is special.
  friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return Difference(a, b); }
  static TimeSpan Difference(const DateTime& a, const DateTime& b);

  // The finer value is brought to the coarser precision; on a tie the
  // coarser precision is the smaller, so only identical values are equal.
  static int Compare(const DateTime& a, const DateTime& b);
  friend bool operator==(const DateTime& a, const DateTime& b) { return a.bytes_ == b.bytes_; }
  friend auto operator<=>(const DateTime& a, const DateTime& b) { return Compare(a, b) <=> 0; }

  std::uint16_t Hash() const;
  const std::array<std::uint8_t, 6>& Bytes() const { return bytes_; }

  // Text in the format language ("ddd, dd MMM yyyy HH:mm:ss"); an empty
  // format is the Windows short date, with the Windows time when the
  // precision is finer than day.
  std::string Format(const std::string& format) const;
  // "d.MMMM.yyyy HH:mm:ss \hrs", the stamp of the last group list.
  std::string FormatStamp() const;
  std::string FormatWithSpec(const DateFmtSpec& fmtSpec) const;
  // The default format text at the precision.
  static std::string DefaultFormat(int precision);
  // The Windows time format: hour, optionally minutes and seconds, AM/PM.
  static std::string WindowsTimeFormat(bool minutes, bool seconds);

  // Reads a date typed or stored in the locale's short-date order.  On
  // failure the value is unchanged and the result false, or raises
  // "Attempt to set DateTime to invalid date/time." when asked to.
  bool Parse(const std::string& text, bool raise = false);
  // Reads a text that FormatStamp wrote, by the stamp's own layout, so that
  // it reads back whatever the locale's date order.
  bool ParseStamp(const std::string& text, bool raise = false);

  static constexpr const char* kStampFormat = "d.MMMM.yyyy HH:mm:ss \\hrs";
  static constexpr const char* kHeaderFormat = "ddd, dd MMM yyyy HH:mm:ss";

 private:
  static void CheckPrecision(int precision);
  void Store(const DateTimeParts& floored, int precision);
  void Assign(const DateTimeParts& parts, int precision);
  void MoveTo(TimeSpan fromMidnight);
  bool ParseLocale(const std::string& text, DateTimeParts& parts) const;
  // Stores parsed parts floored to the precision when they make a valid
  // value; otherwise raises when asked, else answers false.
  bool StoreParsed(bool ok, const DateTimeParts& parts, bool raise);

  std::array<std::uint8_t, 6> bytes_{};
};

// Raises "Attempt to set DateTime to invalid date/time.".
[[noreturn]] void ThrowInvalidDateTime(std::uint32_t code);
