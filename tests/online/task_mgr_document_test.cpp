// The task manager as the DOC_TASK_MGR document: its views hear every log
// line, which is how the log window follows the connections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/docview/DocMgr.h"
#include "database/docview/View.h"
#include "foundation/ParamTable.h"
#include "online/TaskMgrIndexEntry.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"

namespace {

// What a log window keeps: the lines of HINT_LOG_LINE, and nothing else.
class LogView : public View {
 public:
  using View::View;
  // Other hints are counted rather than ignored, so a test can show that status texts kept out of
  // the log send the view no hint of another kind.
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override {
    if (hint != HINT_LOG_LINE) {
      ++otherHints;
      return;
    }
    EXPECT_EQ(sub, 0);
    lines.push_back(FromHintArg<std::string>(arg));
  }
  std::vector<std::string> lines;
  int otherHints = 0;
};

class TaskMgrDocumentTest : public TaskMgrTest {
 protected:
  // The base fixture's own manager is dropped first: the one under test is the document that docs_
  // makes through the registered entry, and it talks to the same host_.
  void SetUp() override {
    TaskMgrTest::SetUp();
    mgr_.reset();
    ASSERT_EQ(docs_.Register(std::make_unique<TaskMgrIndexEntry>(host_)), 1);
  }
  // Closing the last view ends the document, so the views go while the base fixture is still set
  // up for the manager's end.
  void TearDown() override {
    views_.clear();
    TaskMgrTest::TearDown();
  }
  // The views are held by pointer, so an earlier reference stays good when views_ grows with the
  // next one.
  LogView& OpenView() {
    views_.push_back(std::make_unique<LogView>(docs_, DocId::ForTaskMgr()));
    return *views_.back();
  }
  // The cast is unchecked and the pointer is dereferenced: use it on a view opened for
  // DocId::ForTaskMgr() whose document exists.
  static TaskMgr& Mgr(const View& view) { return *static_cast<TaskMgr*>(view.GetDocument()); }

  DocMgr docs_;
  std::vector<std::unique_ptr<LogView>> views_;
};

TEST_F(TaskMgrDocumentTest, EveryViewOfTheOneDocumentHearsEachLogLineButNotQuietStatusTexts) {
  LogView& first = OpenView();
  LogView& second = OpenView();
  ASSERT_NE(first.GetDocument(), nullptr);
  EXPECT_EQ(first.GetDocument(), second.GetDocument());
  EXPECT_EQ(first.GetDocument()->Manager(), &docs_);

  TaskMgr& mgr = Mgr(first);
  mgr.Log(SLOT_BACK, "   <GROUP test.alpha");
  mgr.SetStatusText(SLOT_BACK, "Connected.", false, false);
  // This one is quiet: the status bar gets it, but the views still hold just the two lines before
  // it.
  mgr.SetStatusText(SLOT_BACK, "Connection attempt 1 of 2 failed.  Pausing.", false, true);
  const std::vector<std::string> expected{"   <GROUP test.alpha", "Connected."};
  EXPECT_EQ(first.lines, expected);
  EXPECT_EQ(second.lines, expected);
  EXPECT_EQ(first.otherHints, 0);
  EXPECT_EQ(host_.statusBar.back(), "Connection attempt 1 of 2 failed.  Pausing.");
}

TEST_F(TaskMgrDocumentTest, AConnectionsStatusLinesReachTheViewAndTheLastViewEndsTheDocument) {
  LogView& view = OpenView();
  // Each ReadLine waits for the client's next command, MODE READER and then QUIT, so the replies
  // stay in step with it.
  LineServer server([](int fd) {
    LineServer::SendAll(fd, "200 ready\r\n");
    LineServer::ReadLine(fd);
    LineServer::SendAll(fd, "200 reader mode\r\n");
    LineServer::ReadLine(fd);
    LineServer::SendAll(fd, "205 bye\r\n");
  });
  ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
  SetPortSetting(kParamServersNNTPPort, server.Port());
  TaskMgr& mgr = Mgr(view);
  mgr.SetOnline(true, false);
  ASSERT_TRUE(RunEventsUntil([&] { return mgr.Connection(SLOT_BACK) && mgr.Connection(SLOT_BACK)->State() == kIdle; }));
  mgr.SetOnline(false, true);
  ASSERT_TRUE(RunEventsUntil([&] { return mgr.Connection(SLOT_BACK) == nullptr; }));
  server.Join();
  auto has = [&](const std::string& line) {
    return std::find(view.lines.begin(), view.lines.end(), line) != view.lines.end();
  };
  EXPECT_TRUE(has("Loading winsock driver."));
  EXPECT_TRUE(has("Connecting to server 127.0.0.1."));
  EXPECT_TRUE(has("   <MODE READER"));
  EXPECT_TRUE(has("Connected."));
  EXPECT_TRUE(has("Closing connection with server."));
  // The view and the host get the same lines in the same order.
  EXPECT_EQ(view.lines, host_.log);

  views_.clear();
  EXPECT_FALSE(docs_.IsOpen(DocId::ForTaskMgr()));
}

}  // namespace
