#pragma once
// AbsDate: a date-time value together with the zone it is expressed in, so
// that it stands for one instant.  Instants are exchanged as seconds since
// 1970-01-01 00:00:00 GMT.
#include <cstdint>
#include <string>

#include "foundation/DateTime.h"
#include "foundation/TimeZone.h"

class AbsDate {
 public:
  // UNKNOWN at second precision in zone offset 0 without daylight time.
  AbsDate();
  // UNKNOWN in the zone.
  AbsDate(const TimeZone& zone, int precision);
  // The value built as DateTime builds it, with the zone attached unchanged.
  AbsDate(const DateTime& local, const TimeZone& zone, int precision);
  AbsDate(const DateTimeParts& local, const TimeZone& zone, int precision);
  AbsDate(int year, int month, int day, int hour, int minute, int second, const TimeZone& zone,
          int precision);
  AbsDate(const std::string& text, const TimeZone& zone, int precision);
  // The local date in the zone for seconds since the epoch.
  AbsDate(std::int64_t seconds, const TimeZone& zone, int precision);

  // The same, keeping the date's own zone and precision.
  void SetSeconds(std::int64_t seconds);
  // Seconds since 1970-01-01 00:00:00 GMT; raises "Overflow in DateTime
  // calculation." when they do not fit in 32 bits.
  std::int32_t Seconds() const;

  const TimeZone& Zone() const { return zone_; }
  void SetZone(const TimeZone& zone) { zone_ = zone; }
  const DateTime& Local() const { return local_; }
  DateTime& Local() { return local_; }
  std::int32_t EffectiveOffset() const { return zone_.EffectiveOffset(); }

  // The current local date and time at second precision, with its zone.
  static AbsDate NowLocal();
  // The current time in GMT (zone offset 0, no daylight time).
  static AbsDate NowGmt();

  // The date's value minus its effective offset.
  DateTime GmtDateTime() const;
  // The text of an RFC 822 Date header: "Mon, 07 Mar 2005 14:05:09 -0800",
  // or "... GMT" for a zero offset.
  std::string FormatHeader() const;

 private:
  DateTime local_;
  TimeZone zone_;
};
