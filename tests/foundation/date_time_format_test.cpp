/*
 * Checks how a DateTime is turned into text, by two routes. Format reads a format string directly,
 * while DateFmtSpec::Parse first breaks the string into fields that FormatWithSpec then renders.
 * An empty format stands for the default, which follows the locale values that SetIntl puts in
 * place. The two routes agree on the default format at each precision, but differ in details such
 * as a trailing space and a length limit.
 */
#include <gtest/gtest.h>

#include "foundation/support/IntlFixture.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/DTFMTScanner.h"
#include "foundation/DateFmtSpec.h"
#include "foundation/DateTime.h"
#include "foundation/IntlSettings.h"
#include "foundation/XError.h"
#include "platform/WinIni.h"

namespace {
// Each test gets a WIN.INI of its own with the [Intl] values it names.
class DateFormatTest : public IntlFixture {
 protected:
  // An afternoon time with one-digit month, day, minute and second, so that padding and the
  // 12-hour clock show in the results.
  DateTime sample_{2005, 3, 7, 14, 5, 9, DateTime::kSecond};
};

// Ordered from the coarsest to the finest.
constexpr int kAllPrecisions[] = {DateTime::kYear,     DateTime::kMonth,      DateTime::kWeek,
                                  DateTime::kDay,      DateTime::kHour,       DateTime::kHalfHour,
                                  DateTime::kQuarterHour, DateTime::kMinute, DateTime::kSecond};
}  // namespace

TEST_F(DateFormatTest, FormatExamples) {
  EXPECT_EQ(sample_.Format("ddd, dd MMM yyyy HH:mm:ss"), "Mon, 07 Mar 2005 14:05:09");
  // yy is the year within the century without padding, so 2005 gives "5".
  EXPECT_EQ(sample_.Format("d.M.yy h:mm[am,pm]"), "7.3.5 2:05pm");
  EXPECT_EQ(sample_.Format("dddd, MMMM d, yyyy hh:mm:ss"), "Monday, March 7, 2005 02:05:09");
  EXPECT_EQ(sample_.Format("yyMMdd HHmmss"), "50307 140509");
  DateTime march(2005, 3, 1, 0, 0, 0, DateTime::kMonth);
  EXPECT_EQ(march.Format("d MMM yyyy"), "1 Mar 2005");
  // ">" makes the next field show the end of the value's interval: a value of month precision runs
  // from 1 to 31 March.
  EXPECT_EQ(march.Format(">d MMM yyyy"), "31 Mar 2005");
  EXPECT_EQ(march.Format("d MMM yyyy - >d MMM yyyy"), "1 Mar 2005 - 31 Mar 2005");
  EXPECT_EQ(DateTime(1996, 1, 2, 3, 4, 5, DateTime::kSecond).FormatStamp(),
            "2.January.1996 03:04:05 hrs");
}

TEST_F(DateFormatTest, LongestMatchLiteralsAndEscapes) {
  // The scanner takes the longest token it can and goes on with the rest: "ddddd" is dddd
  // ("Monday") and d ("7"), and "hhh" is hh ("02") and h ("2"). Letters that form no token, such
  // as a single m or y, stay text. Of two ">" the first is text and the second acts on the d. A
  // line break is dropped. An AM/PM section splits at its first comma, may lack its closing
  // bracket, and prints nothing after a 24-hour hour.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"ddddd", "Monday7"},        {"yyy", "5y"},          {"yyyyy", "2005y"},
      {"mmm", "05m"},              {"m s w ww y", "m s w ww y"},
      {"a>b", "a>b"},              {">>d", ">7"},          {"d>", "7>"},
      {"\\d\\M\\\\", "dM\\"},      {"d\nM", "73"},         {"MMMMM", "March3"},
      {"hhh", "022"},              {"HH[am,pm]", "14"},    {"h [a,p,x]", "2 p,x"},
      {"[a,p]", "p"},              {"[a\\],p]", "p"},      {"h[a,p", "2p"},
      {"www", "Wk 2"},             {"wwww", "Week 2"},     {"wwwww", "Week 2w"},
  };
  for (const Case& c : cases) EXPECT_EQ(sample_.Format(c.format), c.text) << c.format;
  // After ">" the AM/PM section is taken from the end of the interval.
  DateTime day(2005, 3, 7, 0, 0, 0, DateTime::kDay);
  // The day ends at 23:59:59, so the second hour is 11, but its section has no ">" of its own and
  // still takes "a" from the start at midnight.
  EXPECT_EQ(day.Format("h[a,p]->h[a,p]"), "12a-11a");
  EXPECT_EQ(day.Format("h[a,p]->h>[a,p]"), "12a-11p");
}

TEST_F(DateFormatTest, TimeOnlyModeKnowsOnlyTimeTokens) {
  DTFMTScanner scanner("dd HH:mm", DTFMTScanner::kTimeOnly);
  const DtFmtItem* item = &scanner.Next();
  EXPECT_EQ(item->token, DtFmtToken::kLiteral);
  // dd is no token in this mode, so it joins the space after it in one literal.
  EXPECT_EQ(item->text, "dd ");
  EXPECT_EQ(scanner.Next().token, DtFmtToken::kHour24_2);
  EXPECT_EQ(scanner.Next().text, ":");
  EXPECT_EQ(scanner.Next().token, DtFmtToken::kMinutes);
  EXPECT_EQ(scanner.Next().token, DtFmtToken::kEnd);
}

TEST_F(DateFormatTest, WeekFormatsShowTheWednesdayOfTheWeek) {
  // 2005-04-02 is a Saturday; its Wednesday is 2005-03-30.
  DateTime saturday(2005, 4, 2, 10, 0, 0, DateTime::kDay);
  // The week token moves the other date fields to that Wednesday too, so the month is March
  // although the value lies in April.
  EXPECT_EQ(saturday.Format("www MMM yyyy"), "Wk 5 Mar 2005");
  EXPECT_EQ(saturday.Format("wwww, dddd"), "Week 5, Wednesday");
  DateTime week(2005, 4, 2, 0, 0, 0, DateTime::kWeek);
  // The value is floored to Sunday 27 March, yet d shows Wednesday the 30th; ">d" shows the end of
  // the week, 2 April.
  EXPECT_EQ(week.Format("www MMM d->d"), "Wk 5 Mar 30-2");
  EXPECT_EQ(saturday.FormatWithSpec(DateFmtSpec::Parse("www MMM yyyy")), "Wk 5 Mar 2005");
}

TEST_F(DateFormatTest, DefaultFormatFollowsTheLocale) {
  EXPECT_EQ(sample_.Format(""), "3/7/5 2:05:09 PM");
  // The coarser the value, the fewer time fields the default prints, down to none for a day.
  EXPECT_EQ(DateTime(sample_, DateTime::kMinute).Format(""), "3/7/5 2:05 PM");
  EXPECT_EQ(DateTime(sample_, DateTime::kHour).Format(""), "3/7/5 2 PM");
  EXPECT_EQ(DateTime(sample_, DateTime::kDay).Format(""), "3/7/5");
  SetIntl({{"iTime", "1"}, {"iTLZero", "1"}, {"sTime", "."}, {"sShortDate", "dd.MM.yyyy"}});
  // With the 24-hour clock the space after the time stays, though no AM or PM text follows it.
  EXPECT_EQ(sample_.Format(""), "07.03.2005 14.05.09 ");
  EXPECT_EQ(DateTime(2005, 3, 7, 9, 5, 0, DateTime::kMinute).Format(""), "07.03.2005 09.05 ");
  // Locale texts that hold format letters or section characters stay text.
  SetIntl({{"sTime", "h"}, {"s1159", "a,m"}, {"s2359", "p]m"}});
  EXPECT_EQ(sample_.Format(""), "3/7/5 2h05h09 p]m");
}

TEST_F(DateFormatTest, SpecFieldsOfFormats) {
  DateFmtSpec s = DateFmtSpec::Parse("ddd, dd MMM yyyy HH:mm:ss");
  EXPECT_EQ(s.kind, DateFmtSpec::kPlain);
  EXPECT_EQ(s.order, DateFmtSpec::kDayMonthYear);
  EXPECT_EQ(s.weekdayStyle, 3);
  EXPECT_EQ(s.dayStyle, 2);
  EXPECT_EQ(s.monthStyle, 3);
  // A style is not simply the number of letters: ddd gives 3, but yyyy gives 2.
  EXPECT_EQ(s.yearStyle, 2);
  EXPECT_EQ(s.weekdaySeparator, ", ");
  EXPECT_EQ(s.separator1, " ");
  EXPECT_EQ(s.separator2, " ");
  EXPECT_EQ(s.dateTimeSeparator, " ");
  EXPECT_TRUE(s.timeShown);
  EXPECT_TRUE(s.time.is24Hour);
  EXPECT_TRUE(s.time.leadingZero);
  EXPECT_TRUE(s.time.minutes);
  EXPECT_TRUE(s.time.seconds);
  EXPECT_EQ(s.time.separator, ':');
  EXPECT_FALSE(s.isDefault);

  DateFmtSpec iso = DateFmtSpec::Parse("yyyy-MM-dd");
  EXPECT_EQ(iso.order, DateFmtSpec::kYearMonthDay);
  EXPECT_EQ(iso.separator1, "-");
  EXPECT_EQ(iso.separator2, "-");
  EXPECT_EQ(iso.weekdaySeparator, "");
  EXPECT_FALSE(iso.timeShown);
  EXPECT_EQ(DateFmtSpec::Parse("M/d/yy").order, DateFmtSpec::kMonthDayYear);
  // Two date parts have just one gap between them, so the second separator stays empty.
  EXPECT_EQ(DateFmtSpec::Parse("MMM yyyy").separator2, "");

  DateFmtSpec twelve = DateFmtSpec::Parse("h.mm [vorm,nachm]");
  EXPECT_FALSE(twelve.time.is24Hour);
  EXPECT_FALSE(twelve.time.leadingZero);
  EXPECT_EQ(twelve.time.separator, '.');
  EXPECT_EQ(twelve.time.am, "vorm");
  EXPECT_EQ(twelve.time.pm, "nachm");
  // The AM text is cut to nine characters; the twelve letters here lose their last three.
  EXPECT_EQ(DateFmtSpec::Parse("[abcdefghijkl,x]").time.am, "abcdefghi");

  DateFmtSpec range = DateFmtSpec::Parse("d MMM yyyy - >d MMM yyyy");
  EXPECT_EQ(range.kind, DateFmtSpec::kRange);
  // The text between the two dates, up to the ">", goes here and not into the separators within a
  // date.
  EXPECT_EQ(range.rangeSeparator, " - ");
  EXPECT_EQ(range.separator2, " ");
  EXPECT_EQ(DateFmtSpec::Parse("www MMM").kind, DateFmtSpec::kWeekBased);

  DateFmtSpec def = DateFmtSpec::Parse("");
  EXPECT_TRUE(def.isDefault);
  EXPECT_TRUE(def.time.isDefault);
  EXPECT_TRUE(def.timeShown);
  EXPECT_EQ(def.time.am, "AM");
  EXPECT_EQ(def.time.pm, "PM");
}

TEST_F(DateFormatTest, SpecRendersAsTheFormatDoes) {
  // Unlike Format with the same string, this route leaves a space after a 24-hour time.
  EXPECT_EQ(sample_.FormatWithSpec(DateFmtSpec::Parse("ddd, dd MMM yyyy HH:mm:ss")),
            "Mon, 07 Mar 2005 14:05:09 ");
  EXPECT_EQ(sample_.FormatWithSpec(DateFmtSpec::Parse("yyyy-MM-dd")), "2005-03-07");
  EXPECT_EQ(sample_.FormatWithSpec(DateFmtSpec::Parse("MMMM yyyy")), "March 2005");
  EXPECT_EQ(sample_.FormatWithSpec(DateFmtSpec::Parse("dd MMM")), "07 Mar");
  EXPECT_EQ(DateTime(sample_, DateTime::kMonth)
                .FormatWithSpec(DateFmtSpec::Parse("d MMM yyyy - >d MMM yyyy")),
            "1 Mar 2005 - 31 Mar 2005");
  EXPECT_EQ(DateTime(DateTime::kDay).FormatWithSpec(DateFmtSpec::Parse("")), "UNKNOWN");

  // The default fmtSpec shows what each precision holds, like the default format.
  std::initializer_list<std::pair<const char*, const char*>> locales[] = {
      {},
      {{"iTime", "1"}, {"iTLZero", "1"}, {"sTime", "."}, {"sShortDate", "dd.MM.yyyy"}},
      {{"iTLZero", "1"}, {"s1159", "vorm"}, {"s2359", "nachm"}, {"sShortDate", "yyyy-MM-dd"}},
  };
  // A morning time whose minutes floor differently at each step: 9:47 becomes 9:45, 9:30 and 9:00.
  // With the afternoon of sample_ it covers both AM and PM.
  DateTime morning(2005, 12, 24, 9, 47, 31, DateTime::kSecond);
  for (const auto& locale : locales) {
    SetIntl(locale);
    // Parsed after SetIntl, so that the spec is made under the same locale as the text it is
    // compared with.
    DateFmtSpec fmtSpec = DateFmtSpec::Parse("");
    for (const DateTime& v : {sample_, morning}) {
      for (int precision : kAllPrecisions) {
        DateTime d(v, precision);
        EXPECT_EQ(d.FormatWithSpec(fmtSpec), d.Format("")) << precision << " " << IntlSettings::sShortDate();
      }
    }
  }
}

TEST_F(DateFormatTest, OverlongSpecTextIsAnInternalError) {
  DateFmtSpec fmtSpec = DateFmtSpec::Parse("dddd, MMMM d, yyyy");
  fmtSpec.separator1 = std::string(95, '-');
  // The text would have 115 characters: "Monday, March", 95 dashes and "7, 2005".
  EXPECT_THROW(sample_.FormatWithSpec(fmtSpec), XError);
  // The format language itself has no such limit.
  EXPECT_EQ(sample_.Format(std::string(300, '.') + "d").size(), 301u);
}
