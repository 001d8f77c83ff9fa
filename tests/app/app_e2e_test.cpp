// The whole program against the private news server: the real application
// object, main frame, browser and panes in a fresh home directory, driven
// by keys and the commands of the focused control; and a second start of
// the program while the first runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QUrl>
#include <functional>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/NewsReaderMDIClient.h"
#include <QMdiSubWindow>
#include "app/e2e/PaneText.h"
#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/CabinetPane.h"
#include "app/CabinetView.h"
#include "app/support/AppFrameFixture.h"
#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "database/groups/GroupFile.h"
#include "foundation/ParamTable.h"
#include "online/TaskMgr.h"
#include "support/TestServers.h"
#include "toolkit/CommandChain.h"
#include "toolkit/ListBrowser.h"

namespace {

constexpr int kNetworkWaitMs = 60000;
// The menu commands the test chooses.
enum : int {
  CM_GET_NEW_GROUPS = 4131,
  CM_SHOW_ALL_GROUPS = 4112,
  CM_GET_NEW_HEADERS = 4132,
  CM_EXPAND_ALL_THREADS = 4309,
  CM_COLLAPSE_ALL_THREADS = 4310,
  CM_WATCH_THREAD = 4341,
  CM_KEEP_ARTICLE = 4343,
  CM_LAUNCH_ATTACHMENTS = 4426,
  CM_VIEW_ITEM = 4286,
};

// Takes the desktop's file openings in place of the desktop.
class ScriptedOpener : public QObject {
  Q_OBJECT
 public:
  std::vector<QString> opened;
 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toLocalFile()); }
};

class AppEndToEndTest : public AppFrameTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    AppFrameTest::SetUp();
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    ParamTable::SetInt(kParamServersNNTPPort, static_cast<std::int16_t>(servers_->NntpPort()));
    ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 0);
    ParamTable::SetInt(kParamOnlineAutoDisconnect, 0);
    ParamTable::SetInt(kParamProfileDoAuthorization, 0);
    // Opening an article without its body retrieves the body.
    ParamTable::SetInt(kParamOnlineAutoView, 0);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener_, "Open");
    MakeApp();
    app->StartMainWindow();
    Frame().resize(1000, 760);
    Frame().show();
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(RunUntil([&] { return FirstBrowser() != nullptr; }, 10000));
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    AppFrameTest::TearDown();
  }

  // Runs the event loop and the idle step until the condition holds.
  bool RunUntil(const std::function<bool()>& done, int ms = kNetworkWaitMs) {
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
      if (waited.elapsed() > ms) return false;
      app->IdleAction();
      QTest::qWait(5);
    }
    return true;
  }
  bool TasksDone() {
    return RunUntil([&] { return !app->Tasks().HasPendingTasks(true); });
  }

  BrowseWin* FirstBrowser() {
    for (QMdiSubWindow* sub : Frame().Client()->subWindowList())
      if (auto* browser = dynamic_cast<BrowseWin*>(sub)) return browser;
    return nullptr;
  }
  BrowseWinClient& Browser() { return *FirstBrowser()->Client(); }
  CabinetPane& Groups() { return *dynamic_cast<CabinetPane*>(Browser().PaneAt(0)); }
  ArticleListPane& Articles() { return *dynamic_cast<ArticleListPane*>(Browser().PaneAt(1)); }

  void Execute(int command, QWidget* from) {
    from->setFocus();
    EXPECT_TRUE(CommandChain::Execute(command, from)) << command;
    QApplication::processEvents();
  }
  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    to->setFocus();
    QTest::keyClick(to, key, modifiers);
    QApplication::processEvents();
  }
  std::int32_t GroupIndex(const std::string& name) {
    GroupFileView groups(app->Docs());
    std::int32_t index = -1;
    return groups.File().FindByName(name, index) ? index : -1;
  }
  // The group pane's caret on the group's row of the shown list.
  bool CaretOnGroup(const std::string& name) {
    GroupFileView groups(app->Docs());
    const DocId wanted = groups.GetArticleListDocId(GroupIndex(name));
    ListBrowser& rows = Groups().Browser();
    for (std::int32_t r = 0; r < Groups().ShownView().GetCount(); ++r) {
      rows.SetCaret(r, true);
      if (Groups().GetCurrentGroupDocId().IsSame(wanted)) return true;
    }
    return false;
  }
  // Subscribes through Ctrl+S and fetches the new headers.
  ArticleList* SubscribeAndFetch(const std::string& name) {
    Execute(CM_SHOW_ALL_GROUPS, &Groups().Browser());
    if (!CaretOnGroup(name)) return nullptr;
    Key(&Groups().Browser(), Qt::Key_S, Qt::ControlModifier);
    Execute(CM_GET_NEW_HEADERS, &Groups().Browser());
    if (!TasksDone()) return nullptr;
    // Return opens the group in the article list pane.
    Key(&Groups().Browser(), Qt::Key_Return);
    RunUntil([&] { return Articles().GetGroupName() == name; }, 10000);
    return Articles().GetArticleList();
  }
  ArticleItem Item(ArticleList& list, std::int32_t i) { return list.GetItem(i, i + 1); }

  TestServers* servers_ = nullptr;
  ScriptedOpener opener_;
};

TEST_F(AppEndToEndTest, ReadsThreadsAndArticlesOfASubscribedGroupAndPurgesOnClosing) {
  // The group list of a fresh home.
  CommandChain::Execute(CM_GET_NEW_GROUPS, &Frame());
  ASSERT_TRUE(TasksDone());
  ASSERT_GE(GroupIndex("test.alpha"), 0);
  ASSERT_GE(GroupIndex("test.binary"), 0);

  ArticleList* list = SubscribeAndFetch("test.alpha");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 30);
  EXPECT_EQ(Articles().GetGroupName(), "test.alpha");

  // Collapsed, no thread shows more rows than it has articles; expanded
  // again, every article has its row.
  ArticleListBrowser& rows = Articles().Browser();
  Execute(CM_COLLAPSE_ALL_THREADS, &rows);
  EXPECT_LE(Articles().ListView().GetCount(), 30);
  EXPECT_GE(Articles().ListView().GetCount(), 1);
  Execute(CM_EXPAND_ALL_THREADS, &rows);
  EXPECT_EQ(Articles().ListView().GetCount(), 30);

  // Reading the first article retrieves its body into the article pane.
  rows.SetCaret(0, true);
  Execute(CM_VIEW_ITEM, &rows);
  ASSERT_TRUE(RunUntil([&] { return list->HasBody(0); })) << ArticlePaneText(Browser().PaneAt(2));
  const DocId shown = Articles().GetCurrentArticleDocId();
  EXPECT_TRUE(list->HasBody(0) || list->HasBody(shown.arg0));

  // Read once shown; keep and watch act on the caret's article and thread.
  EXPECT_FALSE(Item(*list, 0).unread);
  Execute(CM_KEEP_ARTICLE, &rows);
  Execute(CM_WATCH_THREAD, &rows);
  EXPECT_TRUE(Item(*list, 0).kept);
  EXPECT_TRUE(Item(*list, 0).watch);

  // Closing for the session's end: the connections close first.
  EXPECT_TRUE(app->CloseApp(true));
  EXPECT_FALSE(app->Tasks().IsOnline());
}

TEST_F(AppEndToEndTest, AMultiPartBinaryIsRetrievedDecodedAndOpened) {
  CommandChain::Execute(CM_GET_NEW_GROUPS, &Frame());
  ASSERT_TRUE(TasksDone());
  ArticleList* list = SubscribeAndFetch("test.binary");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  TempDir attachments;
  GroupProps props = list->GetGroupProps(false);
  props.selAttach = kSelOwn;
  GroupProps::SetText(props.attachDir, attachments.Path());
  list->SetGroupProps(props);

  ListBrowser* rows = &Articles().Browser();
  rows->SetCaret(0, true);
  Execute(CM_LAUNCH_ATTACHMENTS, rows);
  ASSERT_TRUE(TasksDone());
  ASSERT_TRUE(RunUntil([&] { return !opener_.opened.empty(); }));
  EXPECT_EQ(opener_.opened.front().toStdString(), attachments.File("file.bin"));
  const auto bytes = ReadWholeFile(attachments.File("file.bin"));
  ASSERT_EQ(bytes.size(), 824u);
  for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], (i * 37 + 11) % 256) << i;
  EXPECT_TRUE(Item(*list, 0).saved);
}

// A second start finds the first through its local server, brings it to
// the front and ends with 1; the first goes on.
TEST(SecondStartTest, TheSecondProcessExitsWithOneWhileTheFirstRuns) {
  TempDir home, runtime;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", QString::fromStdString(home.Path()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess first, second;
  for (QProcess* p : {&first, &second}) p->setProcessEnvironment(env);
  first.start(VOREL_PROGRAM, {QString::fromStdString(home.Path())});
  ASSERT_TRUE(first.waitForStarted(30000));
  // Its instance socket is there once it listens.
  QElapsedTimer waited;
  waited.start();
  while (QDir(QString::fromStdString(runtime.Path())).entryList(QDir::System).isEmpty() &&
         waited.elapsed() < 60000)
    QTest::qWait(20);
  second.start(VOREL_PROGRAM, {QString::fromStdString(home.Path())});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_EQ(first.state(), QProcess::Running);
  first.kill();
  first.waitForFinished(30000);
}

}  // namespace

#include "app_e2e_test.moc"
