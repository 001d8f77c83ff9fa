#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/XError.h"
#include "msgformat/ADRSParser.h"
#include "msgformat/LineEnds.h"
#include "msgformat/MSGScanner.h"
#include "support/SettingsScratch.h"

namespace {

std::map<std::uint16_t, std::string> FieldsOf(const MsgFields& fields) {
  std::map<std::uint16_t, std::string> present;
  for (std::uint16_t i = 0; i < kMsgFieldCount; ++i)
    if (const std::string* v = fields.Find(i)) present[i] = *v;
  return present;
}

struct Read {
  std::map<std::uint16_t, std::string> fields;
  std::string body;
};

// Header into fields, then the body copied in `mode`.
Read ReadMessage(const std::string& text, int mode = MSGMODE_BODY, const std::string& prefix = "") {
  std::istringstream in(text);
  MSGScanner scanner(in);
  MsgFields fields;
  scanner.ReadFields(fields);
  std::ostringstream body;
  scanner.CopyBodyPrefixed(body, mode, prefix);
  return Read{FieldsOf(fields), body.str()};
}

std::string CopyBody(const std::string& text, int mode, const std::string& prefix = "") {
  std::istringstream in(text);
  MSGScanner scanner(in);
  std::ostringstream out;
  scanner.CopyBodyPrefixed(out, mode, prefix);
  return out.str();
}

TEST(MsgScanner, HeaderLinesAndTheirValues) {
  Read r = ReadMessage("Subject:  Hello\r\n  world\r\nFrom:x\r\nTo:\r\n x\r\n\r\nBody\r\n");
  EXPECT_EQ(r.fields, (std::map<std::uint16_t, std::string>{
                          {kFieldSubject, "Hello world"}, {kFieldFrom, "x"}, {kFieldTo, " x"}}));
  EXPECT_EQ(r.body, "Body\r\n");

  // A repeated field keeps its last value; unknown names are left out;
  // a value's own trailing blanks and tabs stay; continuations of tabs join
  // as one blank.
  r = ReadMessage("Subject: one\r\nX-Face: ...\r\nSubject: two  \r\n\t\tmore\r\nx-field-body: q\r\n\r\n");
  EXPECT_EQ(r.fields, (std::map<std::uint16_t, std::string>{{kFieldSubject, "two   more"}}));
}

TEST(MsgScanner, NextFieldNamesAndResults) {
  std::istringstream in(
      "\tMessage-ID:  <a@b>\r\nA B: v\r\nX-Face: f\r\nnocolon\r\nFrom: late\r\n");
  MSGScanner scanner(in);
  std::string name;
  EXPECT_EQ(scanner.NextField(&name), kFieldMessageId);
  EXPECT_EQ(name, "Message-ID:  ");
  EXPECT_EQ(scanner.ReadValue(), "<a@b>");
  // Blanks before a colon split the line: the name is the last word.
  EXPECT_EQ(scanner.NextField(&name), kFieldUnknown);
  EXPECT_EQ(name, "B: ");
  EXPECT_EQ(scanner.NextField(&name), kFieldUnknown);  // value skipped unread
  EXPECT_EQ(name, "X-Face: ");
  // A line without a colon ends the header.
  EXPECT_EQ(scanner.NextField(), kFieldBody);
  std::ostringstream body;
  scanner.CopyBody(body, MSGMODE_BODY);
  EXPECT_EQ(body.str(), "From: late\r\n");
  EXPECT_EQ(scanner.NextField(), kFieldEof);
}

TEST(MsgScanner, BodyModes) {
  struct Case {
    std::string text;
    int mode;
    std::string prefix;
    std::string out;
  } cases[] = {
      // Plain: CR LF line ends, a missing last one added; a lone CR stays.
      {"a\r\nb\rc", MSGMODE_BODY, "", "a\r\nb\rc\r\n"},
      {"", MSGMODE_BODY, "", ""},
      // From the wire form: dots undone, stop at the "." line.
      {"..a\r\na.\r\n..\r\n.\r\nmore\r\n", MSGMODE_WIRE_BODY, "", ".a\r\na.\r\n.\r\n"},
      {"a\r\n", MSGMODE_WIRE_BODY, "", "a\r\n"},
      // Into the wire form: blank line first, dots doubled, terminator last.
      {".a\r\nb", MSGMODE_TO_WIRE, "", "\r\n..a\r\nb\r\n.\r\n"},
      {"", MSGMODE_TO_WIRE, "", "\r\n.\r\n"},
      {"a\r\n\r\n.b\r\n", MSGMODE_TO_WIRE, ".>", "\r\n..>a\r\n\r\n..>.b\r\n.\r\n"},
      // Quoting: empty lines get no prefix.
      {"a\r\n\r\nb\r\n", MSGMODE_BODY, ">", ">a\r\n\r\n>b\r\n"},
      // A NUL ends the copy; the wire form still gets its terminator.
      {std::string("ab\0cd\r\n", 7), MSGMODE_BODY, "", "ab\r\n"},
      {std::string("ab\0cd\r\n", 7), MSGMODE_TO_WIRE, "", "\r\nab\r\n.\r\n"},
      // 8-bit bytes pass unchanged.
      {"K\xe4se\xff\r\n", MSGMODE_TO_WIRE, "", "\r\nK\xe4se\xff\r\n.\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(CopyBody(c.text, c.mode, c.prefix), c.out) << c.text;
}

TEST(MsgScanner, WireBodyStopsRightAfterItsTerminator) {
  std::istringstream in("a\r\n..b\r\n.\r\nNEXT");
  MSGScanner scanner(in);
  scanner.SkipBody();
  std::string rest(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(rest, "NEXT");
}

TEST(MsgScanner, ReadLineReadsWholeLinesOfAnyLength) {
  const std::string longLine = std::string(5000, 'x') + "\r\n";
  std::istringstream in("one\r\n\r\ntwo\rstill\r\n" + longLine + "lone\nruns on\r\nlast");
  MSGScanner scanner(in);
  EXPECT_EQ(scanner.ReadLine(), "one\r\n");
  EXPECT_EQ(scanner.ReadLine(), "\r\n");
  EXPECT_EQ(scanner.ReadLine(), "two\rstill\r\n");
  EXPECT_EQ(scanner.ReadLine(), longLine);
  EXPECT_EQ(scanner.ReadLine(), "loneruns on\r\n");
  EXPECT_EQ(scanner.ReadLine(), "last");
  EXPECT_EQ(scanner.ReadLine(), "");
}

TEST(MsgScanner, ModesAndRestart) {
  std::istringstream in("Subject: x\r\n\r\nbody\r\n");
  MSGScanner scanner(in);
  EXPECT_THROW(scanner.SetMode(6), XError);
  EXPECT_EQ(scanner.NextField(), kFieldSubject);
  // Restart drops the value's state: its rest reads as a header line
  // without a colon, which ends the header.
  scanner.Restart(MSGMODE_HEADER);
  EXPECT_EQ(scanner.NextField(), kFieldBody);
  EXPECT_EQ(scanner.ReadLine(), "\r\n");
  EXPECT_EQ(scanner.ReadLine(), "body\r\n");
}

class MsgScannerValues : public SettingsScratch {};

TEST_F(MsgScannerValues, FoldedDateAndAddressValues) {
  std::istringstream in(
      "Date: Mon, 02 Jan 1995\r\n 14:05:09 -0500 (EST)\r\nDate: someday\r\n"
      "To: a@x.org,\r\n\tBee <b@y.org>\r\nCc: broken,\r\n\r\n");
  MSGScanner scanner(in);
  ASSERT_EQ(scanner.NextField(), kFieldDate);
  EXPECT_EQ(scanner.ReadDateValue().Seconds(), 789073509);
  ASSERT_EQ(scanner.NextField(), kFieldDate);
  EXPECT_TRUE(scanner.ReadDateValue().Local().IsUnknown());

  CopyAddressHandler to;
  ASSERT_EQ(scanner.NextField(), kFieldTo);
  EXPECT_TRUE(scanner.ReadAddressValue(to));
  EXPECT_EQ(to.Count(), 2);
  EXPECT_EQ(to.Phrase(), "Bee");
  CopyAddressHandler cc;
  ASSERT_EQ(scanner.NextField(), kFieldCc);
  EXPECT_FALSE(scanner.ReadAddressValue(cc));
  EXPECT_EQ(scanner.NextField(), kFieldBody);
}

TEST(MsgScanner, WrittenHeaderReadsBack) {
  MsgFields written;
  written.Set(kFieldSubject, "Re: a\r\nBcc: injected");
  written.Set(kFieldFrom, "J\xf6rg <j@x.de>");
  written.Set(kFieldKeywords, "");
  written.Set(kFieldXSignature, "sig");
  std::ostringstream out;
  written.WriteAll(out);
  out << "\r\nbody\r\n";
  Read r = ReadMessage(out.str());
  EXPECT_EQ(r.fields, (std::map<std::uint16_t, std::string>{{kFieldFrom, "J\xf6rg <j@x.de>"},
                                                            {kFieldSubject, "Re: a Bcc: injected"},
                                                            {kFieldKeywords, ""},
                                                            {kFieldXSignature, "sig"}}));
  EXPECT_EQ(r.body, "body\r\n");
}

// One set read message after message, cleared between them, holds what a
// new set would: nothing of an earlier message is left over.
TEST(MsgScanner, OneSetReadsMessageAfterMessage) {
  const std::string messages[] = {
      "Subject: a first subject, longer than a short string\r\n"
      "References: <a@x.org>\r\n\t<b@x.org>\r\nKeywords: k\r\n\r\nbody\r\n",
      "Subject: second\r\nFrom: f@x.org\r\n\r\n",
      "References: <c@x.org>\r\n \r\n \r\n",
      "Subject:\r\n\r\n",
  };
  MsgFields fields;
  for (const std::string& text : messages) {
    fields.Clear();
    std::istringstream in(text);
    MSGScanner scanner(in);
    scanner.ReadFields(fields);
    EXPECT_EQ(FieldsOf(fields), ReadMessage(text).fields) << text;
  }
}

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(MSGFORMAT_TEST_DATA) + "/malformed/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Articles from outside, one fault each: reading one never fails, and every
// sound line of it is kept.
TEST(MsgScanner, MalformedArticles) {
  struct Case {
    const char* file;
    std::map<std::uint16_t, std::string> fields;
    std::string body;
  } cases[] = {
      // Names and continuation breaks too long for the buffer skip their
      // header line, continuations and all.
      {"long_header_name.eml", {{kFieldFrom, "a@b.c"}, {kFieldSubject, "kept"}}, "Body\r\n"},
      {"long_continuation.eml", {{kFieldFrom, "a@b.c"}}, "Body\r\n"},
      // A line without a colon ends the header, whatever its length.
      {"long_line_without_colon.eml", {{kFieldFrom, "a@b.c"}}, "Subject: a body line\r\nBody\r\n"},
      // A lone LF is dropped: the next line runs on.
      {"lone_lf.eml", {{kFieldSubject, "oneFrom: a@b.c"}, {kFieldTo, "x@y.z"}}, "line1line2\r\n"},
      // A NUL ends a value (the rest of the line is skipped) and a body.
      {"nul_bytes.eml", {{kFieldSubject, "ab"}, {kFieldFrom, "a@b.c"}}, "Body\r\n"},
      {"header_no_body.eml", {{kFieldFrom, "a@b.c"}, {kFieldSubject, "no body"}}, ""},
      {"eight_bit.eml", {{kFieldSubject, "Gr\xfc\xdf" "e"}, {kFieldFrom, "J\xf6rg <j@x.de>"}}, "K\xe4se\r\n"},
      {"endless_line.eml", {{kFieldSubject, "s"}}, std::string(20000, 'x') + "\r\n"},
  };
  for (const Case& c : cases) {
    Read r;
    ASSERT_NO_THROW(r = ReadMessage(Fixture(c.file))) << c.file;
    EXPECT_EQ(r.fields, c.fields) << c.file;
    EXPECT_EQ(r.body, c.body) << c.file;
  }
}

// Runs of name characters too long for the buffer read as short ones do.
TEST(MsgScanner, LongRunsWithoutAColonAreStrayCharacters) {
  const std::string run(300, 'N');
  struct Case {
    std::string text;
    std::uint16_t field;
    std::string name;
  } cases[] = {
      {run + "\r\nSubject: s\r\n", kFieldBody, ""},
      {run + " Subject: s\r\n", kFieldSubject, "Subject: "},
      {run + " " + run + " To: t\r\n", kFieldTo, "To: "},
      {run, kFieldEof, ""},
      {run + "\rFrom: f\r\n", kFieldFrom, "From: "},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    MSGScanner scanner(in);
    std::string name;
    EXPECT_EQ(scanner.NextField(&name), c.field) << c.text.substr(295);
    if (c.field < kMsgRealFieldCount) {
      EXPECT_EQ(name, c.name);
    }
  }
}

TEST(MsgScanner, LongNameOnItsOwnIsSkippedByNextField) {
  std::istringstream in(std::string(200, 'N') + ": v\r\nSubject: s\r\n\r\n");
  MSGScanner scanner(in);
  std::string name;
  EXPECT_EQ(scanner.NextField(&name), kFieldSubject);
  EXPECT_EQ(name, "Subject: ");
  EXPECT_EQ(scanner.ReadValue(), "s");
  // A continuation too long for the buffer: the value read so far is dropped.
  std::istringstream in2("Subject: a\r\n" + std::string(300, '\t') + "b\r\n\r\n");
  MSGScanner scanner2(in2);
  EXPECT_EQ(scanner2.NextField(), kFieldSubject);
  EXPECT_EQ(scanner2.ReadValue(), "");
  EXPECT_EQ(scanner2.NextField(), kFieldBody);
}

TEST(LineEnds, LoneLineFeedsBecomeCrLf) {
  EXPECT_EQ(ToCrLfLineEnds("a\nb\r\nc\rd\n\n"), "a\r\nb\r\nc\rd\r\n\r\n");
  EXPECT_EQ(ToCrLfLineEnds(""), "");
  EXPECT_EQ(ToCrLfLineEnds("\n"), "\r\n");
  // A signature file written with LF line ends keeps its lines.
  EXPECT_EQ(CopyBody(ToCrLfLineEnds("-- \nJ. Doe\n"), MSGMODE_BODY), "-- \r\nJ. Doe\r\n");
}

}  // namespace
