/*
 * Keeps a date and time in six packed bytes and does its rounding, arithmetic and comparison.
 * Fields given by a caller go through Assign, which floors them to the precision, validates them
 * and packs them with Store. Arithmetic instead goes through a day number in MoveTo, then Floor
 * and Store. Store checks nothing, so flooring and range checks must come before it. Setters read
 * the precision back from the last byte, so constructors set that byte before anything else.
 */
#include "foundation/DateTime.h"

#include "foundation/TextHelpers.h"
#include "foundation/TimeZone.h"
#include "foundation/XError.h"

namespace {
constexpr int kInvalidDateTimeId = 4198;

// Month, day and time keep their defaults, so a special value has one byte pattern per precision,
// which operator== relies on.
DateTimeParts SpecialParts(int year) {
  DateTimeParts p;
  p.year = year;
  return p;
}

bool IsSpecialYear(int year) {
  return year == DateTime::kUnknownYear || year == DateTime::kInfinityYear;
}

void SetTimeOfDay(DateTimeParts& p, std::int32_t secondsOfDay) {
  p.hour = secondsOfDay / 3600;
  p.minute = secondsOfDay / 60 % 60;
  p.second = secondsOfDay % 60;
}

void SetDayNumber(DateTimeParts& p, std::int32_t dayNumber) {
  Date d(dayNumber);
  p.year = d.Year();
  p.month = d.Month();
  p.day = d.Day();
}

std::int32_t SecondsOfDay(const DateTimeParts& p) { return p.hour * 3600 + p.minute * 60 + p.second; }
}  // namespace

void ThrowInvalidDateTime(std::uint32_t code) { throw XError(code, kInvalidDateTimeId); }

// The other constructors delegate here first, so the precision is checked and stored before Parse
// reads it through Precision().
DateTime::DateTime(int precision) {
  CheckPrecision(precision);
  Store(SpecialParts(kUnknownYear), precision);
}

DateTime::DateTime(const DateTimeParts& parts, int precision) : DateTime(precision) {
  Assign(parts, precision);
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int precision)
    : DateTime(DateTimeParts{year, month, day, hour, minute, second}, precision) {}

DateTime::DateTime(const DateTime& other, int precision) : DateTime(precision) {
  Store(Floor(other.Parts(), precision), precision);
}

DateTime::DateTime(const std::string& text, int precision) : DateTime(precision) {
  Parse(text, true);
}

void DateTime::CheckPrecision(int precision) {
  if (precision < kYear || precision > kQuarterHour) XERR_INTERNAL(kErrCatLib, kModDateTime);
}

// Precision codes are not in order of fineness: half hour is code 7 but level 5, minute is code 5
// but level 7. Compare levels, not codes, to find the coarser one.
int DateTime::Level(int precision) {
  static constexpr int kLevels[9] = {0, 1, 2, 3, 4, 7, 8, 5, 6};
  CheckPrecision(precision);
  return kLevels[precision];
}

// Day and coarser values already hold 00:00:00, so giving them second precision loses nothing.
int DateTime::ToTimePrecision(int precision) {
  switch (precision) {
    case kHour: return Time::kHour;
    case kMinute: return Time::kMinute;
    case kHalfHour: return Time::kHalfHour;
    case kQuarterHour: return Time::kQuarterHour;
    default: CheckPrecision(precision); return Time::kSecond;
  }
}

// Year, hour and their neighbours share bytes, so an out-of-range field would corrupt the one
// beside it. For 2024-05-17 13:45:30 the bytes are 7E 85 8B 6D 1E in hex, then the precision: 2024
// is 7E8, split as 7E and 8, and hour 13 is split as 3 and 1.
void DateTime::Store(const DateTimeParts& p, int precision) {
  bytes_[0] = static_cast<std::uint8_t>(p.year >> 4);
  bytes_[1] = static_cast<std::uint8_t>(((p.year & 15) << 4) | p.month);
  bytes_[2] = static_cast<std::uint8_t>((p.day << 3) | (p.hour >> 2));
  bytes_[3] = static_cast<std::uint8_t>(((p.hour & 3) << 6) | p.minute);
  bytes_[4] = static_cast<std::uint8_t>(p.second);
  bytes_[5] = static_cast<std::uint8_t>(precision);
}

// Floors, then validates, so that a value at a coarse precision may be
// given with fields that the precision drops.
void DateTime::Assign(const DateTimeParts& parts, int precision) {
  CheckPrecision(precision);
  DateTimeParts floored = Floor(parts, precision);
  if (!IsValid(floored)) ThrowInvalidDateTime(XERR_CODE(kErrCatLib, kModDateTime));
  Store(floored, precision);
}

DateTimeParts DateTime::Parts() const {
  return DateTimeParts{Year(), Month(), Day(), Hour(), Minute(), Second()};
}

void DateTime::SetParts(const DateTimeParts& parts) { Assign(parts, Precision()); }

// Going finer cannot restore what was dropped: 13:45 set to hour and back to minute reads 13:00.
void DateTime::SetPrecision(int precision) {
  CheckPrecision(precision);
  Store(Floor(Parts(), precision), precision);
}

void DateTime::SetSpecial(int kind) {
  switch (kind) {
    case kUnknown: Store(SpecialParts(kUnknownYear), Precision()); break;
    case kInfinity: Store(SpecialParts(kInfinityYear), Precision()); break;
    case kNotSpecial:
      // At week precision this becomes 1999-12-26, the Sunday before, because Assign floors it
      // too.
      if (IsSpecial()) Assign(DateTimeParts{2000, 1, 1, 0, 0, 0}, Precision());
      break;
    default: XERR_INTERNAL(kErrCatLib, kModDateTime);
  }
}

void DateTime::SetNow() { Assign(LocalNowParts(), Precision()); }

// On a special value the time is discarded, since Floor returns the bare special form.
void DateTime::SetTime(int hour, int minute, int second) {
  DateTimeParts p = Parts();
  p.hour = hour;
  p.minute = minute;
  p.second = second;
  Assign(p, Precision());
}

int DateTime::Special() const {
  int year = Year();
  if (year == kUnknownYear) return kUnknown;
  if (year == kInfinityYear) return kInfinity;
  return kNotSpecial;
}

int DateTime::DayOfWeek() const { return GetDate().DayOfWeek(); }

int DateTime::WeekOfMonth() const { return WeekOfMonth(Parts()); }

Time DateTime::GetTime() const {
  return Time(Hour(), Minute(), Second(), ToTimePrecision(Precision()));
}

bool DateTime::IsValid(const DateTimeParts& p) {
  return p.year >= 1 && p.year <= 4000 && Date::IsValid(p.year, p.month, p.day) && p.hour >= 0 &&
         p.hour <= 23 && p.minute >= 0 && p.minute <= 59 && p.second >= 0 && p.second <= 59;
}

// A special value keeps its one form at every precision: flooring year 1
// to its week would leave the calendar, and flooring year 4000 to its week
// would make an ordinary date of INFINITY.
DateTimeParts DateTime::Floor(const DateTimeParts& parts, int precision) {
  CheckPrecision(precision);
  if (IsSpecialYear(parts.year)) return SpecialParts(parts.year);
  DateTimeParts p = parts;
  // The first five cases run from coarse to fine and fall through, so each also clears every finer
  // field.
  switch (precision) {
    case kYear: p.month = 1; [[fallthrough]];
    case kMonth: p.day = 1; [[fallthrough]];
    case kDay: p.hour = 0; [[fallthrough]];
    case kHour: p.minute = 0; [[fallthrough]];
    case kMinute: p.second = 0; break;
    case kWeek: {
      std::int32_t n = Date::DayNumber(p.year, p.month, p.day);
      if (n < 0) return parts;  // not a date: the caller's validation reports it
      // (n + 1) % 7 is the number of days since Sunday: for n = 10 it is 4, which gives day number
      // 6.
      n -= (n + 1) % 7;
      SetDayNumber(p, n);
      if (p.year < 1) XERR_INTERNAL(kErrCatLib, kModDateTime);
      // The first days of year 2 have their Sunday in year 1, which is UNKNOWN.
      if (IsSpecialYear(p.year)) return SpecialParts(p.year);
      p.hour = p.minute = p.second = 0;
      break;
    }
    case kHalfHour: p.minute -= p.minute % 30; p.second = 0; break;
    case kQuarterHour: p.minute -= p.minute % 15; p.second = 0; break;
    default: break;
  }
  return p;
}

DateTimeParts DateTime::Ceiling(const DateTimeParts& parts, int precision) {
  CheckPrecision(precision);
  if (IsSpecialYear(parts.year)) return SpecialParts(parts.year);
  // Starting from the floor lets the cases below add fixed offsets: 14:40 at half hour goes to
  // 14:30, then 14:59:59.
  DateTimeParts p = Floor(parts, precision);
  switch (precision) {
    case kYear: p.month = 12; [[fallthrough]];
    case kMonth: p.day = Date::DaysInMonth(p.month, p.year); [[fallthrough]];
    case kDay: p.hour = 23; [[fallthrough]];
    case kHour: p.minute = 59; [[fallthrough]];
    case kMinute: p.second = 59; break;
    case kWeek: {
      SetDayNumber(p, Date::DayNumber(p.year, p.month, p.day) + 6);
      if (p.year > 4000) XERR_INTERNAL(kErrCatLib, kModDateTime);
      p.hour = 23;
      p.minute = p.second = 59;
      break;
    }
    case kHalfHour: p.minute += 29; p.second = 59; break;
    case kQuarterHour: p.minute += 14; p.second = 59; break;
    default: break;
  }
  return p;
}

int DateTime::WeekOfMonth(const DateTimeParts& p) {
  int first = Date(p.year, p.month, 1).DayOfWeek();
  // Weeks start on Sunday, and the days before the first Sunday count as week 1 only if the 1st is
  // Wednesday or earlier. With the 1st on Wednesday (3), day 4 gives 1 and day 5 gives 2; with it
  // on Friday (5), day 2 gives 0 and day 3 gives 1.
  return (first < 4 ? 1 : 0) + (first + p.day - 1) / 7;
}

DateTimeParts DateTime::ToWednesday(const DateTimeParts& parts) {
  if (IsSpecialYear(parts.year)) return parts;
  DateTimeParts p = parts;
  std::int32_t n = Date::DayNumber(p.year, p.month, p.day);
  // Sunday of the week plus 3; the time fields are kept.
  SetDayNumber(p, n + 3 - (n + 1) % 7);
  return p;
}

DateTime& DateTime::operator+=(TimeSpan span) {
  if (!IsSpecial()) MoveTo(TimeSpan(SecondsOfDay(Parts())) + span);
  return *this;
}

DateTime& DateTime::operator-=(TimeSpan span) {
  if (!IsSpecial()) MoveTo(TimeSpan(SecondsOfDay(Parts())) - span);
  return *this;
}

// `fromMidnight`: the new time counted from the start of the value's day.
void DateTime::MoveTo(TimeSpan fromMidnight) {
  std::int32_t s = fromMidnight.Seconds();
  std::int32_t days = DayNumber() + s / 86400;
  // C++ division truncates toward zero, so a negative remainder means one day earlier. With s = -1
  // the day goes back by one and the time becomes 86399, or 23:59:59; with s = -86400 the quotient
  // is already right.
  if (s < 0 && s % 86400 != 0) --days;
  DateTimeParts p;
  SetDayNumber(p, days);
  if (p.year < 1 || p.year > 4000) ThrowDateTimeOverflow(XERR_CODE(kErrCatLib, kModDateTime));
  std::int32_t t = s % 86400;
  SetTimeOfDay(p, t < 0 ? t + 86400 : t);
  // Flooring again drops any step smaller than the precision: an hour added to a day value changes
  // nothing.
  Store(Floor(p, Precision()), Precision());
}

TimeSpan DateTime::Difference(const DateTime& a, const DateTime& b) {
  if (a.IsSpecial() || b.IsSpecial()) return TimeSpan(2147483647);
  int coarser = Level(a.Precision()) <= Level(b.Precision()) ? a.Precision() : b.Precision();
  DateTimeParts pa = Floor(a.Parts(), coarser);
  DateTimeParts pb = Floor(b.Parts(), coarser);
  std::int32_t days = Date::DayNumber(pa.year, pa.month, pa.day) -
                      Date::DayNumber(pb.year, pb.month, pb.day);
  // 24855 days are 2147472000 seconds, the most whole days that fit a signed 32-bit count; one
  // more would overflow the multiplication below.
  if (days < -24855 || days > 24855) ThrowDateTimeOverflow(XERR_CODE(kErrCatLib, kModDateTime));
  return TimeSpan(days * 86400) + TimeSpan(SecondsOfDay(pa) - SecondsOfDay(pb));
}

int DateTime::Compare(const DateTime& a, const DateTime& b) {
  int la = Level(a.Precision());
  int lb = Level(b.Precision());
  DateTime ca(a, la <= lb ? a.Precision() : b.Precision());
  DateTime cb(b, la <= lb ? a.Precision() : b.Precision());
  // The precision byte is left out here and decides only ties: 2024-05-17 at day precision sorts
  // before 2024-05-17 13:00 at hour precision.
  for (int i = 0; i < 5; ++i) {
    if (ca.bytes_[i] != cb.bytes_[i]) return ca.bytes_[i] < cb.bytes_[i] ? -1 : 1;
  }
  return la == lb ? 0 : (la < lb ? -1 : 1);
}

// Covers the precision byte as well, matching operator==, which compares all six.
std::uint16_t DateTime::Hash() const { return HashBytes(bytes_.data(), bytes_.size()); }
