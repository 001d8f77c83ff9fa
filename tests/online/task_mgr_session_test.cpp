// The one sockets session is kept while any connection, even one stopped
// during its own dialog and not yet freed, still has a socket on it.
#include <gtest/gtest.h>

#include "foundation/ParamTable.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"
#include "support/ScriptedServer.h"

namespace {

using Script = ScriptedServer::Script;

TEST_F(TaskMgrTest, ANewConnectionKeepsTheSessionWhenAStoppedOneOfItsSlotIsFreed) {
  ScriptedServer server({Script().Greet().ModeReader().StallUntilClosed(),
                         Script().Greet().ModeReader().Reply("GROUP", "211 1 1 1 g").Reply("GROUP", "211 2 1 2 g").Reply(
                             "QUIT", "205 bye")});
  ASSERT_TRUE(server.Listening());
  ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
  SetPortSetting(kParamServersNNTPPort, server.Port());
  ParamTable::SetInt(kParamProfileDoAuthorization, 1);
  host_.passwords = {"pw"};
  auto second = std::make_shared<GroupOutcome>();
  host_.duringPassword = [&] {
    // Stopped while its dialog is open, and a new connection of the same
    // slot logs in (without a password) before the dialog returns.
    mgr_->SetOnline(false, true);
    RunEventsFor(50);
    ParamTable::SetInt(kParamProfileDoAuthorization, 0);
    mgr_->QueueOnBack(MakeGroupTask("g", second));
    RunEventsUntil([&] { return !second->reply.empty(); });
  };
  auto first = RunGroup("g");
  EXPECT_TRUE(first->aborted);
  ASSERT_EQ(second->reply, "211 1 1 1 g");
  RunEventsFor(50);  // the stopped connection is freed now
  ASSERT_NE(mgr_->Connection(SLOT_BACK), nullptr);
  EXPECT_EQ(host_.connectWindows, 1);

  // The session is still the one the new connection's socket is on.
  auto third = RunGroup("g");
  EXPECT_EQ(third->reply, "211 2 1 2 g");
  mgr_->SetOnline(false, true);
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  EXPECT_EQ(host_.connectWindows, 1);
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
}

}  // namespace
