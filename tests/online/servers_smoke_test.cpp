// The servers the online tests run against answer as a real news and mail
// server would: raw NNTP and SMTP over plain sockets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestServers.h"

namespace {

// Empty fields are kept, so each field keeps its place: "a\t\tb" gives "a", "" and "b". Text
// without a separator comes back as one part.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = s.find(sep, start)) != std::string::npos; start = at + 1)
    parts.push_back(s.substr(start, at - start));
  parts.push_back(s.substr(start));
  return parts;
}

// Packs three bytes into 24 bits and writes them as four letters of 6 bits each, with "=" for
// letters that have no input byte. The two bytes "hi" give "aGk=".
std::string Base64(const std::string& in) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < in.size(); i += 3) {
    // The cast matters where char is signed: a byte of 0x80 or more would be extended with ones
    // and spoil the higher bits.
    unsigned v = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < in.size() ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < in.size() ? abc[v & 63] : '=';
  }
  return out;
}

// Reads an SMTP reply to its last line ("250 x" after any "250-x").
std::string SmtpReply(LineConnection& c) {
  std::string line;
  // The length check comes before line[3] and also ends the loop on an empty line, which is what a
  // closed or silent connection returns.
  do line = c.ReadLine();
  while (line.size() > 3 && line[3] == '-');
  return line;
}

// Sends one command and reads its complete reply, so no line of a multi-line answer is left over
// for the next command.
std::string SmtpCommand(LineConnection& c, const std::string& command) {
  c.Send(command);
  return SmtpReply(c);
}

using ServersSmoke = ServersTest;

class NewsServerSmoke : public ServersTest {
 protected:
  void SetUp() override {
    ServersTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so it has to be checked
    // here before servers_ is used.
    if (HasFatalFailure()) return;
    conn_ = std::make_unique<LineConnection>(servers_->NntpPort());
    ASSERT_TRUE(conn_->Connected());
    ASSERT_EQ(conn_->ReadLine().substr(0, 4), "200 ") << "greeting allows posting";
    ASSERT_EQ(conn_->Command("MODE READER").substr(0, 3), "200");
  }
  std::unique_ptr<LineConnection> conn_;
};

TEST_F(NewsServerSmoke, GroupsHoldTheSeededArticles) {
  struct Case { const char* command; const char* reply; };
  // The numbers in a 211 reply are count, lowest and highest. An empty group has a highest number
  // one below its lowest, here 0 and 1.
  for (Case c : {Case{"GROUP test.alpha", "211 30 1 30 test.alpha"},
                 Case{"GROUP test.beta", "211 24 1 24 test.beta"},
                 Case{"GROUP test.empty", "211 0 1 0 test.empty"},
                 Case{"GROUP test.missing", "411"}}) {
    // Only the length of the expected text is compared, which leaves the wording after a bare code
    // such as 411 open.
    EXPECT_EQ(conn_->Command(c.command).substr(0, std::string(c.reply).size()), c.reply)
        << c.command;
  }
}

TEST_F(NewsServerSmoke, OverviewAndArticleAgree) {
  ASSERT_EQ(conn_->Command("GROUP test.alpha").substr(0, 3), "211");
  ASSERT_EQ(conn_->Command("XOVER 1-30").substr(0, 3), "224");
  auto lines = conn_->ReadBlock();
  ASSERT_EQ(lines.size(), 30u);
  // Entry 4 is article 5. Overview fields are split by tabs: number, subject, author, date,
  // Message-ID, references, bytes and lines.
  auto fields = Split(lines[4], '\t');
  ASSERT_GE(fields.size(), 8u);
  EXPECT_EQ(fields[0], "5");
  EXPECT_EQ(fields[1], "Alpha article 5");
  EXPECT_EQ(fields[2], "Poster 5 <poster5@alpha.example.test>");
  EXPECT_EQ(fields[4], "<alpha.5@seed.vorel.test>");
  EXPECT_EQ(fields[5], "<alpha.4@seed.vorel.test>");
  EXPECT_EQ(fields[7], "3");

  // By number and by Message-ID (which names no number), the same article;
  // the body line that starts with a dot comes back un-stuffed.
  for (std::string which : {"5", "<alpha.5@seed.vorel.test>"}) {
    std::string number = which[0] == '<' ? "0" : which;
    // The 32 characters are the exact length of the expected start: "220 ", one digit, a space,
    // the 25 characters of the ID and a space.
    ASSERT_EQ(conn_->Command("ARTICLE " + which).substr(0, 32),
              "220 " + number + " <alpha.5@seed.vorel.test> ") << which;
    auto article = conn_->ReadBlock();
    size_t blank = 0;
    while (blank < article.size() && !article[blank].empty()) ++blank;
    // Must hold before the body is cut out, since the range starts one past the empty line.
    ASSERT_LT(blank, article.size());
    std::vector<std::string> body(article.begin() + static_cast<long>(blank) + 1, article.end());
    EXPECT_EQ(body, (std::vector<std::string>{"Body of alpha article 5.",
                                              ".A line that starts with a dot.",
                                              "Line 5 ends here."}));
    // The byte count of the overview is that of the article as stored.
    size_t bytes = 0;
    // ReadBlock strips the line ends, so 2 bytes for CR LF are added back to each line.
    for (auto& l : article) bytes += l.size() + 2;
    EXPECT_EQ(std::to_string(bytes), fields[6]) << which;
  }
  // Article 31 is one past the last number in the group, and an unknown number and an unknown ID
  // have different codes.
  EXPECT_EQ(conn_->Command("ARTICLE 31").substr(0, 3), "423");
  EXPECT_EQ(conn_->Command("ARTICLE <none@seed.vorel.test>").substr(0, 3), "430");
}

TEST_F(NewsServerSmoke, PostedArticleShowsUp) {
  auto group = Split(conn_->Command("GROUP test.post"), ' ');
  ASSERT_EQ(group[0], "211");
  // The test adds to the group, so it compares with the count found at the start instead of a
  // fixed number.
  long before = std::stol(group[1]);
  // The process ID sets this Message-ID apart from that of another run, because a news server
  // refuses an ID it already has.
  std::string id = "<smoke." + std::to_string(::getpid()) + "@tests.vorel.test>";
  ASSERT_EQ(conn_->Command("POST").substr(0, 3), "340");
  // Sent raw, so the text itself has to double the leading dot and bring the closing dot; the body
  // read back below has a single one.
  conn_->SendRaw("From: Smoke <smoke@example.test>\r\nNewsgroups: test.post\r\n"
                 "Subject: Smoke test\r\nMessage-ID: " + id + "\r\n\r\n"
                 "First line.\r\n..Dotted line.\r\n.\r\n");
  ASSERT_EQ(conn_->ReadLine().substr(0, 3), "240");

  group = Split(conn_->Command("GROUP test.post"), ' ');
  ASSERT_EQ(group[0], "211");
  EXPECT_EQ(std::stol(group[1]), before + 1);
  ASSERT_EQ(conn_->Command("BODY " + id).substr(0, 3), "222");
  EXPECT_EQ(conn_->ReadBlock(), (std::vector<std::string>{"First line.", ".Dotted line."}));
}

TEST_F(ServersSmoke, AuthenticatingReaderWantsThePassword) {
  struct Case { const char* password; const char* reply; const char* group_after; };
  // The last code shows the effect of the login: with the right password the group opens, with the
  // wrong one it still answers 480.
  for (Case c : {Case{TestServers::kNewsPassword, "281", "211"},
                 Case{"wrong", "481", "480"}}) {
    // A new connection for each case, so that the first login cannot carry over to the second.
    LineConnection conn(servers_->NntpAuthPort());
    ASSERT_EQ(conn.ReadLine().substr(0, 3), "200");
    EXPECT_EQ(conn.Command("GROUP test.alpha").substr(0, 3), "480");
    EXPECT_EQ(conn.Command(std::string("AUTHINFO USER ") + TestServers::kNewsUser).substr(0, 3),
              "381");
    EXPECT_EQ(conn.Command(std::string("AUTHINFO PASS ") + c.password).substr(0, 3), c.reply)
        << c.password;
    EXPECT_EQ(conn.Command("GROUP test.alpha").substr(0, 3), c.group_after) << c.password;
  }
}

TEST_F(ServersSmoke, MailIsRecordedByteForByte) {
  // Mails from other tests may already be there, so all positions below count from this number.
  size_t before = servers_->Mails().size();
  LineConnection c(servers_->SmtpPort());
  ASSERT_EQ(SmtpReply(c).substr(0, 3), "220");
  ASSERT_EQ(SmtpCommand(c, "EHLO client.example.test").substr(0, 3), "250");
  // A wrong password is refused; the right one lets the session log in.
  std::string wrong = Base64(std::string("\0", 1) + TestServers::kMailUser +
                             std::string("\0", 1) + "wrong");
  EXPECT_EQ(SmtpCommand(c, "AUTH PLAIN " + wrong).substr(0, 3), "535");
  std::string right = Base64(std::string("\0", 1) + TestServers::kMailUser +
                             std::string("\0", 1) + TestServers::kMailPassword);
  EXPECT_EQ(SmtpCommand(c, "AUTH PLAIN " + right).substr(0, 3), "235");
  EXPECT_EQ(SmtpCommand(c, "MAIL FROM:<me@example.test> BODY=8BITMIME").substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "RCPT TO:<you@example.test>").substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "RCPT TO:<other@example.test>").substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "DATA").substr(0, 3), "354");
  // Stuffed dots, a bare LF and an 8-bit byte: what the server hands on
  // is what was meant, byte for byte.
  c.SendRaw("Subject: hi\r\n\r\n..leading dot\r\nbare\nLF \xe9t\xe9\r\n.\r\n");
  EXPECT_EQ(SmtpReply(c).substr(0, 3), "250");
  // A second message in the same session, after RSET, without AUTH's line
  // changing and with one recipient.
  EXPECT_EQ(SmtpCommand(c, "RSET").substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "MAIL FROM:<>").substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "RCPT TO:<you@example.test>").substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "DATA").substr(0, 3), "354");
  // The message is a single empty line followed by the closing dot, so the recorded data is just
  // "\r\n".
  c.SendRaw("\r\n.\r\n");
  EXPECT_EQ(SmtpReply(c).substr(0, 3), "250");
  EXPECT_EQ(SmtpCommand(c, "QUIT").substr(0, 3), "221");

  auto mails = servers_->WaitForMails(before + 2);
  ASSERT_EQ(mails.size(), before + 2);
  // The refused login leaves no trace in the envelope, which names only the user who got in.
  EXPECT_EQ(mails[before].envelope,
            "HELO client.example.test\nAUTH mailer\n"
            "MAIL FROM:<me@example.test> BODY=8BITMIME\n"
            "RCPT TO:<you@example.test>\nRCPT TO:<other@example.test>\n");
  EXPECT_EQ(mails[before].data, "Subject: hi\r\n\r\n.leading dot\r\nbare\nLF \xe9t\xe9\r\n");
  // RSET drops the sender and recipients of the first mail but not the session: the HELO and AUTH
  // lines appear again although they were sent once.
  EXPECT_EQ(mails[before + 1].envelope,
            "HELO client.example.test\nAUTH mailer\nMAIL FROM:<>\nRCPT TO:<you@example.test>\n");
  EXPECT_EQ(mails[before + 1].data, "\r\n");
}

}  // namespace
