// The task manager and its connections against the real news and mail
// servers: connecting, greeting, logging in, running a task, disconnecting
// when idle, and the errors of a server that is down or cannot be found.
#include <gtest/gtest.h>

#include "foundation/ParamTable.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TestServers.h"

namespace {

class TaskMgrServersTest : public TaskMgrTest {
 protected:
  // The servers are checked first: a fatal failure in SetUp keeps the test body from running. The
  // idle time-out of 60 seconds set here is what the PassSeconds calls below are measured against.
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    TaskMgrTest::SetUp();
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    SetPortSetting(kParamServersNNTPPort, servers_->NntpPort());
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 1);
    ParamTable::SetInt(kParamOnlineNoActivityTimeout, 60);
  }
  // Call it before a task is queued. The server is given by name, not by address, so these logins
  // pass through the lookup step too.
  void UseAuthServer() {
    ParamTable::SetString(kParamServersNewsServer, "localhost");
    SetPortSetting(kParamServersNNTPPort, servers_->NntpAuthPort());
    ParamTable::SetInt(kParamProfileDoAuthorization, 1);
    ParamTable::SetString(kParamProfileUserName, TestServers::kNewsUser);
  }
  TestServers* servers_ = nullptr;
};

TEST_F(TaskMgrServersTest, ConnectsRunsATaskDisconnectsWhenIdleAndReconnects) {
  auto outcome = RunGroup("test.alpha");
  ASSERT_EQ(outcome->reply.substr(0, 4), "211 ") << outcome->reply;
  EXPECT_EQ(outcome->reply.find("test.alpha") != std::string::npos, true);
  EXPECT_TRUE(host_.Logged("Connecting to server 127.0.0.1."));
  EXPECT_TRUE(host_.Logged("   <MODE READER"));
  EXPECT_TRUE(host_.Logged("Connected."));
  EXPECT_TRUE(host_.Logged("   <GROUP test.alpha"));
  EXPECT_TRUE(host_.errors.empty());
  ASSERT_NE(mgr_->Connection(SLOT_BACK), nullptr);
  EXPECT_EQ(mgr_->Connection(SLOT_BACK)->State(), kIdle);
  EXPECT_TRUE(mgr_->IsOnline());
  mgr_->UpdateStatus();
  EXPECT_EQ(mgr_->TaskIndicator(), "Online");

  // Not a second before the time-out...
  PassSeconds(58);
  EXPECT_EQ(mgr_->Connection(SLOT_BACK)->State(), kIdle);
  // ...then QUIT, the server's goodbye, and the connection is gone.
  PassSeconds(3);
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  EXPECT_TRUE(host_.Logged("   <QUIT"));
  EXPECT_TRUE(host_.errors.empty());
  mgr_->UpdateStatus();
  EXPECT_EQ(mgr_->TaskIndicator(), "Offline");

  // The slot is empty again, so this task has to connect anew.
  outcome = RunGroup("test.beta");
  EXPECT_EQ(outcome->reply.substr(0, 4), "211 ") << outcome->reply;
}

// HELP goes out after 20 idle seconds without restarting the idle count. 21 and 40 seconds make
// 61, past the time-out of 60; had HELP counted as activity, about 40 would have passed and the
// connection would stay.
TEST_F(TaskMgrServersTest, KeepAliveHelpIsNoActivity) {
  ParamTable::SetInt(kParamOnlineSendKeepAliveMsgs, 1);
  ParamTable::SetInt(kParamOnlineKeepAlivePeriod, 20);
  auto outcome = RunGroup("test.alpha");
  ASSERT_EQ(outcome->reply.substr(0, 4), "211 ");
  PassSeconds(21);
  ASSERT_TRUE(host_.Logged("   <HELP"));
  ASSERT_TRUE(RunEventsUntil([&] { return mgr_->Connection(SLOT_BACK)->State() == kIdle; }));
  EXPECT_TRUE(host_.Logged("State:ReceivingAliveData Input:OPDONE "));
  // The idle time still counts from the end of the task.
  PassSeconds(40);
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(TaskMgrServersTest, IdleDisconnectionWaitsForQueuedTasks) {
  // The first task fails (411) while another waits: the error asks whether
  // to stop, and while it is open the idle time-out passes.
  auto missing = std::make_shared<GroupOutcome>();
  auto alpha = std::make_shared<GroupOutcome>();
  mgr_->QueueOnBack(MakeGroupTask("no.such.group", missing));
  mgr_->QueueOnBack(MakeGroupTask("test.alpha", alpha));
  // The callback runs while the error is open. Its 120 seconds are twice the time-out, yet the
  // queued task still gets its 211 instead of an abort.
  host_.duringError = [&](const ScriptedTaskMgrHost::Error&) {
    PassSeconds(120);
    return false;  // No: go on with the next task
  };
  ASSERT_TRUE(RunEventsUntil([&] { return !alpha->reply.empty() || alpha->aborted; }));
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_TRUE(host_.errors[0].ask);
  EXPECT_EQ(host_.errors[0].reason.rfind("Error reported by Server: 411", 0), 0u) << host_.errors[0].reason;
  EXPECT_TRUE(missing->aborted);
  EXPECT_EQ(alpha->reply.substr(0, 4), "211 ");
}

// Exactly one password is supplied, and passwordAsks stays 1 across two connections, so the second
// login used the kept one. The log shows AUTHINFO PASS with asterisks in place of the argument.
TEST_F(TaskMgrServersTest, LogsInAndNeverLogsThePassword) {
  UseAuthServer();
  host_.passwords = {TestServers::kNewsPassword};
  auto outcome = RunGroup("test.alpha");
  ASSERT_EQ(outcome->reply.substr(0, 4), "211 ") << (host_.errors.empty() ? "" : host_.errors[0].reason);
  EXPECT_TRUE(host_.Logged("Looking up server localhost."));
  EXPECT_TRUE(host_.Logged("Logging into server."));
  EXPECT_TRUE(host_.Logged("   <AUTHINFO USER reader"));
  EXPECT_TRUE(host_.Logged("   <AUTHINFO PASS ********"));
  EXPECT_FALSE(host_.LoggedContaining(TestServers::kNewsPassword));

  // The password is kept for the next login.
  PassSeconds(61);
  // 61 seconds end the idle connection, so the next task has to log in again.
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  outcome = RunGroup("test.beta");
  EXPECT_EQ(outcome->reply.substr(0, 4), "211 ");
  EXPECT_EQ(host_.passwordAsks, 1);
}

// The passwords are handed out in order. After the 481 the wrong one is forgotten, so the second
// run asks again and gets the right one: two asks in all.
TEST_F(TaskMgrServersTest, AWrongPasswordFailsTheConnectionAndIsForgotten) {
  UseAuthServer();
  host_.passwords = {"wrong", TestServers::kNewsPassword};
  auto outcome = RunGroup("test.alpha");
  EXPECT_TRUE(outcome->aborted);
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].when, "Logging into server.");
  EXPECT_EQ(host_.errors[0].reason.rfind("Error reported by Server: 481", 0), 0u) << host_.errors[0].reason;
  EXPECT_FALSE(host_.errors[0].ask);
  EXPECT_EQ(ParamTable::GetInt(kParamProfileDoAuthorization), 1);

  outcome = RunGroup("test.alpha");
  EXPECT_EQ(outcome->reply.substr(0, 4), "211 ");
  EXPECT_EQ(host_.passwordAsks, 2);
}

TEST_F(TaskMgrServersTest, ServerDownAndNameNotFoundFailWithTheDriversText) {
  struct Case {
    std::string server;
    int port;
    std::string when, reason;
  };
  // A DNS label may have 63 characters at most, so one of 70 cannot be found, and .invalid is
  // reserved for names that do not exist.
  const std::string badName = std::string(70, 'a') + ".invalid";
  // The "when" text names the step that failed. A numeric address needs no lookup and fails at
  // connecting; the bad name fails before port 119 is used.
  const Case cases[] = {
      {"127.0.0.1", ClosedPort(), "Connecting to server 127.0.0.1.",
       "Error reported by winsock driver: Connection refused by server (Error 10061)"},
      {badName, 119, "Looking up server " + badName + ".",
       "Error reported by winsock driver: Host name not found (Error 11001)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    // Old errors would satisfy the wait below at once and put the wrong entry at index 0.
    host_.errors.clear();
    ParamTable::SetString(kParamServersNewsServer, c.server);
    SetPortSetting(kParamServersNNTPPort, c.port);
    auto outcome = RunGroup("test.alpha");
    EXPECT_TRUE(outcome->aborted);
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
    ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
    EXPECT_EQ(host_.errors[0].when, c.when);
    EXPECT_EQ(host_.errors[0].reason, c.reason);
    EXPECT_FALSE(host_.errors[0].ask);
  }
}

// Sent as it stands, the argument would be two commands, GROUP and QUIT. The task is aborted,
// neither the log nor the error text shows the second command, and the next task still gets its
// reply.
TEST_F(TaskMgrServersTest, AnArgumentThatWouldEndTheCommandFailsTheTaskNotTheDialogue) {
  auto bad = RunGroup("test.alpha\r\nQUIT");
  EXPECT_TRUE(bad->aborted);
  ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
  EXPECT_EQ(host_.errors[0].reason.find("QUIT"), std::string::npos) << host_.errors[0].reason;
  EXPECT_FALSE(host_.LoggedContaining("<QUIT"));
  // The connection stays for the next task.
  auto good = RunGroup("test.beta");
  EXPECT_EQ(good->reply.substr(0, 4), "211 ");
}

// The connection is stopped from inside its own password call, so its code is still on the call
// stack when it leaves the slot. It has to outlive the dialog, and the password it then gets must
// not lead to a login: AUTHINFO USER stays out of the log.
TEST_F(TaskMgrServersTest, AConnectionStoppedWhileItsPasswordDialogRunsIsFreedAfterIt) {
  UseAuthServer();
  host_.passwords = {TestServers::kNewsPassword};
  host_.duringPassword = [&] {
    mgr_->SetOnline(false, true);
    RunEventsFor(100);  // its TE_CLOSED arrives inside the dialog
  };
  auto outcome = RunGroup("test.alpha", 1500);
  EXPECT_TRUE(outcome->aborted);
  EXPECT_EQ(mgr_->Connection(SLOT_BACK), nullptr);
  EXPECT_FALSE(host_.LoggedContaining("AUTHINFO USER"));
  // Time for the postponed freeing to run before the status is read.
  RunEventsFor(50);
  mgr_->UpdateStatus();
  EXPECT_EQ(mgr_->TaskIndicator(), "Offline");
}

// Authorization is on and no password is supplied, so a mail connection that took the news login
// would show in passwordAsks.
TEST_F(TaskMgrServersTest, MailSlotGreetsSaysHeloAndQuitsWithoutTouchingTheNewsLogin) {
  ParamTable::SetString(kParamServersMailServer, "127.0.0.1");
  SetPortSetting(kParamServersSMTPPort, servers_->SmtpPort());
  ParamTable::SetInt(kParamProfileDoAuthorization, 1);
  auto first = std::make_shared<GroupOutcome>();
  mgr_->QueueOnMail(MakeHeloTask(first));
  ASSERT_TRUE(RunEventsUntil([&] { return !first->reply.empty() || first->aborted; }));
  ASSERT_EQ(first->reply.substr(0, 3), "250") << (host_.errors.empty() ? "" : host_.errors[0].reason);
  EXPECT_TRUE(host_.LoggedContaining("   <HELO "));
  // HELO once per connection.
  auto second = std::make_shared<GroupOutcome>();
  mgr_->QueueOnMail(MakeHeloTask(second));
  ASSERT_TRUE(RunEventsUntil([&] { return !second->reply.empty(); }));
  // Not a 250 line: the second task found the HELO already done.
  EXPECT_EQ(second->reply, "again");

  mgr_->SetOnline(false, true);
  ASSERT_TRUE(WaitForNoConnection(SLOT_MAIL));
  EXPECT_TRUE(host_.Logged("   <QUIT"));
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_EQ(host_.passwordAsks, 0);
  EXPECT_EQ(ParamTable::GetInt(kParamProfileDoAuthorization), 1);
}

// Blanks and tabs count as not set, just like an empty string. Each check shows one box and
// returns false; posting then fails as well and the manager stays offline.
TEST_F(TaskMgrServersTest, ServerChecksRefuseABlankSetting) {
  ScriptedMessageBoxHost boxes;
  ParamTable::SetString(kParamServersNewsServer, " \t ");
  ParamTable::SetString(kParamServersMailServer, "");
  EXPECT_FALSE(CheckNewsServerSet());
  EXPECT_FALSE(CheckMailServerSet());
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[0].text,
            "You must use the Preferences dialog to specify a News Server before you can perform this operation.");
  EXPECT_EQ(boxes.Boxes()[1].text,
            "You must use the Preferences dialog to specify an Email Server before you can perform this operation.");
  EXPECT_FALSE(mgr_->PostArticles(0));
  EXPECT_FALSE(mgr_->IsOnline());
}

}  // namespace
