// Posting and mail tasks against a scripted server, for the answers a real
// server gives only when something is wrong: refusals, codes that do not
// fit the step, a connection dropped in the middle of the text, and tasks
// dropped with their connection.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/ParamTable.h"
#include "online/PostArticleTask.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/OutgoingFixture.h"
#include "support/ScriptedServer.h"
#include "support/TempDir.h"

namespace {

using Lines = std::vector<std::string>;

// Drives posting and mail tasks against a server whose answers are fixed in advance, one script
// for each connection. A typical test points the fixture at the scripted port, stores a message,
// which queues its task, and runs events until the outbox record settles. It then compares what
// the outbox record says, what the error dialog in host_ was told and which lines the server
// received. The server works alongside the test, so its lines are complete once WaitForEnd
// returns. One test needs no server and steps a post task through its parts by hand.
ScriptedServer::Script NewsSession() { return ScriptedServer::Script().Greet().ModeReader(); }

// A mail server speaks first, so the banner goes out before HELO is awaited. The script stops
// after the greeting; each test appends its own answers from MAIL From on.
ScriptedServer::Script MailSession() {
  return ScriptedServer::Script().SendLine("220 mail.scripted ESMTP").Reply("HELO ", "250 hello");
}

class OutgoingScriptedTest : public OutgoingTest {
 protected:
  void SetUp() override {
    OutgoingTest::SetUp();
    // The greeting's name from the reverse lookup of the local address.
    ParamTable::SetInt(kParamOnlineUseGetHostName, 0);
  }
  // The server must exist before this call, because its port is set first and storing the article
  // queues it for sending. The result is the outbox index that Record and WaitUntilSent take.
  std::int32_t Post(ScriptedServer& server, const std::string& body = "Body\r\n") {
    UseNewsServer(server.Port());
    return Store(false, Article("Scripted"), body);
  }
  std::int32_t Mail(ScriptedServer& server, MsgFields fields) {
    UseMailServer(server.Port());
    return Store(true, std::move(fields), "Body\r\n");
  }
  // The part failed: the message is queued again, marked failed, and the
  // error dialog told why.
  void ExpectFailed(std::int32_t i, const std::string& reason) {
    // Despite its name, this wait has to end for a failed part too: the record read below is back
    // in OUTBOX_QUEUED.
    ASSERT_TRUE(WaitUntilSent(i));
    // The dialog is waited for separately, so the checks do not depend on whether the record or
    // the dialog changes first.
    ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
    const OutBoxRec rec = Record(i);
    EXPECT_EQ(rec.State(), OUTBOX_QUEUED);
    EXPECT_TRUE(rec.Has(kOutBoxFailed));
    EXPECT_FALSE(rec.Has(kOutBoxPosted));
    EXPECT_FALSE(rec.Has(kOutBoxMailSent));
    // Exactly one error is allowed, so a test that fails several messages in turn must clear
    // host_.errors between them.
    ASSERT_EQ(host_.errors.size(), 1u);
    // An empty reason leaves the wording open, for failures whose text the test does not fix.
    if (!reason.empty()) {
      EXPECT_EQ(host_.errors[0].reason, reason);
    }
  }
};

// One row of the refusal table. An empty received list means that the server let the text through,
// so the end of the text is checked instead of an exact list of lines.
struct RefusalCase {
  const char* name;
  bool mail;
  ScriptedServer::Script script;
  const char* reason;
  Lines received;  // everything the server got, in order
};

// The server's answer at each step decides alone: only the one code that
// lets the text go sends it, and only the accepting code counts as sent.
TEST_F(OutgoingScriptedTest, EveryAnswerButTheRightOneFailsThePartWithTheServersText) {
  const Lines text = {"From: Joe Poster <joe@example.com>"};
  // A good code at the wrong step is still a failure: 240 accepts an article after its text, but
  // as the answer to POST it never asked for the text, so the expected lines end at POST. The
  // stall after each last answer keeps the connection open, so the failure has to come from the
  // answer and not from a dropped connection.
  const std::vector<RefusalCase> cases = {
      {"post refused", false, NewsSession().Reply("POST", "440 posting not allowed").StallUntilClosed(2000),
       "Error reported by Server: 440 posting not allowed.", {"MODE READER", "POST"}},
      {"post answered as if done", false, NewsSession().Reply("POST", "240 article posted").StallUntilClosed(2000),
       "Error reported by Server: 240 article posted.", {"MODE READER", "POST"}},
      {"article rejected", false,
       NewsSession().Reply("POST", "340 send it").ReadBlock().SendLine("441 duplicate").StallUntilClosed(2000),
       "Error reported by Server: 441 duplicate.", {}},
      {"text answered by the wrong code", false,
       NewsSession().Reply("POST", "340 send it").ReadBlock().SendLine("340 send it again").StallUntilClosed(2000),
       "Error reported by Server: 340 send it again.", {}},
      {"recipient refused", true,
       MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "550 no such user").StallUntilClosed(2000),
       "Error reported by Server: 550 no such user.", {"MAIL From: <joe@example.com>", "RCPT To: <ann@example.com>"}},
      {"data answered as if done", true,
       MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "250 ok").Reply("DATA", "250 ok").StallUntilClosed(2000),
       "Error reported by Server: 250 ok.",
       {"MAIL From: <joe@example.com>", "RCPT To: <ann@example.com>", "DATA"}},
      {"mail rejected", true,
       MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "250 ok").Reply("DATA", "354 go on")
           .ReadBlock().SendLine("554 rejected").StallUntilClosed(2000),
       "Error reported by Server: 554 rejected.", {}},
      {"mail text answered by the wrong code", true,
       MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "250 ok").Reply("DATA", "354 go on")
           .ReadBlock().SendLine("354 more?").StallUntilClosed(2000),
       "Error reported by Server: 354 more?.", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host_.errors.clear();
    ScriptedServer server({c.script});
    const std::int32_t i = c.mail ? Mail(server, Email("Scripted", "ann@example.com")) : Post(server);
    ExpectFailed(i, c.reason);
    // The script must have ended before Failures and Lines are read, or lines still on their way
    // would be missed.
    ASSERT_TRUE(server.WaitForEnd(0));
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
    Lines got = server.Lines(0);
    // The HELO line carries a name that depends on the machine, so it is taken out before
    // comparing. Searching with rfind from position 0 is a prefix test.
    if (!got.empty() && got.front().rfind("HELO ", 0) == 0) got.erase(got.begin());
    if (!c.received.empty()) {
      EXPECT_EQ(got, c.received);
    } else {
      // The text went once, whole, and nothing after it.
      ASSERT_FALSE(got.empty());
      EXPECT_EQ(got.back(), ".");
      // The body has no line with a lone dot, so a single "." means that one text was ended, and
      // being last means that no command followed it.
      EXPECT_EQ(std::count(got.begin(), got.end(), "."), 1);
    }
    mgr_->CloseAll(false, true);
    // The next row brings a new server on its own port, so the old connection has to be gone
    // before that row starts.
    RunEventsUntil([&] { return !mgr_->IsOnline(); });
  }
}

// The script has no answer for RCPT, and the client must go from MAIL From straight to DATA. The
// refusal then comes from the server, not from a check in the client.
TEST_F(OutgoingScriptedTest, AMailWithoutRecipientsSendsNoRcptAndTheRefusalFailsIt) {
  ScriptedServer server({MailSession().Reply("MAIL From:", "250 ok")
                             .Reply("DATA", "554 no valid recipients").StallUntilClosed(2000)});
  const std::int32_t i = Mail(server, Email("Alone", ""));
  ExpectFailed(i, "Error reported by Server: 554 no valid recipients.");
  ASSERT_TRUE(server.WaitForEnd(0));
  const Lines got = server.Lines(0);
  // HELO, MAIL From and DATA. The first is counted but not compared, because its name varies.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1], "MAIL From: <joe@example.com>");
  EXPECT_EQ(got[2], "DATA");
}

// After 354 the server takes one line of whatever text comes and closes, so the client loses the
// connection before it has an answer to its text.
TEST_F(OutgoingScriptedTest, AConnectionDroppedInTheMiddleOfTheTextFailsThePart) {
  ScriptedServer server({MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "250 ok")
                             .Reply("DATA", "354 go on").Expect("").Close()});
  const std::int32_t i = Mail(server, Email("Dropped", "ann@example.com"));
  ExpectFailed(i, "");
  // The wording of a dropped connection is left open, so the step named in the dialog is checked
  // instead.
  EXPECT_EQ(host_.errors[0].when, "Sending email.");
  EXPECT_FALSE(Box().IsSending(i));
}

// RCPT gets no answer, which holds the first mail in mid-conversation while the second waits
// behind it on the same connection.
TEST_F(OutgoingScriptedTest, TasksDroppedWithTheirConnectionFailTheRunningOneAndAbandonTheQueued) {
  ScriptedServer server({MailSession().Reply("MAIL From:", "250 ok").StallUntilClosed(5000)});
  UseMailServer(server.Port());
  const std::int32_t running = Store(true, Email("Running", "ann@example.com"), "1\r\n");
  const std::int32_t waiting = Store(true, Email("Waiting", "bob@example.com"), "2\r\n");
  // Three lines are HELO, MAIL From and RCPT To; from then on the first task can do nothing but
  // wait for the server.
  ASSERT_TRUE(RunEventsUntil([&] { return server.Lines(0).size() >= 3; }));
  ASSERT_TRUE(Box().IsSending(running));
  // The sending mark covers a task that is still queued, so dropping the queue has to take it off
  // both messages.
  ASSERT_TRUE(Box().IsSending(waiting));

  mgr_->CloseAll(true, true);  // what stopping all tasks does once confirmed
  RunEventsUntil([&] { return !mgr_->IsOnline(); });
  EXPECT_FALSE(Box().IsSending(running));
  EXPECT_FALSE(Box().IsSending(waiting));
  EXPECT_TRUE(Record(running).Has(kOutBoxFailed));
  EXPECT_EQ(Record(running).State(), OUTBOX_QUEUED);
  // Never tried: queued as before, not marked failed.
  EXPECT_FALSE(Record(waiting).Has(kOutBoxFailed));
  EXPECT_EQ(Record(waiting).State(), OUTBOX_QUEUED);
  ASSERT_TRUE(server.WaitForEnd(0));
  // Closing sends nothing more: neither DATA nor a farewell follows the recipient.
  EXPECT_EQ(server.Lines(0).back(), "RCPT To: <ann@example.com>");
}

TEST_F(OutgoingScriptedTest, AnAddressWithALineBreakNeverReachesTheServer) {
  // The stored message cannot hold one (its fields lose their control
  // characters), so the list is changed while the HELO is on its way.
  ScriptedServer server({ScriptedServer::Script().SendLine("220 mail.scripted ESMTP").Expect("HELO ").Stall(300)
                             .SendLine("250 hello").Reply("MAIL From:", "250 ok").StallUntilClosed(2000)});
  const std::int32_t i = Mail(server, Email("Smuggled", "ann@example.com"));
  // The HELO has arrived and its answer is held back for 300 ms; the list must be changed in that
  // time, before the task reaches RCPT.
  ASSERT_TRUE(RunEventsUntil([&] { return !server.Lines(0).empty(); }));
  auto* task = dynamic_cast<SendMailTask*>(mgr_->Connection(SLOT_MAIL)->CurrentTask());
  ASSERT_NE(task, nullptr);
  // One recipient gives two entries. Entry 1 is the one RCPT uses: with it changed, MAIL From
  // still goes out and the next command is stopped.
  ASSERT_EQ(task->GetRecipientList()->Count(), 2);
  task->GetRecipientList()->addresses[1] = "<ann@example.com>\r\nRCPT To: <evil@example.com>";
  ExpectFailed(i, "A command for the server was not sent: it holds a line break or a zero byte.");
  ASSERT_TRUE(server.WaitForEnd(0));
  // The command is dropped whole; not even the part before the line break is sent.
  EXPECT_EQ(server.Lines(0).back(), "MAIL From: <joe@example.com>");
}

TEST_F(OutgoingScriptedTest, APartFileThatCannotBeMadeFailsThePartBeforeAnythingIsSent) {
  ScriptedServer server({NewsSession().StallUntilClosed(3000)});
  const std::int32_t i = Post(server);
  // The home directory goes away once the task is queued; the outbox keeps
  // its open files.
  std::string home = dir_.Path();
  // With the slash kept, adding ".away" would name a path inside the directory, and a directory
  // cannot be renamed into itself.
  home.pop_back();  // the trailing '/'
  ASSERT_EQ(std::rename(home.c_str(), (home + ".away").c_str()), 0);
  // Puts the directory back on every way out of the test body, also when an assertion returns
  // early, and before the fixture's own members are destroyed.
  struct Back {
    std::string home;
    ~Back() { std::rename((home + ".away").c_str(), home.c_str()); }
  } back{home};
  ExpectFailed(i, "Unable to create temporary file " + home + "/TMP1.$$$.");
  EXPECT_EQ(host_.errors[0].when, "Posting article.");
  ASSERT_TRUE(server.WaitForEnd(0));
  // POST is absent, so the part file is made before the command is sent.
  EXPECT_EQ(server.Lines(0), Lines{"MODE READER"});
}

TEST_F(OutgoingScriptedTest, EachPartFileLastsUntilTheNextPartAndTheTaskTakesTheLastAlong) {
  // An encoded line holds 45 bytes, so 100 lines hold 4,500. The 6,000 bytes below give two parts,
  // of 4,500 and 1,500 bytes.
  ParamTable::SetInt(kParamAttachmentPartitionLines, 100);  // 4,500 bytes a part
  WriteWholeFile(dir_.File("two.bin"), std::vector<std::uint8_t>(6000, 'x'));
  MsgFields fields = Article("Two parts");
  fields.Set(kFieldXAttachment, dir_.File("two.bin"));
  // Saved for later, the message is not picked up by the task manager, and the test can step its
  // own task.
  const std::int32_t i = Store(false, fields, "", SAVE_SEND_LATER);
  auto task = tasks_->MakePostTask(i);
  auto& post = static_cast<PostArticleTask&>(*task);
  // Looks at three names although there are two parts, so a file left under a further number is
  // counted too.
  auto tempFiles = [&] {
    int count = 0;
    for (int n = 1; n <= 3; ++n) count += FileExists(dir_.File("TMP" + std::to_string(n) + ".$$$")) ? 1 : 0;
    return count;
  };
  ASSERT_TRUE(post.WriteNextPart());
  EXPECT_EQ(post.PartPath(), dir_.File("TMP1.$$$"));
  EXPECT_EQ(tempFiles(), 1);
  ASSERT_TRUE(post.NextPart());
  EXPECT_EQ(post.PartPath(), dir_.File("TMP1.$$$"));  // the first part's name is free again
  EXPECT_EQ(tempFiles(), 1);
  std::string text((std::istreambuf_iterator<char>(*post.PartReader())), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("(2/2)"), std::string::npos);
  // The part file already holds the closing dot line, so it can be sent as it stands.
  EXPECT_NE(text.find("\r\nend\r\n.\r\n"), std::string::npos);
  EXPECT_TRUE(post.ResultPending());
  EXPECT_FALSE(post.NextPart());  // the last part was taken: SEND_OK
  EXPECT_FALSE(post.ResultPending());
  EXPECT_EQ(Record(i).State(), OUTBOX_SENT);
  // Destroying the task removes the last part file, which NextPart left in place.
  task.reset();
  EXPECT_EQ(tempFiles(), 0);
  EXPECT_EQ(Record(i).State(), OUTBOX_SENT);  // no second report
}

TEST_F(OutgoingScriptedTest, AMailAfterAFailedOneGreetsTheNewConnectionAgain) {
  // The scripts serve the connections in order. The first has no step after the 550, so the second
  // mail can succeed only on a new connection, where the script expects a HELO again.
  ScriptedServer server({
      MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "550 no such user").StallUntilClosed(2000),
      MailSession().Reply("MAIL From:", "250 ok").Reply("RCPT To:", "250 ok").Reply("DATA", "354 go on")
          .ReadBlock().SendLine("250 accepted").StallUntilClosed(2000),
  });
  const std::int32_t failed = Mail(server, Email("First", "nobody@example.com"));
  const std::int32_t second = Mail(server, Email("Second", "ann@example.com"));
  ASSERT_TRUE(WaitUntilSent(failed));
  ASSERT_TRUE(WaitUntilSent(second));
  EXPECT_TRUE(Record(failed).Has(kOutBoxFailed));
  EXPECT_EQ(Record(second).State(), OUTBOX_SENT);
  ASSERT_TRUE(server.WaitForConnections(2));
  EXPECT_TRUE(server.Failures().empty()) << server.Failures().front();
  EXPECT_EQ(host_.errors.size(), 1u);
}

}  // namespace
