#include "messages/BodyWrapper.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/ParamTable.h"
#include "messages/Uuencoder.h"
#include "support/TempDir.h"

namespace {

std::string Wrap(const std::string& text, int width, bool isSignature = false, int tabs = 8) {
  WrapOptions options;
  options.width = width;
  options.markers = ">:|";
  options.tabs = tabs;
  std::istringstream in(text);
  std::ostringstream out;
  WriteWrappedBody(out, in, isSignature, options);
  return out.str();
}

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

TEST(BodyWrapper, AHundredCharacterLineIsCutAtTheLastBlankBeforeColumn70) {
  // "abc" and 19 words of four letters and a last "z": 100 characters, the
  // 71st in the middle of a word.
  const std::string line = "abc" + Repeat(" aaaa", 19) + " z";
  ASSERT_EQ(line.size(), 100u);
  const std::string first = "abc" + Repeat(" aaaa", 13);
  ASSERT_EQ(first.size(), 68u);
  EXPECT_EQ(Wrap(line + "\r\n", 70), first + "\r\naaaa" + Repeat(" aaaa", 5) + " z\r\n");
  // A line of exactly the width followed by blanks is not cut inside.
  const std::string exact = Repeat("abcdefghi ", 6) + "abcdefghi";
  ASSERT_EQ(exact.size(), 69u);
  EXPECT_EQ(Wrap(exact + "x   \r\nnext", 70), exact + "x\r\n\r\nnext\r\n");
}

TEST(BodyWrapper, QuotedLinesSignaturesAndWidthZeroAreNotCut) {
  const std::string words = Repeat("word ", 20);
  EXPECT_EQ(Wrap(">" + words + "\r\n", 70), ">" + words + "\r\n");
  EXPECT_EQ(Wrap("|" + words + "\r\n", 70), "|" + words + "\r\n");
  EXPECT_EQ(Wrap(words + "\r\n", 0), words + "\r\n");
  EXPECT_EQ(Wrap(words + "\r\n.\r\n", 70, true), words + "\r\n..\r\n");
}

TEST(BodyWrapper, AWordLongerThanTheLineStaysWhole) {
  const std::string word(100, 'x');
  EXPECT_EQ(Wrap(word + "\r\n", 70), word + "\r\n");
  EXPECT_EQ(Wrap(word + "   tail\r\n", 70), word + "\r\ntail\r\n");
  EXPECT_EQ(Wrap("a " + word + " b\r\n", 70), "a\r\n" + word + "\r\nb\r\n");
  // Blanks before an overlong word leave an empty line.
  EXPECT_EQ(Wrap("  " + std::string(12, 'x') + "\r\n", 10), "\r\n" + std::string(12, 'x') + "\r\n");
  // A line of blanks alone past the width is dropped.
  EXPECT_EQ(Wrap(std::string(12, ' ') + "ab\r\n", 10), "\r\nab\r\n");
}

TEST(BodyWrapper, LinesBeginningWithADotAreStuffedWhereverTheyStart) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {".\r\n", "..\r\n"},
      {"..x\r\n", "...x\r\n"},
      {"aaaa bbbb .cc\r\n", "aaaa bbbb\r\n..cc\r\n"},   // a wrapped piece
      {"a.b.c.d.e.f.g.h\r\n", "a.b.c.d.e.f.g.h\r\n"},   // dots inside an overlong word
      {".a.b.c.d.e.f.g\r\n", "..a.b.c.d.e.f.g\r\n"},
      {"x.\r\n", "x.\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Wrap(c.in, 10), c.out) << c.in;
}

TEST(BodyWrapper, LineEndsBecomeCrLfAndALastLineIsEnded) {
  EXPECT_EQ(Wrap("one\ntwo\r\nthree", 70), "one\r\ntwo\r\nthree\r\n");
  EXPECT_EQ(Wrap("a\r\r\nb\r", 0), "a\r\nb\r\n");
  EXPECT_EQ(Wrap("\n\n", 70), "\r\n\r\n");
  EXPECT_EQ(Wrap("", 70), "");
}

TEST(BodyWrapper, TabsAdvanceToTheNextStopAndAreWrittenAsTabs) {
  // With stops every 8 the second word ends past column 10.
  EXPECT_EQ(Wrap("a\tbbbbb ccc\r\n", 10, false, 8), "a\r\nbbbbb ccc\r\n");
  // Without stops a tab is one column.
  EXPECT_EQ(Wrap("a\tbbbbb ccc\r\n", 10, false, 0), "a\tbbbbb\r\nccc\r\n");
}

TEST(BodyWrapper, TheSettingsGiveTheWidthAndALengthBelowTenWrapsAtTen) {
  TempDir dir;
  ParamTable::ResetForTesting();
  ParamTable::Open(dir.Path().c_str());
  ParamTable::SetInt(kParamMessageLineLength, 5);
  std::istringstream in("aaaa bbbb cccc\r\n>q q q q q q q q\r\n");
  std::ostringstream out;
  WriteWrappedBody(out, in, false);
  EXPECT_EQ(out.str(), "aaaa bbbb\r\ncccc\r\n>q q q q q q q q\r\n");
  ParamTable::ResetForTesting();
}

TEST(Uuencoder, LinesCarryTheirLengthAndZeroIsTheGraveAccent) {
  auto line = [](const std::string& bytes) {
    std::ostringstream out;
    WriteUuLine(out, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return out.str();
  };
  EXPECT_EQ(line("Cat"), "#0V%T\r\n");
  EXPECT_EQ(line(std::string(3, '\0')), "#````\r\n");
  EXPECT_EQ(line("C"), "!0P``\r\n");
  // 14 bytes: the length character is "." and is doubled.
  EXPECT_EQ(line("CatCatCatCatCa"), "..0V%T0V%T0V%T0V%T0V$`\r\n");
  EXPECT_EQ(line(std::string(45, '\xff')), "M" + Repeat("____", 15) + "\r\n");
}

}  // namespace
