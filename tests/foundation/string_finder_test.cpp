#include <gtest/gtest.h>

#include <string>

#include "foundation/StringFinder.h"

namespace {

// The offset of the first match, or -1.
long FindIn(const std::string& pattern, const std::string& text) {
  StringFinder finder(pattern);
  std::size_t offset = 12345;
  if (!finder.Find(text.c_str(), &offset)) return -1;
  return static_cast<long>(offset);
}

}  // namespace

TEST(StringFinderTest, MatchesInAnyCaseAtStartMiddleAndEnd) {
  struct Case {
    const char* pattern;
    const char* text;
    long offset;
  } cases[] = {
      {"NeWs", "news.answers", 0},
      {"answers", "news.ANSWERS", 5},
      {"ers", "news.answers", 9},
      {"comp", "alt.comp.lang", 4},
      {"x", "abc", -1},
      {"abcd", "abc", -1},   // longer than the text
      {"", "abc", -1},       // an empty pattern finds nothing
      {"abc", "", -1},
      {"aab", "aaaab", 2},   // a repeated letter: the last occurrence sets its shift
      {"abab", "abacababab", 4},
      {"ss", "mississippi", 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindIn(c.pattern, c.text), c.offset) << c.pattern << " in " << c.text;
  }
}

TEST(StringFinderTest, PatternIsKeptLowerCased) {
  StringFinder finder("Mixed CASE 42");
  EXPECT_EQ(finder.GetPattern(), "mixed case 42");
  StringFinder ansi("\xC4\xD6\xDC\x8A\xD7");
  EXPECT_EQ(ansi.GetPattern(), "\xE4\xF6\xFC\x9A\xD7");  // the multiplication sign stays
}

TEST(StringFinderTest, AccentedLettersMatchInEitherCase) {
  EXPECT_EQ(FindIn("\xC4rger", "Viel \xE4RGER heute"), 5);
  EXPECT_EQ(FindIn("\xE9t\xE9", "L'\xC9T\xC9"), 2);
  EXPECT_EQ(FindIn("\x9F", "x\xFF"), 1);
}

TEST(StringFinderTest, KnownLengthTextIsNotReadPastItsEnd) {
  StringFinder finder("end");
  const char buffer[] = {'t', 'h', 'e', ' ', 'e', 'n', 'd', 'e', 'n', 'd'};
  std::size_t offset = 0;
  EXPECT_EQ(finder.Find(buffer, 6, &offset), 0);  // "the en" holds no match
  EXPECT_EQ(finder.Find(buffer, 7, &offset), 1);
  EXPECT_EQ(offset, 4u);
}
