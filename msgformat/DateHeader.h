#pragma once
// Reading of RFC 822 date texts, as Date headers and overview lines carry
// them, into zoned dates.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/AbsDate.h"

// (hhmm / 100) hours and (hhmm % 100) minutes in seconds: 0530 gives 19800.
std::int32_t NumericZoneToSeconds(std::int32_t hhmm);

// Reads "[Day,] d Mon yy[yy] hh:mm[:ss] [zone]" into `date` (second
// precision, in the zone the text names).  A text without a zone is local
// time when TimeZone/AssumeLocal is on, else GMT.  False, with `date`
// untouched, when the text does not follow that form or names no instant
// that the program can hold: an invalid calendar date or time, or an instant
// outside the 32-bit seconds since 1970 (before 1901-12-13 20:45:52 GMT,
// after 2038-01-19 03:14:07 GMT).  Never raises.
bool ParseHeaderDate(const std::string& text, AbsDate& date);

// The date of a header text, or the current time (GMT) when the text gives
// none.  Never raises, and the result's Seconds() always fits.
AbsDate MakeDateFromHeader(const std::string& text);
// The same for a text in place (a field of a received line): the common
// forms are read from the characters, and only a text they do not cover is
// copied for the full reading.
AbsDate MakeDateFromHeaderText(std::string_view text);
// MakeDateFromHeaderText(text).Seconds(), without building the date when
// the text is one of the common forms.
std::int32_t HeaderDateSeconds(std::string_view text);

// The two readings behind ParseHeaderDate, for tests and benchmarks that
// hold them against each other.
namespace date_header_internal {
// The table-driven reading of the whole grammar.
bool ParseHeaderDateFull(const std::string& text, AbsDate& date);
// The quick reading of the common forms: what ParseHeaderDate returns, or
// nothing when it leaves the text to the full reading.
std::optional<bool> ParseHeaderDateQuick(std::string_view text, AbsDate& date);
}  // namespace date_header_internal
