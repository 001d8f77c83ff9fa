// The quick reading of the common date forms must give exactly what the
// table-driven reading gives, or leave the text to it: the same answer, the
// same local date and precision, the same zone and daylight flag.
#include <gtest/gtest.h>
#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/ParamTable.h"
#include "msgformat/DateHeader.h"
#include "support/SettingsScratch.h"

// The program's allocator (foundation) takes its blocks from malloc, which
// this program's link wraps (date_exactness.cmake): every allocation is
// counted, so that a test can show that a reading makes none.
extern "C" void* __real_malloc(std::size_t size);
namespace {
std::atomic<long> allocations{0};
}  // namespace
extern "C" void* __wrap_malloc(std::size_t size) {
  ++allocations;
  return __real_malloc(size);
}

namespace {

using date_header_internal::ParseHeaderDateFull;
using date_header_internal::ParseHeaderDateQuick;

class DateExactnessTest : public SettingsScratch {
 protected:
  // Holds both readings and ParseHeaderDate against each other on one text,
  // once with each TimeZone/AssumeLocal setting; true when the quick
  // reading took it.
  bool Agree(const std::string& text) {
    bool taken = false;
    for (int assumeLocal : {0, 1}) {
      ParamTable::SetInt(kParamTimeZoneAssumeLocal, assumeLocal);
      const AbsDate untouched(TimeZone(123, true), DateTime::kMinute);
      AbsDate full = untouched, quick = untouched, both = untouched;
      const bool fullParsed = ParseHeaderDateFull(text, full);
      const std::optional<bool> quickParsed = ParseHeaderDateQuick(text, quick);
      const bool bothParsed = ParseHeaderDate(text, both);
      ++checked_;
      EXPECT_EQ(bothParsed, fullParsed) << Shown(text);
      ExpectSame(both, full, text);
      if (!quickParsed) {
        ExpectSame(quick, untouched, text);
        continue;
      }
      taken = true;
      EXPECT_EQ(*quickParsed, fullParsed) << Shown(text);
      ExpectSame(quick, full, text);
    }
    if (taken) ++taken_;
    return taken;
  }

  static void ExpectSame(const AbsDate& a, const AbsDate& b, const std::string& text) {
    EXPECT_EQ(a.Local(), b.Local()) << Shown(text);
    EXPECT_EQ(a.Local().Precision(), b.Local().Precision()) << Shown(text);
    EXPECT_EQ(a.Zone(), b.Zone()) << Shown(text);
  }

  static std::string Shown(const std::string& text) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : text) {
      if (c >= 32 && c < 127) out << c;
      else out << "\\x" << std::hex << int(c) << std::dec;
    }
    out << '"';
    return out.str();
  }

  int checked_ = 0;
  int taken_ = 0;
};

// Every text a file could hand the date reader: the whole file, the file
// without the fuzz target's first byte, each line with and without its CR,
// each tab-separated field (overview lines), each Date header value with its
// continuation lines.
std::vector<std::string> TextsOfFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> texts{all};
  if (!all.empty()) texts.push_back(all.substr(1));
  std::vector<std::string> lines;
  std::istringstream split(all);
  for (std::string line; std::getline(split, line);) lines.push_back(line);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    texts.push_back(line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    texts.push_back(line);
    std::istringstream fields(line);
    for (std::string field; std::getline(fields, field, '\t');) texts.push_back(field);
    if (line.size() < 5 || strncasecmp(line.c_str(), "Date:", 5) != 0) continue;
    std::string value = line.substr(5);
    for (std::size_t j = i + 1; j < lines.size() && !lines[j].empty() && (lines[j][0] == ' ' || lines[j][0] == '\t'); ++j) {
      std::string more = lines[j];
      if (!more.empty() && more.back() == '\r') more.pop_back();
      value += more;
    }
    texts.push_back(value);
  }
  return texts;
}

TEST_F(DateExactnessTest, EveryTextOfTheCorpora) {
  int files = 0;
  for (const std::string folder : {DATE_FUZZ_CORPUS, DATE_TEST_MESSAGES}) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      ++files;
      for (const std::string& text : TextsOfFile(entry.path())) Agree(text);
    }
  }
  EXPECT_GT(files, 50);
  // The date seeds are the common forms: the quick reading must take some.
  EXPECT_GT(taken_, 5);
}

// A table of variants over every part of the grammar, the odd ones included;
// the parts cycle at sizes without common factors so that each meets many of
// the others.
TEST_F(DateExactnessTest, GeneratedVariants) {
  const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                          "Nov", "Dec", "jan", "DEC", "Jum", "June"};
  const char* days[] = {"1", "01", "9", "09", "10", "28", "29", "30", "31", "0", "00", "32", "001"};
  const char* years[] = {"2008", "08", "70", "69", "1970", "2038", "2039", "1901", "0001", "4000", "99", "199", "20080"};
  const char* times[] = {"00:00:00", "23:59:59", "23:59:60", "12:34", "1:05:09", "24:00:00",
                         "12:60:00", "7:5", "12:34:5", "03:14:07", "20:45:52", "11 : 05 : 30", "11:05:30:00"};
  const char* zones[] = {"+0000", "-0700", "+0530", "-1200", "+9999", "0000", "2359", "GMT", "UT", "Z",
                         "gmt", "ut", "EST", "EDT", "CST", "CDT", "MST", "MDT", "PST", "PDT", "pdt",
                         "A", "I", "K", "M", "N", "Y", "J", "", "(PDT)", "-0700 (PDT)", "+0000 (UTC)",
                         "-07", "+", "-", "+ 0100", "GMTX", "UTC", "CEST", "Jun", "Mon", "12", "00000",
                         "+00000", "-0800 trailing words", "EST5EDT", "(x) GMT", "GMT(x)", "\tGMT"};
  const char* weekdays[] = {"", "Tue, ", "tue,", "Tue ,", "Tue ", "Tuesday, ", "TUE,\t", "Xyz, ", ", "};
  // 40 blanks are more than the quick reading passes over; 130 more than
  // the scanner's buffer holds.
  const std::string longBlank(40, ' '), tooLongBlank(130, ' ');
  const char* blanks[] = {" ", "\t", "  ", " \t ", longBlank.c_str(), tooLongBlank.c_str(), "\n", "\r", ""};
  const int count = 12 * 13 * 13 * 13 * 2;
  for (int i = 0; i < count; ++i) {
    const char* sep = blanks[(i / 7) % std::size(blanks)];
    std::string text = weekdays[i % std::size(weekdays)];
    text += days[(i / 3) % std::size(days)];
    text += sep;
    text += months[i % std::size(months)];
    text += " ";
    text += years[(i / 5) % std::size(years)];
    text += i % 11 == 0 ? sep : " ";
    text += times[(i / 2) % std::size(times)];
    text += i % 13 == 0 ? "" : " ";
    text += zones[i % std::size(zones)];
    Agree(text);
  }
  EXPECT_GT(taken_, count / 10);
}

// Each common form with one character inserted, replaced or removed at each
// place: the quick reading's edges against the scanner's.
TEST_F(DateExactnessTest, OneCharacterAway) {
  const std::string bases[] = {
      "Tue, 3 Jun 2008 11:05:30 +0000",
      "3 Jun 2008 11:05:30 GMT",
      "Tue, 03 Jun 2008 11:05:30 -0700 (PDT)",
      "Wed, 31 Dec 1969 23:59 EDT",
      "1 Feb 08 0:00:00 Z",
      "Fri, 13 Dec 1901 20:45:52 GMT",
      "Tue, 19 Jan 2038 03:14:07 +0000",
      "29 Feb 2000 12:00:00",
  };
  const std::string alphabet(" \t\n\r(),:+-\\09aZzJ\0\x80\xff", 21);
  for (const std::string& base : bases) {
    EXPECT_TRUE(Agree(base)) << base;
    for (std::size_t at = 0; at <= base.size(); ++at) {
      if (at < base.size()) Agree(base.substr(0, at) + base.substr(at + 1));
      for (char c : alphabet) {
        Agree(base.substr(0, at) + c + base.substr(at));
        if (at < base.size()) Agree(base.substr(0, at) + c + base.substr(at + 1));
      }
    }
  }
}

// The forms intake meets almost always must not go the slow way.
TEST_F(DateExactnessTest, CommonFormsAreReadQuickly) {
  const char* texts[] = {
      "Tue, 3 Jun 2008 11:05:30 +0000",   "3 Jun 2008 11:05:30 GMT",
      "Tue, 03 Jun 2008 11:05:30 -0700 (PDT)", "Tue, 3 Jun 2008 11:05 +0000",
      "3 Jun 08 11:05:30 pst",            "Tue,03 Jun 2008 11:05:30 EDT",
      "03 Jun 2008 11:05:30",             "Tue, 3 Jun 2008 11:05:30 Z trailing",
      "Tue, 3 Jun 2008 11:05:30 -0700 (Pacific Daylight Time)",
  };
  for (const char* text : texts) {
    AbsDate date;
    const std::optional<bool> parsed = ParseHeaderDateQuick(text, date);
    ASSERT_TRUE(parsed.has_value()) << text;
    EXPECT_TRUE(*parsed) << text;
    EXPECT_TRUE(Agree(text)) << text;
  }
}

// Intake reads a date for every article: the quick reading allocates
// nothing, with or without a zone in the text.
TEST_F(DateExactnessTest, QuickReadingAllocatesNothing) {
  const std::string texts[] = {"Tue, 3 Jun 2008 11:05:30 +0000", "3 Jun 2008 11:05 GMT",
                               "Tue, 03 Jun 2008 11:05:30 -0700 (PDT)", "03 Jun 2008 11:05:30"};
  for (int assumeLocal : {0, 1}) {
    ParamTable::SetInt(kParamTimeZoneAssumeLocal, assumeLocal);
    for (const std::string& text : texts) {
      AbsDate date;
      ASSERT_TRUE(ParseHeaderDate(text, date)) << text;
      const long before = allocations;
      ParseHeaderDate(text, date);
      MakeDateFromHeader(text);
      EXPECT_EQ(allocations - before, 0) << text;
    }
  }
  // The count works: the full reading's scanner allocates its buffers.
  const long before = allocations;
  AbsDate date;
  ParseHeaderDateFull(texts[0], date);
  EXPECT_GT(allocations - before, 0);
}

}  // namespace
