// The scanner's quick paths (header lines told at a glance, runs of ordinary
// characters taken whole) must read exactly as the table walk token by
// token: the same values, bodies, line and column counts, characters read
// and stream positions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/XError.h"
#include "msgformat/MSGScanner.h"

namespace {

// Hands the text out one character per get area, so that hardly any token
// can be told from the characters at hand and nearly every one goes
// through the table walk.
class OneByOneBuf : public std::streambuf {
 public:
  explicit OneByOneBuf(const std::string& text) : text_(text) {}
  std::size_t Consumed() const { return next_ - static_cast<std::size_t>(egptr() - gptr()); }

 protected:
  int_type underflow() override {
    if (next_ >= text_.size()) return traits_type::eof();
    char* p = const_cast<char*>(text_.data()) + next_++;
    setg(p, p, p + 1);
    return traits_type::to_int_type(*p);
  }

 private:
  const std::string& text_;
  std::size_t next_ = 0;
};

std::string State(const MSGScanner& s, std::size_t consumed) {
  return "line " + std::to_string(s.Line()) + " column " + std::to_string(s.Column()) + " read " +
         std::to_string(s.CharsRead()) + " at " + std::to_string(consumed) + " pending [" + s.Pending() + "]";
}

// How far the scanner has taken the stream, whatever the stream's state.
std::size_t Position(std::istream& in) {
  return static_cast<std::size_t>(in.rdbuf()->pubseekoff(0, std::ios::cur, std::ios::in));
}

// Everything a reader can see of the header read with ReadFields, then of
// a NextField and ReadValue loop, then of the body.
std::string Observe(const std::string& text, bool oneByOne, int bodyMode) {
  std::istringstream whole(text);
  OneByOneBuf single(text);
  std::istream slow(&single);
  std::istream& in = oneByOne ? slow : whole;
  auto consumed = [&] { return oneByOne ? single.Consumed() : Position(whole); };
  std::string seen;
  MSGScanner scanner(in);
  try {
    MsgFields fields;
    scanner.ReadFields(fields);
    for (std::uint16_t i = 0; i < kMsgRealFieldCount; ++i)
      if (const std::string* v = fields.Find(i)) seen += std::to_string(i) + "=" + *v + "\n";
    seen += State(scanner, consumed()) + "\n";
    std::ostringstream body;
    scanner.CopyBodyPrefixed(body, bodyMode, bodyMode == MSGMODE_TO_WIRE ? "." : "> ");
    seen += body.str() + State(scanner, consumed()) + "\n";
  } catch (const XError& e) {
    seen += "error " + std::to_string(e.MessageId());
  }
  return seen;
}

std::vector<std::string> Texts() {
  const std::string n126(126, 'N');
  std::vector<std::string> texts = {
      "Subject: a\r\nFrom: b\r\n\r\nbody\r\n",
      "Subject:  Hello\r\n  world\r\n\r\nBody\r\n",
      "From:\r\n x\r\nTo:y\r\nFROM: again\r\n\r\n",
      "X-Unknown: v\r\n  more\r\nSubject: s\r\n\r\n",
      "\tSubject: tabbed\r\nA B: split\r\n\r\n",
      "Subject: cr\rinside\r\nFrom: nul\0rest\r\n\r\n",
      "Subject: lone\nlf\r\nTo: t\r\n",
      "Subject: s",
      "Subject:",
      "Subject: s\r\n",
      "Subject: s\r\n ",
      "no colon here\r\nSubject: s\r\n\r\n",
      n126 + ": v\r\nSubject: s\r\n",
      n126 + "N: v\r\nSubject: s\r\n",
      n126 + "NN: v\r\nSubject: s\r\n",
      "Subject: a\r\n" + std::string(124, ' ') + "b\r\n\r\n",
      "Subject: a\r\n" + std::string(125, ' ') + "b\r\n\r\n",
      "Subject: a\r\n" + std::string(126, '\t') + "b\r\n\r\n",
      "Subject: " + std::string(5000, 'v') + "\r\nTo: t\r\n\r\n" + std::string(3000, 'b'),
      "\r\n.\r\n..x\r\nline.\r\n.\r\nafter\r\n",
      "\r\n" + std::string(40, '.') + "\r\n\r\n\r\r\n.a.b.\r\n.",
      "\r\nbody\0more",
      "\r\n\n\n.\n.\r\n",
      // Runs of common lines read together, ended by lines of other shapes.
      "Subject: a\r\nFrom: b\r\nTo: c\r\nX-Unknown: d\r\nKeywords: e\r\nSubject: again\r\n\r\nbody\r\n",
      "Subject: a\r\nFrom: b\r\nTo: c\rd\r\nKeywords: e\r\nno colon\r\nFrom: f\r\n\r\n",
      "Subject: a\r\nFrom: b\r\n" + n126 + "NN: v\r\nTo: t\r\nKeywords: k\r\n\r\nb",
      "Subject: a\r\nFrom: b\r\n  folded\r\nTo: c\r\n" + std::string(130, ' ') + "x\r\nKeywords: k\r\n\r\n",
      "From: " + std::string(100, 'f') + "\r\nTo: " + std::string(100, 't') + "\r\nSubject: s\r\n\r\n",
  };
  texts[5] = std::string("Subject: cr\rinside\r\nFrom: nul\0rest\r\n\r\n", 37);
  texts[21] = std::string("\r\nbody\0more", 11);
  for (const auto& entry : std::filesystem::directory_iterator(std::string(MSGFORMAT_TEST_DATA) + "/malformed")) {
    std::ifstream in(entry.path(), std::ios::binary);
    texts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return texts;
}

TEST(MsgScannerPaths, QuickPathsReadAsTheTableWalk) {
  for (const std::string& text : Texts())
    for (int mode : {MSGMODE_BODY, MSGMODE_WIRE_BODY, MSGMODE_TO_WIRE})
      EXPECT_EQ(Observe(text, false, mode), Observe(text, true, mode)) << text.substr(0, 60) << " mode " << mode;
}

// The body copy as it was before runs were taken whole: one token each.
std::string CopyByTokens(const std::string& text, int mode, const std::string& prefix) {
  std::istringstream in(text);
  MSGScanner scanner(in);
  std::ostringstream out;
  scanner.SetMode(mode);
  const bool toWire = mode == MSGMODE_TO_WIRE;
  if (toWire) out << "\r\n";
  bool atLineStart = true;
  for (;;) {
    const int token = scanner.Lex();
    if (token == 0 || token == MSG_END_OF_BODY) break;
    if (token == MSG_END_OF_LINE || token == MSG_DOT_LINE_END) {
      out << (token == MSG_DOT_LINE_END ? ".\r\n" : "\r\n");
      atLineStart = true;
      continue;
    }
    if (atLineStart) {
      if (toWire && (prefix.empty() ? token == '.' : prefix.front() == '.')) out << '.';
      out << prefix;
      atLineStart = false;
    }
    out.put(static_cast<char>(token & 0xff));
  }
  if (!atLineStart) out << "\r\n";
  if (toWire) out << ".\r\n";
  return out.str() + State(scanner, Position(in));
}

std::string CopyByRuns(const std::string& text, int mode, const std::string& prefix) {
  std::istringstream in(text);
  MSGScanner scanner(in);
  std::ostringstream out;
  scanner.CopyBodyPrefixed(out, mode, prefix);
  return out.str() + State(scanner, Position(in));
}

TEST(MsgScannerPaths, BodyRunsCopyAsSingleTokens) {
  for (const std::string& text : Texts())
    for (int mode : {MSGMODE_BODY, MSGMODE_WIRE_BODY, MSGMODE_TO_WIRE})
      for (const char* prefix : {"", ".", "> "})
        EXPECT_EQ(CopyByRuns(text, mode, prefix), CopyByTokens(text, mode, prefix))
            << text.substr(0, 60) << " mode " << mode << " prefix " << prefix;
}

TEST(MsgScannerPaths, SkipBodyStopsWhereTheCopyStops) {
  for (const std::string& text : Texts()) {
    std::istringstream a(text);
    MSGScanner skipping(a);
    skipping.SkipBody();
    std::istringstream b(text);
    MSGScanner copying(b);
    std::ostringstream out;
    copying.CopyBody(out, MSGMODE_WIRE_BODY);
    EXPECT_EQ(State(skipping, Position(a)), State(copying, Position(b))) << text.substr(0, 60);
    EXPECT_EQ(skipping.ReadLine(), copying.ReadLine());
  }
}

}  // namespace
