#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "foundation/Pattern.h"

namespace {

// The defaults of Article/URLPattern and the four Attachment/SubjectPattern
// alternatives.
const char kUrl[] = "[a-zA-Z]+:/[^ \\t\\r\\n>)\\]\"']*[a-zA-Z0-9/]";
const char kSlash[] = "[(\\[{ ][0-9]+ */ *[0-9]+[)\\]} ]";
const char kOf[] = "[(\\[{ ][0-9]+ *of *[0-9]+[)\\]} ]";
const char kSlashEnd[] = "[(\\[{ ][0-9]+ */ *[0-9]+$";
const char kOfEnd[] = "[(\\[{ ][0-9]+ *of *[0-9]+$";

struct Case {
  const char* pattern;
  std::string text;
  long position;  // -1: no match
  std::size_t length;
  std::size_t start = 0;
};

std::string Bytes(const char* s, std::size_t n) { return std::string(s, n); }

void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "pattern " << c.pattern << " text \"" << c.text
                                      << "\" from " << c.start);
    Pattern pattern(c.pattern);
    ASSERT_TRUE(pattern.IsValid());
    std::size_t length = 999;
    EXPECT_EQ(SearchPattern(pattern, c.text, c.start, &length), c.position);
    if (c.position >= 0) {
      EXPECT_EQ(length, c.length);
    }
  }
}

}  // namespace

TEST(PatternTest, DefaultUrlPattern) {
  EXPECT_EQ(std::string(kUrl).size(), 40u);
  ExpectCases({
      {kUrl, "see http://www.example.com/x.html.", 4, 29},  // the full stop is left out
      {kUrl, "(http://a.b/c).", 1, 12},                       // and the parenthesis
      {kUrl, "<URL:http://x.org/>", 5, 13},
      {kUrl, "x \"ftp://host/dir\" y", 3, 14},
      {kUrl, "'http://q.r/s' and [http://t.u/v]", 1, 12},
      {kUrl, "a\thttp://h/p\r\nnext", 2, 10},
      {kUrl, "file://", 0, 7},
      {kUrl, "file:/", -1, 0},   // nothing to end on
      {kUrl, "mailto:x@y.z", -1, 0},
      {kUrl, "no address here", -1, 0},
      {kUrl, "one http://a/1 two http://b/2", 19, 10, 14},  // from after the first
      {kUrl, "\xC1:/b", 0, 4},   // sets test a high-bit byte as its low 7 bits
  });
}

TEST(PatternTest, DefaultSubjectPatterns) {
  ExpectCases({
      {kSlash, "pic.gif (1/2)", 8, 5},
      {kSlash, "pic.gif 1/2", -1, 0},  // needs a closing mark after the count
      {kSlash, "pic.gif (2/2) x", 8, 5},
      {kSlash, "(1/2) pic.gif", 0, 5},
      {kSlash, "file [03/10] x", 5, 7},
      {kSlash, "file 03 / 10 x", 4, 9},
      {kSlash, "a {1 /12}", 2, 7},
      {kSlash, "a (1/2", -1, 0},
      {kOf, "picture part 1 of 3", -1, 0},
      {kOf, "x {12 of 15} y", 2, 10},
      {kOf, "x (1of2)", 2, 6},
      {kSlashEnd, "pic.gif (1/2)", -1, 0},
      {kSlashEnd, "a (1/2", 2, 4},
      {kSlashEnd, "pic 3/4", 3, 4},
      {kSlashEnd, "a (1/2) b", -1, 0},
      {kOfEnd, "picture part 1 of 3", 12, 7},
      {kOfEnd, "picture part 2 of 3", 12, 7},
      {kOfEnd, "part 1 of 3 x", -1, 0},
  });
}

TEST(PatternTest, CharactersAnyAndAnchors) {
  ExpectCases({
      {"abc", "xxabcabc", 2, 3},
      {"ABC", "abc", -1, 0},  // case-sensitive
      {"a.c", "a\nc abc", 4, 3},
      {".", "\nx", 1, 1},
      {"^abc", "xabc", -1, 0},
      {"^abc", "abcabc", 0, 3},
      {"^b", "ab", 1, 1, 1},  // '^' is the start of the searched text
      {"^", "abc", 0, 0},
      {"c$", "abc\nx", 2, 1},
      {"c$", "abc\r\n", -1, 0},  // '$' is before a LF, not before CR
      {"c$", "abc", 2, 1},
      {"$", "ab", 2, 0},
      {"^$", "", 0, 0},
      {"a^b", "xa^b", 1, 3},  // elsewhere they are ordinary
      {"a$b", "a$b", 0, 3},
      {"$a", "x$a", 1, 2},
      {"x*", "", 0, 0},
  });
}

TEST(PatternTest, Sets) {
  ExpectCases({
      {"[a-c]", "xb", 1, 1},
      {"[z-a]", "a", -1, 0},  // reversed: the characters after 'a' up to 'z'
      {"[z-a]", "b", 0, 1},
      {"[z-a]", "z", 0, 1},
      {"[-a]", "x-", 1, 1},
      {"[^-a]", "-ab", 2, 1},
      {"[a-]", "x-", 1, 1},
      {"[a-c-e]", "d", 0, 1},
      {"[^a]", "aaab", 3, 1},
      {"[^a]", "a\n", 1, 1},  // a complement holds LF
      {"[\\]]", "a]", 1, 1},
      {"[]a]", "]a]", -1, 0},  // an empty set, then "a]"
      {"[^]", "x", 0, 1},
      {"[abc", "xc", 1, 1},    // ended by the end of the pattern
      {"[\\x41-\\x43]", "dB", 1, 1},
      {"[\\t ]+", "a \t b", 1, 3},
      {"[A-Z]", "\xC1", 0, 1},  // 0xC1 is tested as 'A'
      {"[\\xC1]", "xA", 1, 1},
      {"[^A]", "\xC1", -1, 0},
  });
}

TEST(PatternTest, Escapes) {
  ExpectCases({
      {"\\t", "a\tb", 1, 1},
      {"\\T", "a\tb", 1, 1},
      {"\\s", "a b", 1, 1},
      {"\\S", "a b", 1, 1},
      {"\\e\\E", "x\x1b\x1b", 1, 2},
      {"\\b\\f\\n\\r", "\b\f\n\r", 0, 4},
      {"\\B\\F\\N\\R", "\b\f\n\r", 0, 4},
      {"\\x41", "zA", 1, 1},
      {"\\x414", "A4", 0, 2},   // two hexadecimal digits at most
      {"\\x4g", "\x04g", 0, 2},
      {"\\xg", Bytes("a\0g", 3), 1, 2},
      {"\\X41", "X41", 0, 3},  // only a lower-case x introduces a code
      {"\\^A", "x\x01", 1, 1},
      {"\\^a", "x\x01", 1, 1},
      {"\\^[", "\x1b", 0, 1},
      {"\\101", "A", 0, 1},
      {"\\1012", "A2", 0, 2},   // three octal digits at most
      {"\\0", Bytes("a\0b", 3), 1, 1},
      {"\\.", "ab.c", 2, 1},
      {"\\*a", "*a", 0, 2},
      {"\\$", "a$", 1, 1},
      {"ab\\", "ab\\", 0, 3},  // a backslash at the very end
      {"ab\nxyz", "zab", 1, 2},  // a LF ends the pattern
  });
}

TEST(PatternTest, Repetitions) {
  ExpectCases({
      {"a*", "bbb", 0, 0},
      {"a+", "baa", 1, 2},
      {"ba*", "baaac", 0, 4},
      {"a*a", "aaa", 0, 3},  // the closure gives back one character
      {"a+ab", "aaab", 0, 4},
      {".*x", "abcxdefx", 0, 8},
      {"x.*y", "xay\nxby", 0, 3},
      {"colou?r", "color colour", 0, 5},
      {"a?b", "xb", 1, 1},
      {"a?a", "a", -1, 0},   // '?' does not give its character back
      {"a?a", "aa", 0, 2},
      {"a^*", "a^^^", 0, 4},
      {"[0-9]+ */ *[0-9]+", "12  /  3", 0, 8},
  });
}

TEST(PatternTest, InvalidPatterns) {
  const std::string limit(127, 'a');
  std::string closures;
  for (int i = 0; i < 63; ++i) closures += "a*";
  const std::string sevenSets = "[a][b][c][d][e][f][g]";  // 119 units
  const std::vector<std::string> invalid = {
      "", "*a", "+a", "?a", "^*", "^+a", "^?", "a**", "a*+", "a+?", "a??",
      "\nabc", limit + "a", closures + "a*", "^" + std::string(126, 'a') + "$",
      sevenSets + "123456789",
  };
  for (const std::string& source : invalid) {
    SCOPED_TRACE(source);
    Pattern pattern(source);
    EXPECT_FALSE(pattern.IsValid());
    EXPECT_EQ(SearchPattern(pattern, "aaa", 0, nullptr), -1);
  }
  struct Valid {
    std::string source;
    std::size_t units;
  } valid[] = {
      {limit, 127}, {closures + "a", 127}, {"^" + std::string(126, 'a'), 127},
      {sevenSets + "12345678", 127}, {"^", 1}, {"$", 1}, {kUrl, 55}, {kSlash, 75},
      {"\\x41\\101\\^A", 3},
  };
  for (const Valid& v : valid) {
    SCOPED_TRACE(v.source);
    Pattern pattern(v.source);
    EXPECT_TRUE(pattern.IsValid());
    EXPECT_EQ(pattern.Units(), v.units);
  }
  // A failed compile leaves nothing of the pattern compiled before.
  Pattern pattern("abc");
  EXPECT_FALSE(pattern.Compile("a**"));
  EXPECT_EQ(SearchPattern(pattern, "abc", 0, nullptr), -1);
  EXPECT_TRUE(pattern.Compile("b"));
  EXPECT_EQ(SearchPattern(pattern, "abc", 0, nullptr), 1);
}

TEST(PatternTest, InvalidUrlPatternMessageQuotesAtMost400Characters) {
  EXPECT_EQ(InvalidUrlPatternText("*x"), "The URL Pattern \"*x\" is invalid.");
  const std::string longSetting = "*" + std::string(499, 'y');
  EXPECT_EQ(InvalidUrlPatternText(longSetting),
            "The URL Pattern \"*" + std::string(399, 'y') + "\" is invalid.");
}

TEST(PatternTest, SearchNeverReadsPastTheGivenLength) {
  // The bytes after the length would match; they must not be seen.
  const std::string buffer = "abcXYZ";
  std::size_t length = 0;
  EXPECT_EQ(SearchPattern(Pattern("cX"), buffer.data(), 3, 0, &length), -1);
  EXPECT_EQ(SearchPattern(Pattern("c$"), buffer.data(), 3, 0, &length), 2);
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(SearchPattern(Pattern("b.*"), buffer.data(), 3, 0, &length), 1);
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(SearchPattern(Pattern("Y"), buffer.data(), 3, 9, &length), -1);  // start past the end
  EXPECT_EQ(SearchPattern(Pattern("x*"), nullptr, 0, 0, &length), 0);
}

TEST(PatternTest, LongTextsBacktrackWithoutRecursion) {
  const std::size_t n = 60000;
  // Exactly n bytes on the heap, without a terminator after them.
  const std::vector<char> letters(n, 'a');
  std::size_t length = 0;
  auto searchLetters = [&](const char* source) {
    return SearchPattern(Pattern(source), letters.data(), n, 0, &length);
  };
  // Every start gives back every character of a 60,000-character run.
  EXPECT_EQ(searchLetters(kUrl), -1);
  EXPECT_EQ(searchLetters(".*.*.*x"), -1);
  EXPECT_EQ(searchLetters("a*a*a*b"), -1);
  EXPECT_EQ(searchLetters("a*a*a*$"), 0);
  EXPECT_EQ(length, n);

  std::string lines;
  while (lines.size() < n - 1) lines += "word word\r\n";
  lines.resize(n - 1);
  lines += 'y';
  EXPECT_EQ(SearchPattern(Pattern("[^x]*y"), lines, 0, &length), 0);
  EXPECT_EQ(length, n);
  EXPECT_EQ(SearchPattern(Pattern("w.*y"), lines, 0, &length), static_cast<long>(lines.rfind('\n') + 1));

  const std::string address = "x:/" + std::string(n, '.');
  EXPECT_EQ(SearchPattern(Pattern(kUrl), address, 0, &length), -1);
}

namespace {

// A plain recursive backtracker over a small subset of the syntax (the
// letters a and b, '.', "[ab]", "[^a]", the three repetitions, '^' first and
// '$' last), written from the rules rather than from the matcher.
struct RefItem {
  std::function<bool(char)> matches;  // null: an anchor
  char kind;                          // 'c' character, '^', '$'
  char repeat = 0;
};

std::vector<RefItem> RefCompile(const std::string& p) {
  std::vector<RefItem> items;
  for (std::size_t i = 0; i < p.size();) {
    if (i == 0 && p[i] == '^') {
      items.push_back({nullptr, '^'});
      ++i;
    } else if (i + 1 == p.size() && p[i] == '$') {
      items.push_back({nullptr, '$'});
      ++i;
    } else if (p[i] == '*' || p[i] == '+' || p[i] == '?') {
      items.back().repeat = p[i++];
    } else if (p.compare(i, 4, "[ab]") == 0) {
      items.push_back({[](char c) { return c == 'a' || c == 'b'; }, 'c'});
      i += 4;
    } else if (p.compare(i, 4, "[^a]") == 0) {
      items.push_back({[](char c) { return c != 'a'; }, 'c'});
      i += 4;
    } else if (p[i] == '.') {
      items.push_back({[](char c) { return c != '\n'; }, 'c'});
      ++i;
    } else {
      const char ch = p[i++];
      items.push_back({[ch](char c) { return c == ch; }, 'c'});
    }
  }
  return items;
}

// The end of the match of items k... at position p, or -1.
long RefMatch(const std::vector<RefItem>& items, std::size_t k, const std::string& t,
              std::size_t p, std::size_t start) {
  if (k == items.size()) return static_cast<long>(p);
  const RefItem& it = items[k];
  if (it.kind == '^') return p == start ? RefMatch(items, k + 1, t, p, start) : -1;
  if (it.kind == '$')
    return (p == t.size() || t[p] == '\n') ? RefMatch(items, k + 1, t, p, start) : -1;
  const bool here = p < t.size() && it.matches(t[p]);
  if (it.repeat == 0) return here ? RefMatch(items, k + 1, t, p + 1, start) : -1;
  if (it.repeat == '?') return RefMatch(items, k + 1, t, here ? p + 1 : p, start);
  std::size_t q = p;
  while (q < t.size() && it.matches(t[q])) ++q;
  const std::size_t least = p + (it.repeat == '+' ? 1 : 0);
  for (std::size_t e = q + 1; e-- > least;) {
    const long end = RefMatch(items, k + 1, t, e, start);
    if (end >= 0) return end;
  }
  return -1;
}

}  // namespace

TEST(PatternTest, AgreesWithAPlainBacktrackerOnRandomCases) {
  std::mt19937 random(20240607);
  const std::vector<std::string> atoms = {"a", "b", ".", "[ab]", "[^a]", "\n"};
  const std::string reps[] = {"", "", "*", "+", "?"};
  const std::string alphabet = "aab\n";
  for (int round = 0; round < 3000; ++round) {
    std::string source = random() % 4 == 0 ? "^" : "";
    const int count = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
      const std::string& atom = atoms[random() % (atoms.size() - 1)];  // no LF in patterns
      source += atom + reps[random() % 5];
    }
    if (random() % 4 == 0) source += "$";
    std::string text;
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
    const std::size_t start = random() % (text.size() + 1);

    Pattern pattern(source);
    ASSERT_TRUE(pattern.IsValid()) << source;
    const std::vector<RefItem> ref = RefCompile(source);
    long expected = -1;
    long expectedEnd = -1;
    for (std::size_t s = start; s <= text.size() && expected < 0; ++s) {
      if ((expectedEnd = RefMatch(ref, 0, text, s, start)) >= 0) expected = static_cast<long>(s);
    }
    std::size_t matched = 0;
    SCOPED_TRACE(::testing::Message() << "pattern \"" << source << "\" text \"" << text
                                      << "\" from " << start);
    ASSERT_EQ(SearchPattern(pattern, text, start, &matched), expected);
    if (expected >= 0) {
      ASSERT_EQ(static_cast<long>(matched), expectedEnd - expected);
    }
  }
}
