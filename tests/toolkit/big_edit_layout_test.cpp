// The display lines of the large text control, with every byte 10 pixels
// wide and tab stops every 80.
#include <gtest/gtest.h>

#include <string>

#include "database/text/TextBuf.h"
#include "toolkit/BigEditLayout.h"

namespace {

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    std::array<std::int32_t, 256> widths;
    widths.fill(10);
    layout.SetCharWidths(widths);
    settings.tabWidth = 80;
    settings.quoteMarkers = ">:|";
  }

  void Lay(const std::string& body) {
    text.Clear();
    text.Append(body.data(), static_cast<std::uint32_t>(body.size()));
    layout.SetSettings(settings);
    layout.Layout(text, 0);
  }

  std::string Line(std::int32_t i) const {
    return std::string(text.At(layout.LineStart(i)),
                       static_cast<std::size_t>(layout.LineLength(text, i)));
  }

  TextBuf text;
  BigEditLayout layout;
  BigEditLayout::Settings settings;
};

TEST_F(LayoutTest, QuotedLinesKeepTheirStateOnEveryDisplayLineAndSkipTheWrapColumn) {
  settings.wrapColumn = 10;
  Lay("> quoted text that runs long\r\nplain words that wrap\r\n");
  ASSERT_EQ(layout.LineCount(), 4);
  EXPECT_EQ(Line(0), "> quoted text that runs long");
  EXPECT_TRUE(layout.IsQuotedLine(0));
  EXPECT_EQ(Line(1), "plain ");
  EXPECT_EQ(Line(2), "words that ");  // ten bytes measured, its blank not counted
  EXPECT_EQ(Line(3), "wrap");
  EXPECT_FALSE(layout.IsQuotedLine(1));
  EXPECT_EQ(layout.EndOffset(), text.Length());

  // At the window's width a quoted line wraps too, and stays quoted.
  settings.wrapColumn = 0;
  settings.wordWrap = true;
  settings.textWidth = 120;
  Lay("> quoted text that runs long\r\n");
  ASSERT_EQ(layout.LineCount(), 3);
  EXPECT_EQ(Line(0), "> quoted ");
  EXPECT_EQ(Line(1), "text that ");
  EXPECT_EQ(Line(2), "runs long");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(layout.IsQuotedLine(i)) << i;
  EXPECT_EQ(layout.WidestLine(), 90);  // "text that", its blank not counted
}

TEST_F(LayoutTest, LongWordsBlankLinesAndTabs) {
  settings.wordWrap = true;
  settings.textWidth = 50;
  Lay("a verylongword b\r\n     \r\n   toolong\r\n");
  ASSERT_EQ(layout.LineCount(), 6);
  EXPECT_EQ(Line(0), "a ");
  EXPECT_EQ(Line(1), "verylongword ");  // not broken
  EXPECT_EQ(Line(2), "b");
  EXPECT_EQ(Line(3), "     ");  // only blanks: one display line
  EXPECT_EQ(Line(4), "   ");    // the indent, then the word on a line of its own
  EXPECT_EQ(Line(5), "toolong");

  settings.wordWrap = false;
  Lay("\tx\r\n");
  EXPECT_EQ(layout.XOfColumn(text, 0, 1), 80);
  EXPECT_EQ(layout.XOfColumn(text, 0, 2), 90);
  EXPECT_EQ(layout.ColumnAtX(text, 0, 30), 0);
  EXPECT_EQ(layout.ColumnAtX(text, 0, 50), 1);
  EXPECT_EQ(layout.ColumnAtX(text, 0, 500), 2);
}

TEST_F(LayoutTest, PositionsAndOffsetsMapBothWays) {
  Lay("one\r\ntwo three\r\n");
  ASSERT_EQ(layout.LineCount(), 2);
  EXPECT_EQ(layout.PosOf(text, 0), (BigEditPos{0, 0}));
  EXPECT_EQ(layout.PosOf(text, 7), (BigEditPos{1, 2}));
  EXPECT_EQ(layout.OffsetOf({1, 2}), 7u);
  // At or past the end: the end of the last line, before its CR LF.
  EXPECT_EQ(layout.PosOf(text, text.Length()), (BigEditPos{1, 9}));
  EXPECT_EQ(layout.PosOf(text, 99999), (BigEditPos{1, 9}));
}

TEST_F(LayoutTest, ColumnsAndPixelsPassSixteenBits) {
  Lay(std::string(40000, 'x'));
  ASSERT_EQ(layout.LineCount(), 1);
  EXPECT_EQ(layout.LineLength(text, 0), 40000);
  EXPECT_EQ(layout.WidestLine(), 400000);
  EXPECT_EQ(layout.PosOf(text, 39000).column, 39000);
  EXPECT_EQ(layout.XOfColumn(text, 0, 39000), 390000);
  EXPECT_EQ(layout.ColumnAtX(text, 0, 390001), 39000);
}

TEST_F(LayoutTest, AtMostSixteenThousandDisplayLines) {
  std::string body;
  for (int i = 0; i < 17000; ++i) body += "a\r\n";
  Lay(body);
  EXPECT_EQ(layout.LineCount(), BigEditLayout::kMaxLines);
  EXPECT_EQ(layout.EndOffset(), 3u * 16000);
}

TEST_F(LayoutTest, TheSearchForALineEndStopsAtTheTextsLength) {
  Lay("abc\r\ndef");
  // Cut the final CR LF off: the bytes stay behind the length in the block.
  text.Delete(8, 2);
  ASSERT_EQ(text.Length(), 8u);
  layout.Layout(text, 0);
  ASSERT_EQ(layout.LineCount(), 2);
  EXPECT_EQ(Line(1), "def");  // a last line without its line end is shown
  EXPECT_EQ(layout.EndOffset(), 8u);
  EXPECT_EQ(layout.PosOf(text, 8), (BigEditPos{1, 3}));

  // A zero byte ends the text shown.
  Lay(std::string("abc\r\nd\0f\r\n", 10));
  ASSERT_EQ(layout.LineCount(), 2);
  EXPECT_EQ(Line(1), "d");
  EXPECT_EQ(layout.EndOffset(), 6u);
}

TEST_F(LayoutTest, APartialLayoutKeepsTheQuotedStateOfContinuationLines) {
  settings.wordWrap = true;
  settings.textWidth = 60;
  Lay("plain\r\n>aaaa bbbb cccc\r\n");
  ASSERT_EQ(layout.LineCount(), 4);
  layout.Layout(text, 2);  // from inside the quoted line
  EXPECT_TRUE(layout.IsQuotedLine(2));
  EXPECT_TRUE(layout.IsQuotedLine(3));

  // A quote marker typed at the start: the lines after it move by one byte
  // only, yet they now belong to a quoted line.
  Lay("aaaa bbbb cccc\r\n");
  ASSERT_EQ(layout.LineCount(), 3);
  text.InsertChar(0, '>');
  layout.Layout(text, 0, 1, 1, 1);
  ASSERT_EQ(layout.LineCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(layout.IsQuotedLine(i)) << i;
  EXPECT_EQ(Line(1), "bbbb ");
}

TEST_F(LayoutTest, AnEditReLaysOutUntilTheOldTableIsMetAgain) {
  settings.wordWrap = true;
  settings.textWidth = 60;
  Lay("aaaa bbbb\r\ncc\r\ndd\r\n");
  ASSERT_EQ(layout.LineCount(), 4);
  text.InsertChar(1, 'x');  // "axaaa " still fits
  layout.Layout(text, 0, 1, 1, 2);
  EXPECT_EQ(layout.LineStart(1), 6u);
  EXPECT_EQ(layout.LineStart(2), 12u);
  EXPECT_EQ(layout.LineStart(3), 16u);
  EXPECT_EQ(layout.EndOffset(), text.Length());

  // A line break typed: the rest is laid out again.
  text.InsertNewline(3);
  layout.Layout(text, 0, 1, 2, 5);
  EXPECT_EQ(layout.LineCount(), 5);
  EXPECT_EQ(Line(0), "axa");
  EXPECT_EQ(Line(1), "aa ");
  EXPECT_EQ(layout.EndOffset(), text.Length());
}

TEST_F(LayoutTest, OneLongLogicalLineWrapsIntoManyLines) {
  settings.wordWrap = true;
  settings.textWidth = 490;
  std::string body;
  while (body.size() < 59990) body += "word ";
  Lay(body);
  // Ten words and the nine blanks between them take 490 pixels.
  EXPECT_EQ(layout.LineCount(), static_cast<std::int32_t>((body.size() / 5 + 9) / 10));
  EXPECT_EQ(Line(0), std::string(body, 0, 50));
}

}  // namespace
