#pragma once
// DateFmtSpec: a date format analysed once, so that list columns render
// many dates (DateTime::FormatWithSpec) without reading the format again.
#include <string>

class DateFmtSpec {
 public:
  enum Kind { kPlain = 0, kWeekBased = 1, kRange = 2 };
  enum Order { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };
  // Field styles: weekday 0 none, 3 "ddd", 4 "dddd"; day 0 none, 1 "d",
  // 2 "dd", 3 "www", 4 "wwww"; month 0 none, 1 "M" ... 4 "MMMM"; year 0
  // none, 1 "yy", 2 "yyyy".

  struct TimeSpec {
    bool is24Hour = false;
    bool leadingZero = false;
    bool minutes = false;
    bool seconds = false;
    char separator = ' ';
    std::string am;  // at most 9 characters
    std::string pm;  // at most 9 characters
    bool isDefault = false;
  };

  // An empty format is the Windows short date and time at second precision;
  // the analysed format is then marked default and shows as much of the time as each
  // value's precision holds.
  static DateFmtSpec Parse(const std::string& format);

  bool IsWeekBased() const { return dayStyle >= 3; }

  int kind = kPlain;
  int order = kMonthDayYear;
  int weekdayStyle = 0;
  int dayStyle = 0;
  int monthStyle = 0;
  int yearStyle = 0;
  bool timeShown = false;
  TimeSpec time;
  std::string weekdaySeparator;   // at most 10 characters
  std::string separator1;         // at most 10 characters
  std::string separator2;         // at most 10 characters
  std::string dateTimeSeparator;  // at most 9 characters
  bool isDefault = false;
  std::string rangeSeparator;     // at most 9 characters

 private:
  void ReadDateFields(const std::string& format);
  void ReadTimeFields(const std::string& format);
  void ApplyDefaults();
};
