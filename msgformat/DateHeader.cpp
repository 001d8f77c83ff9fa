#include "msgformat/DateHeader.h"

#include <limits>
#include <sstream>

#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "msgformat/DATEScanner.h"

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

TimeZone NoZoneGiven() {
  if (ParamTable::GetInt(kParamTimeZoneAssumeLocal) != 0) return TimeZone::Now();
  return TimeZone(0, false);
}

// The zone from the token after the time; a sign must be followed by four
// digits.  False when the text fails there.
bool ReadZone(DateTokens& tokens, TimeZone& zone) {
  switch (tokens.Token()) {
    case DT_ZONE:
      zone = TimeZone(tokens.Value(), tokens.Daylight());
      return true;
    case DT_MINUS:
    case DT_PLUS: {
      const bool negative = tokens.Token() == DT_MINUS;
      if (!tokens.NextIs(DT_NUM4)) return false;
      const std::int32_t seconds = NumericZoneToSeconds(tokens.Value());
      zone = TimeZone(negative ? -seconds : seconds, false);
      return true;
    }
    case DT_NUM4:
      zone = TimeZone(NumericZoneToSeconds(tokens.Value()), false);
      return true;
    default:
      // Anything else, the end and a zone in a comment included, is no zone.
      zone = NoZoneGiven();
      return true;
  }
}

// The parts and zone as the grammar reads them; false when it fails.
bool ReadDate(const std::string& text, DateTimeParts& parts, TimeZone& zone) {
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
  return ReadZone(tokens, zone);
}

// Seconds since 1970 GMT of a valid local date in its zone, in 64 bits.
std::int64_t EpochSeconds(const DateTimeParts& p, const TimeZone& zone) {
  const std::int64_t days = Date::DayNumber(p.year, p.month, p.day) - Date::DayNumber(1970, 1, 1);
  return days * 86400 + p.hour * 3600 + p.minute * 60 + p.second - zone.EffectiveOffset();
}

}  // namespace

std::int32_t NumericZoneToSeconds(std::int32_t hhmm) { return (hhmm / 100) * 3600 + (hhmm % 100) * 60; }

bool ParseHeaderDate(const std::string& text, AbsDate& date) {
  // Outside text: a token too long for the scanner's buffer or a date the
  // calendar refuses is a text without a date, never an error.
  try {
    DateTimeParts parts;
    TimeZone zone(0, false);
    if (!ReadDate(text, parts, zone)) return false;
    if (!DateTime::IsValid(parts)) return false;
    if (parts.year == DateTime::kUnknownYear || parts.year == DateTime::kInfinityYear) return false;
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

AbsDate MakeDateFromHeader(const std::string& text) {
  AbsDate date;
  if (ParseHeaderDate(text, date)) return date;
  return AbsDate::NowGmt();
}
