/*
 * Checks how a time zone, a standard offset plus a daylight flag, is read from the settings and
 * carried through dates, the current time, header texts and epoch seconds. The fixture gives a
 * test its own settings files and a clock it can set, then loads a zone of -480 minutes with
 * daylight saving. The zone is shared state behind AbsDateStatics, so a test that needs another
 * one writes the keys and reloads.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "foundation/AbsDate.h"
#include "foundation/IniAccess.h"
#include "foundation/IntlSettings.h"
#include "foundation/TimeZone.h"
#include "foundation/XError.h"
#include "platform/SystemClock.h"
#include "platform/WinIni.h"

namespace {
// UTC instants around the daylight-saving changes of 2005 (first Sunday of
// April: April 3; last Sunday of October: October 30) in a zone of -480
// minutes: daylight time starts at 10:00 GMT and ends at 09:00 GMT.
constexpr std::int64_t kBeforeSpring = 1112522399;  // 2005-04-03 09:59:59 GMT
constexpr std::int64_t kSpring = 1112522400;        // 2005-04-03 10:00:00 GMT
constexpr std::int64_t kBeforeFall = 1130662799;    // 2005-10-30 08:59:59 GMT
constexpr std::int64_t kFall = 1130662800;          // 2005-10-30 09:00:00 GMT

// A settings file of the test's own and a clock the test sets.
class TimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side out of each other's
    // directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("timezone-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    // Both settings files are pointed into the new directory before Load and UseZone run, because
    // those work through the paths set here.
    IniOpen((dir_ / "vorel.ini").c_str(), "Vorel");
    SetWinIniPathForTesting((dir_ / "win.ini").string());
    IntlSettings::Load();
    UseZone("-480", 1);
  }
  void TearDown() override {
    SetWinIniPathForTesting("");
    std::filesystem::remove_all(dir_);
  }
  // Reloads after writing both keys, so that the zone AbsDateStatics hands out follows them.
  void UseZone(const char* minutes, int observe) {
    IniWriteString("TimeZone", "MinutesFromGMT", minutes);
    IniWriteInt("TimeZone", "ObserveDST", observe);
    AbsDateStatics::Reload();
  }
  static bool Daylight(int y, int mo, int d, int h, int mi) {
    return TimeZone::ForDate(DateTime(y, mo, d, h, mi, 0, DateTime::kSecond)).Flag();
  }

  std::filesystem::path dir_;
  FixedClock clock_{kSpring};
  // Declared after the clock it points to, so it is built later and destroyed first.
  ScopedClock useClock_{&clock_};
};

DateTimeParts P(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTimeParts{y, mo, d, h, mi, s};
}
}  // namespace

TEST_F(TimeZoneTest, SettingsGiveTheZone) {
  EXPECT_EQ(AbsDateStatics::Zone(), TimeZone(-28800, true));
  // The text is read as a leading number: blanks and a sign are accepted, reading stops at the
  // first other character, and no digits give 0. The result is cut to 16 bits, so 70000 becomes
  // 4464 minutes, or 267840 seconds.
  struct Case {
    const char* minutes;
    std::int32_t offset;
  } cases[] = {{"60", 3600}, {"+60", 3600}, {"-330", -19800}, {"abc", 0}, {" -5x", -300},
               {"70000", (70000 - 65536) * 60}};
  for (const Case& c : cases) {
    UseZone(c.minutes, 0);
    EXPECT_EQ(AbsDateStatics::Zone(), TimeZone(c.offset, false)) << c.minutes;
  }
  // Without the keys: -300 minutes with daylight saving.
  std::filesystem::remove(dir_ / "vorel.ini");
  AbsDateStatics::Reload();
  EXPECT_EQ(AbsDateStatics::Zone(), TimeZone(-18000, true));
  EXPECT_EQ(TimeZone(), TimeZone(-18000, true));
}

TEST_F(TimeZoneTest, DaylightPeriodBoundaries) {
  // Local clocks jump from 2:00 to 3:00 on this day. The skipped times, such as 2:30, count as
  // daylight time.
  EXPECT_FALSE(Daylight(2005, 4, 3, 1, 30));
  EXPECT_TRUE(Daylight(2005, 4, 3, 2, 0));
  EXPECT_TRUE(Daylight(2005, 4, 3, 2, 30));
  EXPECT_FALSE(Daylight(2005, 4, 2, 12, 0));
  // The hour from 1:00 to 2:00 comes twice on this day. A local time alone cannot tell which pass
  // is meant, and ForDate takes the first, still daylight time.
  EXPECT_TRUE(Daylight(2005, 10, 30, 1, 30));
  EXPECT_TRUE(Daylight(2005, 10, 30, 1, 59));
  EXPECT_FALSE(Daylight(2005, 10, 30, 2, 0));
  EXPECT_FALSE(Daylight(2005, 10, 30, 2, 30));
  EXPECT_TRUE(Daylight(2005, 7, 1, 12, 0));
  EXPECT_FALSE(Daylight(2005, 12, 1, 12, 0));
  // Sundays on the first and last possible days.
  EXPECT_TRUE(Daylight(2007, 4, 1, 2, 0));
  EXPECT_FALSE(Daylight(2004, 10, 31, 2, 0));
  EXPECT_TRUE(Daylight(2004, 10, 31, 1, 0));
  // In July the flag is set, yet the offset remains the standard -8 hours; the extra hour is not
  // folded into it.
  EXPECT_EQ(TimeZone::ForDate(DateTime(2005, 7, 1, 0, 0, 0, DateTime::kSecond)).Offset(), -28800);
  EXPECT_FALSE(TimeZone::ForDate(DateTime(DateTime::kSecond)).Flag());
  UseZone("-480", 0);
  EXPECT_FALSE(Daylight(2005, 7, 1, 12, 0));
  EXPECT_FALSE(Daylight(2005, 4, 3, 2, 30));
}

TEST_F(TimeZoneTest, NowFollowsTheUtcClockAcrossTheChanges) {
  struct Case {
    std::int64_t utc;
    DateTimeParts local;
    bool daylight;
  } cases[] = {
      {kBeforeSpring, P(2005, 4, 3, 1, 59, 59), false},
      {kSpring, P(2005, 4, 3, 3, 0, 0), true},
      {kBeforeFall, P(2005, 10, 30, 1, 59, 59), true},
      {kFall, P(2005, 10, 30, 1, 0, 0), false},  // the hour that local clocks show twice
      {kFall + 3600, P(2005, 10, 30, 2, 0, 0), false},
  };
  for (const Case& c : cases) {
    clock_.Set(c.utc);
    AbsDate local = AbsDate::NowLocal();
    EXPECT_EQ(local.Local().Parts(), c.local) << c.utc;
    EXPECT_EQ(local.Zone(), TimeZone(-28800, c.daylight)) << c.utc;
    // The local fields alone are ambiguous in the repeated hour. At kFall, 1:00 with the flag off
    // is 1:00 + 8 h = 9:00 GMT; with the flag on it would be 8:00, an hour too early.
    EXPECT_EQ(local.Seconds(), c.utc);
    EXPECT_EQ(TimeZone::Now().Flag(), c.daylight);
    AbsDate gmt = AbsDate::NowGmt();
    EXPECT_EQ(gmt.Zone(), TimeZone(0, false));
    EXPECT_EQ(gmt.Seconds(), c.utc);
    EXPECT_EQ(local.GmtDateTime(), gmt.Local());
  }
  // 10:47:31 GMT is 3:47:31 local daylight time. A quarter-hour date rounds that down to 3:45,
  // while a time of second precision keeps all 13651 seconds since midnight.
  clock_.Set(kSpring + 47 * 60 + 31);
  DateTime now(DateTime::kQuarterHour);
  now.SetNow();
  EXPECT_EQ(now.Parts(), P(2005, 4, 3, 3, 45));
  Time t(Time::kSecond);
  t.SetNow();
  EXPECT_EQ(t.Seconds(), 3 * 3600 + 47 * 60 + 31);
}

TEST_F(TimeZoneTest, DateHeaderTexts) {
  AbsDate gmt(2005, 3, 7, 14, 5, 9, TimeZone(0, false), DateTime::kSecond);
  EXPECT_EQ(gmt.FormatHeader(), "Mon, 07 Mar 2005 14:05:09 GMT");
  // The local fields are reused under another zone, so only the suffix changes: -8 hours plus the
  // daylight hour is -0700.
  EXPECT_EQ(AbsDate(gmt.Local(), TimeZone(-28800, true), DateTime::kSecond).FormatHeader(),
            "Mon, 07 Mar 2005 14:05:09 -0700");
  EXPECT_EQ(AbsDate(gmt.Local(), TimeZone(-19800, false), DateTime::kSecond).FormatHeader(),
            "Mon, 07 Mar 2005 14:05:09 -0530");
  UseZone("60", 0);
  AbsDate now = AbsDate::NowLocal();
  EXPECT_EQ(now.FormatHeader(), "Sun, 03 Apr 2005 11:00:00 +0100");
  // The header keeps its English names whatever the locale.
  std::filesystem::path winIni = dir_ / "win.ini";
  FILE* f = std::fopen(winIni.c_str(), "w");
  std::fputs("[Intl]\r\nsShortDate=yyyy-MM-dd\r\niTime=1\r\n", f);
  std::fclose(f);
  IntlSettings::Load();
  EXPECT_EQ(gmt.FormatHeader(), "Mon, 07 Mar 2005 14:05:09 GMT");
}

TEST_F(TimeZoneTest, SecondsSinceTheEpoch) {
  EXPECT_EQ(AbsDate(1970, 1, 1, 0, 0, 0, TimeZone(0, false), DateTime::kSecond).Seconds(), 0);
  EXPECT_EQ(AbsDate(1970, 1, 1, 0, 0, 0, TimeZone(-28800, false), DateTime::kSecond).Seconds(),
            28800);
  EXPECT_EQ(AbsDate(1970, 1, 1, 0, 0, 0, TimeZone(-28800, true), DateTime::kSecond).Seconds(),
            25200);
  EXPECT_EQ(AbsDate(2038, 1, 19, 3, 14, 7, TimeZone(0, false), DateTime::kSecond).Seconds(),
            2147483647);
  EXPECT_THROW(AbsDate(2038, 1, 19, 3, 14, 8, TimeZone(0, false), DateTime::kSecond).Seconds(),
               XError);
  // A week-precision date counts from its own start, not from the epoch's week.
  EXPECT_EQ(AbsDate(2005, 3, 9, 0, 0, 0, TimeZone(0, false), DateTime::kWeek).Seconds(),
            AbsDate(2005, 3, 6, 0, 0, 0, TimeZone(0, false), DateTime::kSecond).Seconds());

  const TimeZone zones[] = {TimeZone(0, false), TimeZone(-28800, true), TimeZone(19800, false),
                            TimeZone(-18000, false)};
  // Includes leap day 2000 and an instant before 1970. The margin of 50000 is wider than the
  // largest eastern offset, 19800, so the local form also stays below the 32-bit limit.
  const std::int64_t instants[] = {0, 1, 86399, 951782400, 1110233109, 2147483647 - 50000,
                                   -2000000000};
  for (const TimeZone& zone : zones) {
    for (std::int64_t s : instants) {
      AbsDate d(s, zone, DateTime::kSecond);
      EXPECT_EQ(d.Seconds(), s) << s << " " << zone.Offset();
      EXPECT_EQ(d.Zone(), zone);
    }
  }
  AbsDate pst(1110233109, TimeZone(-28800, true), DateTime::kMinute);
  EXPECT_EQ(pst.Local().Parts(), P(2005, 3, 7, 15, 5));
  // Only the instant is replaced; zone and precision stay, so second 0 reads as 17:00 on the day
  // before.
  pst.SetSeconds(0);
  EXPECT_EQ(pst.Local().Parts(), P(1969, 12, 31, 17, 0));
  EXPECT_EQ(pst.Local().Precision(), DateTime::kMinute);
  // Instants past 2038 still convert; only their 32-bit count overflows.
  AbsDate later(4085208000, TimeZone(0, false), DateTime::kSecond);
  EXPECT_EQ(later.Local().Parts(), P(2099, 6, 15, 12));
  EXPECT_THROW(later.Seconds(), XError);
}

TEST_F(TimeZoneTest, ConstructionKeepsTheZone) {
  AbsDate d;
  EXPECT_TRUE(d.Local().IsUnknown());
  EXPECT_EQ(d.Local().Precision(), DateTime::kSecond);
  EXPECT_EQ(d.Zone(), TimeZone(0, false));
  TimeZone zone(3600, true);
  AbsDate unknown(zone, DateTime::kDay);
  EXPECT_TRUE(unknown.Local().IsUnknown());
  EXPECT_EQ(unknown.Zone(), zone);
  AbsDate typed("12/31/1999 23:00", zone, DateTime::kHour);
  EXPECT_EQ(typed.Local().Parts(), P(1999, 12, 31, 23));
  EXPECT_EQ(typed.EffectiveOffset(), 7200);
  EXPECT_EQ(typed.GmtDateTime().Parts(), P(1999, 12, 31, 21));
  // SetZone keeps the local fields and reinterprets them, which moves the instant: 23:00 now means
  // 23:00 GMT, no longer 21:00.
  typed.SetZone(TimeZone(0, false));
  EXPECT_EQ(typed.GmtDateTime().Parts(), P(1999, 12, 31, 23));
  EXPECT_THROW(AbsDate("no date", zone, DateTime::kDay), XError);
  EXPECT_THROW(AbsDate(2005, 2, 30, 0, 0, 0, zone, DateTime::kDay), XError);
}
