/*
 * Reads a date text in one pass from left to right: an optional weekday with its comma, then day,
 * month name, year, time and an optional zone. The steps share the cursor p_, and each one before
 * the zone also passes the blanks behind it, so the next starts on a token or at the end. A step
 * that returns false ends the whole reading, with the cursor and the fields left as they were at
 * that point. Only the form is checked here: a day of 99 passes, so ranges are left to the caller.
 */
#include "msgformat/QuickDateReader.h"

#include "msgformat/DATEScanner.h"
#include "msgformat/DateHeader.h"

namespace {
// Far below the scanner's 128 characters: no run of blanks this reader
// passes over could make the scanner raise.
constexpr int kLongestBlankRun = 32;
// No keyword is longer; a longer word is declined.
constexpr int kLongestWord = 3;
// A digit run longer than any number the grammar takes is declined.
constexpr int kLongestNumber = 4;

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

bool QuickDateReader::Read(HeaderDateFields& fields) {
  DateTimeParts& parts = fields.parts;
  if (!SkipBlanks()) return false;
  // A leading word must be a weekday: "Jun 3 2008" finds a month here and is declined.
  if (AtLetter() && !ReadWeekday()) return false;
  if (!ReadNumber(1, 2, parts.day) || !ReadMonth(parts.month) || !ReadYear(parts.year)) return false;
  return ReadTime(parts) && ReadZone(fields);
}

// The weekday is only passed over; it is not compared with the date. Blanks may stand on either
// side of the comma, but the comma itself is required.
bool QuickDateReader::ReadWeekday() {
  int token = 0;
  std::int32_t value = 0;
  bool daylight = false;
  if (!ReadWord(token, value, daylight) || token != DT_DAY) return false;
  return SkipBlanks() && Take(',') && SkipBlanks();
}

bool QuickDateReader::ReadMonth(int& month) {
  int token = 0;
  std::int32_t value = 0;
  bool daylight = false;
  if (!ReadWord(token, value, daylight) || token != DT_MONTH) return false;
  month = value;
  return SkipBlanks();
}

// One or three digits are declined, so "108" is no year, while "08" gives 1908.
bool QuickDateReader::ReadYear(int& year) {
  int count = 0;
  int value = 0;
  if (!ReadDigits(count, value)) return false;
  // Two digits are of the 1900s, whatever their value.
  if (count == 2) year = 1900 + value;
  else if (count == 4) year = value;
  else return false;
  return SkipBlanks();
}

bool QuickDateReader::ReadTime(DateTimeParts& parts) {
  if (!ReadNumber(1, 2, parts.hour) || !Take(':') || !SkipBlanks()) return false;
  if (!ReadNumber(2, 2, parts.minute)) return false;
  parts.second = 0;
  // Seconds are optional: in "11:05 GMT" the cursor now stands on the "G", and the second stays 0.
  if (p_ == end_ || *p_ != ':') return true;
  ++p_;
  return SkipBlanks() && ReadNumber(2, 2, parts.second);
}

bool QuickDateReader::ReadZone(HeaderDateFields& fields) {
  // The zone token ends the reading: nothing after it matters beyond the
  // character that ends the token itself.
  if (p_ == end_) {
    fields.zoneGiven = false;
    return true;
  }
  fields.zoneGiven = true;
  if (*p_ == '+' || *p_ == '-') {
    const bool negative = *p_ == '-';
    ++p_;
    int count = 0;
    int hhmm = 0;
    // The digit count is tested apart from the value, because "0530" reads as 530 and has lost its
    // leading zero. The sign is applied only after the conversion to seconds.
    if (!SkipBlanks() || !ReadDigits(count, hhmm) || count != 4) return false;
    const std::int32_t seconds = NumericZoneToSeconds(hhmm);
    fields.zone = TimeZone(negative ? -seconds : seconds, false);
    return true;
  }
  // Four digits without a sign count as a positive offset.
  if (AtDigit()) {
    int count = 0;
    int hhmm = 0;
    if (!ReadDigits(count, hhmm) || count != 4) return false;
    fields.zone = TimeZone(NumericZoneToSeconds(hhmm), false);
    return true;
  }
  int token = 0;
  std::int32_t offset = 0;
  bool daylight = false;
  if (!AtLetter() || !ReadWord(token, offset, daylight) || token != DT_ZONE) return false;
  fields.zone = TimeZone(offset, daylight);
  return true;
}

bool QuickDateReader::ReadNumber(int minDigits, int maxDigits, int& value) {
  int count = 0;
  if (!ReadDigits(count, value) || count < minDigits || count > maxDigits) return false;
  return SkipBlanks();
}

bool QuickDateReader::ReadWord(int& token, std::int32_t& value, bool& daylight) {
  const char* start = p_;
  while (p_ != end_ && IsLetter(*p_)) {
    // Tested before the step, so a fourth letter declines the word: "Jun" is looked up, "June" is
    // not.
    if (p_ - start == kLongestWord) return false;
    ++p_;
  }
  if (p_ == start) return false;
  DATESTYPE word;
  token = DATEScanner::LookUpWord(std::string_view(start, static_cast<std::size_t>(p_ - start)), word);
  value = word.value;
  daylight = word.daylight != 0;
  return true;
}

bool QuickDateReader::ReadDigits(int& count, int& value) {
  count = 0;
  value = 0;
  while (p_ != end_ && IsDigit(*p_)) {
    // Stopping at the fifth digit keeps the value at 9999 or less, so it cannot overflow.
    if (count == kLongestNumber) return false;
    value = value * 10 + (*p_ - '0');
    ++count;
    ++p_;
  }
  return count > 0;
}

bool QuickDateReader::SkipBlanks() {
  const char* start = p_;
  while (p_ != end_ && (*p_ == ' ' || *p_ == '\t')) {
    // 32 blanks pass, the 33rd declines the text.
    if (p_ - start == kLongestBlankRun) return false;
    ++p_;
  }
  return true;
}

// On a mismatch the cursor does not move.
bool QuickDateReader::Take(char c) {
  if (p_ == end_ || *p_ != c) return false;
  ++p_;
  return true;
}

bool QuickDateReader::AtLetter() const { return p_ != end_ && IsLetter(*p_); }
bool QuickDateReader::AtDigit() const { return p_ != end_ && IsDigit(*p_); }
