#include "foundation/DateFmtSpec.h"

#include "foundation/DTFMTScanner.h"
#include "foundation/DateTime.h"

namespace {
constexpr std::size_t kSeparatorLength = 10;
constexpr std::size_t kShortTextLength = 9;

void SetIfEmpty(std::string& field, const std::string& text, std::size_t max) {
  if (field.empty()) field = text.substr(0, max);
}

int Style(DtFmtToken t) {
  switch (t) {
    case DtFmtToken::kDay: case DtFmtToken::kMonth: case DtFmtToken::kYear2: return 1;
    case DtFmtToken::kDay2: case DtFmtToken::kMonth2: case DtFmtToken::kYear4: return 2;
    case DtFmtToken::kWeekShort: case DtFmtToken::kMonthAbbr: return 3;
    case DtFmtToken::kWeekLong: case DtFmtToken::kMonthName: return 4;
    default: return 0;
  }
}

bool IsDayPosition(DtFmtToken t) {
  return t == DtFmtToken::kDay || t == DtFmtToken::kDay2 || t == DtFmtToken::kWeekShort ||
         t == DtFmtToken::kWeekLong;
}

bool IsYear(DtFmtToken t) { return t == DtFmtToken::kYear2 || t == DtFmtToken::kYear4; }
}  // namespace

DateFmtSpec DateFmtSpec::Parse(const std::string& format) {
  DateFmtSpec fmtSpec;
  if (format.empty()) {
    std::string text = DateTime::DefaultFormat(DateTime::kSecond);
    fmtSpec.ReadDateFields(text);
    fmtSpec.ReadTimeFields(text);
    fmtSpec.isDefault = fmtSpec.time.isDefault = true;
  } else {
    fmtSpec.ReadDateFields(format);
    fmtSpec.ReadTimeFields(format);
  }
  fmtSpec.ApplyDefaults();
  return fmtSpec;
}

void DateFmtSpec::ReadDateFields(const std::string& format) {
  DTFMTScanner scanner(format, DTFMTScanner::kDateTime);
  std::string literal;  // the literal text since the last token
  bool anyDate = false;
  bool afterDate = false;
  bool skipNextSeparator = false;
  bool range = false;
  for (const DtFmtItem* item = &scanner.Next(); item->token != DtFmtToken::kEnd;
       item = &scanner.Next()) {
    DtFmtToken t = item->token;
    if (t == DtFmtToken::kLiteral) {
      literal = item->text;
      continue;
    }
    if (IsDateToken(t)) {
      int& style = IsDayPosition(t) ? dayStyle : IsYear(t) ? yearStyle : monthStyle;
      if (style == 0) style = Style(t);
      if (!anyDate) {
        order = IsDayPosition(t) ? kDayMonthYear : IsYear(t) ? kYearMonthDay : kMonthDayYear;
        anyDate = true;
      } else if (!skipNextSeparator) {
        if (separator1.empty()) SetIfEmpty(separator1, literal, kSeparatorLength);
        else SetIfEmpty(separator2, literal, kSeparatorLength);
      }
      skipNextSeparator = false;
      SetIfEmpty(weekdaySeparator, literal, kSeparatorLength);
    } else if (t == DtFmtToken::kWeekdayAbbr || t == DtFmtToken::kWeekdayName) {
      if (weekdayStyle == 0) weekdayStyle = t == DtFmtToken::kWeekdayAbbr ? 3 : 4;
    } else if (IsTimeToken(t)) {
      timeShown = true;
      if (afterDate) SetIfEmpty(dateTimeSeparator, literal, kShortTextLength);
    } else if (t == DtFmtToken::kEndPrefix) {
      range = true;
      skipNextSeparator = true;
      SetIfEmpty(rangeSeparator, literal, kShortTextLength);
    }
    afterDate = IsDateToken(t);
    literal.clear();
  }
  kind = range ? kRange : IsWeekBased() ? kWeekBased : kPlain;
}

// The time is read again with only the time tokens known, so that the
// separator after the hour is found even when date letters follow it.
void DateFmtSpec::ReadTimeFields(const std::string& format) {
  DTFMTScanner scanner(format, DTFMTScanner::kTimeOnly);
  bool sawHour = false;
  bool sawAmPm = false;
  bool separatorSet = false;
  bool afterHourOrMinutes = false;
  for (const DtFmtItem* item = &scanner.Next(); item->token != DtFmtToken::kEnd;
       item = &scanner.Next()) {
    DtFmtToken t = item->token;
    switch (t) {
      case DtFmtToken::kHour12: case DtFmtToken::kHour12_2:
      case DtFmtToken::kHour24: case DtFmtToken::kHour24_2:
        if (!sawHour) {
          time.is24Hour = t == DtFmtToken::kHour24 || t == DtFmtToken::kHour24_2;
          time.leadingZero = t == DtFmtToken::kHour12_2 || t == DtFmtToken::kHour24_2;
          sawHour = true;
        }
        break;
      case DtFmtToken::kMinutes: time.minutes = true; break;
      case DtFmtToken::kSeconds: time.seconds = true; break;
      case DtFmtToken::kAmPm:
        if (!sawAmPm) {
          time.am = item->text.substr(0, kShortTextLength);
          time.pm = item->pmText.substr(0, kShortTextLength);
          sawAmPm = true;
        }
        break;
      case DtFmtToken::kLiteral:
        if (afterHourOrMinutes && !separatorSet && !item->text.empty()) {
          time.separator = item->text[0];
          separatorSet = true;
        }
        break;
      default: break;
    }
    afterHourOrMinutes = t == DtFmtToken::kHour12 || t == DtFmtToken::kHour12_2 ||
                         t == DtFmtToken::kHour24 || t == DtFmtToken::kHour24_2 ||
                         t == DtFmtToken::kMinutes;
  }
}

void DateFmtSpec::ApplyDefaults() {
  int fields = (dayStyle != 0) + (monthStyle != 0) + (yearStyle != 0);
  SetIfEmpty(weekdaySeparator, " ", kSeparatorLength);
  if (fields >= 2) SetIfEmpty(separator1, " ", kSeparatorLength);
  if (timeShown) SetIfEmpty(dateTimeSeparator, " ", kShortTextLength);
  SetIfEmpty(rangeSeparator, " ", kShortTextLength);
  if (fields == 3) SetIfEmpty(separator2, separator1, kSeparatorLength);
  if (weekdayStyle == 0) weekdaySeparator.clear();
}
