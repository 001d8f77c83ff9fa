#pragma once
// The day and month names of the date texts, read from the string table on
// first use and kept for the run.
#include <string>

namespace DateNames {
// month 1-12, weekday 0 (Sunday) - 6.
const std::string& MonthAbbr(int month);
const std::string& MonthName(int month);
// Further month names that date input accepts.
const std::string& MonthAltName(int month);
const std::string& WeekdayAbbr(int weekday);
const std::string& WeekdayName(int weekday);
// The built-in meridian words "AM" and "PM".
const std::string& Am();
const std::string& Pm();
// "UNKNOWN" and "INFINITY".
const std::string& Unknown();
const std::string& Infinity();
// "Wk %d" and "Week %d".
const std::string& ShortWeekFormat();
const std::string& LongWeekFormat();
}  // namespace DateNames
