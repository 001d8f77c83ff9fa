#include <gtest/gtest.h>

#include "foundation/support/IntlFixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/DTPARSScanner.h"
#include "foundation/DateTime.h"
#include "foundation/IniAccess.h"
#include "foundation/IntlSettings.h"
#include "foundation/TimeZone.h"
#include "foundation/XError.h"
#include "platform/SystemClock.h"
#include "platform/WinIni.h"

namespace {
// 2005-03-07 22:05:09 GMT.
constexpr std::int64_t kMarch2005 = 1110233109;

// A WIN.INI and a settings file of the test's own, GMT without daylight
// time, and a clock standing in March 2005.
class DateParseTest : public IntlFixture {
 protected:
  void SetUp() override {
    IntlFixture::SetUp();
    IniOpen((dir_ / "vorel.ini").c_str(), "Vorel");
    IniWriteString("TimeZone", "MinutesFromGMT", "0");
    IniWriteInt("TimeZone", "ObserveDST", 0);
    AbsDateStatics::Reload();
  }
  static DateTimeParts Parsed(const std::string& text, int precision = DateTime::kSecond) {
    DateTime d(precision);
    EXPECT_TRUE(d.Parse(text)) << text;
    return d.Parts();
  }
  static bool Fails(const std::string& text) {
    DateTime d(2001, 2, 3, 4, 5, 6, DateTime::kSecond);
    DateTime before = d;
    bool failed = !d.Parse(text);
    EXPECT_EQ(d, before) << text;
    return failed;
  }

  std::filesystem::path dir_;
  FixedClock clock_{kMarch2005};
  ScopedClock useClock_{&clock_};
};

DateTimeParts P(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTimeParts{y, mo, d, h, mi, s};
}
}  // namespace

TEST_F(DateParseTest, ExamplesInTheUsOrder) {
  EXPECT_EQ(Parsed("Dec 31, 99 11:30 PM"), P(2099, 12, 31, 23, 30));
  EXPECT_EQ(Parsed("12/31/1999"), P(1999, 12, 31));
  EXPECT_EQ(Parsed("3/7/05 2:05:09 pm"), P(2005, 3, 7, 14, 5, 9));
  EXPECT_EQ(Parsed("1999/12/31 8:15"), P(1999, 12, 31, 8, 15));  // the year found by its size
  EXPECT_EQ(Parsed("7 March 2005 12:00 AM"), P(2005, 3, 7));
  EXPECT_EQ(Parsed("March 7 2005 12:30 PM"), P(2005, 3, 7, 12, 30));
  EXPECT_EQ(Parsed("2005 Sept 7"), P(2005, 9, 7));  // a year first by its size
  EXPECT_EQ(Parsed("Monday, 7 Mar 2005, Mar"), P(2005, 3, 7));
  EXPECT_EQ(Parsed("Feb 31 2005", DateTime::kMonth), P(2005, 2, 1));
}

TEST_F(DateParseTest, TheShortDateOrderPlacesTheNumbers) {
  SetIntl({{"sShortDate", "dd.MM.yy"}});
  EXPECT_EQ(Parsed("31.12.1999"), P(1999, 12, 31));
  EXPECT_EQ(Parsed("7.3.05 14:05"), P(2005, 3, 7, 14, 5));
  SetIntl({{"sShortDate", "yyyy-MM-dd"}});
  EXPECT_EQ(Parsed("05-03-07"), P(2005, 3, 7));
  EXPECT_EQ(Parsed("2005-03-07 23:59:58"), P(2005, 3, 7, 23, 59, 58));
  // With a month word the year comes first in this order, whatever is typed.
  EXPECT_EQ(Parsed("2005 Mar 7"), P(2005, 3, 7));
  EXPECT_EQ(Parsed("5 Mar 7"), P(2005, 3, 7));
  EXPECT_TRUE(Fails("7 Mar 2005"));
  EXPECT_TRUE(Fails("2.January.1996 03:04:05 hrs"));
}

TEST_F(DateParseTest, CenturyComesFromTheClock) {
  clock_.Set(4085208000);  // 2099-06-15
  EXPECT_EQ(Parsed("3/7/05").year, 2005);
  clock_.Set(kMarch2005 + 100LL * 365 * 86400);  // 2105
  EXPECT_EQ(Parsed("3/7/05").year, 2105);
}

TEST_F(DateParseTest, MalformedTextsFailAndKeepTheValue) {
  const char* texts[] = {
      "",                          // no numbers
      "Mar 5",                     // one number
      "5 2005",                    // two numbers without a month word
      "3/7/2005 13:00 PM",         // not an hour of a 12-hour clock
      "3/7/2005 0:30 AM",          //
      "3/7/2005 1:00 AM PM",       // AM and PM
      "Mar Apr 5 2005",            // two months
      "1 2 3 4 5 6 7",             // seven numbers
      "Mar 1 2 3 4 5 6",           // six numbers after a month word
      "1 2 3 4 5 6 Mar",           // a month word after six numbers
      "2/30/2005",                 // no such day
      "3/7/2005 24:00",            // no such hour
      "3/7/123456789012",          // a year far off
  };
  for (const char* text : texts) EXPECT_TRUE(Fails(text)) << text;
  EXPECT_EQ(Parsed("Mar 5 2005 Mar"), P(2005, 3, 5));  // the same month twice is no error
  DateTime d(DateTime::kSecond);
  try {
    d.Parse("5 2005", true);
    FAIL();
  } catch (const XError& e) {
    EXPECT_EQ(e.Text(), "Attempt to set DateTime to invalid date/time.");
  }
  EXPECT_THROW(DateTime("no date", DateTime::kDay), XError);
}

TEST_F(DateParseTest, SpecialTextsAndLocaleMeridians) {
  DateTime d(2005, 3, 7, 0, 0, 0, DateTime::kWeek);
  ASSERT_TRUE(d.Parse(" unknown "));
  EXPECT_TRUE(d.IsUnknown());
  ASSERT_TRUE(d.Parse("INFINITY"));
  EXPECT_TRUE(d.IsInfinity());
  EXPECT_EQ(d.Precision(), DateTime::kWeek);
  // The locale's words count only with the 24-hour setting.
  SetIntl({{"iTime", "1"}, {"s1159", "vorm"}, {"s2359", "nachm"}, {"sShortDate", "dd.MM.yy"}});
  EXPECT_EQ(Parsed("7.3.2005 2:05 nachm"), P(2005, 3, 7, 14, 5));
  EXPECT_EQ(Parsed("7.3.2005 2:05 PM"), P(2005, 3, 7, 14, 5));
  SetIntl({{"s1159", "vorm"}, {"s2359", "nachm"}, {"sShortDate", "dd.MM.yy"}});
  EXPECT_EQ(Parsed("7.3.2005 2:05 nachm"), P(2005, 3, 7, 2, 5));
}

TEST_F(DateParseTest, ScannerSplitsNumbersAndWords) {
  DTPARSScanner s("12\xD7" "5 M\xE4rz,\xF7x 99999999999");
  EXPECT_EQ(s.Next(), DTPARSScanner::kNumber);
  EXPECT_EQ(s.Number(), 12);
  EXPECT_EQ(s.Next(), DTPARSScanner::kNumber);  // 215 separates
  EXPECT_EQ(s.Number(), 5);
  EXPECT_EQ(s.Next(), DTPARSScanner::kWord);
  EXPECT_EQ(s.Word(), "M\xE4rz");
  EXPECT_EQ(s.Next(), DTPARSScanner::kWord);  // 247 separates too
  EXPECT_EQ(s.Word(), "x");
  EXPECT_EQ(s.Next(), DTPARSScanner::kNumber);
  EXPECT_EQ(s.Number(), 999999999);
  EXPECT_EQ(s.Next(), DTPARSScanner::kEnd);
}

// The stamp of the last group list reads back under every short-date order.
TEST_F(DateParseTest, StampReadsBackWhateverTheLocaleOrder) {
  const char* orders[] = {"M/d/yy", "dd.MM.yyyy", "yyyy-MM-dd", "yy/MM/dd"};
  DateTime stamps[] = {DateTime(1996, 1, 2, 3, 4, 5, DateTime::kSecond),
                       DateTime(2005, 12, 31, 23, 59, 59, DateTime::kSecond),
                       DateTime(2012, 7, 13, 0, 0, 0, DateTime::kSecond)};
  for (const char* order : orders) {
    SetIntl({{"sShortDate", order}});
    for (const DateTime& stamp : stamps) {
      std::string text = stamp.FormatStamp();
      DateTime back(DateTime::kSecond);
      ASSERT_TRUE(back.ParseStamp(text)) << order << " " << text;
      EXPECT_EQ(back, stamp) << order << " " << text;
    }
  }
  const char* broken[] = {"", "2.Janvier.1996 03:04:05 hrs", "2.January.1996 03:04 hrs",
                          "2.January.1996 03:04:05 hrs 7", "2.January.1996 03:04:05 days",
                          "30.February.1996 03:04:05 hrs", "January.2.1996 03:04:05 hrs"};
  for (const char* text : broken) {
    DateTime d(DateTime::kSecond);
    EXPECT_FALSE(d.ParseStamp(text)) << text;
    EXPECT_TRUE(d.IsUnknown());
  }
  EXPECT_TRUE(DateTime(DateTime::kSecond).ParseStamp("2.January.1996 03:04:05"));
  EXPECT_THROW(DateTime(DateTime::kSecond).ParseStamp("x", true), XError);
}
