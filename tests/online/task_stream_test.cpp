// The splitter of multi-line replies: the same lines however the network
// cuts the reply, dot-stuffing undone, the "." line as the end, and
// over-long lines in pieces of 2045 characters.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "online/TaskStream.h"

namespace {

using Pieces = std::vector<std::pair<std::string, bool>>;

// Keeps the calls of OnLine in order. The view is copied, so the record does not depend on the
// stream's buffer; the flag is false for a piece of an over-long line that goes on.
class RecordingStream : public TaskStream {
 public:
  Pieces pieces;

 protected:
  void OnLine(std::string_view line, bool complete) override {
    // Reads one character past the view, which works because the stream has to put a NUL after
    // each line it hands out.
    EXPECT_EQ(line.data()[line.size()], '\0');
    pieces.emplace_back(std::string(line), complete);
  }
};

struct Result {
  Pieces pieces;
  bool ended = false;
  std::uint32_t lines = 0;
  bool operator==(const Result&) const = default;
};

void PrintTo(const Result& r, std::ostream* os) {
  *os << (r.ended ? "ended, " : "open, ") << r.lines << " lines:";
  for (const auto& [text, complete] : r.pieces)
    *os << " [" << testing::PrintToString(text) << (complete ? "" : " piece") << "]";
}

// Feeds the chunks in order, stopping where the stream says it has all.
Result Feed(const std::vector<std::string>& chunks) {
  RecordingStream stream;
  for (const std::string& chunk : chunks)
    if (!stream.Write(chunk.data(), chunk.size())) break;
  return {stream.pieces, stream.Ended(), stream.LineCount()};
}

// The length is given because a zero byte would end a plain C string: the 11 bytes of the case
// below hold two.
std::string Bytes(const char* text, std::size_t n) { return std::string(text, n); }

struct Case {
  const char* name;
  std::string wire;
  Pieces pieces;
  bool ended;
};

const std::string kLong5000(5000, 'x');

// Just CR LF ends a line, and the first dot of a line is dropped: "..x" gives ".x" and ".x" gives
// "x". A line of "." alone ends the reply. Text without its CR LF is not delivered, so "a\r\nb"
// gives "a" and stays open.
std::vector<Case> Cases() {
  // Lengths count after the dot is dropped. 2045 characters and CR LF are one complete line, 2046
  // are a piece of 2045 and a line "y", and 5000 are 2045, 2045 and 910. A stuffed dot and 2045
  // characters still fit in one line.
  return {
      {"two lines", "a\r\nb\r\n.\r\n", {{"a", true}, {"b", true}}, true},
      {"empty reply", ".\r\n", {}, true},
      {"empty line", "\r\n\r\n.\r\n", {{"", true}, {"", true}}, true},
      {"dot-stuffing", "..x\r\n.x\r\n...\r\n. \r\n.\r\n",
       {{".x", true}, {"x", true}, {"..", true}, {" ", true}}, true},
      {"two dots are one", "a\r\n..\r\n.\r\n", {{"a", true}, {".", true}}, true},
      {"lone CR stays", "a\rb\r\nc\r\r\n.\rX\r\n.\r\n",
       {{"a\rb", true}, {"c\r", true}, {"\rX", true}}, true},
      {"LF alone stays", "a\nb\r\n\n.\r\n.\r\n", {{"a\nb", true}, {"\n.", true}}, true},
      {"zero bytes", Bytes("a\0b\r\n\0\r\n.\r\n", 11), {{Bytes("a\0b", 3), true}, {Bytes("\0", 1), true}}, true},
      {"no final dot", "a\r\nb", {{"a", true}}, false},
      {"ends in a CR", "a\r\nb\r", {{"a", true}}, false},
      {"ends inside the terminator", "a\r\n.\r", {{"a", true}}, false},
      {"bytes after the end dropped", "a\r\n.\r\nGROUP x\r\n", {{"a", true}}, true},
      {"dot line with a CR", ".\r.\r\n.\r\n", {{"\r.", true}}, true},
      {"5000 characters", kLong5000 + "\r\n.\r\n",
       {{std::string(2045, 'x'), false}, {std::string(2045, 'x'), false}, {std::string(910, 'x'), true}},
       true},
      {"exactly 2045", std::string(2045, 'y') + "\r\n.\r\n", {{std::string(2045, 'y'), true}}, true},
      {"2046", std::string(2046, 'y') + "\r\n.\r\n", {{std::string(2045, 'y'), false}, {"y", true}}, true},
      {"stuffed dot not counted", "." + std::string(2045, 'z') + "\r\n.\r\n", {{std::string(2045, 'z'), true}}, true},
      {"a piece's CR", std::string(2045, 'q') + "\rY\r\n.\r\n",
       {{std::string(2045, 'q'), false}, {"\rY", true}}, true},
      // After a piece the collection is not at the start of a line: a dot
      // there is text, not the terminator.
      {"dot after a piece", std::string(2045, 'q') + ".\r\n.\r\n",
       {{std::string(2045, 'q'), false}, {".", true}}, true},
  };
}

// Pieces that go on are not counted, so the 5000 characters make one line out of three pieces.
std::uint32_t CompleteCount(const Pieces& pieces) {
  std::uint32_t n = 0;
  for (const auto& piece : pieces) n += piece.second ? 1 : 0;
  return n;
}

TEST(TaskStream, SameLinesWhereverTheReplyIsCut) {
  for (const Case& c : Cases()) {
    const Result expected{c.pieces, c.ended, CompleteCount(c.pieces)};
    EXPECT_EQ(Feed({c.wire}), expected) << c.name;
    // Cutting at 0 and at the full length gives an empty chunk, which must neither end the stream
    // nor change it.
    for (std::size_t cut = 0; cut <= c.wire.size(); ++cut)
      ASSERT_EQ(Feed({c.wire.substr(0, cut), c.wire.substr(cut)}), expected) << c.name << " cut at " << cut;
    std::vector<std::string> bytes;
    for (char ch : c.wire) bytes.emplace_back(1, ch);
    EXPECT_EQ(Feed(bytes), expected) << c.name << " byte by byte";
  }
}

TEST(TaskStream, StaysEndedUntilReset) {
  RecordingStream stream;
  const std::string first = "one\r\n.\r\n";
  EXPECT_FALSE(stream.Write(first.data(), first.size()));
  const std::string more = "two\r\n";
  // After the end, Write returns false and OnLine is not called for "two".
  EXPECT_FALSE(stream.Write(more.data(), more.size()));
  EXPECT_EQ(stream.pieces, (Pieces{{"one", true}}));

  stream.Reset();
  EXPECT_EQ(stream.LineCount(), 0u);
  const std::string second = ".\r\n";  // a first line of "." is an empty reply
  EXPECT_FALSE(stream.Write(second.data(), second.size()));
  EXPECT_EQ(stream.pieces.size(), 1u);
}

TEST(TaskStream, ResetForgetsAHalfLine) {
  RecordingStream stream;
  const std::string cut = "half a li";
  EXPECT_TRUE(stream.Write(cut.data(), cut.size()));
  // Without it the kept text would join the next and give "half a linew".
  stream.Reset();
  const std::string next = "new\r\n.\r\n";
  EXPECT_FALSE(stream.Write(next.data(), next.size()));
  EXPECT_EQ(stream.pieces, (Pieces{{"new", true}}));
}

TEST(TaskStream, BaseStreamSwallowsAKeepAliveReply) {
  TaskStream stream;
  const std::string help = "This server accepts:\r\n  ARTICLE\r\n.\r\n";
  // The cut falls inside the first line. The two text lines are counted although no subclass takes
  // them; the "." is not.
  EXPECT_TRUE(stream.Write(help.data(), 10));
  EXPECT_FALSE(stream.Write(help.data() + 10, help.size() - 10));
  EXPECT_EQ(stream.LineCount(), 2u);
}

}  // namespace
