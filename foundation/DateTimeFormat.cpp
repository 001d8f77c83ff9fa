// DateTime's text output: the format language and the analysed formats.
#include <charconv>
#include <cstdio>
#include <string_view>

#include "foundation/DTFMTScanner.h"
#include "foundation/DateFmtSpec.h"
#include "foundation/DateNames.h"
#include "foundation/DateTime.h"
#include "foundation/IntlSettings.h"
#include "foundation/XError.h"

namespace {
// Longest AM or PM text taken from the Windows settings, in characters before escaping.
constexpr std::size_t kIntlTextLength = 9;
// Longest text FormatWithSpec may produce; going over it is an internal error, not a cut.
constexpr std::size_t kSpecTextLimit = 100;

// A text built in a fixed buffer, so that the list columns, which render one
// per row, do not allocate while they build it; longer texts spill over.
class TextOut {
 public:
  // Spills before writing, so the index stays inside the buffer: the 129th character first moves
  // the 128 held ones to spilled_.
  void Add(char c) {
    if (used_ == sizeof buffer_) Spill();
    buffer_[used_++] = c;
  }
  void Add(const std::string& s) {
    for (char c : s) Add(c);
  }
  // Pads only 0 to 9, so 7 becomes "07". Twelve characters hold any 32-bit int, the longest being
  // -2147483648 with 11.
  void Number(int value, bool twoDigits) {
    if (twoDigits && value >= 0 && value < 10) Add('0');
    char digits[12];
    auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (char* p = digits; p != end; ++p) Add(*p);
  }
  // The format must take exactly one int, as "Wk %d" does. snprintf returns the length it wanted
  // to write, which can exceed the buffer, so the loop also stops at 63 characters; a negative
  // result adds nothing.
  void Week(const std::string& format, int week) {
    char text[64];
    int n = std::snprintf(text, sizeof text, format.c_str(), week);
    for (int i = 0; i < n && i < static_cast<int>(sizeof text) - 1; ++i) Add(text[i]);
  }
  std::size_t Length() const { return spilled_.size() + used_; }
  // The spilled part is older than the buffer and so comes first.
  std::string Text() const { return spilled_ + std::string(buffer_, used_); }

 private:
  void Spill() {
    spilled_.append(buffer_, used_);
    used_ = 0;
  }

  // Left uninitialised; only the first used_ characters have meaning.
  char buffer_[128];
  std::size_t used_ = 0;
  std::string spilled_;
};

// Hours 0 and 12 both show as 12, and 13 shows as 1.
int Hour12(int hour) { return hour % 12 == 0 ? 12 : hour % 12; }

// Text put into a format as it stands, whatever characters it holds.
std::string Escaped(const std::string& text, const char* specials) {
  std::string out;
  for (char c : text) {
    // Letters are escaped because the format language reads them as field codes; `specials` adds
    // the marks that matter where the text is placed. "a.m." becomes "\a.\m.".
    bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || std::string_view(specials).find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// amPmOn carries state from one item to the next: an hour item sets it according to its clock, and
// a later AM/PM item prints only if it is on. The caller must therefore pass the same variable for
// the whole format.
void Render(TextOut& out, const DtFmtItem& item, const DateTimeParts& p, bool& amPmOn) {
  switch (item.token) {
    case DtFmtToken::kLiteral: out.Add(item.text); break;
    case DtFmtToken::kDay: out.Number(p.day, false); break;
    case DtFmtToken::kDay2: out.Number(p.day, true); break;
    case DtFmtToken::kWeekdayAbbr:
      out.Add(DateNames::WeekdayAbbr(Date(p.year, p.month, p.day).DayOfWeek()));
      break;
    case DtFmtToken::kWeekdayName:
      out.Add(DateNames::WeekdayName(Date(p.year, p.month, p.day).DayOfWeek()));
      break;
    case DtFmtToken::kWeekShort: out.Week(DateNames::ShortWeekFormat(), DateTime::WeekOfMonth(p)); break;
    case DtFmtToken::kWeekLong: out.Week(DateNames::LongWeekFormat(), DateTime::WeekOfMonth(p)); break;
    case DtFmtToken::kMonth: out.Number(p.month, false); break;
    case DtFmtToken::kMonth2: out.Number(p.month, true); break;
    case DtFmtToken::kMonthAbbr: out.Add(DateNames::MonthAbbr(p.month)); break;
    case DtFmtToken::kMonthName: out.Add(DateNames::MonthName(p.month)); break;
    case DtFmtToken::kYear2: out.Number(p.year % 100, false); break;
    case DtFmtToken::kYear4: out.Number(p.year, false); break;
    case DtFmtToken::kHour12: amPmOn = true; out.Number(Hour12(p.hour), false); break;
    case DtFmtToken::kHour12_2: amPmOn = true; out.Number(Hour12(p.hour), true); break;
    case DtFmtToken::kHour24: amPmOn = false; out.Number(p.hour, false); break;
    case DtFmtToken::kHour24_2: amPmOn = false; out.Number(p.hour, true); break;
    case DtFmtToken::kMinutes: out.Number(p.minute, true); break;
    case DtFmtToken::kSeconds: out.Number(p.second, true); break;
    case DtFmtToken::kAmPm:
      if (amPmOn) out.Add(p.hour < 12 ? item.text : item.pmText);
      break;
    default: XERR_INTERNAL(kErrCatLib, kModFmtTokenRenderer);
  }
}

// Styles 3 and 4 put the week of the month where the day would stand; a style not listed prints
// nothing.
void RenderDay(TextOut& out, const DateFmtSpec& fmtSpec, const DateTimeParts& p) {
  switch (fmtSpec.dayStyle) {
    case 1: out.Number(p.day, false); break;
    case 2: out.Number(p.day, true); break;
    case 3: out.Week(DateNames::ShortWeekFormat(), DateTime::WeekOfMonth(p)); break;
    case 4: out.Week(DateNames::LongWeekFormat(), DateTime::WeekOfMonth(p)); break;
    default: break;
  }
}

void RenderMonth(TextOut& out, const DateFmtSpec& fmtSpec, const DateTimeParts& p) {
  switch (fmtSpec.monthStyle) {
    case 1: out.Number(p.month, false); break;
    case 2: out.Number(p.month, true); break;
    case 3: out.Add(DateNames::MonthAbbr(p.month)); break;
    case 4: out.Add(DateNames::MonthName(p.month)); break;
    default: break;
  }
}

void RenderYear(TextOut& out, const DateFmtSpec& fmtSpec, const DateTimeParts& p) {
  if (fmtSpec.yearStyle == 1) out.Number(p.year % 100, false);
  if (fmtSpec.yearStyle == 2) out.Number(p.year, false);
}

// Writes day, month and year in the order of the spec, with an order outside 0-2 treated as month,
// day, year. Both separators are written even when a field beside them prints nothing, so a spec
// without that field needs them empty.
void RenderDateFields(TextOut& out, const DateFmtSpec& fmtSpec, const DateTimeParts& p) {
  using Field = void (*)(TextOut&, const DateFmtSpec&, const DateTimeParts&);
  static constexpr Field kOrders[3][3] = {{RenderMonth, RenderDay, RenderYear},
                                         {RenderDay, RenderMonth, RenderYear},
                                         {RenderYear, RenderMonth, RenderDay}};
  const Field* fields = kOrders[fmtSpec.order >= 0 && fmtSpec.order <= 2 ? fmtSpec.order : 0];
  fields[0](out, fmtSpec, p);
  out.Add(fmtSpec.separator1);
  fields[1](out, fmtSpec, p);
  out.Add(fmtSpec.separator2);
  fields[2](out, fmtSpec, p);
}

void RenderTime(TextOut& out, const DateFmtSpec& fmtSpec, const DateTimeParts& p, int precision) {
  const DateFmtSpec::TimeSpec& t = fmtSpec.time;
  out.Add(fmtSpec.dateTimeSeparator);
  out.Number(t.is24Hour ? p.hour : Hour12(p.hour), t.leadingZero);
  // A default spec follows the value's precision, while an explicit one shows what it asks for.
  // Half hour and quarter hour rank above hour, so they show minutes by default, but seconds
  // appear only at second precision.
  if (t.minutes && (!t.isDefault || DateTime::Level(precision) > DateTime::Level(DateTime::kHour))) {
    out.Add(t.separator);
    out.Number(p.minute, true);
  }
  if (t.seconds && (!t.isDefault || precision == DateTime::kSecond)) {
    out.Add(t.separator);
    out.Number(p.second, true);
  }
  out.Add(' ');
  if (!t.is24Hour) out.Add(p.hour < 12 ? t.am : t.pm);
}
}  // namespace

// Builds a format text, not a time, so everything taken from the settings is escaped. A 24-hour
// clock with leading zeros, ":" and the words AM and PM gives "HH:mm:ss [\A\M,\P\M]". The pair is
// added for a 24-hour clock too; Render leaves it out there, as the hour item has turned amPmOn
// off.
std::string DateTime::WindowsTimeFormat(bool minutes, bool seconds) {
  bool is24 = IntlSettings::iTime() != 0;
  bool zero = IntlSettings::iTLZero() != 0;
  std::string format = is24 ? (zero ? "HH" : "H") : (zero ? "hh" : "h");
  std::string separator = Escaped(std::string(1, IntlSettings::sTime()), "[]>\\,");
  // Without this, an unset separator would put a NUL character into the format, since the string
  // above always has length one.
  if (IntlSettings::sTime() == '\0') separator.clear();
  if (minutes) format += separator + "mm";
  if (seconds) format += separator + "ss";
  format += " [";
  // Cut before escaping, so that a backslash is never parted from the character it protects.
  format += Escaped(IntlSettings::s1159().substr(0, kIntlTextLength), "],\\");
  format += ',';
  format += Escaped(IntlSettings::s2359().substr(0, kIntlTextLength), "],\\");
  format += ']';
  return format;
}

// Day and coarser give the date alone, hour adds the hour, half hour to minute add minutes, and
// second adds seconds.
std::string DateTime::DefaultFormat(int precision) {
  std::string format = IntlSettings::sShortDate();
  int level = Level(precision);
  if (level > Level(kDay)) {
    format += ' ';
    format += WindowsTimeFormat(level > Level(kHour), precision == kSecond);
  }
  return format;
}

std::string DateTime::Format(const std::string& format) const {
  if (IsUnknown()) return DateNames::Unknown();
  if (IsInfinity()) return DateNames::Infinity();
  std::string text = format.empty() ? DefaultFormat(Precision()) : format;
  DateTimeParts start = Parts();
  // A week counts toward the month holding its Wednesday. The week of Sunday 2024-04-28 is shown
  // from 2024-05-01, as week 1 of May, not as a week of April.
  if (DateFmtSpec::Parse(text).IsWeekBased()) start = ToWednesday(start);
  // Taken from the moved start; at week precision Ceiling floors to Sunday first, so it still ends
  // on that week's Saturday.
  DateTimeParts end = Ceiling(start, Precision());

  TextOut out;
  bool fromEnd = false;
  // Starts on, so an AM/PM item ahead of any hour item is printed.
  bool amPmOn = true;
  DTFMTScanner scanner(text, DTFMTScanner::kDateTime);
  for (const DtFmtItem* item = &scanner.Next(); item->token != DtFmtToken::kEnd;
       item = &scanner.Next()) {
    if (item->token == DtFmtToken::kEndPrefix) {
      fromEnd = true;
      continue;
    }
    // The end prefix covers just the one item after it, then output returns to the start of the
    // interval.
    Render(out, *item, fromEnd ? end : start, amPmOn);
    fromEnd = false;
  }
  return out.Text();
}

std::string DateTime::FormatStamp() const { return Format(kStampFormat); }

std::string DateTime::FormatWithSpec(const DateFmtSpec& fmtSpec) const {
  if (IsUnknown()) return DateNames::Unknown();
  if (IsInfinity()) return DateNames::Infinity();
  DateTimeParts start = Parts();
  if (fmtSpec.IsWeekBased()) start = ToWednesday(start);

  TextOut out;
  if (fmtSpec.weekdayStyle != 0) {
    int weekday = Date(start.year, start.month, start.day).DayOfWeek();
    // Style 3 is the abbreviation; every other non-zero style gives the full name.
    out.Add(fmtSpec.weekdayStyle == 3 ? DateNames::WeekdayAbbr(weekday)
                                   : DateNames::WeekdayName(weekday));
    out.Add(fmtSpec.weekdaySeparator);
  }
  RenderDateFields(out, fmtSpec, start);
  // A range repeats the date fields for the end of the precision interval; the time further down
  // is that of the start.
  if (fmtSpec.kind == DateFmtSpec::kRange) {
    out.Add(fmtSpec.rangeSeparator);
    RenderDateFields(out, fmtSpec, Ceiling(start, Precision()));
  }
  bool dateOnly = fmtSpec.isDefault && Level(Precision()) <= Level(kDay);
  if (fmtSpec.timeShown && !dateOnly) RenderTime(out, fmtSpec, start, Precision());
  if (out.Length() > kSpecTextLimit) XERR_INTERNAL(kErrCatLib, kModDateFmtSpec);
  return out.Text();
}
