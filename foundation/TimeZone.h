#pragma once
// TimeZone: the user's time zone from the settings (TimeZone/MinutesFromGMT
// and TimeZone/ObserveDST) with the United States daylight-saving rule, and
// the local time derived from the UTC clock with it.
#include <cstdint>

#include "foundation/DateTime.h"

class TimeZone {
 public:
  // A zone loaded from the settings file (Load).
  TimeZone();
  TimeZone(std::int32_t offsetSeconds, bool flag) : offset_(offsetSeconds), flag_(flag) {}

  // TimeZone/MinutesFromGMT, read as a text ("-300" when the key is
  // missing) like atol and cut to a signed 16-bit number of minutes, and
  // TimeZone/ObserveDST (1 when missing).
  void Load();

  // Seconds to add to GMT to get standard local time.
  std::int32_t Offset() const { return offset_; }
  // In the global zone: whether daylight saving is observed; in a zone
  // attached to a date: whether daylight saving time is in effect.
  bool Flag() const { return flag_; }
  // Offset, plus 3600 when the flag is set.
  std::int32_t EffectiveOffset() const { return offset_ + (flag_ ? 3600 : 0); }
  void SetOffset(std::int32_t offsetSeconds) { offset_ = offsetSeconds; }
  void SetFlag(bool flag) { flag_ = flag; }

  // The global zone's offset, flagged when daylight saving is observed and
  // the local date lies from 02:00 on the first Sunday of April up to, not
  // including, 02:00 on the last Sunday of October.
  static TimeZone ForDate(const DateTime& local);
  // The global zone with the daylight flag in effect now.
  static TimeZone Now();

  friend bool operator==(const TimeZone&, const TimeZone&) = default;

 private:
  std::int32_t offset_ = 0;
  bool flag_ = false;
};

// Holds the one global zone.
class AbsDateStatics {
 public:
  // The global zone, loaded on first use.
  static const TimeZone& Zone();
  // Loads the global zone again; called when the settings change.
  static void Reload();
};

// The date and time in the zone that an instant given in seconds since
// 1970-01-01 00:00:00 GMT has, computed in 64 bits; a date outside the years
// 1-4000 raises "Overflow in DateTime calculation.".
DateTimeParts PartsFromEpochSeconds(std::int64_t seconds);

// The current local time by the global zone, and the zone in effect for it.
// Around the end of daylight saving the hour that local clocks show twice is
// told apart by the UTC clock, not by the wall time.
struct LocalNow {
  DateTimeParts parts;
  TimeZone zone;
};
LocalNow CurrentLocalTime();
DateTimeParts LocalNowParts();
