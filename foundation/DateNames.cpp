#include "foundation/DateNames.h"

#include "foundation/TextHelpers.h"

namespace {
constexpr int kShortWeekId = 4200;
constexpr int kLongWeekId = 4201;
constexpr int kUnknownId = 4202;
constexpr int kInfinityId = 4203;
constexpr int kMonthNameId = 4208;
constexpr int kMonthAbbrId = 4220;
constexpr int kWeekdayNameId = 4232;
constexpr int kWeekdayAbbrId = 4239;
constexpr int kAmId = 4246;
constexpr int kPmId = 4247;
constexpr int kMonthAltId = 4248;

struct Names {
  std::string monthAbbr[12], monthName[12], monthAlt[12];
  std::string weekdayAbbr[7], weekdayName[7];
  std::string am, pm, unknown, infinity, shortWeek, longWeek;

  Names() {
    for (int i = 0; i < 12; ++i) {
      monthAbbr[i] = LoadResString(kMonthAbbrId + i);
      monthName[i] = LoadResString(kMonthNameId + i);
      monthAlt[i] = LoadResString(kMonthAltId + i);
    }
    for (int i = 0; i < 7; ++i) {
      weekdayAbbr[i] = LoadResString(kWeekdayAbbrId + i);
      weekdayName[i] = LoadResString(kWeekdayNameId + i);
    }
    am = LoadResString(kAmId);
    pm = LoadResString(kPmId);
    unknown = LoadResString(kUnknownId);
    infinity = LoadResString(kInfinityId);
    shortWeek = LoadResString(kShortWeekId);
    longWeek = LoadResString(kLongWeekId);
  }
};

const Names& Get() {
  static const Names names;
  return names;
}

// Out-of-range numbers are clamped: the callers pass validated dates.
int Month(int month) { return month < 1 ? 0 : month > 12 ? 11 : month - 1; }
int Weekday(int weekday) { return weekday < 0 ? 0 : weekday > 6 ? 6 : weekday; }
}  // namespace

namespace DateNames {
const std::string& MonthAbbr(int month) { return Get().monthAbbr[Month(month)]; }
const std::string& MonthName(int month) { return Get().monthName[Month(month)]; }
const std::string& MonthAltName(int month) { return Get().monthAlt[Month(month)]; }
const std::string& WeekdayAbbr(int weekday) { return Get().weekdayAbbr[Weekday(weekday)]; }
const std::string& WeekdayName(int weekday) { return Get().weekdayName[Weekday(weekday)]; }
const std::string& Am() { return Get().am; }
const std::string& Pm() { return Get().pm; }
const std::string& Unknown() { return Get().unknown; }
const std::string& Infinity() { return Get().infinity; }
const std::string& ShortWeekFormat() { return Get().shortWeek; }
const std::string& LongWeekFormat() { return Get().longWeek; }
}  // namespace DateNames
