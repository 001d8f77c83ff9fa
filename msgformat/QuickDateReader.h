#pragma once
// QuickDateReader: reads the date texts that news servers write almost
// always ("Tue, 3 Jun 2008 11:05:30 +0000", "3 Jun 2008 11:05 GMT") straight
// from the characters, without the scanner's stream and buffers.  It reads
// a text only when it is certain that the table-driven reading would see the
// same tokens; anything else (comments before the zone, line breaks, runs
// the scanner might find too long, a text outside the grammar) it declines
// and leaves to that reading.
#include <cstdint>
#include <string_view>

#include "foundation/DateTime.h"
#include "foundation/TimeZone.h"

// What a date text names, before the calendar and the settings have their
// say.
struct HeaderDateFields {
  DateTimeParts parts;
  TimeZone zone{0, false};
  bool zoneGiven = false;  // else the zone comes from TimeZone/AssumeLocal
};

class QuickDateReader {
 public:
  explicit QuickDateReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

  // False when it declines the text; `fields` may then be half filled.
  bool Read(HeaderDateFields& fields);

 private:
  bool ReadWeekday();
  bool ReadNumber(int minDigits, int maxDigits, int& value);
  bool ReadYear(int& year);
  bool ReadMonth(int& month);
  bool ReadTime(DateTimeParts& parts);
  bool ReadZone(HeaderDateFields& fields);
  bool ReadWord(int& token, std::int32_t& value, bool& daylight);
  bool ReadDigits(int& count, int& value);
  // Skips blanks and tabs; false on a run long enough to come near the
  // scanner's token buffer.
  bool SkipBlanks();
  bool Take(char c);
  bool AtLetter() const;
  bool AtDigit() const;

  const char* p_;
  const char* end_;
};
