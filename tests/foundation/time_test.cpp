/*
 * Checks a time of day kept as seconds since midnight together with a precision. Values are
 * floored to that precision when set, moved by a span or given a coarser precision. Adding a span
 * wraps round midnight, while the difference of two times is a signed span that does not wrap.
 */
#include <gtest/gtest.h>

#include "foundation/Time.h"
#include "foundation/XError.h"

TEST(TimeTest, ValuesAreFlooredToTheirPrecision) {
  // 10:47:31 under each precision: 47 minutes floor to 30 for half hours and to 45 for quarters.
  struct Case {
    int precision, hour, minute, second;
  } cases[] = {
      {Time::kHour, 10, 0, 0},   {Time::kMinute, 10, 47, 0},      {Time::kSecond, 10, 47, 31},
      {Time::kHalfHour, 10, 30, 0}, {Time::kQuarterHour, 10, 45, 0},
  };
  for (const Case& c : cases) {
    Time t(10, 47, 31, c.precision);
    EXPECT_EQ(t.Hour(), c.hour) << c.precision;
    EXPECT_EQ(t.Minute(), c.minute) << c.precision;
    EXPECT_EQ(t.Second(), c.second) << c.precision;
  }
  Time t(10, 47, 31, Time::kSecond);
  t.SetPrecision(Time::kQuarterHour);
  EXPECT_EQ(t.Seconds(), 10 * 3600 + 45 * 60);
}

TEST(TimeTest, InvalidTimesAndPrecisions) {
  try {
    Time t(24, 0, 0, Time::kSecond);
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Attempt to set Time to invalid time.");
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModTimeOfDay);
  }
  // A day ends at second 86399, so this is the first value past it.
  EXPECT_THROW(Time(86400, Time::kSecond), XError);
  EXPECT_THROW(Time(-1, Time::kSecond), XError);
  EXPECT_THROW(Time(10, 60, 0, Time::kSecond), XError);
  EXPECT_THROW(Time(5), XError);
  // Flooring comes first: a second of 75 vanishes at minute precision.
  EXPECT_NO_THROW(Time(10, 5, 75, Time::kMinute));
  Time kept(1, 2, 3, Time::kSecond);
  EXPECT_THROW(kept.Set(25, 0, 0), XError);
  // 3600 + 2 * 60 + 3: the refused Set left the old time in place.
  EXPECT_EQ(kept.Seconds(), 3723);
}

TEST(TimeTest, SpansWrapPastMidnight) {
  Time t(23, 30, 0, Time::kSecond);
  Time later = t + TimeSpan(3600);
  EXPECT_EQ(later.Hour(), 0);
  EXPECT_EQ(later.Minute(), 30);
  // 900 - 1800 is -900, which wraps to 86400 - 900 = 85500, or 23:45.
  Time earlier = Time(0, 15, 0, Time::kSecond) - TimeSpan(1800);
  EXPECT_EQ(earlier.Seconds(), 23 * 3600 + 45 * 60);
  // Taking away minus three days adds whole days, which leaves the time unchanged.
  EXPECT_EQ((Time(1, 0, 0, Time::kSecond) - TimeSpan(-86400 * 3)).Seconds(), 3600);
  Time coarse(10, 0, 0, Time::kHour);
  // 10:00 plus 90 minutes is 11:30, floored to 11:00 because the precision stays at hours.
  coarse += TimeSpan(90 * 60);
  EXPECT_EQ(coarse.Seconds(), 11 * 3600);
  EXPECT_EQ(coarse.Precision(), Time::kHour);
  // 82800 + 2147483647 does not fit in 32 bits, so it must raise before the value is brought back
  // into one day.
  EXPECT_THROW(Time(23, 0, 0, Time::kSecond) + TimeSpan(2147483647), XError);
  EXPECT_EQ((Time(1, 0, 0, Time::kSecond) - Time(2, 0, 30, Time::kSecond)).Seconds(), -3630);
}

TEST(TimeTest, ComparisonUsesTheCoarserPrecisionThenTheLevel) {
  Time hour(10, 0, 0, Time::kHour);
  Time second(10, 20, 0, Time::kSecond);
  EXPECT_LT(hour, second);  // equal at hour precision; the coarser is smaller
  EXPECT_NE(hour, second);
  EXPECT_LT(Time(10, 59, 59, Time::kSecond), Time(11, 0, 0, Time::kHour));
  // At half hours both are 10:30, so the finer precision decides and the quarter-hour time is
  // larger.
  EXPECT_GT(Time(10, 45, 0, Time::kQuarterHour), Time(10, 30, 0, Time::kHalfHour));
  EXPECT_EQ(Time(10, 0, 0, Time::kSecond), Time(10, 0, 0, Time::kSecond));
  EXPECT_EQ(Time::Level(Time::kHalfHour), 1);
  // The hash follows the seconds alone, so times that differ only in precision can share one.
  EXPECT_EQ(Time(3600, Time::kSecond).Hash(), Time(1, 0, 0, Time::kMinute).Hash());
}
