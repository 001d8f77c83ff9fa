// DateTime's text input: dates typed in the locale's order, and the stamp.
#include "foundation/DTPARSScanner.h"
#include "foundation/DateFmtSpec.h"
#include "foundation/DateNames.h"
#include "foundation/DateTime.h"
#include "foundation/IntlSettings.h"
#include "foundation/StringFinder.h"
#include "foundation/TextHelpers.h"
#include "foundation/TimeZone.h"
#include "foundation/XError.h"

namespace {
enum Meridian { kNoMeridian, kAm, kPm };

// Compares without regard to case. Empty text matches nothing, not even another empty text, so an
// empty entry among the names or settings is never taken for a word. The casts keep characters
// above 127 from turning negative.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (StringFinder::LowerAnsi(static_cast<unsigned char>(a[i])) !=
        StringFinder::LowerAnsi(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// 1-12 for a month name, abbreviation or further name, else 0.
int MonthOfWord(const std::string& word) {
  for (int m = 1; m <= 12; ++m) {
    if (SameText(word, DateNames::MonthName(m)) || SameText(word, DateNames::MonthAbbr(m)) ||
        SameText(word, DateNames::MonthAltName(m)))
      return m;
  }
  return 0;
}

Meridian MeridianOfWord(const std::string& word) {
  bool locale = IntlSettings::iTime() != 0;
  if (SameText(word, DateNames::Am()) || (locale && SameText(word, IntlSettings::s1159())))
    return kAm;
  if (SameText(word, DateNames::Pm()) || (locale && SameText(word, IntlSettings::s2359())))
    return kPm;
  return kNoMeridian;
}

// What CollectWords gathers: numbers in the order read, and a month that stays 0 unless one was
// named. Six numbers cover a date and a time.
struct DateWords {
  std::int32_t numbers[6] = {};
  int count = 0;
  int month = 0;
  Meridian meridian = kNoMeridian;
};

bool CollectWords(const std::string& text, DateWords& w) {
  DTPARSScanner scanner(text);
  for (DTPARSScanner::Token t = scanner.Next(); t != DTPARSScanner::kEnd; t = scanner.Next()) {
    if (t == DTPARSScanner::kNumber) {
      // A named month replaces one number, leaving day, year and three time fields. The limit also
      // keeps the index inside numbers.
      if (w.count >= (w.month ? 5 : 6)) return false;
      w.numbers[w.count++] = scanner.Number();
      continue;
    }
    if (int month = MonthOfWord(scanner.Word())) {
      // The same month may be named twice, but two different ones make the text invalid.
      if (w.count >= 6 || (w.month && w.month != month)) return false;
      w.month = month;
      continue;
    }
    Meridian m = MeridianOfWord(scanner.Word());
    // Other words, such as a weekday name, are skipped.
    if (m == kNoMeridian) continue;
    if (w.meridian != kNoMeridian && w.meridian != m) return false;
    w.meridian = m;
  }
  return true;
}

// The hour of a 12-hour clock on the 24-hour clock; false when it is no
// hour of a 12-hour clock.
bool ApplyMeridian(Meridian meridian, int& hour) {
  if (meridian == kNoMeridian) return true;
  if (hour < 1 || hour > 12) return false;
  // 12 AM becomes 0 and 12 PM stays 12, while 3 PM becomes 15.
  if (meridian == kAm && hour == 12) hour = 0;
  if (meridian == kPm && hour != 12) hour += 12;
  return true;
}

// On a match the value is set at once and keeps its precision.
bool IsSpecialText(const std::string& text, DateTime& value) {
  std::string trimmed = TrimString(text);
  if (SameText(trimmed, DateNames::Unknown())) {
    value.SetSpecial(DateTime::kUnknown);
    return true;
  }
  if (SameText(trimmed, DateNames::Infinity())) {
    value.SetSpecial(DateTime::kInfinity);
    return true;
  }
  return false;
}
}  // namespace

bool DateTime::ParseLocale(const std::string& text, DateTimeParts& p) const {
  DateWords w;
  if (!CollectWords(text, w)) return false;
  // A date needs three numbers, or two and a month name; the rest are time fields.
  if (w.count < 2 || (w.count == 2 && !w.month)) return false;
  int order = DateFmtSpec::Parse(IntlSettings::sShortDate()).order;
  const std::int32_t* n = w.numbers;
  int timeStart;
  if (w.month) {
    // Only the order of the numbers counts, not where the month name stands. "17 May 2024" and
    // "May 17 2024" both start with 17, the day, while "2024 May 17" starts with the year. A
    // locale that puts the year first reads "24 May 17" as year 24, day 17.
    bool dayFirst = n[0] <= 99 && order != DateFmtSpec::kYearMonthDay;
    p.day = dayFirst ? n[0] : n[1];
    p.year = dayFirst ? n[1] : n[0];
    p.month = w.month;
    timeStart = 2;
  } else if (n[0] < 100 && n[1] < 100 && n[2] < 100) {
    // Positions of year, month and day for each order.
    static constexpr int kPositions[3][3] = {{2, 0, 1}, {2, 1, 0}, {0, 1, 2}};
    // Each row gives the index of year, month and day: for month-day-year, "5/17/24" takes the
    // year from n[2], the month from n[0] and the day from n[1].
    const int* pos = kPositions[order];
    p.year = n[pos[0]];
    p.month = n[pos[1]];
    p.day = n[pos[2]];
    timeStart = 3;
  } else {
    // The first number of 100 or more is the year wherever it stands, and the other two keep their
    // order. In a day-first locale 17.5.2024 gives day 17, month 5; in a month-first one 2024-5-17
    // gives month 5, day 17.
    int yearAt = n[0] >= 100 ? 0 : n[1] >= 100 ? 1 : 2;
    int first = yearAt == 0 ? 1 : 0;
    int second = yearAt == 2 ? 1 : 2;
    bool dayFirst = order == DateFmtSpec::kDayMonthYear;
    p.year = n[yearAt];
    p.month = dayFirst ? n[second] : n[first];
    p.day = dayFirst ? n[first] : n[second];
    timeStart = 3;
  }
  // Short years take the century of the local clock: 24 read during 2000-2099 becomes 2024.
  if (p.year < 100) p.year += LocalNowParts().year / 100 * 100;
  int* time[3] = {&p.hour, &p.minute, &p.second};
  for (int i = 0; i < 3; ++i) *time[i] = timeStart + i < w.count ? n[timeStart + i] : 0;
  return ApplyMeridian(w.meridian, p.hour);
}

// Special words are tried first, as they hold no numbers and ParseLocale would refuse them.
// ParseLocale fills only p, so the value stays untouched until StoreParsed accepts it.
bool DateTime::Parse(const std::string& text, bool raise) {
  if (IsSpecialText(text, *this)) return true;
  DateTimeParts p;
  bool ok = ParseLocale(text, p);
  return StoreParsed(ok, p, raise);
}

bool DateTime::StoreParsed(bool ok, const DateTimeParts& p, bool raise) {
  if (ok) {
    // Flooring before validation means that fields the precision drops are not checked.
    DateTimeParts floored = Floor(p, Precision());
    if (IsValid(floored)) {
      Store(floored, Precision());
      return true;
    }
  }
  if (raise) ThrowInvalidDateTime(XERR_CODE(kErrCatLib, kModDateTime));
  return false;
}

// The stamp's fields stand in the one order FormatStamp writes them: day,
// month name, year, hour, minute, second and the word "hrs".
bool DateTime::ParseStamp(const std::string& text, bool raise) {
  DTPARSScanner scanner(text);
  DateTimeParts p;
  // The null pointer ends the loop below. Unlike ParseLocale, the year is taken as written, with
  // no century added.
  int* numbers[5] = {&p.year, &p.hour, &p.minute, &p.second, nullptr};
  bool ok = scanner.Next() == DTPARSScanner::kNumber;
  p.day = scanner.Number();
  ok = ok && scanner.Next() == DTPARSScanner::kWord && (p.month = MonthOfWord(scanner.Word())) != 0;
  for (int i = 0; ok && numbers[i]; ++i) {
    ok = scanner.Next() == DTPARSScanner::kNumber;
    *numbers[i] = scanner.Number();
  }
  if (ok) {
    // The closing word may be absent, but if a word follows the seconds it must be "hrs", and
    // nothing may come after it.
    DTPARSScanner::Token t = scanner.Next();
    if (t == DTPARSScanner::kWord) {
      ok = SameText(scanner.Word(), "hrs");
      t = scanner.Next();
    }
    ok = ok && t == DTPARSScanner::kEnd;
  }
  return StoreParsed(ok, p, raise);
}
