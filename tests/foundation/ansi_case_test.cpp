/*
 * Checks lower-casing of single Windows-1252 characters, then the two string comparisons built on
 * case folding, and last a sort that uses one of them. CompareAnsiNoCase treats case variants as
 * equal, while CompareGroupNames goes on to tell them apart by their bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/AnsiCase.h"

TEST(AnsiCaseTest, LowerCasesTheWindows1252Capitals) {
  EXPECT_EQ(AnsiLower('A'), 'a');
  EXPECT_EQ(AnsiLower('Z'), 'z');
  EXPECT_EQ(AnsiLower('a'), 'a');
  EXPECT_EQ(AnsiLower('['), '[');
  EXPECT_EQ(AnsiLower(0xC0), 0xE0);
  EXPECT_EQ(AnsiLower(0xDE), 0xFE);
  EXPECT_EQ(AnsiLower(0xD7), 0xD7);  // the multiplication sign has no lower case
  EXPECT_EQ(AnsiLower(0xDF), 0xDF);
  EXPECT_EQ(AnsiLower(0x8A), 0x9A);
  EXPECT_EQ(AnsiLower(0x8C), 0x9C);
  EXPECT_EQ(AnsiLower(0x8E), 0x9E);
  // Most pairs here lie 0x20 apart, as 0xC0 and 0xE0 do, but 0x9F maps to 0xFF.
  EXPECT_EQ(AnsiLower(0x9F), 0xFF);
  EXPECT_EQ(AnsiLower(0xFF), 0xFF);
}

TEST(AnsiCaseTest, ComparisonsFoldCaseAndGroupNamesBreakTiesByBytes) {
  struct Case {
    std::string a, b;
    int folded, total;
  };
  // "alt.test" and "ALT.TEST" fold to the same text, so total comes from the bytes: 'a' (0x61) is
  // above 'A' (0x41), giving 1.
  const Case cases[] = {
      {"alt.test", "ALT.TEST", 0, 1},      {"abc", "abd", -1, -1},
      {"ab", "abc", -1, -1},                {"", "", 0, 0},
      {"B", "a", 1, 1},                     {"\xC9t\xE9", "\xE9T\xC9", 0, -1},
      {"a_b", "A.b", 1, 1},                 {"x", "x", 0, 0},
      {"\x80", "a", 1, 1},  // bytes compare unsigned
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(CompareAnsiNoCase(c.a, c.b), c.folded);
    // Swapping the arguments must flip the sign, which sorting relies on.
    EXPECT_EQ(CompareAnsiNoCase(c.b, c.a), -c.folded);
    EXPECT_EQ(CompareGroupNames(c.a, c.b), c.total);
    EXPECT_EQ(CompareGroupNames(c.b, c.a), -c.total);
  }
}

TEST(AnsiCaseTest, GroupNameOrderKeepsCaseVariantsTogether) {
  std::vector<std::string> names{"alt.b", "Alt.A", "ALT.a", "alt.a", "ALT.B", "alt.ab"};
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareGroupNames(a, b) < 0; });
  EXPECT_EQ(names,
            (std::vector<std::string>{"ALT.a", "Alt.A", "alt.a", "alt.ab", "ALT.B", "alt.b"}));
}
