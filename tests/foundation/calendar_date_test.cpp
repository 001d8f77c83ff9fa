/*
 * Checks the calendar class that maps year, month and day to a running day number and back. The
 * cases cover fixed day numbers, both ends of the range, the change from the Julian to the
 * Gregorian calendar, leap years, and the error raised for an invalid date. Conversions are tested
 * in both directions, so a change to one must be matched in the other.
 */
#include <gtest/gtest.h>

#include "foundation/Date.h"
#include "foundation/XError.h"

namespace {
// Takes a plain function pointer, so the lambdas passed in cannot capture anything.
void ExpectInvalidDate(void (*make)()) {
  try {
    make();
    FAIL() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Attempt to set Date to invalid date.");
    EXPECT_EQ(e.MessageId(), 4196);
    // The code packs its parts: the category from bit 24 up, the module in the nine bits from 15
    // to 23.
    EXPECT_EQ(e.Code() >> 24, kErrCatLib);
    EXPECT_EQ((e.Code() >> 15) & 0x1ff, kModCalendarDate);
  }
}
}  // namespace

TEST(DateTest, DefaultIsEndOfOctober1968) {
  Date d;
  EXPECT_EQ(d.Year(), 1968);
  EXPECT_EQ(d.Month(), 10);
  EXPECT_EQ(d.Day(), 31);
  // This is 427 days before 1 January 1970, which has the number 2440588.
  EXPECT_EQ(d.DayNumber(), 2440161);
}

TEST(DateTest, KnownDayNumbersAndTheRangeLimits) {
  EXPECT_EQ(Date::DayNumber(2000, 1, 1), 2451545);
  EXPECT_EQ(Date::DayNumber(1970, 1, 1), 2440588);
  EXPECT_EQ(Date::DayNumber(-4700, 1, 1), Date::kFirstDayNumber);
  EXPECT_EQ(Date::DayNumber(25000, 12, 31), Date::kLastDayNumber);
  // The static DayNumber answers an invalid date with -1, while the constructor throws.
  EXPECT_EQ(Date::DayNumber(2001, 2, 29), -1);
  EXPECT_NO_THROW(Date{Date::kFirstDayNumber});
  EXPECT_NO_THROW(Date{Date::kLastDayNumber});
  ExpectInvalidDate([] { Date d(Date::kFirstDayNumber - 1); });
  ExpectInvalidDate([] { Date d(Date::kLastDayNumber + 1); });
}

TEST(DateTest, GregorianReformLeavesNoGap) {
  // 4 October is the last Julian day and 15 October the first Gregorian one, so their numbers are
  // neighbours though the dates differ by 11.
  EXPECT_EQ(Date(1582, 10, 4).DayNumber() + 1, Date(1582, 10, 15).DayNumber());
  Date after(Date(1582, 10, 4).DayNumber() + 1);
  EXPECT_EQ(after.Year(), 1582);
  EXPECT_EQ(after.Month(), 10);
  EXPECT_EQ(after.Day(), 15);
}

TEST(DateTest, DayNumbersConvertBackToTheirDates) {
  // Gregorian days, and Julian ones whose year the leap rule treats alike.
  for (std::int32_t n = Date(1582, 10, 15).DayNumber(); n < Date::kLastDayNumber; n += 997) {
    Date d(n);
    ASSERT_EQ(Date::DayNumber(d.Year(), d.Month(), d.Day()), n) << n;
  }
  for (int year : {-4000, -1, 1, 400, 1000, 1581}) {
    for (int month = 1; month <= 12; ++month) {
      // Day 28 exists in each month, so no leap rule is needed to pick a valid day.
      Date d(year, month, 28);
      Date back(d.DayNumber());
      EXPECT_EQ(back.Year(), year);
      EXPECT_EQ(back.Month(), month);
      EXPECT_EQ(back.Day(), 28);
    }
  }
  // There is no year 0: the day before 1 AD is in 1 BC.
  Date bc(Date(1, 1, 1).DayNumber() - 1);
  EXPECT_EQ(bc.Year(), -1);
  EXPECT_EQ(bc.Month(), 12);
  EXPECT_EQ(bc.Day(), 31);
}

TEST(DateTest, LeapYearsAndValidity) {
  EXPECT_TRUE(Date::IsValid(2000, 2, 29));
  EXPECT_FALSE(Date::IsValid(1900, 2, 29));
  // The year 4000 is no leap year here, although 400 divides it as it does 2000.
  EXPECT_FALSE(Date::IsValid(4000, 2, 29));
  EXPECT_TRUE(Date::IsValid(2004, 2, 29));
  EXPECT_FALSE(Date::IsValid(0, 1, 1));
  EXPECT_FALSE(Date::IsValid(25001, 1, 1));
  EXPECT_FALSE(Date::IsValid(2005, 13, 1));
  EXPECT_FALSE(Date::IsValid(2005, 4, 31));
  EXPECT_FALSE(Date::IsValid(2005, 1, 0));
  EXPECT_EQ(Date::DaysInMonth(2, 2000), 29);
  EXPECT_EQ(Date::DaysInMonth(2, 2100), 28);
  EXPECT_EQ(Date::DaysInMonth(12, 2005), 31);
  EXPECT_THROW(Date::DaysInMonth(13, 2005), XError);
  // The month comes first and the year second; -4701 lies just before the first year of the range.
  EXPECT_THROW(Date::DaysInMonth(1, -4701), XError);
}

TEST(DateTest, InvalidDateRaisesAndKeepsTheValue) {
  ExpectInvalidDate([] { Date d(2005, 2, 29); });
  Date d(2005, 3, 7);
  // 1900 is no leap year, so Set throws, and it must do so before it changes the object.
  EXPECT_THROW(d.Set(1900, 2, 29), XError);
  EXPECT_EQ(d, Date(2005, 3, 7));
}

TEST(DateTest, WeekdaysAndOrder) {
  // A Thursday gives 4, and below a Monday gives 1 and a Saturday 6.
  EXPECT_EQ(Date(1970, 1, 1).DayOfWeek(), 4);
  EXPECT_EQ(Date(2005, 3, 7).DayOfWeek(), 1);
  EXPECT_EQ(Date(2000, 1, 1).DayOfWeek(), 6);
  EXPECT_LT(Date(1999, 12, 31), Date(2000, 1, 1));
  EXPECT_EQ(Date(Date::DayNumber(2005, 3, 7)), Date(2005, 3, 7));
}
