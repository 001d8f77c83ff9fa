/*
 * Checks the DateTime value type: its packed form, rounding to a precision, the special values
 * unknown and infinity, arithmetic with spans, and ordering. A value is floored to its precision
 * when it is made and after arithmetic, so it stands for an interval that Parts opens and EndParts
 * closes. Spans are limited to 32-bit seconds, and results beyond that or outside the years
 * allowed raise an XError. Much of the rest follows from flooring, including how values of
 * different precision are subtracted and compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/TextHelpers.h"
#include "foundation/XError.h"

namespace {
// Leaving out the time means midnight, which is what flooring to a day or coarser gives.
DateTimeParts P(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTimeParts{y, mo, d, h, mi, s};
}

// From the coarsest to the finest; the tests of special values pair each entry with each other
// one.
constexpr int kAllPrecisions[] = {DateTime::kYear,     DateTime::kMonth,      DateTime::kWeek,
                                  DateTime::kDay,      DateTime::kHour,       DateTime::kHalfHour,
                                  DateTime::kQuarterHour, DateTime::kMinute, DateTime::kSecond};
}  // namespace

TEST(DateTimeTest, PackedBytesOrderValuesByTime) {
  DateTime d(2005, 3, 7, 14, 5, 9, DateTime::kSecond);
  // The year takes twelve bits (0x7D5 is 2005) and the month four (3). The next two bytes, 0x3B85,
  // split into five, five and six bits, 00111 01110 000101, for day 7, hour 14 and minute 5. Then
  // comes a byte for the second, 9. As the largest unit stands first, comparing the bytes compares
  // the times.
  std::array<std::uint8_t, 6> expected = {0x7D, 0x53, 0x3B, 0x85, 0x09, 6};
  EXPECT_EQ(d.Bytes(), expected);
  EXPECT_EQ(d.Parts(), P(2005, 3, 7, 14, 5, 9));
  EXPECT_EQ(d.Hash(), HashBytes(expected.data(), expected.size()));
  DateTime fresh;
  EXPECT_TRUE(fresh.IsUnknown());
  EXPECT_EQ(fresh.Precision(), DateTime::kSecond);
}

TEST(DateTimeTest, FloorAndCeilingOfEveryPrecision) {
  struct Case {
    int precision;
    DateTimeParts floor, ceiling;
  } cases[] = {
      {DateTime::kYear, P(2005, 1, 1), P(2005, 12, 31, 23, 59, 59)},
      {DateTime::kMonth, P(2005, 3, 1), P(2005, 3, 31, 23, 59, 59)},
      {DateTime::kWeek, P(2005, 3, 6), P(2005, 3, 12, 23, 59, 59)},
      {DateTime::kDay, P(2005, 3, 9), P(2005, 3, 9, 23, 59, 59)},
      {DateTime::kHour, P(2005, 3, 9, 14), P(2005, 3, 9, 14, 59, 59)},
      {DateTime::kHalfHour, P(2005, 3, 9, 14, 30), P(2005, 3, 9, 14, 59, 59)},
      {DateTime::kQuarterHour, P(2005, 3, 9, 14, 45), P(2005, 3, 9, 14, 59, 59)},
      {DateTime::kMinute, P(2005, 3, 9, 14, 47), P(2005, 3, 9, 14, 47, 59)},
      {DateTime::kSecond, P(2005, 3, 9, 14, 47, 31), P(2005, 3, 9, 14, 47, 31)},
  };
  for (const Case& c : cases) {
    // The same moment goes in each time. At half-hour precision 14:47:31 floors to 14:30:00 and
    // its interval ends at 14:59:59; the week runs from Sunday the 6th to Saturday the 12th.
    DateTime d(P(2005, 3, 9, 14, 47, 31), c.precision);
    EXPECT_EQ(d.Parts(), c.floor) << c.precision;
    EXPECT_EQ(d.EndParts(), c.ceiling) << c.precision;
  }
  // A week reaches back into the year before, and forward into the next.
  EXPECT_EQ(DateTime(2005, 1, 1, 9, 0, 0, DateTime::kWeek).Parts(), P(2004, 12, 26));
  // 30 December 2004 is a Thursday, so its week ends on Saturday, 1 January 2005.
  EXPECT_EQ(DateTime::Ceiling(P(2004, 12, 30), DateTime::kWeek), P(2005, 1, 1, 23, 59, 59));
  EXPECT_EQ(DateTime::Ceiling(P(2004, 2, 10), DateTime::kMonth).day, 29);
}

TEST(DateTimeTest, FlooredBeforeValidated) {
  // Month precision replaces day 31 by 1 before the check, so the date is valid. With day
  // precision, below, the 31 stays and raises the error.
  EXPECT_EQ(DateTime(2005, 2, 31, 0, 0, 0, DateTime::kMonth).Parts(), P(2005, 2, 1));
  EXPECT_EQ(DateTime(2005, 3, 7, 25, 61, 0, DateTime::kDay).Parts(), P(2005, 3, 7));
  try {
    DateTime d(2005, 2, 31, 0, 0, 0, DateTime::kDay);
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Attempt to set DateTime to invalid date/time.");
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModDateTime);
  }
  EXPECT_THROW(DateTime(4001, 1, 1, 0, 0, 0, DateTime::kSecond), XError);
  EXPECT_THROW(DateTime(2005, 3, 7, 12, 0, 60, DateTime::kSecond), XError);
  // A single argument is a precision, and 9 is not one of them.
  EXPECT_THROW(DateTime(9), XError);
  DateTime kept(2005, 3, 7, 1, 2, 3, DateTime::kSecond);
  // The failed call must leave the old time in place.
  EXPECT_THROW(kept.SetTime(24, 0, 0), XError);
  EXPECT_EQ(kept.Parts(), P(2005, 3, 7, 1, 2, 3));
  kept.SetTime(13, 14, 15);
  EXPECT_EQ(kept.Parts(), P(2005, 3, 7, 13, 14, 15));
}

TEST(DateTimeTest, SpecialValuesStaySpecialAtEveryPrecision) {
  for (int precision : kAllPrecisions) {
    DateTime unknown(precision);
    EXPECT_TRUE(unknown.IsUnknown()) << precision;
    DateTime infinity(precision);
    infinity.SetSpecial(DateTime::kInfinity);
    EXPECT_TRUE(infinity.IsInfinity()) << precision;
    // 1 January 4000 is a Saturday, so flooring it to the week would give 26 December 3999.
    // Infinity is therefore exempt from flooring, or it would no longer be recognised.
    EXPECT_EQ(infinity.Parts(), P(4000, 1, 1)) << precision;
    for (int other : kAllPrecisions) {
      EXPECT_TRUE(DateTime(infinity, other).IsInfinity()) << precision << "->" << other;
      EXPECT_TRUE(DateTime(unknown, other).IsUnknown()) << precision << "->" << other;
    }
    infinity.SetPrecision(DateTime::kWeek);
    EXPECT_TRUE(infinity.IsInfinity());
    EXPECT_EQ(infinity.Format("dd MMM yyyy"), "INFINITY");
    EXPECT_EQ(unknown.Format(""), "UNKNOWN");
    // Arithmetic leaves them alone; a difference with one is the largest span.
    EXPECT_TRUE((infinity + TimeSpan(-86400 * 365)).IsInfinity());
    EXPECT_TRUE((unknown - TimeSpan(86400)).IsUnknown());
    // The largest signed 32-bit number stands in for a span without end.
    EXPECT_EQ((infinity - DateTime(2005, 1, 1, 0, 0, 0, precision)).Seconds(), 2147483647);
    // Unknown sorts before ordinary values and infinity after them.
    EXPECT_LT(DateTime::Compare(unknown, DateTime(1900, 1, 1, 0, 0, 0, precision)), 0);
    EXPECT_GT(DateTime::Compare(infinity, DateTime(3999, 12, 31, 0, 0, 0, precision)), 0);
  }
}

TEST(DateTimeTest, SetSpecialKinds) {
  DateTime d(DateTime::kWeek);
  // On an unknown value this puts an ordinary date in its place; on a value that is already
  // ordinary, as below, it changes nothing.
  d.SetSpecial(DateTime::kNotSpecial);
  EXPECT_EQ(d.Parts(), P(1999, 12, 26));  // 2000-01-01 floored to its week
  DateTime ordinary(2005, 3, 7, 0, 0, 0, DateTime::kDay);
  ordinary.SetSpecial(DateTime::kNotSpecial);
  EXPECT_EQ(ordinary.Parts(), P(2005, 3, 7));
  ordinary.SetSpecial(DateTime::kUnknown);
  EXPECT_TRUE(ordinary.IsUnknown());
  EXPECT_THROW(ordinary.SetSpecial(3), XError);
}

TEST(DateTimeTest, AddingSpans) {
  DateTime d(2005, 3, 7, 23, 30, 0, DateTime::kSecond);
  EXPECT_EQ((d + TimeSpan(3600)).Parts(), P(2005, 3, 8, 0, 30));
  // Seven days back is 28 February 23:30, and the extra 60 seconds make it 23:29.
  EXPECT_EQ((d - TimeSpan(86400 * 7 + 60)).Parts(), P(2005, 2, 28, 23, 29));
  EXPECT_EQ((DateTime(2005, 3, 7, 0, 0, 30, DateTime::kSecond) - TimeSpan(60)).Parts(),
            P(2005, 3, 6, 23, 59, 30));
  EXPECT_EQ((DateTime(2005, 3, 7, 0, 0, 0, DateTime::kSecond) - TimeSpan(86400)).Parts(),
            P(2005, 3, 6));
  // The result is floored to the value's precision.
  EXPECT_EQ((DateTime(2005, 3, 7, 0, 0, 0, DateTime::kMonth) + TimeSpan(40 * 86400)).Parts(),
            P(2005, 4, 1));
  EXPECT_EQ((DateTime(1970, 1, 1, 0, 0, 0, DateTime::kSecond) + TimeSpan(2147483647)).Parts(),
            P(2038, 1, 19, 3, 14, 7));
  try {
    // The span is about 68 years, which leads past the year 4000.
    DateTime(3990, 1, 1, 0, 0, 0, DateTime::kSecond) + TimeSpan(2147483647);
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Overflow in DateTime calculation.");
  }
  // 732 days before June of the year 2 lies before the year 1.
  EXPECT_THROW(DateTime(2, 6, 1, 0, 0, 0, DateTime::kSecond) - TimeSpan(2 * 366 * 86400), XError);
  EXPECT_THROW(d + TimeSpan(2147483647), XError);  // the time of day plus the span overflows
  // The smallest 32-bit number has no positive counterpart, so it cannot be subtracted as a step
  // forward. One second less, below, works and moves the date 68 years on.
  EXPECT_THROW(DateTime(2060, 1, 1, 0, 0, 0, DateTime::kSecond) - TimeSpan(-2147483647 - 1),
               XError);
  EXPECT_EQ((DateTime(2060, 1, 1, 0, 0, 0, DateTime::kSecond) - TimeSpan(-2147483647)).Parts(),
            P(2128, 1, 20, 3, 14, 7));
  DateTime kept = d;
  // The sum has to be checked before it is stored, so that the value survives the error.
  EXPECT_THROW(kept += TimeSpan(2147483647), XError);
  EXPECT_EQ(kept, d);
}

TEST(DateTimeTest, DifferencesAtTheCoarserPrecision) {
  DateTime a(2005, 3, 8, 0, 30, 0, DateTime::kSecond);
  DateTime b(2005, 3, 7, 23, 30, 0, DateTime::kSecond);
  EXPECT_EQ((a - b).Seconds(), 3600);
  EXPECT_EQ((b - a).Seconds(), -3600);
  // Both sides are floored to the day first, so midnight of the 8th minus midnight of the 7th
  // gives a full day, though b is only 30 minutes before that midnight.
  EXPECT_EQ((DateTime(a, DateTime::kDay) - b).Seconds(), 86400);
  DateTime epoch(1970, 1, 1, 0, 0, 0, DateTime::kSecond);
  EXPECT_EQ((DateTime(2038, 1, 19, 3, 14, 7, DateTime::kSecond) - epoch).Seconds(), 2147483647);
  // One second more than the largest span, which the line above still reaches.
  EXPECT_THROW(DateTime(2038, 1, 19, 3, 14, 8, DateTime::kSecond) - epoch, XError);
  EXPECT_THROW(DateTime(2100, 1, 1, 0, 0, 0, DateTime::kDay) -
                   DateTime(1900, 1, 1, 0, 0, 0, DateTime::kDay),
               XError);
}

// Equal values at different precisions are told apart by the precision
// (the coarser first), so that dates sort and hash consistently.
TEST(DateTimeTest, ComparisonBringsTheFinerValueToTheCoarserPrecision) {
  DateTime day(2005, 3, 7, 0, 0, 0, DateTime::kDay);
  DateTime afternoon(2005, 3, 7, 13, 0, 0, DateTime::kSecond);
  EXPECT_EQ(DateTime(afternoon, DateTime::kDay), day);
  EXPECT_LT(DateTime::Compare(day, afternoon), 0);
  EXPECT_GT(DateTime::Compare(afternoon, day), 0);
  EXPECT_NE(day, afternoon);
  // Floored to the day this is 6 March, so the dates decide and the precision plays no part.
  EXPECT_LT(DateTime(2005, 3, 6, 23, 59, 59, DateTime::kSecond), day);
  EXPECT_GT(DateTime(2005, 3, 8, 0, 0, 0, DateTime::kSecond), day);
  EXPECT_EQ(DateTime::Compare(afternoon, DateTime(2005, 3, 7, 13, 0, 0, DateTime::kSecond)), 0);

  // Most of these intervals lie within one another, so the order often rests on the precision.
  // Sorted, they run month, week, day, minute 12:59, hour 13, second 13:00:00.
  std::vector<DateTime> values = {
      afternoon, DateTime(2005, 3, 1, 0, 0, 0, DateTime::kMonth), day,
      DateTime(2005, 3, 7, 13, 0, 0, DateTime::kHour), DateTime(2005, 3, 6, 0, 0, 0, DateTime::kWeek),
      DateTime(2005, 3, 7, 12, 59, 0, DateTime::kMinute)};
  std::sort(values.begin(), values.end());
  // Sorting needs a transitive order, which a comparison that floors one side does not give by
  // itself, so the later values are checked against each earlier one and not just its neighbour.
  for (std::size_t i = 0; i < values.size(); ++i)
    for (std::size_t j = i + 1; j < values.size(); ++j)
      EXPECT_LT(DateTime::Compare(values[i], values[j]), 0) << i << " " << j;
}

TEST(DateTimeTest, WeekdaysWeeksAndTimeOfDay) {
  DateTime d(2005, 3, 7, 14, 5, 9, DateTime::kQuarterHour);
  EXPECT_EQ(d.DayOfWeek(), 1);
  EXPECT_EQ(d.WeekOfMonth(), 2);  // March 2005 begins on a Tuesday
  EXPECT_EQ(DateTime(2005, 5, 1, 0, 0, 0, DateTime::kDay).WeekOfMonth(), 1);
  // 1 October 2005 is a Saturday, and the Wednesday of its week is 28 September, so it counts as
  // week 0.
  EXPECT_EQ(DateTime(2005, 10, 1, 0, 0, 0, DateTime::kDay).WeekOfMonth(), 0);
  EXPECT_EQ(DateTime::ToWednesday(P(2005, 4, 2)), P(2005, 3, 30));
  Time t = d.GetTime();
  EXPECT_EQ(t.Precision(), Time::kQuarterHour);
  // 14:05:09 was floored to the quarter hour, so the time is 14:00.
  EXPECT_EQ(t.Seconds(), 14 * 3600);
  // A day has no time of its own, so its time comes back at second precision.
  EXPECT_EQ(DateTime(2005, 3, 7, 0, 0, 0, DateTime::kDay).GetTime().Precision(), Time::kSecond);
  EXPECT_EQ(d.GetDate(), Date(2005, 3, 7));
  // Levels rise with fineness, so they can be compared to find the coarser of two precisions.
  EXPECT_EQ(DateTime::Level(DateTime::kQuarterHour), 6);
  EXPECT_EQ(DateTime::Level(DateTime::kMinute), 7);
}
