#include <gtest/gtest.h>

#include <string>

#include "foundation/ParamTable.h"
#include "msgformat/DateHeader.h"
#include "support/SettingsScratch.h"

namespace {

class DateHeaderTest : public SettingsScratch {};

struct DateCase {
  const char* text;
  std::int32_t seconds;  // GMT seconds since 1970
  std::int32_t offset;   // the zone named by the text
  bool daylight;
};

TEST_F(DateHeaderTest, RealWorldShapes) {
  ParamTable::SetInt(kParamTimeZoneAssumeLocal, 0);
  const DateCase cases[] = {
      {"Mon, 02 Jan 1995 14:05:09 -0500", 789073509, -18000, false},
      {"2 Jan 1995 14:05:09 -0500", 789073509, -18000, false},
      {"Mon, 2 Jan 95 19:05:09 GMT", 789073509, 0, false},
      {"mon, 02 jan 1995 19:05:09 gmt", 789073509, 0, false},
      {"02 Jan 1995 19:05:09 UT", 789073509, 0, false},
      {"02 Jan 1995 19:05:09 Z", 789073509, 0, false},
      {"02 Jan 1995 19:05:09 +0000 (UTC)", 789073509, 0, false},
      {"02 Jan 1995 19:05:09 0000", 789073509, 0, false},
      {"02 Jan 1995 9:05:09 -1000", 789073509, -36000, false},
      {"Tue, 03 Jan 1995 00:35:09 +0530", 789073509, 19800, false},
      {"02 Jan 1995 19:05 GMT", 789073500, 0, false},
      // The zone ends the reading; what follows it is never looked at.
      {"Mon, 02 Jan 1995 14:05:09 -0500 (EST) trailing junk", 789073509, -18000, false},
      // Named zones; the D forms are daylight time.
      {"02 Jan 1995 12:00:00 EDT", 789062400, -18000, true},
      {"02 Jan 1995 13:00:00 CDT", 789062400 + 7200, -21600, true},
      {"02 Jan 1995 08:00:00 PST", 789062400, -28800, false},
      // Military zones: A is -1 hour, M -12, N +1, Y +12.
      {"02 Jan 1995 15:00:00 A", 789062400, -3600, false},
      {"02 Jan 1995 04:00:00 m", 789062400, -43200, false},
      {"02 Jan 1995 17:00:00 N", 789062400, 3600, false},
      {"03 Jan 1995 04:00:00 Y", 789062400, 43200, false},
      // Comments between the tokens are skipped, nested ones included.
      {"Mon, (Monday) 02 Jan 1995 (x(y)z) 19:05:09 GMT", 789073509, 0, false},
      {"Mon, 02 Jan 1995 14:05:09 (Eastern \\) time) EST", 789073509, -18000, false},
      {"Mon,\t02  Jan\t1995 19:05:09 GMT", 789073509, 0, false},
      // Two-digit years are of the 1900s; years before 1970 still fit.
      {"05 Jan 05 10:00:00 GMT", -2050840800, 0, false},
      {"Thu, 13 Feb 1969 23:32:54 -0330", -27723426, -12600, false},
      // The ends of the 32-bit seconds.
      {"Tue, 19 Jan 2038 03:14:07 GMT", 2147483647, 0, false},
      {"Fri, 13 Dec 1901 20:45:52 GMT", -2147483647 - 1, 0, false},
  };
  for (const DateCase& c : cases) {
    AbsDate date;
    ASSERT_TRUE(ParseHeaderDate(c.text, date)) << c.text;
    EXPECT_EQ(date.Seconds(), c.seconds) << c.text;
    EXPECT_EQ(date.Zone(), TimeZone(c.offset, c.daylight)) << c.text;
    EXPECT_EQ(date.Local().Precision(), DateTime::kSecond) << c.text;
    EXPECT_EQ(HeaderDateSeconds(c.text), c.seconds) << c.text;
  }
}

TEST_F(DateHeaderTest, GmtTimeOfTheExample) {
  AbsDate date = MakeDateFromHeader("Mon, 02 Jan 1995 14:05:09 -0500");
  EXPECT_EQ(date.GmtDateTime(), DateTime(1995, 1, 2, 19, 5, 9, DateTime::kSecond));
  EXPECT_EQ(date.Local(), DateTime(1995, 1, 2, 14, 5, 9, DateTime::kSecond));
}

TEST_F(DateHeaderTest, TextsOutsideTheGrammarFail) {
  const char* texts[] = {
      "",
      "Mon 02 Jan 1995 14:05:09 GMT",   // a day name needs its comma
      ", 02 Jan 1995 14:05:09 GMT",     // a comma needs its day name
      "Monday, 02 Jan 1995 14:05:09 GMT",
      "02 January 1995 14:05:09 GMT",
      "02 Jan 199 14:05:09 GMT",        // three-digit year
      "02 Jan 1995 14:5 GMT",           // one-digit minute
      "02 Jan 1995 14:05:9 GMT",
      "02 Jan 1995 14 GMT",
      "002 Jan 1995 14:05:09 GMT",
      "02 Jan 1995 14:05:09 -05",       // a sign needs four digits
      "02 Jan 1995 14:05:09 +",
      "02 Jan 1995 (EST) 14:05:09",     // a zone comment where no zone goes
      "02 Jan 1995 (unended 14:05:09",
      "1995-01-02T14:05:09Z",
  };
  for (const char* text : texts) {
    AbsDate date(TimeZone(123, false), DateTime::kSecond);
    EXPECT_FALSE(ParseHeaderDate(text, date)) << text;
    // A failed parse leaves the caller's value alone.
    EXPECT_TRUE(date.Local().IsUnknown()) << text;
    EXPECT_EQ(date.Zone(), TimeZone(123, false)) << text;
  }
}

TEST_F(DateHeaderTest, NoZoneIsLocalOrGmtBySetting) {
  ParamTable::SetInt(kParamTimeZoneAssumeLocal, 1);
  AbsDate local = MakeDateFromHeader("02 Jan 1995 11:05:09");
  EXPECT_EQ(local.Zone(), TimeZone(-28800, false));
  EXPECT_EQ(local.Seconds(), 789073509);
  EXPECT_EQ(HeaderDateSeconds("02 Jan 1995 11:05:09"), 789073509);
  // A zone given only in a trailing comment counts as none.
  EXPECT_EQ(MakeDateFromHeader("02 Jan 1995 11:05:09 (PST)").Seconds(), 789073509);
  // So does a token that is no zone.
  EXPECT_EQ(MakeDateFromHeader("02 Jan 1995 11:05:09 Jan").Seconds(), 789073509);

  ParamTable::SetInt(kParamTimeZoneAssumeLocal, 0);
  AbsDate gmt = MakeDateFromHeader("02 Jan 1995 19:05:09 (PST)");
  EXPECT_EQ(gmt.Zone(), TimeZone(0, false));
  EXPECT_EQ(gmt.Seconds(), 789073509);
}

// Dates that fit the grammar but name no instant the program can hold fall
// back to the current time exactly as texts without a date do: reading an
// article must not fail on them.
TEST_F(DateHeaderTest, ImpossibleDatesFallBackToNow) {
  const std::string texts[] = {
      "Mon, 32 Jan 1995 14:05:09 GMT",
      "29 Feb 1995 14:05:09 GMT",
      "02 Jan 1995 24:00:00 GMT",
      "02 Jan 1995 14:61:00 GMT",
      "31 Dec 1995 23:59:60 GMT",
      "02 Jan 00 14:05:09 GMT",           // 1900: before the 32-bit seconds
      "13 Dec 1901 20:45:51 GMT",
      "19 Jan 2038 03:14:08 GMT",
      "01 Jan 2039 00:00:00 GMT",
      "01 Jan 4000 00:00:00 +0100",
      "01 Jan 0001 00:00:00 GMT",
      "01 Jan 0000 00:00:00 GMT",
      "02 Jan " + std::string(200, '9') + " 14:05:09 GMT",
      std::string(200, '1'),
      "02 Jan 1995 14:05:09 " + std::string(200, 'x'),
      "02 Jan" + std::string(300, ' ') + "1995 14:05:09 GMT",
      std::string(500, ','),
  };
  for (const std::string& text : texts) {
    AbsDate date;
    EXPECT_FALSE(ParseHeaderDate(text, date)) << text;
    AbsDate now;
    ASSERT_NO_THROW(now = MakeDateFromHeader(text)) << text;
    EXPECT_EQ(now.Seconds(), kNow) << text;
    EXPECT_EQ(now.Zone(), TimeZone(0, false)) << text;
    EXPECT_EQ(HeaderDateSeconds(text), kNow) << text;
  }
  // A long comment is read through, whatever its length.
  EXPECT_EQ(MakeDateFromHeader("02 Jan 1995 19:05:09 (" + std::string(5000, 'c') + ") GMT").Seconds(),
            789073509);
}

TEST_F(DateHeaderTest, TextInPlaceReadsAsTheCopiedText) {
  // A field in the middle of a line: the view ends before the tab.
  const std::string line = "Mon, 02 Jan 1995 14:05:09 -0500\tnext";
  const char* texts[] = {
      "Mon, 02 Jan 1995 14:05:09 -0500",  // read from the characters
      "02 Jan 1995 11:05:09 (PST)",        // left to the full reading
  };
  for (const char* text : texts) {
    const AbsDate copied = MakeDateFromHeader(text);
    const AbsDate inPlace = MakeDateFromHeaderText(text);
    EXPECT_EQ(inPlace.Seconds(), copied.Seconds()) << text;
    EXPECT_EQ(inPlace.Zone(), copied.Zone()) << text;
  }
  EXPECT_EQ(MakeDateFromHeaderText(std::string_view(line).substr(0, line.find('\t'))).Seconds(),
            789073509);
}

TEST(NumericZone, HoursAndMinutes) {
  EXPECT_EQ(NumericZoneToSeconds(530), 19800);
  EXPECT_EQ(NumericZoneToSeconds(0), 0);
  EXPECT_EQ(NumericZoneToSeconds(1200), 43200);
  EXPECT_EQ(NumericZoneToSeconds(45), 2700);
}

}  // namespace
