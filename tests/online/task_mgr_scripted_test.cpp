// The connection against scripted servers, for what a real server will not
// do: go silent inside a reply, answer AUTHINFO USER in every way, send a
// mail greeting of many lines.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"
#include "support/ScriptedMessageBoxHost.h"

namespace {

// The commands a scripted server received, without their CR LF.
class Heard {
 public:
  // The lock is taken after the blocking read, so Lines can be called while a script waits for
  // input. A read that yields nothing is recorded too, as an empty line, and so counts in the
  // indexes of Lines.
  std::string Read(int fd) {
    std::string line = LineServer::ReadLine(fd);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
    return line;
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

class ScriptedTaskMgrTest : public TaskMgrTest {
 protected:
  // The response time-out of 10 is what the 16 seconds passed in the tests below go beyond.
  void SetUp() override {
    TaskMgrTest::SetUp();
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    ParamTable::SetString(kParamServersMailServer, "127.0.0.1");
    ParamTable::SetInt(kParamTimingResponseTimeout, 10);
  }
};

// The code of a finished reply must not answer for a later, unfinished one. MODE READER ended with
// 200; the GROUP reply stops after its first line, so when the task fails there is no code to
// report.
TEST_F(ScriptedTaskMgrTest, ASilentServerAfterAFirstReplyLineTimesOutAndNoEarlierCodeAnswers) {
  Heard heard;
  LineServer server([&](int fd) {
    LineServer::SendAll(fd, "200 ready\r\n");
    heard.Read(fd);
    LineServer::SendAll(fd, "200 reader mode\r\n");
    heard.Read(fd);
    LineServer::SendAll(fd, "211-the rest never comes\r\n");
    // Keeps the script from returning while the client waits, so that it meets silence and not the
    // end of the script. The loop ends at the first line that is not empty, or after five reads.
    for (int i = 0; i < 5 && heard.Read(fd).empty(); ++i) {
    }
  });
  SetPortSetting(kParamServersNNTPPort, server.Port());
  auto outcome = std::make_shared<GroupOutcome>();
  mgr_->QueueOnBack(MakeGroupTask("g", outcome));
  ASSERT_TRUE(RunEventsUntil([&] { return host_.LoggedContaining(">211-the rest"); }));
  PassSeconds(16);
  ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
  EXPECT_TRUE(outcome->aborted);
  EXPECT_EQ(host_.errors[0].reason, "Operation timed out.");
  // Two levels of optional: the outer one is set once the task has failed, the inner one is empty
  // when no reply code was there at that moment.
  ASSERT_TRUE(outcome->codeAtFailure.has_value());
  EXPECT_FALSE(outcome->codeAtFailure->has_value()) << **outcome->codeAtFailure;  // not MODE READER's 200
  server.Join();
}

TEST_F(ScriptedTaskMgrTest, AGreetingOf400IsRetriedAfterThePauseAndASilentGreetingIsNot) {
  // The second attempt reaches the listening socket's backlog, where
  // nobody ever greets.
  LineServer server([](int fd) { LineServer::SendAll(fd, "400 too busy\r\n"); });
  SetPortSetting(kParamServersNNTPPort, server.Port());
  // One retry makes two attempts, hence the "of 2" in the texts.
  ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 1);
  ParamTable::SetInt(kParamOnlineRetryConnectPause, 3);
  auto outcome = std::make_shared<GroupOutcome>();
  mgr_->QueueOnBack(MakeGroupTask("g", outcome));
  ASSERT_TRUE(RunEventsUntil([&] { return mgr_->Connection(SLOT_BACK) && mgr_->Connection(SLOT_BACK)->State() == kRetryConnect; }));
  EXPECT_EQ(host_.statusBar.back(), "Connection attempt 1 of 2 failed.  Pausing.");
  EXPECT_FALSE(host_.Logged("Connection attempt 1 of 2 failed.  Pausing."));
  EXPECT_TRUE(host_.Logged("Connecting to server 127.0.0.1 (Attempt 1 of 2)."));
  // The pause is 3 seconds: after 2 the connection still waits, and the third starts attempt 2.
  PassSeconds(2);
  EXPECT_EQ(mgr_->Connection(SLOT_BACK)->State(), kRetryConnect);
  PassSeconds(1);
  ASSERT_TRUE(RunEventsUntil([&] { return mgr_->Connection(SLOT_BACK)->State() == kWaitingForGreeting; }));
  EXPECT_TRUE(host_.Logged("Connecting to server 127.0.0.1 (Attempt 2 of 2)."));
  PassSeconds(16);
  ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
  EXPECT_EQ(host_.errors[0].reason, "Operation timed out.");
  EXPECT_TRUE(outcome->aborted);
  EXPECT_EQ(mgr_->Connection(SLOT_BACK), nullptr);
}

// One login for each reply to AUTHINFO USER. 281 accepts at once and 381 asks for AUTHINFO PASS;
// 500 and 501, from a server that does not take the command, let the session go on without a
// password, while 482 and 481 end it.
TEST_F(ScriptedTaskMgrTest, EachAnswerToAuthInfoUser) {
  struct Case {
    const char* reply;
    bool sendsPass;
    bool loggedIn;
  };
  const Case cases[] = {
      {"281 Authentication accepted", false, true},
      {"381 More authentication information required", true, true},
      {"500 What?", false, true},
      {"501 Syntax error", false, true},
      {"482 Authentication commands rejected", false, false},
      {"481 Authentication failed", false, false},
  };
  ParamTable::SetInt(kParamProfileDoAuthorization, 1);
  ParamTable::SetString(kParamProfileUserName, "u");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    Heard heard;
    LineServer server([&](int fd) {
      LineServer::SendAll(fd, "200 ready\r\n");
      heard.Read(fd);
      LineServer::SendAll(fd, "200 reader mode\r\n");
      heard.Read(fd);
      LineServer::SendAll(fd, std::string(c.reply) + "\r\n");
      if (!c.loggedIn) return;
      // The next command tells the two ways apart: after 381 it is AUTHINFO PASS, which is
      // answered before GROUP is read; otherwise it is already GROUP.
      std::string next = heard.Read(fd);
      if (next.rfind("AUTHINFO PASS", 0) == 0) {
        LineServer::SendAll(fd, "281 ok\r\n");
        heard.Read(fd);
      }
      LineServer::SendAll(fd, "211 1 1 1 g\r\n");
      heard.Read(fd);
      LineServer::SendAll(fd, "205 bye\r\n");
    });
    SetPortSetting(kParamServersNNTPPort, server.Port());
    host_.passwords = {"pw"};
    host_.errors.clear();
    // The manager outlives the rounds of the loop, so a password kept from the last case would
    // otherwise be used without asking.
    mgr_->ForgetPassword();
    auto outcome = RunGroup("g");
    EXPECT_EQ(!outcome->reply.empty(), c.loggedIn);
    if (c.loggedIn) mgr_->SetOnline(false, true);
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
    server.Join();
    // Read after Join, when the script can add no more. The first entry is MODE READER, so the
    // login starts at index 1.
    std::vector<std::string> lines = heard.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "AUTHINFO USER u");
    EXPECT_EQ(lines.size() > 2 && lines[2] == "AUTHINFO PASS pw", c.sendsPass);
    // Authorization stays on whatever the server said.
    EXPECT_EQ(ParamTable::GetInt(kParamProfileDoAuthorization), 1);
    // A refusal forgets the password: the next login asks again.
    std::string password;
    host_.passwords = {"again"};
    const int asks = host_.passwordAsks;
    mgr_->GetPassword(password);
    // An accepted login expects 0 further asks even where AUTHINFO PASS was not sent, because the
    // password is asked for before AUTHINFO USER goes out.
    EXPECT_EQ(host_.passwordAsks - asks, c.loggedIn ? 0 : 1);
    if (!c.loggedIn) {
      ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
      EXPECT_EQ(host_.errors[0].reason, "Error reported by Server: " + std::string(c.reply) + ".");
    }
  }
}

// A hyphen after the code means that more lines follow, a space ends the reply: "220-", "220-",
// "220 " is one greeting. Authorization is switched on to show that the mail connection asks for
// no password all the same.
TEST_F(ScriptedTaskMgrTest, MailGreetingsOfManyLines) {
  struct Case {
    const char* greeting;
    bool accepted;
  };
  const Case cases[] = {
      {"220-mail.example first\r\n220-second\r\n220 ready\r\n", true},
      {"554-mail.example says no\r\n554 go away\r\n", false},
  };
  ParamTable::SetInt(kParamProfileDoAuthorization, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.greeting);
    Heard heard;
    LineServer server([&](int fd) {
      LineServer::SendAll(fd, c.greeting);
      if (!c.accepted) return;
      heard.Read(fd);
      LineServer::SendAll(fd, "250-mail.example\r\n250 HELP\r\n");
      heard.Read(fd);
      LineServer::SendAll(fd, "221 bye\r\n");
    });
    SetPortSetting(kParamServersSMTPPort, server.Port());
    host_.errors.clear();
    auto outcome = std::make_shared<GroupOutcome>();
    mgr_->QueueOnMail(MakeHeloTask(outcome));
    ASSERT_TRUE(RunEventsUntil([&] { return !outcome->reply.empty() || outcome->aborted; }));
    if (c.accepted) {
      // The task's reply is the last line of the two; the error text below is likewise taken from
      // the last line of the greeting.
      EXPECT_EQ(outcome->reply, "250 HELP");
      mgr_->SetOnline(false, true);
    }
    ASSERT_TRUE(WaitForNoConnection(SLOT_MAIL));
    server.Join();
    if (!c.accepted) {
      ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
      EXPECT_EQ(host_.errors[0].reason, "Error reported by Server: 554 go away.");
    }
    EXPECT_EQ(ParamTable::GetInt(kParamProfileDoAuthorization), 1);
    EXPECT_EQ(host_.passwordAsks, 0);
  }
}

}  // namespace

namespace {

// No events run between the queuing and the questions, so the task cannot have finished by itself
// and is still pending when No is answered.
TEST_F(ScriptedTaskMgrTest, StoppingAllTasksAsksFirstAndANoKeepsThem) {
  ScriptedMessageBoxHost boxes;
  ParamTable::SetInt(kParamConfirmStopTasks, 1);
  auto outcome = std::make_shared<GroupOutcome>();
  mgr_->QueueOnBack(MakeGroupTask("g", outcome));
  ASSERT_TRUE(mgr_->HasPendingTasks(false));
  mgr_->UpdateStatus();
  EXPECT_EQ(mgr_->TaskIndicator(), "Tasks: 1");

  boxes.Answer({IDNO, IDYES});
  EXPECT_FALSE(mgr_->StopAllTasks());
  EXPECT_TRUE(mgr_->HasPendingTasks(false));
  EXPECT_TRUE(mgr_->StopAllTasks());
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Stop all online tasks?");
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  EXPECT_FALSE(mgr_->HasPendingTasks(true));
  EXPECT_TRUE(outcome->reply.empty());
  mgr_->UpdateStatus();
  EXPECT_EQ(mgr_->TaskIndicator(), "Offline");
}

// The manager keeps a password after the first ask. A changed user name leaves it in place, a
// changed password setting drops it, so "two" is fetched just after the second change.
TEST_F(ScriptedTaskMgrTest, ChangingThePasswordSettingsMakesTheNextLoginAskAgain) {
  std::string password;
  host_.passwords = {"one", "two"};
  ASSERT_TRUE(mgr_->GetPassword(password));
  ASSERT_TRUE(mgr_->GetPassword(password));
  EXPECT_EQ(password, "one");
  EXPECT_EQ(host_.passwordAsks, 1);
  mgr_->OnSettingsChanged(SetN(kParamProfileUserName, true));
  mgr_->GetPassword(password);
  EXPECT_EQ(host_.passwordAsks, 1);
  mgr_->OnSettingsChanged(SetN(kParamProfilePassword, true));
  ASSERT_TRUE(mgr_->GetPassword(password));
  EXPECT_EQ(password, "two");
  EXPECT_EQ(host_.passwordAsks, 2);
  // Cancel: no password, and the login goes on without one.
  mgr_->ForgetPassword();
  EXPECT_FALSE(mgr_->GetPassword(password));
}

}  // namespace
