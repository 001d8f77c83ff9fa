#include "msgformat/DateHeader.h"

#include <limits>
#include <sstream>

#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "msgformat/DATEScanner.h"
#include "msgformat/QuickDateReader.h"

namespace {

// Walks the tokens of one date text.
class DateTokens {
 public:
  explicit DateTokens(const std::string& text) : in_(text), scanner_(in_) {}

  int Next() {
    token_ = scanner_.Lex();
    value_ = *scanner_.TokenValue();
    return token_;
  }
  bool NextIs(int a, int b = -1) {
    Next();
    return token_ == a || token_ == b;
  }
  int Token() const { return token_; }
  std::int32_t Value() const { return value_.value; }
  bool Daylight() const { return value_.daylight != 0; }

 private:
  std::istringstream in_;
  DATEScanner scanner_;
  int token_ = 0;
  DATESTYPE value_;
};

// The zone from the token after the time; a sign must be followed by four
// digits.  False when the text fails there.
bool ReadZone(DateTokens& tokens, HeaderDateFields& fields) {
  fields.zoneGiven = true;
  switch (tokens.Token()) {
    case DT_ZONE:
      fields.zone = TimeZone(tokens.Value(), tokens.Daylight());
      return true;
    case DT_MINUS:
    case DT_PLUS: {
      const bool negative = tokens.Token() == DT_MINUS;
      if (!tokens.NextIs(DT_NUM4)) return false;
      const std::int32_t seconds = NumericZoneToSeconds(tokens.Value());
      fields.zone = TimeZone(negative ? -seconds : seconds, false);
      return true;
    }
    case DT_NUM4:
      fields.zone = TimeZone(NumericZoneToSeconds(tokens.Value()), false);
      return true;
    default:
      // Anything else, the end and a zone in a comment included, is no zone.
      fields.zoneGiven = false;
      return true;
  }
}

// The fields as the grammar reads them from the scanner's tokens; false when
// it fails.  Raises when a token is too long for the scanner.
bool ReadDate(const std::string& text, HeaderDateFields& fields) {
  DateTimeParts& parts = fields.parts;
  DateTokens tokens(text);
  tokens.Next();
  if (tokens.Token() == DT_DAY) {
    if (!tokens.NextIs(DT_COMMA)) return false;
    tokens.Next();
  }
  if (tokens.Token() != DT_NUM1 && tokens.Token() != DT_NUM2) return false;
  parts.day = tokens.Value();
  if (!tokens.NextIs(DT_MONTH)) return false;
  parts.month = tokens.Value();
  tokens.Next();
  if (tokens.Token() == DT_NUM2) parts.year = 1900 + tokens.Value();
  else if (tokens.Token() == DT_NUM4) parts.year = tokens.Value();
  else return false;
  if (!tokens.NextIs(DT_NUM1, DT_NUM2)) return false;
  parts.hour = tokens.Value();
  if (!tokens.NextIs(DT_COLON) || !tokens.NextIs(DT_NUM2)) return false;
  parts.minute = tokens.Value();
  parts.second = 0;
  if (tokens.NextIs(DT_COLON)) {
    if (!tokens.NextIs(DT_NUM2)) return false;
    parts.second = tokens.Value();
    tokens.Next();
  }
  return ReadZone(tokens, fields);
}

TimeZone NoZoneGiven() {
  if (ParamTable::GetInt(kParamTimeZoneAssumeLocal) != 0) return TimeZone::Now();
  return TimeZone(0, false);
}

// Seconds since 1970 GMT of a valid local date in its zone, in 64 bits.
std::int64_t EpochSeconds(const DateTimeParts& p, const TimeZone& zone) {
  static const std::int32_t kEpochDay = Date::DayNumber(1970, 1, 1);
  const std::int64_t days = Date::DayNumber(p.year, p.month, p.day) - kEpochDay;
  return days * 86400 + p.hour * 3600 + p.minute * 60 + p.second - zone.EffectiveOffset();
}

// The date of fields that either reading produced: false, with `date`
// untouched, when they name no instant that the program can hold.
bool MakeDate(const HeaderDateFields& fields, AbsDate& date) {
  try {
    const DateTimeParts& parts = fields.parts;
    if (!DateTime::IsValid(parts)) return false;
    if (parts.year == DateTime::kUnknownYear || parts.year == DateTime::kInfinityYear) return false;
    const TimeZone zone = fields.zoneGiven ? fields.zone : NoZoneGiven();
    const std::int64_t seconds = EpochSeconds(parts, zone);
    if (seconds < std::numeric_limits<std::int32_t>::min() ||
        seconds > std::numeric_limits<std::int32_t>::max())
      return false;
    date = AbsDate(parts, zone, DateTime::kSecond);
    return true;
  } catch (const XError&) {
    return false;
  }
}

}  // namespace

std::int32_t NumericZoneToSeconds(std::int32_t hhmm) { return (hhmm / 100) * 3600 + (hhmm % 100) * 60; }

bool ParseHeaderDate(const std::string& text, AbsDate& date) {
  // Intake reads a date for every article: the common forms skip the
  // scanner, whose stream and buffers cost more than the reading itself.
  HeaderDateFields fields;
  if (QuickDateReader(text).Read(fields)) return MakeDate(fields, date);
  return date_header_internal::ParseHeaderDateFull(text, date);
}

namespace date_header_internal {

bool ParseHeaderDateFull(const std::string& text, AbsDate& date) {
  HeaderDateFields fields;
  // A token too long for the scanner's buffer is outside text without a
  // date, never an error.
  try {
    if (!ReadDate(text, fields)) return false;
  } catch (const XError&) {
    return false;
  }
  return MakeDate(fields, date);
}

std::optional<bool> ParseHeaderDateQuick(std::string_view text, AbsDate& date) {
  HeaderDateFields fields;
  if (!QuickDateReader(text).Read(fields)) return std::nullopt;
  return MakeDate(fields, date);
}

}  // namespace date_header_internal

AbsDate MakeDateFromHeader(const std::string& text) {
  AbsDate date;
  if (ParseHeaderDate(text, date)) return date;
  return AbsDate::NowGmt();
}

std::int32_t HeaderDateSeconds(std::string_view text) {
  // The common forms go straight to seconds: the date itself is not wanted,
  // only the instant, and building it costs as much as reading the text.
  HeaderDateFields fields;
  if (QuickDateReader(text).Read(fields)) {
    // As MakeDate decides, and "now" wherever it would refuse the fields.
    try {
      const DateTimeParts& parts = fields.parts;
      if (DateTime::IsValid(parts) && parts.year != DateTime::kUnknownYear &&
          parts.year != DateTime::kInfinityYear) {
        const std::int64_t seconds = EpochSeconds(parts, fields.zoneGiven ? fields.zone : NoZoneGiven());
        if (seconds >= std::numeric_limits<std::int32_t>::min() &&
            seconds <= std::numeric_limits<std::int32_t>::max()) {
          return static_cast<std::int32_t>(seconds);
        }
      }
    } catch (const XError&) {
    }
    return AbsDate::NowGmt().Seconds();
  }
  return MakeDateFromHeaderText(text).Seconds();
}

AbsDate MakeDateFromHeaderText(std::string_view text) {
  AbsDate date;
  HeaderDateFields fields;
  const bool parsed = QuickDateReader(text).Read(fields)
                          ? MakeDate(fields, date)
                          : date_header_internal::ParseHeaderDateFull(std::string(text), date);
  return parsed ? date : AbsDate::NowGmt();
}
