// The one reader of server replies: status lines however the network cuts
// them, what a line means, the "no reply" of a failed read, and the bytes
// that come with a status line handed straight to the multi-line reader.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "online/ReplyReader.h"
#include "online/ServerReply.h"
#include "online/TaskStream.h"

namespace {

using Kind = ServerReply::Kind;

// Feeds the chunks, taking every line that is whole after each one.
std::vector<std::string> Lines(ReplyReader& reader, const std::vector<std::string>& chunks) {
  std::vector<std::string> lines;
  for (const std::string& chunk : chunks) {
    std::size_t fed = 0;
    while (fed < chunk.size() || fed == 0) {
      fed += reader.Feed(chunk.data() + fed, chunk.size() - fed);
      while (std::optional<std::string> line = reader.TakeLine()) lines.push_back(*line);
      EXPECT_LE(reader.Held(), ReplyReader::kCapacity);
      if (chunk.empty()) break;
    }
  }
  return lines;
}

struct LineCase {
  const char* name;
  std::string wire;
  std::vector<std::string> lines;
};

std::vector<LineCase> LineCases() {
  const std::string tooLong(ReplyReader::kCapacity, 'x');
  return {
      {"greeting", "200 news.example.com ready\r\n", {"200 news.example.com ready"}},
      {"two in one chunk", "250-first\r\n250 last\r\n", {"250-first", "250 last"}},
      {"lone CR and LF stay", "211 a\rb\nc\r\n", {"211 a\rb\nc"}},
      {"no CR LF yet", "200 half", {}},
      {"zero bytes", std::string("200 a\0b\r\n", 9), {std::string("200 a\0b", 7)}},
      {"CR CR LF", "200 x\r\r\n", {"200 x\r"}},
      // A line that does not end within the buffer is dropped whole, and the
      // reading goes on with the next line.
      {"over-long line", tooLong + "yyy\r\n205 bye\r\n", {"205 bye"}},
      {"over-long by its CR", std::string(ReplyReader::kCapacity - 1, 'x') + "\r\n205 bye\r\n", {"205 bye"}},
      {"longest line kept", std::string(ReplyReader::kCapacity - 2, 'x') + "\r\n",
       {std::string(ReplyReader::kCapacity - 2, 'x')}},
  };
}

TEST(ReplyReader, SameLinesWhereverTheReplyIsCut) {
  for (const LineCase& c : LineCases()) {
    ReplyReader whole;
    EXPECT_EQ(Lines(whole, {c.wire}), c.lines) << c.name;
    for (std::size_t cut = 0; cut <= c.wire.size(); ++cut) {
      ReplyReader reader;
      ASSERT_EQ(Lines(reader, {c.wire.substr(0, cut), c.wire.substr(cut)}), c.lines)
          << c.name << " cut at " << cut;
    }
  }
}

TEST(ReplyReader, FeedTakesNoMoreThanTheRoomLeft) {
  ReplyReader reader;
  const std::string flood(ReplyReader::kCapacity + 100, 'z');
  EXPECT_EQ(reader.Feed(flood), ReplyReader::kCapacity);
  EXPECT_EQ(reader.Room(), 0u);
  EXPECT_FALSE(reader.TakeLine());
  EXPECT_EQ(reader.Room(), ReplyReader::kCapacity);
  reader.Feed("tail\r\n200 ok\r\n");
  EXPECT_EQ(reader.TakeLine(), "200 ok");
}

TEST(ReplyReader, ClearDropsWhatWasNotRead) {
  ReplyReader reader;
  reader.Feed("500 stale\r\n200 ok");
  reader.Clear();
  reader.Feed("205 bye\r\n");
  EXPECT_EQ(reader.TakeLine(), "205 bye");
  EXPECT_FALSE(reader.TakeLine());
}

struct Meaning {
  const char* line;
  bool hundredIsFinal;
  Kind kind;
  std::uint16_t code;
};

TEST(ServerReply, WhatALineMeans) {
  const Meaning table[] = {
      {"211 5 1 5 alt.test", false, Kind::kResponse, 211},
      {"411 no such group", false, Kind::kError, 411},
      {"500", false, Kind::kError, 500},
      {"599 x", false, Kind::kError, 599},
      {"600 x", false, Kind::kResponse, 600},
      {"100 help text follows", false, Kind::kNotFinal, 100},
      {"100 help text follows", true, Kind::kResponse, 100},
      {"199 x", false, Kind::kNotFinal, 199},
      {"220-mail.example.com ESMTP", false, Kind::kNotFinal, 220},
      {"250-SIZE", false, Kind::kNotFinal, 250},
      {"250 OK", false, Kind::kResponse, 250},
      // An error reply may span lines as well: only its last line counts.
      {"550-5.1.1 no such user", false, Kind::kNotFinal, 550},
      {"550 5.1.1 no such user", false, Kind::kError, 550},
      {"no number", false, Kind::kNotFinal, 0},
      {"", false, Kind::kNotFinal, 0},
      {"21 short", false, Kind::kNotFinal, 0},
      // A longer number is no reply code; 65747 must not wrap to 211.
      {"65747 wrapped", false, Kind::kNotFinal, 0},
      {"2111", false, Kind::kNotFinal, 0},
      {" 211 blank first", false, Kind::kNotFinal, 0},
  };
  for (const Meaning& m : table) {
    const ServerReply reply = ServerReply::Interpret(m.line, m.hundredIsFinal);
    EXPECT_EQ(reply.GetKind(), m.kind) << m.line;
    EXPECT_EQ(reply.Code(), m.code) << m.line;
    EXPECT_TRUE(reply.IsReply()) << m.line;
    EXPECT_EQ(reply.Line(), m.line);
  }
}

TEST(ServerReply, NoReplyIsNoCode) {
  const ServerReply none;
  EXPECT_FALSE(none.IsReply());
  EXPECT_FALSE(none.IsFinal());
  EXPECT_FALSE(none.IsError());
  EXPECT_EQ(none.Code(), std::nullopt);
  EXPECT_FALSE(none.Accepts(0, 999));
  // A line without a number is a reply all the same.
  EXPECT_TRUE(ServerReply::Interpret("garbage").Accepts(0, 0));
}

TEST(ServerReply, TextsForTheLogAndTheErrorDialog) {
  EXPECT_EQ(ServerReply::Interpret("411 no such group").ErrorText(),
            "Error reported by Server: 411 no such group.");
  const std::string long500 = "500 " + std::string(496, 'e');
  EXPECT_EQ(ServerReply::Interpret(long500).ErrorText(),
            "Error reported by Server: " + long500.substr(0, 400) + ".");
  EXPECT_EQ(ServerReply::Interpret(std::string("500 a\0b", 7)).ErrorText(), "Error reported by Server: 500 a.");

  const std::string at200 = "200 " + std::string(196, 'a');
  EXPECT_EQ(ServerReply::Interpret(at200).LogText(), "   >" + at200);
  EXPECT_EQ(ServerReply::Interpret(at200 + "a").LogText(), "   >LINE TOO LONG");
}

TEST(ServerReply, AcceptsTheTenCodesOfARoundNumber) {
  EXPECT_TRUE(ServerReply::Interpret("210 x").Accepts(210));
  EXPECT_TRUE(ServerReply::Interpret("219 x").Accepts(210));
  EXPECT_FALSE(ServerReply::Interpret("220 x").Accepts(210));
  EXPECT_FALSE(ServerReply::Interpret("209 x").Accepts(210));
}

// The fault this guards: GROUP a answered 411, GROUP b then timed out, and
// the time-out was taken for "group b no longer exists".
TEST(ReplyReader, AFailedReadFindsNoReplyAndNotTheLastCode) {
  ReplyReader reader;
  EXPECT_FALSE(reader.Reply().IsReply());  // a new connection has none

  reader.Feed("411 no such group\r\n");
  ASSERT_TRUE(reader.TakeReply());
  EXPECT_TRUE(reader.Reply().Accepts(411, 411));

  reader.CommandSent();  // GROUP b; then the read times out
  EXPECT_FALSE(reader.Reply().IsReply());
  EXPECT_FALSE(reader.Reply().Accepts(411, 411));
  EXPECT_FALSE(reader.Reply().Accepts(400, 599));

  reader.Feed("211 3 1 3 b\r\n");
  reader.TakeReply();
  reader.Reset();
  EXPECT_FALSE(reader.Reply().IsReply());
}

TEST(ReplyReader, AMultiLineReplyCountsAtItsLastLine) {
  ReplyReader reader;
  reader.Feed("220-mail.example.com\r\n220-no UCE\r\n220 ready\r\n550-no\r\n550 never\r\n");
  std::vector<Kind> kinds;
  while (std::optional<ServerReply> reply = reader.TakeReply()) {
    kinds.push_back(reply->GetKind());
    if (kinds.size() == 2) {
      EXPECT_FALSE(reader.Reply().IsReply());
    }
    if (kinds.size() == 3) reader.CommandSent();
    // A read that fails after "550-no" must not take it for the answer.
    if (kinds.size() == 4) {
      EXPECT_FALSE(reader.Reply().Accepts(400, 599));
    }
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::kNotFinal, Kind::kNotFinal, Kind::kResponse, Kind::kNotFinal,
                                      Kind::kError}));
  EXPECT_EQ(reader.Reply().Line(), "550 never");
}

class Collect : public TaskStream {
 public:
  std::vector<std::string> lines;

 protected:
  void OnLine(std::string_view line, bool) override { lines.emplace_back(line); }
};

// An article that came in one packet with its status line: the text is
// handed on as soon as the multi-line read starts, without waiting for more.
TEST(ReplyReader, BytesThatCameWithTheStatusLineAreUsedAtOnce) {
  const std::string wire = "220 1 <a@b> article\r\nSubject: x\r\n\r\n..body\r\n.\r\n";
  for (std::size_t cut = 0; cut <= wire.size(); ++cut) {
    ReplyReader reader;
    Collect stream;
    reader.Feed(wire.substr(0, cut));
    std::optional<ServerReply> status = reader.TakeReply();
    bool more = true;
    if (!status) {
      reader.Feed(wire.substr(cut));
      status = reader.TakeReply();
      ASSERT_TRUE(status);
      more = reader.HandOn(stream);
    } else {
      more = reader.HandOn(stream);
      if (more) {
        reader.Feed(wire.substr(cut));
        more = reader.HandOn(stream);
      }
    }
    EXPECT_TRUE(status->Accepts(220)) << cut;
    EXPECT_FALSE(more) << cut;
    EXPECT_EQ(stream.lines, (std::vector<std::string>{"Subject: x", "", ".body"})) << cut;
    EXPECT_EQ(reader.Held(), 0u);
  }
}

}  // namespace
