// The log window: the task manager's lines as they come, the newest 100.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QScrollBar>

#include "app/LogWin.h"
#include "app/support/LogSource.h"
#include "database/docview/DocMgr.h"
#include "database/docview/Document.h"
#include "online/TaskKinds.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrHost.h"
#include "online/TaskMgrIndexEntry.h"
#include "support/GroupDbFixture.h"

namespace {

class LogWinTest : public GroupDbTest, public LogWinOwner {
 protected:
  void SetUp() override {
    GroupDbTest::SetUp();
    docMgr.Register(std::make_unique<LogSourceEntry>());
    // The application's own view keeps the document for the whole run.
    appView = std::make_unique<View>(docMgr, DocId::ForTaskMgr());
    mdi.resize(600, 400);
    mdi.show();
  }
  void TearDown() override {
    delete log.data();
    appView.reset();
    GroupDbTest::TearDown();
  }
  void LogWinClosed() override { ++closed; }

  LogSource& Source() { return *static_cast<LogSource*>(appView->GetDocument()); }
  void Open() { log = new LogWin(&mdi, this); }
  LogList& List() { return log->Client(); }
  std::string Line(int row) { return List().item(row)->text().toStdString(); }
  // The text after the time and the three blanks.
  std::string TextOf(int row) {
    const std::string line = Line(row);
    const std::size_t at = line.find("   ");
    return at == std::string::npos ? line : line.substr(at + 3);
  }

  QMdiArea mdi;
  std::unique_ptr<View> appView;
  QPointer<LogWin> log;
  int closed = 0;
};

TEST_F(LogWinTest, LinesArriveWithTheirTimeAndOnlyTheNewestHundredStay) {
  Open();
  EXPECT_EQ(log->windowTitle(), "Log");
  EXPECT_TRUE(log->isMaximized());
  for (int i = 1; i <= 101; ++i) Source().Say("line " + std::to_string(i));
  ASSERT_EQ(List().count(), 100);
  EXPECT_EQ(TextOf(0), "line 2");
  EXPECT_EQ(TextOf(99), "line 101");
  // The short date and the time with seconds before the text.
  EXPECT_NE(Line(99).find(':'), std::string::npos);
  EXPECT_LT(Line(99).find(':'), Line(99).find("   line 101"));
  // Following the end: the newest line is selected.
  EXPECT_EQ(List().SelectedRow(), 99);
  // Other hints are not lines.
  static_cast<Document&>(Source()).NotifyViews(HINT_REPAINT, 0, 0);
  EXPECT_EQ(List().count(), 100);
}

TEST_F(LogWinTest, LongTextIsCutAt400) {
  Open();
  Source().Say(std::string(450, 'x'));
  Source().Say(std::string(400, 'y'));
  EXPECT_EQ(TextOf(0), std::string(400, 'x'));
  EXPECT_EQ(TextOf(1), std::string(400, 'y'));
}

TEST_F(LogWinTest, SelectionOnAnEarlierLineStaysWhileTheEndComesIntoView) {
  Open();
  for (int i = 0; i < 60; ++i) Source().Say("early " + std::to_string(i));
  List().item(3)->setSelected(true);
  for (int i = 0; i < 30; ++i) Source().Say("late " + std::to_string(i));
  QApplication::processEvents();
  EXPECT_EQ(List().SelectedRow(), 3);
  EXPECT_EQ(List().currentRow(), 89);
  QScrollBar* bar = List().verticalScrollBar();
  EXPECT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), bar->maximum());
  // Once the selected line is dropped, nothing is selected and the log
  // does not start following again by itself.
  for (int i = 0; i < 20; ++i) Source().Say("later " + std::to_string(i));
  EXPECT_EQ(List().SelectedRow(), -1);
}

TEST_F(LogWinTest, ClosingForgetsTheLinesAndTellsTheOwner) {
  Open();
  Source().Say("before");
  log->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(log.isNull());
  EXPECT_EQ(closed, 1);
  // The window's view went with it; the document stays for the application.
  EXPECT_EQ(Source().Views().size(), 1u);
  Source().Say("while closed");
  Open();
  EXPECT_EQ(List().count(), 0);
  Source().Say("after");
  ASSERT_EQ(List().count(), 1);
  EXPECT_EQ(TextOf(0), "after");
}

TEST_F(LogWinTest, OpensNormalBesideANormalChild) {
  auto* other = mdi.addSubWindow(new QWidget);
  other->showNormal();
  mdi.setActiveSubWindow(other);
  Open();
  EXPECT_FALSE(log->isMaximized());
}

// The task manager itself as the log's source: its log lines and status
// texts reach the window, its quiet status texts do not.
class QuietTaskMgrHost : public TaskMgrHost {
 public:
  bool AskPassword(std::string&, bool&) override { return false; }
  bool ShowTaskError(const std::string&, const std::string&, bool) override { return false; }
};

TEST_F(GroupDbTest, TheTaskManagersLinesReachTheLogWindow) {
  QuietTaskMgrHost host;
  docMgr.Register(std::make_unique<TaskMgrIndexEntry>(host));
  View appView(docMgr, DocId::ForTaskMgr());
  auto& mgr = *static_cast<TaskMgr*>(appView.GetDocument());
  QMdiArea mdi;
  QPointer<LogWin> log = new LogWin(&mdi, nullptr);
  mgr.Log(SLOT_BACK, "   <GROUP test.alpha");
  mgr.SetStatusText(SLOT_BACK, "Connected.", false, false);
  mgr.SetStatusText(SLOT_BACK, "Pausing.", false, true);
  LogList& list = log->Client();
  ASSERT_EQ(list.count(), 2);
  EXPECT_TRUE(list.item(0)->text().endsWith("      <GROUP test.alpha"));
  EXPECT_TRUE(list.item(1)->text().endsWith("   Connected."));
  delete log.data();
}

}  // namespace
