#include "foundation/ScannerEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GeneratorRun.h"
#include "TestScannerTables.h"
#include "foundation/XError.h"

namespace {

using Tokens = std::vector<std::pair<int, std::string>>;

// Every token up to the end of the input, with its text.
Tokens ScanAll(TestScanner& scanner) {
  Tokens tokens;
  for (int guard = 0; guard < 100; ++guard) {
    int token = scanner.Lex();
    if (token == 0) return tokens;
    tokens.emplace_back(token, std::string(scanner.Text(), scanner.Length()));
  }
  ADD_FAILURE() << "no end of input";
  return tokens;
}

Tokens ScanText(const std::string& text, int condition, int capacity = 128) {
  std::istringstream in(text);
  TestScanner scanner(in, capacity);
  scanner.Begin(condition);
  return ScanAll(scanner);
}

std::string Rest(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ScanCase {
  const char* name;
  std::string input;
  int condition;
  Tokens expected;
};

class ScanCases : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanCases, GivesTheTokens) {
  const ScanCase& c = GetParam();
  EXPECT_EQ(ScanText(c.input, c.condition), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, ScanCases,
    ::testing::Values(
        // The longest match wins; on equal length the earlier rule.
        ScanCase{"KeywordAgainstIdentifier", "if iffy i", TestScannerTables::WORDS,
                 {{T_KEYWORD, "if"}, {T_IDENT, "iffy"}, {T_IDENT, "i"}}},
        ScanCase{"NumbersAndNames", "abc 42\nx", TestScannerTables::WORDS,
                 {{T_IDENT, "abc"}, {T_NUMBER, "42"}, {T_IDENT, "x"}}},
        // No rule matches '@': it is dropped without a token.
        ScanCase{"UnmatchedCharacterDropped", "@a@@b@", TestScannerTables::WORDS,
                 {{T_IDENT, "a"}, {T_IDENT, "b"}}},
        // The context is not part of the token and is matched again.
        ScanCase{"ContextAfterVaryingHead", "abc:d", TestScannerTables::WORDS,
                 {{T_LABEL, "abc"}, {':', ":"}, {T_IDENT, "d"}}},
        ScanCase{"ContextAfterFixedHead", ">d>x>>M>[", TestScannerTables::FORMAT,
                 {{T_PREFIX, ">"}, {T_DAY, "d"}, {T_LITERAL, ">"}, {T_LITERAL, "x"}, {T_LITERAL, ">"},
                  {T_PREFIX, ">"}, {T_MONTH, "M"}, {T_PREFIX, ">"}, {T_LITERAL, "["}}},
        ScanCase{"ContextMissingAtTheEnd", "d>", TestScannerTables::FORMAT, {{T_DAY, "d"}, {T_LITERAL, ">"}}},
        ScanCase{"LongestThenRest", "ddd", TestScannerTables::FORMAT, {{T_DAY2, "dd"}, {T_DAY, "d"}}},
        // '.' takes every byte but LF, NUL and bytes above 127 included.
        ScanCase{"AnyByteButLineFeed", std::string("a\n\0\xe9", 4), TestScannerTables::FORMAT,
                 {{T_LITERAL, "a"}, {T_LITERAL, std::string(1, '\0')}, {T_LITERAL, "\xe9"}}},
        // A "^" rule applies only where the previous token ended a line.
        ScanCase{"LineStartRule", "#ab #cd\n#ef", TestScannerTables::WORDS,
                 {{T_DIRECTIVE, "#ab"}, {'#', "#"}, {T_IDENT, "cd"}, {T_DIRECTIVE, "#ef"}}},
        // An action that reads on takes the characters buffered behind its
        // token first, then the stream.
        ScanCase{"ActionReadsOn", "(a(b)c) x (*ab*)", TestScannerTables::WORDS,
                 {{T_COMMENT, "("}, {T_IDENT, "x"}, {T_SPECIAL, "(*ab*)"}}},
        ScanCase{"ActionReadsBufferedCharacters", "(*ab x) y", TestScannerTables::WORDS,
                 {{T_COMMENT, "("}, {T_IDENT, "y"}}},
        ScanCase{"ActionMeetsTheEnd", "(*ab", TestScannerTables::WORDS, {{T_BAD, "("}}},
        ScanCase{"WholeLines", "a: b\r\n\r\nx\ry\r\n", TestScannerTables::LINES,
                 {{T_LINE, "a: b\r\n"}, {T_END_OF_HEADER, "\r\n"}, {T_LINE, "x\ry\r\n"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScannerEngine, ActionValueAndTextOfLaterTokens) {
  std::istringstream in("(a(b)c) 12");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  ASSERT_EQ(scanner.Lex(), T_COMMENT);
  EXPECT_EQ(*scanner.TokenValue(), "a(b)c");
  ASSERT_EQ(scanner.Lex(), T_NUMBER);
  EXPECT_EQ(*scanner.TokenValue(), "12");
  EXPECT_STREQ(scanner.Text(), "12");
}

TEST(ScannerEngine, EndIsReportedOnTheCallAfterThePendingToken) {
  std::istringstream in("abc");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  EXPECT_EQ(scanner.Lex(), T_IDENT);
  EXPECT_STREQ(scanner.Text(), "abc");
  EXPECT_EQ(scanner.Lex(), 0);
  // The end resets the scanner: condition 0, at a line start.
  EXPECT_EQ(scanner.StartCondition(), 0);
  EXPECT_EQ(scanner.Lex(), 0);
}

TEST(ScannerEngine, StreamStandsRightAfterWhatWasLookedAt) {
  std::istringstream in("Subject: hi\r\n\r\nbody\r\n");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::LINES);
  ASSERT_EQ(scanner.Lex(), T_LINE);
  EXPECT_EQ(in.tellg(), 13);
  ASSERT_EQ(scanner.Lex(), T_END_OF_HEADER);
  // Nothing can follow a line end in a match, so nothing beyond it was read.
  EXPECT_EQ(Rest(in), "body\r\n");
}

TEST(ScannerEngine, OneCharacterBeyondAnOpenEndedToken) {
  std::istringstream in("abc def");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  ASSERT_EQ(scanner.Lex(), T_IDENT);
  EXPECT_EQ(Rest(in), "def");
}

TEST(ScannerEngine, TokenTooLongForTheBuffer) {
  // A buffer of 8 holds a token of 7 and the character read beyond it.
  EXPECT_EQ(ScanText("abcdefg ", TestScannerTables::WORDS, 8), (Tokens{{T_IDENT, "abcdefg"}}));
  for (const char* text : {"abcdefgh ", "abcdefgh"}) {
    SCOPED_TRACE(text);
    try {
      ScanText(text, TestScannerTables::WORDS, 8);
      ADD_FAILURE() << "no error";
    } catch (const XError& e) {
      EXPECT_EQ(e.MessageId(), 4191);
      EXPECT_STREQ(e.what(), "The input symbol is too long for the parser.");
      // The scanner's own category and module, from its rules file.
      EXPECT_EQ(e.Code() >> 24, 16u);
      EXPECT_EQ((e.Code() >> 15) & 0x1ff, 77u);
    }
  }
  // A match that cannot go on needs no character beyond it.
  EXPECT_EQ(ScanText("\r\n", TestScannerTables::LINES, 2), (Tokens{{T_END_OF_HEADER, "\r\n"}}));
}

TEST(ScannerEngine, ResetStartsAtALineStartAndDropsTheBuffer) {
  std::istringstream in("a\x01#b #c");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  ASSERT_EQ(scanner.Lex(), T_IDENT);  // reads the \x01 beyond "a"
  scanner.Reset();
  EXPECT_EQ(ScanAll(scanner), (Tokens{{T_DIRECTIVE, "#b"}, {'#', "#"}, {T_IDENT, "c"}}));
}

TEST(ScannerEngine, WrapMayGiveMoreInput) {
  std::stringstream in("ab");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  scanner.refill = &in;
  scanner.more = "cd ef";
  // The token pending at the end ends there; Wrap() comes on the next call.
  EXPECT_EQ(ScanAll(scanner), (Tokens{{T_IDENT, "ab"}, {T_IDENT, "cd"}, {T_IDENT, "ef"}}));
  EXPECT_EQ(scanner.wraps, 2);
}

TEST(ScannerEngine, CountsLinesColumnsAndCharacters) {
  std::istringstream in("(a\nb)\ncd\nef");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  ScanAll(scanner);
  EXPECT_EQ(scanner.Line(), 4);
  EXPECT_EQ(scanner.Column(), 2);
}

// A run is taken as if each of its characters had been a token: buffered
// ones first, not one character beyond it from the stream, lines counted,
// and a line end in it makes the next match start a line.
TEST(ScannerEngine, TakeRunStopsRightAtTheFirstOtherCharacter) {
  RunChars run{};
  for (char c : std::string(" 0123456789\n")) run[static_cast<unsigned char>(c)] = true;
  std::istringstream in("ab 12\n#if");
  TestScanner scanner(in, 128);
  scanner.Begin(TestScannerTables::WORDS);
  ASSERT_EQ(scanner.Lex(), T_IDENT);
  std::string taken;
  EXPECT_EQ(scanner.TakeRun(run, &taken), 4);
  EXPECT_EQ(taken, " 12\n");
  EXPECT_STREQ(scanner.Text(), "");
  EXPECT_EQ(in.peek(), '#');
  EXPECT_EQ(scanner.Line(), 2);
  EXPECT_EQ(scanner.Column(), 0);
  EXPECT_EQ(scanner.TakeRun(run, nullptr), 0);
  EXPECT_EQ(ScanAll(scanner), (Tokens{{T_DIRECTIVE, "#if"}}));
}

// Text taken in bulk is counted in blocks: lines and columns come out as
// counted one character at a time, wherever the breaks fall in a block.
TEST(ScannerEngine, BulkTakenTextCountsLinesAndColumns) {
  RunChars all;
  all.fill(true);
  for (std::size_t length : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 47u})
    for (std::size_t at = 0; at <= length; ++at)
      for (std::string brk : {"\n", "\r", "\r\n", "\n\n\r"}) {
        const std::string text = std::string(at, 'x') + brk + std::string(length - at, 'y');
        std::istringstream in(text);
        TestScanner scanner(in, 128);
        scanner.Begin(TestScannerTables::WORDS);
        ASSERT_EQ(scanner.TakeRun(all, nullptr), static_cast<long>(text.size()));
        const std::size_t lastBreak = text.find_last_of("\r\n");
        EXPECT_EQ(scanner.Line(), 1 + std::count(text.begin(), text.end(), '\n')) << text;
        EXPECT_EQ(scanner.Column(), static_cast<int>(text.size() - lastBreak - 1)) << text;
        EXPECT_EQ(scanner.CharsRead(), static_cast<long>(text.size()));
      }
}

TEST(ScannerEngine, FindFirstOfStopsAtTheFirstStop) {
  for (std::string_view stops : {std::string_view("\r\n\0", 3), std::string_view("abcde")})
    for (std::size_t length : {0u, 5u, 15u, 16u, 17u, 40u})
      for (std::size_t at = 0; at <= length; ++at) {
        std::string text(length, 'z');
        if (at < length) text[at] = stops[at % stops.size()];
        const char* found = Scanner::FindFirstOf(stops, text.data(), text.data() + text.size());
        EXPECT_EQ(found - text.data(), static_cast<long>(at)) << stops << " " << length;
      }
}

TEST(ScannerEngine, PendingHoldsWhatAnOverlongMatchTook) {
  std::istringstream in("abcdefg");
  TestScanner scanner(in, 4);
  scanner.Begin(TestScannerTables::WORDS);
  EXPECT_THROW(scanner.Lex(), XError);
  EXPECT_EQ(scanner.Pending(), "abcd");
  EXPECT_EQ(Rest(in), "efg");
}

struct BadRules {
  const char* name;
  std::string rules;
  std::string message;
};

class GeneratorRefuses : public ::testing::TestWithParam<BadRules> {};

TEST_P(GeneratorRefuses, RulesFile) {
  TempDir dir;
  const BadRules& c = GetParam();
  GeneratorResult r = RunGenerator(SCANGEN_PATH, dir, dir.File("bad.rules", "%class X\n%%\n" + c.rules));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find("bad.rules:3: " + c.message), std::string::npos) << r.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Scangen, GeneratorRefuses,
    ::testing::Values(
        // The engine ends such a token at the last "x" before "y".
        BadRules{"HeadRunsIntoContext", "x+/xy  return 1;\n", "the head of this rule can run on"},
        BadRules{"EmptyMatch", "a*  return 1;\n", "the pattern matches the empty text"},
        BadRules{"EmptyContext", "a/b*  return 1;\n", "the trailing context matches the empty text"},
        BadRules{"UnknownCondition", "<NONE>a  return 1;\n", "undeclared start condition NONE"},
        BadRules{"OpenClass", "[ab\n", "unterminated character class"},
        BadRules{"OpenAction", "a  { return 1;\n", "code block without its closing brace"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
