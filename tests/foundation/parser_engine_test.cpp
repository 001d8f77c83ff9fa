/*
 * Runs table-driven parsers over short texts and checks their results, the order of reported
 * message numbers, the error counts and the thrown XErrors. ParseText feeds a scanner to a parser
 * object, whose answer fields steer what happens once an error is reported: the parse ends with 1,
 * or an exception comes out. The last group runs the grammar generator as a program and checks
 * that it refuses bad grammars with a telling message.
 */
#include "foundation/ParserEngine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "AssignParserTables.h"
#include "ExprParserTables.h"
#include "ExprScannerTables.h"
#include "GeneratorRun.h"
#include "RecoveryParserTables.h"
#include "foundation/XError.h"

namespace {

// Builds a new stream and scanner on every call, so one parser can be given several texts in turn
// and carries over only its own state. The stream is declared first because the scanner reads from
// it until Parse returns or throws.
template <class P>
int ParseText(P& parser, const std::string& text) {
  std::istringstream in(text);
  ExprScanner scanner(in, 128);
  return parser.Parse(scanner);
}

unsigned Category(const XError& e) { return e.Code() >> 24; }
// Bits 15 to 23: the shift drops the low 15 bits, and the 9-bit mask removes the category above
// them.
unsigned Module(const XError& e) { return (e.Code() >> 15) & 0x1ff; }

struct ExprCase {
  std::string text;
  long value;
};

class Expressions : public ::testing::TestWithParam<ExprCase> {};

TEST_P(Expressions, Evaluate) {
  ExprParser parser(50);
  ASSERT_EQ(ParseText(parser, GetParam().text), 0);
  EXPECT_EQ(parser.result, GetParam().value);
  EXPECT_EQ(parser.ErrorCount(), 0);
  EXPECT_TRUE(parser.reported.empty());
}

// The values pin down grouping: 10-4-3 is 3 only when grouped from the left (from the right it
// would be 9), and 1+2*3 is 7 only when the product is reduced first.
INSTANTIATE_TEST_SUITE_P(ParserEngine, Expressions,
                         ::testing::Values(ExprCase{"1+2*3", 7}, ExprCase{"(1+2)*3", 9}, ExprCase{"10-4-3", 3},
                                           ExprCase{"-2*3", -6}, ExprCase{"abc * 2", 6},
                                           ExprCase{"((((((((7))))))))", 7}));

TEST(ParserEngine, LalrLookaheadsWhereSlrWouldConflict) {
  AssignParser parser;
  ASSERT_EQ(ParseText(parser, "*p = **q"), 0);
  // Parentheses mark where a left side was reduced to a value. The target *p gets none around the
  // whole, while **q does, so the choice depends on whether '=' can follow at that point.
  EXPECT_EQ(parser.shape, "*(x)=(*(*(x)))");
  ASSERT_EQ(ParseText(parser, "p"), 0);
  EXPECT_EQ(parser.shape, "(x)");
}

TEST(ParserEngine, SyntaxErrorWithoutRecoveryRulesRaises4195) {
  ExprParser parser(50);
  try {
    ParseText(parser, "1 + + 2");
    ADD_FAILURE() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.MessageId(), 4195);
    EXPECT_STREQ(e.what(), "The parser failed to recover from a syntax error.");
    EXPECT_EQ(Category(e), 48u);
    EXPECT_EQ(Module(e), 0u);
  }
  // Failing to recover is reported as a second message but does not count as a second error.
  EXPECT_EQ(parser.reported, (std::vector<int>{4194, 4195}));
  EXPECT_EQ(parser.ErrorCount(), 1);
}

TEST(ParserEngine, SyntaxErrorRefusedRecoveryEndsTheParse) {
  ExprParser parser(50);
  parser.syntaxAnswer = 0;
  EXPECT_EQ(ParseText(parser, "2*3 4"), 1);
  EXPECT_EQ(parser.reported, (std::vector<int>{4194}));
  // A state whose only reduction is by one rule reduces on any token, so the
  // complete "2*3" reaches "input: expr" before the 4 shows as the error.
  EXPECT_EQ(parser.result, 6);
  // The next parse starts afresh.
  parser.syntaxAnswer = 1;
  EXPECT_EQ(ParseText(parser, "2*4"), 0);
  EXPECT_EQ(parser.result, 8);
  EXPECT_EQ(parser.ErrorCount(), 0);
}

// One level of parentheses separates the text that fits a depth of 5 from the one that overflows.
// The three parses after that differ only in overflowAnswer: as constructed, 0, then 1.
TEST(ParserEngine, StackOverflow) {
  {
    ExprParser fits(5);
    EXPECT_EQ(ParseText(fits, "(((1)))"), 0);
  }
  ExprParser parser(5);
  try {
    ParseText(parser, "((((1))))");
    ADD_FAILURE() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.MessageId(), 4193);
    EXPECT_STREQ(e.what(), "The parser's stack overflowed.");
    EXPECT_EQ(Category(e), 48u);
    EXPECT_EQ(Module(e), 0u);
  }
  parser.overflowAnswer = 0;
  EXPECT_EQ(ParseText(parser, "((((1))))"), 1);
  // A handler that lets the overflow pass leaves the routine to raise it,
  // with the parser's own category and module.
  parser.overflowAnswer = 1;
  try {
    ParseText(parser, "((((1))))");
    ADD_FAILURE() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.MessageId(), 4193);
    EXPECT_EQ(Category(e), 16u);
    EXPECT_EQ(Module(e), 26u);
  }
}

TEST(ParserEngine, RecoverySkipsToTheErrorRule) {
  RecoveryParser parser;
  // Returns 0 although an error was counted, because recovery succeeded. The statement "2 3" adds
  // nothing, so the sum is 1 + 4.
  EXPECT_EQ(ParseText(parser, "1; 2 3; 4;"), 0);
  EXPECT_EQ(parser.sum, 5);
  EXPECT_EQ(parser.skipped, 1);
  EXPECT_EQ(parser.ErrorCount(), 1);
}

TEST(ParserEngine, NoNewReportWithinThreeTokensOfAnError) {
  RecoveryParser parser;
  // The second 5 is reported. Only ';' and 6 are accepted before the second 6 fails, fewer than
  // three tokens, so that error is skipped silently: two skips, one count.
  EXPECT_EQ(ParseText(parser, "5 5 ; 6 6 ; 7 ;"), 0);
  EXPECT_EQ(parser.sum, 7);
  EXPECT_EQ(parser.skipped, 2);
  EXPECT_EQ(parser.ErrorCount(), 1);
}

TEST(ParserEngine, RecoveryThatMeetsTheEndFails) {
  RecoveryParser parser;
  try {
    ParseText(parser, "1; 2");
    ADD_FAILURE() << "no error";
  } catch (const XError& e) {
    EXPECT_EQ(e.MessageId(), 4195);
  }
  // The first statement was already added before the error, and the exception does not undo it.
  EXPECT_EQ(parser.sum, 1);
}

struct BadGrammar {
  const char* name;
  std::string rules;
  std::string message;
};

class GeneratorRefuses : public ::testing::TestWithParam<BadGrammar> {};

TEST_P(GeneratorRefuses, Grammar) {
  TempDir dir;
  const BadGrammar& c = GetParam();
  // The rules text follows a fixed header that declares N, so a case must bring its own "%%" and
  // may put further declarations before it, as Precedence does.
  GeneratorResult r = RunGenerator(LALRGEN_PATH, dir, dir.File("bad.grammar", "%class X\n%token N\n" + c.rules));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Lalrgen, GeneratorRefuses,
    ::testing::Values(
        BadGrammar{"Ambiguous", "%%\ne : e '+' e | N ;\n",
                   "on '+': shift to state 3, or reduce by e: e '+' e\n  state 4:\n"
                   "    e: e . '+' e\n    e: e '+' e .\n"},
        // LR(1), but merging the two states that reduce 'x' mixes their lookaheads.
        BadGrammar{"NotLalr",
                   "%%\ns : 'a' e 'c' | 'a' f 'd' | 'b' f 'c' | 'b' e 'd' ;\ne : 'x' ;\nf : 'x' ;\n",
                   "reduce by e: 'x', or reduce by f: 'x'"},
        BadGrammar{"Precedence", "%left '+'\n%%\ne : e '+' e | N ;\n", "precedence is not supported"},
        BadGrammar{"Undefined", "%%\ne : f ;\n", "f is neither a token nor has rules"},
        BadGrammar{"NoSentence", "%%\ne : e '+' ;\n", "e derives no finite sentence"},
        BadGrammar{"ValueOutOfRange", "%%\ne : N { $$ = $2; } ;\n", "$2 is outside"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
