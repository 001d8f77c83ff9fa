// Online/RetryConnectCloseWinsock and Online/UseGetHostName.
#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "foundation/ParamTable.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/WinSocket.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"

namespace {

class TaskMgrSettingsTest : public TaskMgrTest {
 protected:
  void SetUp() override {
    TaskMgrTest::SetUp();
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    ParamTable::SetString(kParamServersMailServer, "127.0.0.1");
  }
  // Looked up afresh at each call, since the slot's connection comes and goes; null while there is
  // none.
  TaskMgrX* Back() const { return mgr_->Connection(SLOT_BACK); }
};

// connectWindows counts the sessions made. With the setting off, the session lives through the
// pause and the second attempt uses it, so 1; with it on, the hang-up lets the session go and the
// retry makes another, so 2.
TEST_F(TaskMgrSettingsTest, ClosingWinsockBetweenRetriesLetsTheSessionGoDuringThePause) {
  struct Case {
    int closeWinsock;
    int sessionsMade;
  };
  for (const Case c : {Case{0, 1}, Case{1, 2}}) {
    SCOPED_TRACE(c.closeWinsock);
    host_.connectWindows = 0;
    host_.errors.clear();
    ParamTable::SetInt(kParamOnlineRetryConnectCloseWinsock, c.closeWinsock);
    ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 1);
    ParamTable::SetInt(kParamOnlineRetryConnectPause, 2);
    // A port where nobody listens refuses the connection, so the retry state is reached without a
    // time-out.
    SetPortSetting(kParamServersNNTPPort, ClosedPort());
    auto outcome = std::make_shared<GroupOutcome>();
    mgr_->QueueOnBack(MakeGroupTask("g", outcome));
    ASSERT_TRUE(RunEventsUntil([&] { return Back() && Back()->State() == kRetryConnect; }));
    EXPECT_EQ(host_.statusBar.back(), "Connection attempt 1 of 2 failed.  Pausing.");
    // Half of the 2-second pause: the connection still waits, and the next second starts the last
    // attempt.
    PassSeconds(1);
    // Hung up: the connection has no socket left while it pauses.
    EXPECT_EQ(Back()->Socket() == nullptr, c.closeWinsock != 0);
    EXPECT_EQ(Back()->State(), kRetryConnect);
    PassSeconds(1);
    ASSERT_TRUE(RunEventsUntil([&] { return !host_.errors.empty(); }));
    EXPECT_EQ(host_.errors[0].reason,
              "Error reported by winsock driver: Connection refused by server (Error 10061)");
    EXPECT_TRUE(host_.Logged("Connecting to server 127.0.0.1 (Attempt 2 of 2)."));
    EXPECT_EQ(host_.connectWindows, c.sessionsMade);
    EXPECT_TRUE(outcome->aborted);
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  }
}

// With 1 the name comes from GetLocalHostName, or is "unknown" if that is empty. With 0 the
// connection goes through GettingLocalName; what a reverse lookup yields depends on the machine,
// so just the HELO prefix is checked.
TEST_F(TaskMgrSettingsTest, HeloNamesTheLocalHostByGetHostNameOrByAReverseLookup) {
  for (int useGetHostName : {1, 0}) {
    SCOPED_TRACE(useGetHostName);
    ParamTable::SetInt(kParamOnlineUseGetHostName, useGetHostName);
    // Guards helo, which the server's script writes and the test reads.
    std::mutex mutex;
    std::string helo;
    LineServer server([&](int fd) {
      LineServer::SendAll(fd, "220 mail ready\r\n");
      std::string line = LineServer::ReadLine(fd);
      {
        std::lock_guard<std::mutex> lock(mutex);
        helo = line;
      }
      LineServer::SendAll(fd, "250 hello\r\n");
      LineServer::ReadLine(fd);
      LineServer::SendAll(fd, "221 bye\r\n");
    });
    SetPortSetting(kParamServersSMTPPort, server.Port());
    // Cleared so that the state lines looked for below belong to this round.
    host_.log.clear();
    auto outcome = std::make_shared<GroupOutcome>();
    mgr_->QueueOnMail(MakeHeloTask(outcome));
    ASSERT_TRUE(RunEventsUntil([&] { return !outcome->reply.empty() || outcome->aborted; }, 10000));
    EXPECT_EQ(outcome->reply, "250 hello");
    mgr_->SetOnline(false, true);
    ASSERT_TRUE(WaitForNoConnection(SLOT_MAIL));
    server.Join();
    std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(helo.rfind("HELO ", 0), 0u) << helo;
    EXPECT_EQ(host_.LoggedContaining("State:GettingLocalName"), useGetHostName == 0);
    if (useGetHostName) {
      const std::string expected = GetLocalHostName().empty() ? "unknown" : GetLocalHostName();
      EXPECT_EQ(helo, "HELO " + expected + "\r\n");
    }
  }
}

}  // namespace
