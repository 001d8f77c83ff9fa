// Posting and mail tasks end to end against the real servers: messages
// stored with Send Now go from the outbox through the task manager to INN
// and the SMTP recorder, and what arrives there is the writer's text.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/ParamTable.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/OutgoingFixture.h"
#include "support/TempDir.h"
#include "support/TestServers.h"

namespace {

// Sends stored messages to a real news server and a mail recorder and compares what arrives with
// what the writer makes. Each test stores a message, waits for its outbox record to settle, then
// reads the result back over a separate news connection or from the recorder's list of mails. The
// expected text comes from WriteParts, which writes the same record out again. The servers are
// shared between tests, so mails are counted from the number present at the start, and articles
// are found by a unique Message-ID or subject.
class OutgoingServersTest : public OutgoingTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    // A fatal failure in SetUp keeps the test body from running, so the tests can use servers_
    // without checking it.
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    OutgoingTest::SetUp();
    UseNewsServer(servers_->NntpPort());
    UseMailServer(servers_->SmtpPort());
  }

  // The article as the reader serves it: header lines, then the body.
  struct Served {
    std::vector<std::string> header, body;
  };
  // The first empty line ends the header and is dropped; later empty lines belong to the body. For
  // example "A: 1", "", "x", "", "y" gives one header line and the body "x", "", "y".
  static Served Split(const std::vector<std::string>& lines) {
    Served served;
    bool inBody = false;
    for (const auto& line : lines) {
      if (!inBody && line.empty()) {
        inBody = true;
        continue;
      }
      (inBody ? served.body : served.header).push_back(line);
    }
    return served;
  }
  // Takes a Message-ID or an article number; a number has a meaning only within the group selected
  // first. The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  static Served FetchArticle(const std::string& which) {
    LineConnection news(TestServers::Get()->NntpPort());
    EXPECT_EQ(news.ReadLine().substr(0, 3), "200");
    EXPECT_EQ(news.Command("GROUP test.post").substr(0, 3), "211");
    const std::string reply = news.Command("ARTICLE " + which);
    EXPECT_EQ(reply.substr(0, 3), "220") << which << ": " << reply;
    // Without a 220 no text follows, and reading a block would wait for lines that do not come.
    if (reply.substr(0, 3) != "220") return {};
    return Split(news.ReadBlock());
  }
  // Each header line the writer made must reach the reader unchanged, and
  // the body must be the writer's, line for line.
  static void ExpectServedAsWritten(const Served& served, const std::string& wire) {
    const Served written = Split(WireLines(wire));
    // Field names know no case (the server writes "Message-ID"); the values
    // must be as written.
    auto sameField = [](const std::string& a, const std::string& b) {
      // Equal lengths are checked first, which keeps the colon's position valid in both strings.
      // The part from the colon on must match exactly and the name before it without regard to
      // case, so "Message-Id: <x>" matches "Message-ID: <x>". A line without a colon matches
      // nothing.
      const std::size_t colon = a.find(':');
      return a.size() == b.size() && colon != std::string::npos && a.compare(colon, a.npos, b, colon) == 0 &&
             std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(colon), b.begin(),
                        [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) ==
                                                    std::tolower(static_cast<unsigned char>(y)); });
    };
    for (const auto& line : written.header) {
      const bool found = std::any_of(served.header.begin(), served.header.end(),
                                     [&](const std::string& got) { return sameField(line, got); });
      EXPECT_TRUE(found) << line;
    }
    EXPECT_EQ(served.body, written.body);
  }

  // The process number keeps test processes apart and the serial number keeps calls within one
  // process apart. A news server refuses a Message-ID it already has.
  static std::string Unique(const std::string& stem) {
    static int serial = 0;
    return stem + "." + std::to_string(getpid()) + "." + std::to_string(++serial);
  }

  TestServers* servers_ = nullptr;
};

TEST_F(OutgoingServersTest, AnArticleReachesTheGroupAsTheWriterMadeItWithItsDotLinesIntact) {
  const std::string id = "<" + Unique("post") + "@client.vorel.test>";
  MsgFields fields = Article("Dots and all");
  // The test sets the Message-ID itself so that it can fetch the article without knowing its
  // number.
  fields.Set(kFieldMessageId, id);
  const std::int32_t i =
      Store(false, fields, "First line\r\n.\r\n..x\r\n.hidden start\r\nlast line\r\n");
  ASSERT_TRUE(WaitUntilSent(i)) << (host_.errors.empty() ? "" : host_.errors.front().reason);
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  EXPECT_TRUE(host_.Logged("Posting article."));
  EXPECT_TRUE(host_.Logged("Finished posting article."));
  const OutBoxRec rec = Record(i);
  EXPECT_EQ(rec.State(), OUTBOX_SENT);
  EXPECT_TRUE(rec.Has(kOutBoxPosted));
  EXPECT_FALSE(rec.Has(kOutBoxFailed));

  const Served served = FetchArticle(id);
  const std::vector<std::string> parts = WriteParts(i, false);
  ASSERT_EQ(parts.size(), 1u);
  ExpectServedAsWritten(served, parts[0]);
  // Stuffed once by the writer and unstuffed once by the server: the lines
  // arrive as typed.
  const std::vector<std::string> typed = {"First line", ".", "..x", ".hidden start", "last line"};
  // The served body may be longer than the typed text, so its first five lines are compared; this
  // check keeps begin() + 5 within range.
  ASSERT_GE(served.body.size(), typed.size());
  EXPECT_EQ(std::vector<std::string>(served.body.begin(), served.body.begin() + 5), typed);
  // No temporary part file is left in the home directory.
  std::ifstream left(dir_.File("TMP1.$$$"));
  EXPECT_FALSE(left.good());
}

TEST_F(OutgoingServersTest, AMailWithSeveralRecipientsArrivesWithItsEnvelopeAndDataByteForByte) {
  // The recorder's list already holds the mails of earlier tests in this process, so the new one
  // is found by position after this count.
  const std::size_t before = servers_->Mails().size();
  MsgFields fields = Email("To many", "Ann <ann@example.com>, bob@example.org");
  fields.Set(kFieldCc, "Cy <cy@example.net>");
  // A Bcc address must appear in the envelope but not in the data, and both are checked below.
  fields.Set(kFieldBcc, "hidden@example.com");
  const std::int32_t i = Store(true, fields, "Hello all\r\n.\r\n..two dots\r\n");
  ASSERT_TRUE(WaitUntilSent(i));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  EXPECT_TRUE(host_.Logged("Sending email."));
  EXPECT_TRUE(host_.Logged("Finished sending email."));
  EXPECT_EQ(Record(i).State(), OUTBOX_SENT);
  EXPECT_TRUE(Record(i).Has(kOutBoxMailSent));

  const auto mails = servers_->WaitForMails(before + 1);
  // The wait ends once enough mails are there; the exact size also catches a mail that was
  // delivered twice.
  ASSERT_EQ(mails.size(), before + 1);
  std::vector<std::vector<std::string>> envelopes;
  const std::vector<std::string> parts = WriteParts(i, true, &envelopes);
  ASSERT_EQ(parts.size(), 1u);
  // The expected greeting follows the client's rule: the local host name, or "unknown" when there
  // is none.
  std::string name = GetLocalHostName();
  if (name.empty()) name = "unknown";
  EXPECT_EQ(mails.back().envelope,
            "HELO " + name +
                "\nMAIL FROM:<joe@example.com>\nRCPT TO:<ann@example.com>\nRCPT TO:<bob@example.org>\n"
                "RCPT TO:<cy@example.net>\nRCPT TO:<hidden@example.com>\n");
  // The recorder keeps the data unstuffed, up to the CR LF before the dot.
  std::string expected;
  // WireLines gives the lines without their ends, so each gets its CR LF back to match the
  // recorder's bytes.
  for (const auto& line : WireLines(parts[0])) expected += line + "\r\n";
  EXPECT_EQ(mails.back().data, expected);
  EXPECT_EQ(mails.back().data.find("Bcc:"), std::string::npos);
  // The lone dot did not end the mail early, and "..two dots" lost just the one dot that was added
  // for sending.
  EXPECT_NE(mails.back().data.find("\r\n.\r\n..two dots\r\n"), std::string::npos);
}

// Both mails are stored before the test waits, so the second can follow on the first one's
// connection.
TEST_F(OutgoingServersTest, TwoMailsOnOneConnectionGreetOnce) {
  const std::size_t before = servers_->Mails().size();
  const std::int32_t first = Store(true, Email("One", "ann@example.com"), "1\r\n");
  const std::int32_t second = Store(true, Email("Two", "bob@example.com"), "2\r\n");
  ASSERT_TRUE(WaitUntilSent(first));
  ASSERT_TRUE(WaitUntilSent(second));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  EXPECT_EQ(servers_->WaitForMails(before + 2).size(), before + 2);
  // One HELO against two MAIL From lines in the log shows that the connection was used again and
  // not greeted twice.
  EXPECT_EQ(CountLogged("   <HELO "), 1);
  EXPECT_EQ(CountLogged("   <MAIL From: <joe@example.com>"), 2);
}

TEST_F(OutgoingServersTest, AThreePartAttachmentIsPostedAsThreeArticlesAndReportedOnce) {
  ParamTable::SetInt(kParamAttachmentPartitionMode, 0);
  ParamTable::SetInt(kParamAttachmentPartitionLines, 100);  // 4,500 bytes a part
  const std::string path = dir_.File("Picture.BIN");
  {
    std::ofstream file(path, std::ios::binary);
    // The k / 251 term shifts the sequence as it goes, so it does not simply repeat every 256
    // bytes and data taken from a wrong offset would show. The 10,000 bytes make parts of 4,500,
    // 4,500 and 1,000.
    for (int k = 0; k < 10000; ++k) file.put(static_cast<char>((k * 7 + k / 251) & 0xff));
  }
  // The group keeps articles from other tests, so the subject has to be unique for the search
  // below.
  const std::string subject = Unique("Files");
  MsgFields fields = Article(subject);
  fields.Set(kFieldXAttachment, path);
  const std::int32_t i = Store(false, fields, "");
  ASSERT_TRUE(WaitUntilSent(i, 20000));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  EXPECT_EQ(CountLogged("   <POST"), 3);
  // The parts belong to one task, which reports its end once after the third POST.
  EXPECT_EQ(CountLogged("Finished posting article."), 1);
  EXPECT_EQ(Record(i).State(), OUTBOX_SENT);

  const std::vector<std::string> parts = WriteParts(i, false);
  ASSERT_EQ(parts.size(), 3u);
  // Find the three by their subjects in the group's overview.
  LineConnection news(servers_->NntpPort());
  ASSERT_EQ(news.ReadLine().substr(0, 3), "200");
  ASSERT_EQ(news.Command("GROUP test.post").substr(0, 3), "211");
  ASSERT_EQ(news.Command("XHDR Subject 1-").substr(0, 3), "221");
  std::vector<std::string> numbers(3);
  // Each line is an article number, a blank and the subject. The order of arrival is not relied
  // on: "12 ... - picture.bin (2/3)" puts "12" into numbers[1].
  for (const auto& line : news.ReadBlock()) {
    for (int k = 1; k <= 3; ++k) {
      // The file was stored as Picture.BIN, but the subject carries its name in lower case.
      const std::string want = subject + " - picture.bin (" + std::to_string(k) + "/3)";
      if (line.size() > want.size() && line.compare(line.size() - want.size(), want.size(), want) == 0)
        numbers[static_cast<std::size_t>(k - 1)] = line.substr(0, line.find(' '));
    }
  }
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE("part " + std::to_string(k + 1));
    // An empty entry means that no subject ended with this part's text, so there is no article to
    // fetch.
    ASSERT_FALSE(numbers[static_cast<std::size_t>(k)].empty());
    ExpectServedAsWritten(FetchArticle(numbers[static_cast<std::size_t>(k)]), parts[static_cast<std::size_t>(k)]);
  }
}

TEST_F(OutgoingServersTest, AMailInTwoPartsGoesAsTwoMailsEachWithItsEnvelope) {
  ParamTable::SetInt(kParamAttachmentPartitionLines, 100);
  // At 4,500 bytes a part, the 6,000 bytes make two parts.
  WriteWholeFile(dir_.File("notes.txt"), std::vector<std::uint8_t>(6000, 'n'));
  const std::size_t before = servers_->Mails().size();
  MsgFields fields = Email("Notes", "ann@example.com");
  fields.Set(kFieldXAttachment, dir_.File("notes.txt"));
  const std::int32_t i = Store(true, fields, "");
  ASSERT_TRUE(WaitUntilSent(i));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  EXPECT_EQ(Record(i).State(), OUTBOX_SENT);
  const auto mails = servers_->WaitForMails(before + 2);
  ASSERT_EQ(mails.size(), before + 2);
  const std::vector<std::string> parts = WriteParts(i, true);
  ASSERT_EQ(parts.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    // Mails are matched to parts by order of arrival, so this also checks that the first part was
    // sent first.
    const auto& mail = mails[before + k];
    // The search starts at the line break before MAIL FROM, so the name in the greeting does not
    // matter.
    EXPECT_NE(mail.envelope.find("\nMAIL FROM:<joe@example.com>\nRCPT TO:<ann@example.com>\n"), std::string::npos);
    std::string expected;
    for (const auto& line : WireLines(parts[k])) expected += line + "\r\n";
    EXPECT_EQ(mail.data, expected);
  }
  // Two DATA commands after a single HELO: the second part goes over the same connection with an
  // envelope of its own.
  EXPECT_EQ(CountLogged("   <HELO "), 1);
  EXPECT_EQ(CountLogged("   <DATA"), 2);
}

TEST_F(OutgoingServersTest, AnArticleWithAMailCopyIsPostedAndMailedAndSentOnlyOnceBothArrived) {
  const std::size_t before = servers_->Mails().size();
  const std::string id = "<" + Unique("copy") + "@client.vorel.test>";
  MsgFields fields = Article("With a copy");
  fields.Set(kFieldMessageId, id);
  fields.Set(kFieldTo, "ann@example.com");
  // The last argument asks for the mail copy, which makes one record go to both servers.
  const std::int32_t i = Store(false, fields, "Both ways\r\n", SAVE_SEND_NOW, true);
  ASSERT_TRUE(WaitUntilSent(i));
  ASSERT_TRUE(host_.errors.empty()) << host_.errors.front().reason;
  const OutBoxRec rec = Record(i);
  EXPECT_TRUE(rec.Has(kOutBoxPosted | kOutBoxMailSent));
  // One record stands for both deliveries, so it may count as sent only when the posting and the
  // mail are both done.
  EXPECT_EQ(rec.State(), OUTBOX_SENT);
  EXPECT_EQ(FetchArticle(id).body.front(), "Both ways");
  const auto mails = servers_->WaitForMails(before + 1);
  ASSERT_EQ(mails.size(), before + 1);
  EXPECT_NE(mails.back().envelope.find("RCPT TO:<ann@example.com>"), std::string::npos);
  // The text directly follows the blank line after the header, so nothing was put in front of it
  // in the mailed copy.
  EXPECT_NE(mails.back().data.find("\r\n\r\nBoth ways\r\n"), std::string::npos);
}

}  // namespace
