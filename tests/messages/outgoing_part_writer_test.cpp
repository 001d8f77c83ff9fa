/*
 * Runs the writer that turns a stored outbox message into the bytes for a news or mail server, and
 * compares them with literal text. A message goes in as a TextMessage, and a PartCursor carries
 * the progress from one WritePart call to the next until it is done. The recipient list decides
 * the form: a null pointer asks for an article, a list asks for a mail and receives its envelope
 * addresses. Signatures, attachments and settings come from files and parameters that the tests
 * prepare, and a fixed clock makes the Date lines predictable.
 */
#include "messages/OutgoingPartWriter.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "foundation/XError.h"
#include "messages/AttachmentParts.h"
#include "messages/PostingProfile.h"
#include "messages/StoredMessage.h"
#include "platform/SystemClock.h"
#include "support/GroupDbFixture.h"

namespace {

constexpr std::int64_t kT = 1700000000;  // Tue, 14 Nov 2023 22:13:20 GMT
const std::string kNewsreader = "X-Newsreader: Telvo Marivel 1.0.82\r\n";
const std::string kTagLine = "[Posted with Marivel 1.0. For info, email info@marivel.example.]\r\n";

// The second must have two digits, as nothing pads it: 5 would give 22:13:5. The tests pass 20 to
// 25, and 20 stands for kT itself.
std::string DateLine(int second) {
  return "Date: Tue, 14 Nov 2023 22:13:" + std::to_string(second) + " GMT\r\n";
}

std::string Repeat(const std::string& piece, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += piece;
  return s;
}

// An outbox message as the writer sees it: its stored text and the time of
// its record.
class TextMessage : public StoredMessage {
 public:
  // The default time differs from kT, so a test that finds kT in the record afterwards knows that
  // the writer set it.
  explicit TextMessage(std::string text, std::uint32_t time = 12345)
      : text(std::move(text)), time(time) {}
  std::string ReadText() override { return text; }
  std::uint32_t Time() override { return time; }
  // Counts the calls, so that a test can tell one stamp for a whole message from a stamp for each
  // part.
  void SetTime(std::uint32_t seconds) override {
    time = seconds;
    ++timeSets;
  }

  std::string text;
  std::uint32_t time;
  int timeSets = 0;
};

// Builds on GroupDbTest, which supplies dir, docMgr and Merge. The writer exists before a test
// body runs, yet the tests create SIG.DAT in the body, so they rely on signatures being read no
// sooner than WritePart.
class OutgoingPartWriterTest : public GroupDbTest {
 protected:
  void SetUp() override {
    GroupDbTest::SetUp();
    // Set before the defaults are reset, so that defaults made afterwards see it; articles are
    // expected to carry it as their Organization line.
    ParamTable::SetString(kParamProfileOrganization, "Example Org");
    DefGroupProps::ResetForTesting();
    clock.Set(kT);
  }
  // The group defaults live outside the fixture, so changes left in them would reach the next
  // test.
  void TearDown() override {
    DefGroupProps::ResetForTesting();
    GroupDbTest::TearDown();
  }

  // One part; the result must be 1.
  std::string Part(StoredMessage& message, PartCursor& cursor, RecipientList* recipients = nullptr) {
    std::ostringstream out;
    // A wrong count is recorded without stopping, so the caller still compares the text. An XError
    // passes through, which is why the tests of failures call WritePart themselves.
    EXPECT_EQ(writer.WritePart(message, out, recipients, cursor), 1);
    return out.str();
  }
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteWholeFile(dir.File(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    return dir.File(name);
  }
  // The record has an empty body, closed by the line with one dot, because the text lives in the
  // file at path. SIG.DAT is written whole, so a second call would drop the first signature.
  void FileSignature(const std::string& name, const std::string& path) {
    Put("SIG.DAT", "X-Signature: " + name + "\r\nX-Signature-File: " + path + "\r\n\r\n.\r\n");
  }

  FixedClock clock;
  // Takes the address of clock and so has to be declared after it; destruction runs the other way
  // and ends the override while clock still exists.
  ScopedClock useClock{&clock};
  OutgoingPartWriter writer;
};

TEST_F(OutgoingPartWriterTest, ANewsArticleGoesOutInTableOrderWithItsSignature) {
  // A signature file written by another program, with LF line ends.
  FileSignature("Ann", Put("ann.sig", "-- \nAnn\n.sig\n"));
  TextMessage message(
      "From: Ann Example <ann@example.com>\r\n"
      "To: nobody@example.com\r\n"
      "Newsgroups: alt.test, comp.misc \r\n"
      "Subject: Hello\r\n"
      "Keywords: \r\n"
      "X-Newsreader: Old 0.1\r\n"
      "X-Signature: ann\r\n"
      "\r\n"
      "First line\r\n.\r\n..two\r\n");
  PartCursor cursor;
  EXPECT_EQ(Part(message, cursor),
            "From: Ann Example <ann@example.com>\r\n"
            "Newsgroups: alt.test,comp.misc\r\n"
            "Subject: Hello\r\n" +
                DateLine(20) +
                "Organization: Example Org\r\n" + kNewsreader +
                "\r\n"
                "First line\r\n..\r\n...two\r\n"
                "-- \r\nAnn\r\n..sig\r\n"
                "\r\n"
                ".\r\n");
  EXPECT_EQ(cursor.Get(), PartCursor::kDone);
  EXPECT_EQ(message.time, kT);
  EXPECT_EQ(message.timeSets, 1);
  // A written message writes nothing more.
  std::ostringstream out;
  EXPECT_EQ(writer.WritePart(message, out, nullptr, cursor), 0);
  EXPECT_EQ(out.str(), "");
}

// The envelope starts with the From mailbox and goes on with To, Cc and Bcc, reduced to addresses
// in angle brackets. Bcc reaches the list but not the header, and the Organization line of
// articles is absent. With the tag line on, the blank line stands before it and not before the
// final dot.
TEST_F(OutgoingPartWriterTest, AMailGoesToEveryAddresseeAndCarriesNoBccLine) {
  ParamTable::SetInt(kParamMessageSendTagLine, 1);
  TextMessage message(
      "From: ann@example.com\r\n"
      "To: Bob <bob@example.com>, carl@example.com\r\n"
      "Cc: \"Dora D\" <dora@example.com>\r\n"
      "Bcc: eve@example.com\r\n"
      "Subject: Hi\r\n"
      "Message-Id: <1@example.com>\r\n"
      "\r\n"
      "Text\r\n");
  RecipientList recipients;
  PartCursor cursor;
  EXPECT_EQ(Part(message, cursor, &recipients),
            "From: ann@example.com\r\n"
            "To: Bob <bob@example.com>, carl@example.com\r\n"
            "Cc: \"Dora D\" <dora@example.com>\r\n"
            "Subject: Hi\r\n" +
                DateLine(20) + "Message-Id: <1@example.com>\r\n" + kNewsreader +
                "\r\n"
                "Text\r\n"
                "\r\n" +
                kTagLine + ".\r\n");
  EXPECT_EQ(recipients.addresses,
            (std::vector<std::string>{"<ann@example.com>", "<bob@example.com>",
                                      "<carl@example.com>", "<dora@example.com>",
                                      "<eve@example.com>"}));
  EXPECT_EQ(recipients.Count(), 5);
  EXPECT_EQ(cursor.Get(), PartCursor::kDone);
}

// One stored text is written twice, with a separate cursor for each run. The article leaves out
// To; the mail leaves out Newsgroups, Organization and References; X-CC-Author-To appears in
// neither.
TEST_F(OutgoingPartWriterTest, AFollowUpWithAMailCopyWritesAnArticlePartAndAMailPart) {
  const std::string stored =
      "From: ann@example.com\r\n"
      "To: author@example.org\r\n"
      "Newsgroups: alt.test\r\n"
      "Subject: Re: Question\r\n"
      "References: <q@example.org>\r\n"
      "X-CC-Author-To: author@example.org\r\n"
      "\r\n"
      "> quoted\r\nAnswer\r\n";
  TextMessage message(stored);
  PartCursor posting;
  EXPECT_EQ(Part(message, posting),
            "From: ann@example.com\r\n"
            "Newsgroups: alt.test\r\n"
            "Subject: Re: Question\r\n" +
                DateLine(20) + "Organization: Example Org\r\n" +
                "References: <q@example.org>\r\n" + kNewsreader +
                "\r\n> quoted\r\nAnswer\r\n\r\n.\r\n");
  // The first part of each run stamps the record anew, so five seconds later the mail shows second
  // 25, and the two runs make two time sets.
  clock.Set(kT + 5);
  PartCursor mailing;
  RecipientList recipients;
  EXPECT_EQ(Part(message, mailing, &recipients),
            "From: ann@example.com\r\n"
            "To: author@example.org\r\n"
            "Subject: Re: Question\r\n" +
                DateLine(25) + kNewsreader + "\r\n> quoted\r\nAnswer\r\n\r\n.\r\n");
  EXPECT_EQ(recipients.addresses,
            (std::vector<std::string>{"<ann@example.com>", "<author@example.org>"}));
  EXPECT_EQ(message.timeSets, 2);
  EXPECT_EQ(message.text, stored);
}

// Mode 1 puts the text ahead of the data in part 1 instead of in a part of its own. At 45 bytes a
// line, 100 lines hold 4,500 bytes, and 9,014 = 4,500 + 4,500 + 14 gives three parts.
TEST_F(OutgoingPartWriterTest, ThreeUuencodedPartsWithTheTextInTheFirst) {
  ParamTable::SetInt(kParamAttachmentTextMode, 1);
  ParamTable::SetInt(kParamAttachmentPartitionLines, 50);  // raised to 100 lines, 4,500 bytes
  ParamTable::SetInt(kParamMessageSendTagLine, 1);
  // "Cat" over and over, cut after 9,014 bytes: two full parts and one of
  // a single 14-byte line.
  const std::string data = Repeat("Cat", 3005).substr(0, 9014);
  const std::string path = Put("Cat.BIN", data);
  TextMessage message("From: ann@example.com\r\nNewsgroups: alt.binaries\r\nSubject: Pics\r\n"
                      "X-Attachment: " + path + "\r\n\r\nThree pictures\r\n");
  const std::string header =
      "From: ann@example.com\r\nNewsgroups: alt.binaries\r\nSubject: Pics - cat.bin (";
  const std::string tail = "Organization: Example Org\r\n" + kNewsreader + "\r\n";
  // The three bytes of Cat encode as 0V%T, so a full line is a length sign and 15 such groups. The
  // sign is 32 + 45 = 77, the letter M.
  const std::string fullLines = Repeat("M" + Repeat("0V%T", 15) + "\r\n", 100);

  PartCursor cursor;
  EXPECT_EQ(Part(message, cursor), header + "1/3)\r\n" + DateLine(20) + tail +
                                       "Three pictures\r\n\r\n" + kTagLine + "\r\n" +
                                       "begin 644 cat.bin\r\n" + fullLines + ".\r\n");
  EXPECT_EQ(cursor.Get(), 2);
  clock.Set(kT + 100);  // later parts take their time from the record
  // The first part shows the record time itself, second 20; a later part adds its number, so part
  // 2 shows 22, part 3 shows 23, and 21 is skipped.
  EXPECT_EQ(Part(message, cursor), header + "2/3)\r\n" + DateLine(22) + tail + fullLines + ".\r\n");
  EXPECT_EQ(cursor.Get(), 3);
  // Fourteen bytes give the length sign 32 + 14 = 46, a dot, which is doubled because it starts
  // the line. Four groups cover 12 bytes; the last two, Ca, are padded with a zero byte, which
  // yields the closing backquote.
  EXPECT_EQ(Part(message, cursor), header + "3/3)\r\n" + DateLine(23) + tail +
                                       "..0V%T0V%T0V%T0V%T0V$`\r\n" + "`\r\nend\r\n.\r\n");
  EXPECT_EQ(cursor.Get(), PartCursor::kDone);
  EXPECT_EQ(message.timeSets, 1);
}

// Without mode 1 the text travels ahead in part 0. The 100,000 bytes at 900 * 45 = 40,500 a part
// need three data parts, so four parts are written, numbered 0/3 to 3/3.
TEST_F(OutgoingPartWriterTest, APrefacePartCarriesTheTextAndThePartsAreNumberedFromZero) {
  ParamTable::SetInt(kParamMessageSendTagLine, 1);
  const std::string path = Put("data.bin", std::string(100000, 'x'));
  TextMessage message("From: ann@example.com\r\nNewsgroups: alt.binaries\r\nSubject: Data\r\n"
                      "X-Attachment: " + path + "\r\n\r\nSee below\r\n");
  PartCursor cursor;
  // The loop stops at five parts, so a cursor that does not finish fails the count below instead
  // of hanging the test.
  std::vector<std::string> parts;
  while (!cursor.IsDone() && parts.size() < 5) parts.push_back(Part(message, cursor));
  ASSERT_EQ(parts.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    const std::string& part = parts[k];
    SCOPED_TRACE(k);
    EXPECT_NE(part.find("Subject: Data - data.bin (" + std::to_string(k) + "/3)\r\n"),
              std::string::npos);
    // The first part has number 0 here, so record time plus part number holds for all four:
    // seconds 20 to 23.
    EXPECT_NE(part.find(DateLine(20 + k)), std::string::npos);
    EXPECT_EQ(part.find("begin 644 data.bin\r\n") != std::string::npos, k == 1);
    EXPECT_EQ(part.find("`\r\nend\r\n.\r\n") != std::string::npos, k == 3);
    EXPECT_EQ(part.find("See below") != std::string::npos, k == 0);
    EXPECT_EQ(part.find(kTagLine) != std::string::npos, k == 0);
  }
  // 900 lines of 45 bytes a part.
  EXPECT_EQ(parts[2].size() - parts[2].find("\r\n\r\n") - 4, 900u * 63 + 3);
}

// The file name is put in lower case and its four control bytes become underscores, one for each.
// An empty subject also drops the dash before the name. A file of no bytes still gets its begin
// line, an empty data line and the end line, numbered 1/1.
TEST_F(OutgoingPartWriterTest, AnEmptyFileIsOnePartAndControlBytesInItsNameAreReplaced) {
  // CR and LF cannot reach a stored header value; the other control bytes can.
  const std::string path = Put("Bad\x01Name\t\x1b\x7f.TXT", "");
  TextMessage message("From: ann@example.com\r\nNewsgroups: alt.test\r\nSubject: \r\n"
                      "X-Attachment: " + path + "\r\n\r\n");
  PartCursor cursor;
  EXPECT_EQ(Part(message, cursor),
            "From: ann@example.com\r\nNewsgroups: alt.test\r\n"
            "Subject: bad_name___.txt (1/1)\r\n" +
                DateLine(20) + "Organization: Example Org\r\n" + kNewsreader +
                "\r\nbegin 644 bad_name___.txt\r\n`\r\nend\r\n.\r\n");
  EXPECT_EQ(cursor.Get(), PartCursor::kDone);
  // A body of fewer than three bytes counts as none: no preface part.
  TextMessage shortBody("From: ann@example.com\r\nNewsgroups: alt.test\r\nSubject: S\r\n"
                        "X-Attachment: " + path + "\r\n\r\nab");
  PartCursor first;
  const std::string part = Part(shortBody, first);
  EXPECT_NE(part.find("Subject: S - bad_name___.txt (1/1)\r\n"), std::string::npos);
  EXPECT_EQ(part.find("ab"), std::string::npos);
}

// A blocking open of a FIFO with no writer would wait and hang this test. After the error nothing
// may have changed: the cursor stands at 0, the record has no new time and the output is empty.
TEST_F(OutgoingPartWriterTest, AnAttachmentThatIsNoRegularFileIsRefusedAtOnce) {
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ::mkdir(dir.File("folder").c_str(), 0700);
  for (const std::string& path : {fifo, dir.File("folder"), dir.File("missing.bin")}) {
    SCOPED_TRACE(path);
    TextMessage message("From: ann@example.com\r\nNewsgroups: alt.test\r\nSubject: S\r\n"
                        "X-Attachment: " + path + "\r\n\r\nText\r\n");
    PartCursor cursor;
    std::ostringstream out;
    try {
      writer.WritePart(message, out, nullptr, cursor);
      // ADD_FAILURE does not leave the loop, so the checks below still run for this path.
      ADD_FAILURE() << "no error";
    } catch (const XError& e) {
      EXPECT_EQ(e.Text(), "Unable to open attachment file \"" + path + "\".");
    }
    EXPECT_EQ(cursor.Get(), 0);
    EXPECT_EQ(message.timeSets, 0);
    EXPECT_EQ(out.str(), "");
  }
}

// The first entry of the list is the sender, and the others follow in the order From, To, Cc, Bcc.
// The word oops is no mailbox and ends the reading of its own field, but Cc is still read after
// it.
TEST_F(OutgoingPartWriterTest, TheSenderIsTheFirstMailboxOfFromAlone) {
  ParamTable::SetString(kParamProfileEMailAddress, "me@profile.example");
  DefGroupProps::ResetForTesting();
  struct Case {
    const char* header;
    std::vector<std::string> list;
  } cases[] = {
      // Further authors are recipients; the sender is the first one alone.
      {"From: ann@example.com, zed@example.com\r\nTo: bob@example.com\r\n",
       {"<ann@example.com>", "<zed@example.com>", "<bob@example.com>"}},
      // The list holds the sender alone; the mail task lets the server refuse it.
      {"From: ann@example.com\r\nTo: \r\nCc: \r\nBcc: \r\n", {"<ann@example.com>"}},
      // Without a From the profile's address is the sender.
      {"To: bob@example.com\r\n", {"<me@profile.example>", "<bob@example.com>"}},
      // Duplicates stay; a broken list keeps the mailboxes before the error.
      {"From: ann@example.com\r\nTo: bob@example.com, bob@example.com, oops\r\nCc: c@d.e\r\n",
       {"<ann@example.com>", "<bob@example.com>", "<bob@example.com>", "<c@d.e>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    TextMessage message(std::string(c.header) + "Subject: S\r\n\r\nText\r\n");
    RecipientList recipients;
    PartCursor cursor;
    Part(message, cursor, &recipients);
    EXPECT_EQ(recipients.addresses, c.list);
  }
}

// The three From values hold a bare name, nothing and a comment, so none has a mailbox. The entry
// placed in the list beforehand shows that a failed call leaves the caller's list alone and does
// not clear it first.
TEST_F(OutgoingPartWriterTest, AMailWhoseFromHoldsNoAddressFailsAndChangesNothing) {
  for (const char* from : {"From: Ann Example\r\n", "From: \r\n", "From: (nobody)\r\n"}) {
    SCOPED_TRACE(from);
    TextMessage message(std::string(from) + "To: bob@example.com\r\nSubject: S\r\n\r\nText\r\n");
    RecipientList recipients;
    recipients.addresses.push_back("<kept@example.com>");
    PartCursor cursor;
    std::ostringstream out;
    try {
      writer.WritePart(message, out, &recipients, cursor);
      ADD_FAILURE() << "no error";
    } catch (const XError& e) {
      EXPECT_STREQ(e.what(), "The From field holds no address to send from.");
    }
    EXPECT_EQ(recipients.addresses, std::vector<std::string>{"<kept@example.com>"});
    EXPECT_EQ(cursor.Get(), 0);
    EXPECT_EQ(message.timeSets, 0);
    EXPECT_EQ(out.str(), "");
  }
}

// The zone of -480 minutes is 8 hours behind GMT, so 22:13:20 becomes 14:13:20 with -0800.
TEST_F(OutgoingPartWriterTest, LocalDatesCarryTheZoneInEffect) {
  ParamTable::SetInt(kParamMessageGMTDates, 0);
  ParamTable::SetString(kParamTimeZoneMinutesFromGMT, "-480");
  ParamTable::SetInt(kParamTimeZoneObserveDST, 0);
  ParamTable::Flush();
  // The zone is static state, so it is reloaded after the parameters change; the same step at the
  // end puts zone 0 back for the tests that follow.
  AbsDateStatics::Reload();
  TextMessage message("From: ann@example.com\r\nNewsgroups: alt.test\r\nSubject: S\r\n\r\nx\r\n");
  PartCursor cursor;
  EXPECT_NE(Part(message, cursor).find("Date: Tue, 14 Nov 2023 14:13:20 -0800\r\n"),
            std::string::npos);
  ParamTable::SetString(kParamTimeZoneMinutesFromGMT, "0");
  ParamTable::Flush();
  AbsDateStatics::Reload();
}

// Blank entries in Newsgroups are skipped and the first real name decides alone: alt.plain ahead
// of alt.own gives the defaults although alt.own has a signature. An unknown group, a list of
// blanks and a missing field end at the defaults too.
TEST_F(OutgoingPartWriterTest, TheProfileIsTheFirstGroupsOwnOrTheDefaults) {
  DefGroupProps::SetSignatureName("default.sig");
  Merge({"alt.own", "alt.plain"});
  {
    GroupFileView view(docMgr);
    std::int32_t i = -1;
    ASSERT_TRUE(view.File().FindByName("alt.own", i));
    ArticleListView list(view.File().GetArticleListDocId(i), true);
    GroupProps props = list.List()->GetGroupProps(false);
    props.selPosting = kSelOwn;
    GroupProps::SetText(props.signature, "own.sig");
    list.List()->SetGroupProps(props);
  }
  auto signatureFor = [](const char* header) {
    MsgFields fields;
    // A null header leaves the field unset, which is a different case from a field that holds
    // blanks.
    if (header) fields.Set(kFieldNewsgroups, header);
    return PostingProfileFor(fields).GetSignatureName();
  };
  EXPECT_EQ(signatureFor(" ,alt.own,\talt.plain"), "own.sig");
  EXPECT_EQ(signatureFor("alt.plain, alt.own"), "default.sig");
  EXPECT_EQ(signatureFor("no.such.group"), "default.sig");
  EXPECT_EQ(signatureFor(" , "), "default.sig");
  EXPECT_EQ(signatureFor(nullptr), "default.sig");

  // The group's signature is appended when the message names none.
  Put("SIG.DAT", "X-Signature: own.sig\r\n\r\n-- \r\nOwn\r\n.\r\n");
  TextMessage message("From: ann@example.com\r\nNewsgroups: alt.own\r\nSubject: S\r\n\r\nx\r\n");
  PartCursor cursor;
  const std::string part = Part(message, cursor);
  // Cutting at the first blank line leaves the header out and checks body, signature and end as
  // one string.
  EXPECT_EQ(part.substr(part.find("\r\n\r\n")), "\r\n\r\nx\r\n-- \r\nOwn\r\n\r\n.\r\n");
}

// The body ends as it does without a signature: text, blank line, dot. A signature file that
// cannot be used is thus no error, unlike such an attachment.
TEST_F(OutgoingPartWriterTest, ASignatureFileThatIsAFifoAddsNothingAndDoesNotBlock) {
  const std::string fifo = dir.File("sig.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  FileSignature("Pipe", fifo);
  TextMessage message("From: ann@example.com\r\nNewsgroups: alt.test\r\nSubject: S\r\n"
                      "X-Signature: Pipe\r\n\r\nx\r\n");
  PartCursor cursor;
  const std::string part = Part(message, cursor);
  EXPECT_EQ(part.substr(part.find("\r\n\r\n")), "\r\n\r\nx\r\n\r\n.\r\n");
}

// The width follows the digit count up to six and stays there: 5,000,000 has seven digits and
// still gives 6.
TEST(PartNumberWidth, DigitsOfTheNumberOfParts) {
  const std::pair<std::int64_t, int> cases[] = {{1, 1},     {9, 1},      {10, 2},     {99, 2},
                                                {100, 3},   {9999, 4},   {10000, 5},  {99999, 5},
                                                {100000, 6}, {5000000, 6}};
  for (auto [n, width] : cases) EXPECT_EQ(PartNumberWidth(n), width) << n;
}

}  // namespace
