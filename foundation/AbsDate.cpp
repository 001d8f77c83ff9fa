#include "foundation/AbsDate.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "foundation/XError.h"
#include "platform/SystemClock.h"

AbsDate::AbsDate() : local_(DateTime::kSecond), zone_(0, false) {}

AbsDate::AbsDate(const TimeZone& zone, int precision) : local_(precision), zone_(zone) {}

AbsDate::AbsDate(const DateTime& local, const TimeZone& zone, int precision)
    : local_(local, precision), zone_(zone) {}

AbsDate::AbsDate(const DateTimeParts& local, const TimeZone& zone, int precision)
    : local_(local, precision), zone_(zone) {}

AbsDate::AbsDate(int year, int month, int day, int hour, int minute, int second,
                 const TimeZone& zone, int precision)
    : local_(year, month, day, hour, minute, second, precision), zone_(zone) {}

AbsDate::AbsDate(const std::string& text, const TimeZone& zone, int precision)
    : local_(text, precision), zone_(zone) {}

AbsDate::AbsDate(std::int64_t seconds, const TimeZone& zone, int precision)
    : local_(precision), zone_(zone) {
  SetSeconds(seconds);
}

void AbsDate::SetSeconds(std::int64_t seconds) {
  DateTime local(PartsFromEpochSeconds(seconds + zone_.EffectiveOffset()), DateTime::kSecond);
  local_ = DateTime(local, local_.Precision());
}

// Counted from the date's own value in 64 bits, so that every precision
// (week included, whose start differs from the epoch's week) gives the
// instant the value starts at.
std::int32_t AbsDate::Seconds() const {
  std::int64_t seconds;
  if (local_.IsSpecial()) {
    seconds = std::numeric_limits<std::int32_t>::max();  // the difference to a special value
  } else {
    DateTimeParts p = local_.Parts();
    std::int64_t days = local_.DayNumber() - Date::DayNumber(1970, 1, 1);
    seconds = days * 86400 + p.hour * 3600 + p.minute * 60 + p.second;
  }
  seconds -= zone_.EffectiveOffset();
  if (seconds > std::numeric_limits<std::int32_t>::max() ||
      seconds < std::numeric_limits<std::int32_t>::min())
    ThrowDateTimeOverflow(XERR_CODE(kErrCatLib, kModDateTime));
  return static_cast<std::int32_t>(seconds);
}

AbsDate AbsDate::NowLocal() {
  LocalNow now = CurrentLocalTime();
  return AbsDate(now.parts, now.zone, DateTime::kSecond);
}

AbsDate AbsDate::NowGmt() {
  return AbsDate(SystemClock::UtcSeconds(), TimeZone(0, false), DateTime::kSecond);
}

DateTime AbsDate::GmtDateTime() const { return local_ - TimeSpan(EffectiveOffset()); }

std::string AbsDate::FormatHeader() const {
  std::int32_t eff = EffectiveOffset();
  long magnitude = std::labs(static_cast<long>(eff));
  std::string text = local_.Format(DateTime::kHeaderFormat);
  if (eff == 0) return text + " GMT";
  char zone[16];
  std::snprintf(zone, sizeof zone, " %s%02ld%02ld", eff < 0 ? "-" : "+", magnitude / 3600,
                magnitude / 60 % 60);
  return text + zone;
}
