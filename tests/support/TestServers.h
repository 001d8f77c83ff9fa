#pragma once
// The real servers the online tests talk to: a private INN instance (innd
// fed with seeded groups, a reader open to 127.0.0.1 and one that wants
// AUTHINFO USER/PASS) and an SMTP server that records what it is given.
// tests/servers/servers.py builds and runs them; one set per test program,
// started on first use and stopped when the program ends (or, if it dies,
// when the helper sees its pipe close).
//
// Seeded content: test.alpha holds articles 1..30, test.beta 1..24,
// test.empty none; test.post is empty and meant for posting.  Article n of
// test.alpha has Message-ID <alpha.n@seed.vorel.test>, Subject "Alpha
// article n", References the article before it, and a body line that
// starts with a dot.  test.binary holds one file uuencoded in three
// articles, Subject "file.bin (n/3)" and Message-ID <binary.n@seed.vorel.test>:
// 824 bytes, byte i being (i * 37 + 11) mod 256 (its last encoded line starts
// with a dot).
#include <gtest/gtest.h>

#include <string>
#include <vector>

class TestServers {
 public:
  static constexpr const char* kNewsUser = "reader";
  static constexpr const char* kNewsPassword = "secret-news";
  static constexpr const char* kMailUser = "mailer";
  static constexpr const char* kMailPassword = "secret-mail";

  // The running servers, started on the first call; nullptr if they could
  // not be started (StartError() says why).
  static TestServers* Get();
  static const std::string& StartError();

  int NntpPort() const { return nntp_; }      // reading and posting, no login
  int NntpAuthPort() const { return auth_; }  // wants AUTHINFO USER/PASS
  int FeedPort() const { return feed_; }      // innd itself (IHAVE, TAKETHIS)
  int SmtpPort() const { return smtp_; }
  // Where the SMTP server records message N as NNNN.envelope and NNNN.data.
  std::string MailDir() const { return dir_ + "/mail/"; }

  struct Mail {
    // "HELO name", optionally "AUTH login", "MAIL FROM:<a>[ opts]", then
    // one "RCPT TO:<b>[ opts]" per recipient, each ending in '\n'.
    std::string envelope;
    std::string data;  // as received, dot-stuffing removed
  };
  // The messages recorded so far, oldest first.
  std::vector<Mail> Mails() const;
  // Waits (at most timeout_ms) until at least `count` messages are recorded.
  std::vector<Mail> WaitForMails(size_t count, int timeout_ms = 5000) const;

  ~TestServers();

 private:
  TestServers() = default;
  bool Start(std::string& error);
  void Stop();

  int pid_ = -1;
  int to_helper_ = -1;
  int feed_ = 0, nntp_ = 0, auth_ = 0, smtp_ = 0;
  std::string dir_;
};

// A test whose servers must be up; fails (does not skip) when they are not.
class ServersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
  }
  TestServers* servers_ = nullptr;
};

// A plain blocking TCP connection to 127.0.0.1 for speaking a line protocol
// by hand.  Every read has a deadline, so a silent server fails the test
// instead of hanging it.
class LineConnection {
 public:
  explicit LineConnection(int port, int timeout_ms = 5000);
  LineConnection(const LineConnection&) = delete;
  LineConnection& operator=(const LineConnection&) = delete;
  ~LineConnection();

  bool Connected() const { return fd_ >= 0; }
  // Sends the bytes as they are.
  bool SendRaw(const std::string& bytes);
  // Sends the line with CRLF appended.
  bool Send(const std::string& line) { return SendRaw(line + "\r\n"); }
  // The next line without its CRLF; "" with TimedOut()/Closed() on failure.
  std::string ReadLine();
  // Sends a command and returns the first line of the answer.
  std::string Command(const std::string& line);
  // The lines of a multi-line block up to the lone ".", dot-stuffing undone.
  std::vector<std::string> ReadBlock();
  bool TimedOut() const { return timed_out_; }
  bool Closed() const { return closed_; }

 private:
  int fd_ = -1;
  int timeout_ms_;
  std::string buffer_;
  bool timed_out_ = false;
  bool closed_ = false;
};
