// The whole program against the private news server: the real application
// object, main frame, browser and panes in a fresh home directory, driven
// by the keys, menus and clicks a user would use; closing with the exit
// question, purging and compacting; and a second start of the program
// while the first runs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/CabinetPane.h"
#include "app/CabinetView.h"
#include "app/NewsReaderMDIClient.h"
#include "app/NewsReaderMainWin.h"
#include "app/ProgramEntry.h"
#include "app/SingleInstance.h"
#include "app/e2e/PaneText.h"
#include "app/e2e/RunApp.h"
#include "app/e2e/UserInput.h"
#include "app/support/AppFrameFixture.h"
#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleList.h"
#include "database/articles/ArticleListDir.h"
#include "database/articles/GroupProps.h"
#include "database/groups/GroupFile.h"
#include "foundation/ParamTable.h"
#include "online/TaskMgr.h"
#include "platform/TickSource.h"
#include "platform/qt/QtMessageBoxHost.h"
#include "platform/qt/QtTickSource.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TestServers.h"
#include "toolkit/ListBrowser.h"

namespace {

constexpr int kNetworkWaitMs = 60000;
constexpr char kExitQuestion[] = "Purge all groups and compact all databases now?";

// Takes the desktop's file openings in place of the desktop.
class ScriptedOpener : public QObject {
  Q_OBJECT
 public:
  std::vector<QString> opened;
 public slots:
  void Open(const QUrl& url) { opened.push_back(url.toLocalFile()); }
};

struct StoreSize {
  std::int32_t fileSize = 0, used = 0, needed = 0;
};

// The program's own message boxes for a while, then the scripted ones again.
class RealBoxes {
 public:
  RealBoxes(QWidget& mainWindow, MessageBoxHost& after) : after_(after) {
    host_.SetMainWindow(&mainWindow);
    InstallMessageBoxHost(&host_);
  }
  ~RealBoxes() { InstallMessageBoxHost(&after_); }
  RealBoxes(const RealBoxes&) = delete;
  RealBoxes& operator=(const RealBoxes&) = delete;

 private:
  QtMessageBoxHost host_;
  MessageBoxHost& after_;
};

bool EndSplash(NewsReaderMainWin& frame) {
  if (!frame.Splash()) return false;
  QTest::keyClick(frame.Splash(), Qt::Key_Space);
  QElapsedTimer waited;
  waited.start();
  while ((frame.Splash() || !frame.isEnabled()) && waited.elapsed() < 10000) QTest::qWait(5);
  return frame.isEnabled() && frame.isVisible();
}

class AppEndToEndTest : public AppFrameTest {
 protected:
  void SetUp() override {
    servers_ = TestServers::Get();
    ASSERT_NE(servers_, nullptr) << TestServers::StartError();
    AppFrameTest::SetUp();
    UseTestServers(*servers_);
    // Opening an article without its body retrieves the body.
    ParamTable::SetInt(kParamOnlineAutoView, 0);
    // The seeded follow-ups have subjects of their own: their References
    // alone make the thread.
    ParamTable::SetInt(kParamBrowserNewSubjectStartsNewThread, 0);
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener_, "Open");
    StartApp();
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    AppFrameTest::TearDown();
  }
  void StartApp() {
    MakeApp();
    app->StartMainWindow();
    // A key ends the splash window (it stays without a timer here), and
    // the frame takes input.
    ASSERT_TRUE(EndSplash(Frame()));
    Frame().showNormal();
    Frame().resize(1000, 760);
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    ASSERT_TRUE(RunUntil([&] { return FirstBrowser() != nullptr; }, 10000));
  }

  // Runs the event loop and the idle step until the condition holds.
  bool RunUntil(const std::function<bool()>& done, int ms = kNetworkWaitMs) {
    return RunAppUntil(*app, done, ms);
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

  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    to->setFocus();
    QTest::keyClick(to, key, modifiers);
    QApplication::processEvents();
  }
  // A menu of the menu bar by Alt and its letter, then the item's letter.
  void Menu(char menuLetter, char itemLetter) {
    Frame().activateWindow();
    QApplication::setActiveWindow(&Frame());
    EXPECT_NE(ChooseFromMenuBar(&Frame(), menuLetter, itemLetter), nullptr)
        << "Alt+" << menuLetter << " opened no menu";
  }
  // The right-click menu of the list's caret row, then the item's letter.
  void RightClickCaretRow(ListBrowser& rows, char itemLetter) {
    int y = rows.RowHeight() / 2;
    while (y < rows.viewport()->height() && rows.RowAtY(y) != rows.GetCaret()) y += rows.RowHeight();
    ASSERT_EQ(rows.RowAtY(y), rows.GetCaret()) << "the caret's row is not in view";
    PopupChooser choose(itemLetter);
    QTest::mouseClick(rows.viewport(), Qt::RightButton, Qt::NoModifier, QPoint(20, y));
    EXPECT_TRUE(choose.Chosen()) << "no right-click menu";
    QApplication::processEvents();
  }
  std::int32_t GroupIndex(const std::string& name) {
    GroupFileView groups(app->Docs());
    std::int32_t index = -1;
    return groups.File().FindByName(name, index) ? index : -1;
  }
  // The caret moved onto the group's row by Home and Down, as a user looks
  // for it.
  bool CaretOnGroup(const std::string& name) {
    GroupFileView groups(app->Docs());
    const DocId wanted = groups.GetArticleListDocId(GroupIndex(name));
    ListBrowser& rows = Groups().Browser();
    Key(&rows, Qt::Key_Home);
    for (std::int32_t r = 0; r < Groups().ShownView().GetCount(); ++r) {
      if (Groups().GetCurrentGroupDocId().IsSame(wanted)) return true;
      Key(&rows, Qt::Key_Down);
    }
    return Groups().GetCurrentGroupDocId().IsSame(wanted);
  }
  // The group list from the Online menu.
  bool GetNewGroups() {
    Menu('n', 'g');
    return TasksDone();
  }
  // Subscribes by Ctrl+S, fetches the new headers from the row's right-click
  // menu and opens the group by Return.
  ArticleList* SubscribeAndFetch(const std::string& name) {
    Menu('v', 'a');  // Navigate: Show All Groups
    if (!CaretOnGroup(name)) return nullptr;
    Key(&Groups().Browser(), Qt::Key_S, Qt::ControlModifier);
    RightClickCaretRow(Groups().Browser(), 'n');
    if (!TasksDone()) return nullptr;
    Key(&Groups().Browser(), Qt::Key_Return);
    RunUntil([&] { return Articles().GetGroupName() == name; }, 10000);
    return Articles().GetArticleList();
  }
  // Return on the caret's row: the article shows with its body retrieved.
  std::int32_t ReadCaretArticle(ArticleList& list) {
    Key(&Articles().Browser(), Qt::Key_Return);
    const std::int32_t shown = Articles().GetCurrentArticleDocId().arg2;
    EXPECT_TRUE(RunUntil([&] { return list.HasBody(shown); })) << ArticlePaneText(Browser().PaneAt(2));
    return shown;
  }
  ArticleItem Item(ArticleList& list, std::int32_t i) { return list.GetItem(i, i + 1); }
  StoreSize Store(const std::string& group) {
    GroupFileView groups(app->Docs());
    StoreSize size;
    GetArticleStoreStats(static_cast<std::uint32_t>(groups.GetArticleListDocId(GroupIndex(group)).name1),
                         size.fileSize, size.used, size.needed);
    return size;
  }

  TestServers* servers_ = nullptr;
  ScriptedOpener opener_;
};

TEST_F(AppEndToEndTest, ReadsThreadsAndArticlesOfASubscribedGroupByKeysAndMenus) {
  ASSERT_TRUE(GetNewGroups());
  ASSERT_GE(GroupIndex("test.alpha"), 0);
  ASSERT_GE(GroupIndex("test.binary"), 0);

  ArticleList* list = SubscribeAndFetch("test.alpha");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 30);
  EXPECT_EQ(Articles().GetGroupName(), "test.alpha");
  EXPECT_TRUE(GroupFileView(app->Docs()).File().IsSubscribed(GroupIndex("test.alpha")));

  // Shift with the keypad's - and + collapses and expands every thread.
  // test.alpha is one thread, each article following up the one before.
  ArticleListBrowser& rows = Articles().Browser();
  Key(&rows, Qt::Key_Home);
  Key(&rows, Qt::Key_Minus, Qt::KeypadModifier | Qt::ShiftModifier);
  EXPECT_EQ(Articles().ListView().GetCount(), 1);
  Key(&rows, Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier);
  EXPECT_EQ(Articles().ListView().GetCount(), 30);
  // The keypad's - alone folds the caret's thread, + opens it again.
  Key(&rows, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(Articles().ListView().GetCount(), 1);
  Key(&rows, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Articles().ListView().GetCount(), 30);

  // Return reads the caret's article: its body is retrieved and it is read.
  Key(&rows, Qt::Key_Home);
  const std::int32_t first = ReadCaretArticle(*list);
  EXPECT_FALSE(Item(*list, first).unread);

  // K keeps the caret's article.
  Key(&rows, Qt::Key_K);
  EXPECT_TRUE(Item(*list, first).kept);

  // M marks the next article for retrieval; Online, Get Marked Article
  // Bodies fetches its body, and it stays unread.
  Key(&rows, Qt::Key_Down);
  const std::int32_t marked = Articles().GetCurrentArticleDocId().arg2;
  ASSERT_NE(marked, first);
  Key(&rows, Qt::Key_M);
  EXPECT_TRUE(Item(*list, marked).marked);
  EXPECT_FALSE(list->HasBody(marked));
  Menu('n', 'm');
  ASSERT_TRUE(TasksDone());
  EXPECT_TRUE(list->HasBody(marked));
  EXPECT_FALSE(Item(*list, marked).marked);
  EXPECT_TRUE(Item(*list, marked).unread);

  // W on the first article watches the thread.
  Key(&rows, Qt::Key_Home);
  Key(&rows, Qt::Key_W);
  EXPECT_TRUE(Item(*list, first).watch);
  EXPECT_TRUE(Item(*list, 29).watch);

  // Closing for the session's end: the connections close first.
  EXPECT_TRUE(app->CloseApp(true));
  EXPECT_FALSE(app->Tasks().IsOnline());
}

TEST_F(AppEndToEndTest, ClosingAsksThenPurgesAndCompactsOrOnCancelStaysOpen) {
  ASSERT_TRUE(GetNewGroups());
  ArticleList* list = SubscribeAndFetch("test.alpha");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 30);

  // With the thread opened, three articles read with their bodies; the
  // first of them kept.
  ArticleListBrowser& rows = Articles().Browser();
  Key(&rows, Qt::Key_Home);
  Key(&rows, Qt::Key_Plus, Qt::KeypadModifier | Qt::ShiftModifier);
  ASSERT_EQ(Articles().ListView().GetCount(), 30);
  const std::int32_t kept = ReadCaretArticle(*list);
  Key(&rows, Qt::Key_K);
  for (int n = 0; n < 2; ++n) {
    Key(&rows, Qt::Key_Down);
    ReadCaretArticle(*list);
  }
  ASSERT_TRUE(Item(*list, kept).kept);
  std::int32_t goes = 0;
  for (std::int32_t i = 0; i < list->GetCount(); ++i) {
    const ArticleItem item = Item(*list, i);
    if (!item.unread && !item.kept && list->HasBody(i)) ++goes;
  }
  ASSERT_EQ(goes, 2);

  // The group's own rule purges read articles with body and nothing else;
  // the closing step purges and compacts after asking.
  GroupProps props = list->GetGroupProps(false);
  props.selPurge = kSelOwn;
  props.purgeUnreadNoBody = {1, 3000};
  props.purgeUnreadBody = {3, 30};
  props.purgeReadNoBody = {1, 3000};
  props.purgeReadBody = {1, 30};
  list->SetGroupProps(props);
  ParamTable::SetInt(kParamPurgingPurgeOnExit, 1);
  ParamTable::SetInt(kParamPurgingCompressOnExit, 1);
  ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, 1);
  ParamTable::SetInt(kParamPurgingCompressPercent, 0);
  const std::int32_t groupCount = GroupFileView(app->Docs()).File().GetCount();

  // The real boxes from here on: the question shows and is answered by hand.
  std::optional<RealBoxes> realBoxes(std::in_place, Frame(), boxes);
  {
    // Exit from the File menu, and a click on Cancel: nothing changes.
    ModalWatcher question(MessageBoxWithText(kExitQuestion), ClickButton("Cancel"));
    Menu('f', 'x');
    EXPECT_TRUE(question.Answered());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(app->Tasks().IsOnline());
    EXPECT_EQ(list->GetCount(), 30);
    EXPECT_EQ(Articles().GetGroupName(), "test.alpha");
    EXPECT_TRUE(list->HasBody(kept));
    EXPECT_TRUE(Item(*list, kept).kept);
  }
  const StoreSize before = Store("test.alpha");
  {
    // The close box while the program's event loop runs, and Y for Yes:
    // the runs show their progress windows and the loop ends.
    ModalWatcher question(MessageBoxWithText(kExitQuestion), PressKey('y'));
    bool closed = false;
    QTimer::singleShot(0, &Frame(), [&] { closed = Frame().close(); });
    QTimer::singleShot(kNetworkWaitMs, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "the program went on after closing";
    EXPECT_TRUE(closed);
    EXPECT_TRUE(question.Answered());
    EXPECT_TRUE(question.Seen("Purging: test.alpha")) << ::testing::PrintToString(question.Labels());
    EXPECT_TRUE(question.Seen("Compacting: test.alpha")) << ::testing::PrintToString(question.Labels());
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_FALSE(app->Tasks().IsOnline());
  }
  realBoxes.reset();

  // The next start finds the group purged, its store smaller, and the
  // settings and the group database as they were.
  app.reset();
  SetDocMgr(nullptr);
  docs.reset();
  ParamTable::ResetForTesting();
  ParamTable::Open(home.Path().c_str());
  EXPECT_EQ(ParamTable::GetString(kParamServersNewsServer), "127.0.0.1");
  EXPECT_EQ(ParamTable::GetInt(kParamPurgingPurgeOnExit), 1);
  EXPECT_EQ(ParamTable::GetInt(kParamPurgingCompressOnExit), 1);
  MakeApp();
  GroupFileView groups(app->Docs());
  EXPECT_EQ(groups.File().GetCount(), groupCount);
  ASSERT_GE(GroupIndex("test.alpha"), 0);
  EXPECT_TRUE(groups.File().IsSubscribed(GroupIndex("test.alpha")));
  ArticleListView view(groups.GetArticleListDocId(GroupIndex("test.alpha")), true);
  ASSERT_NE(view.List(), nullptr);
  EXPECT_EQ(view.List()->GetCount(), 30 - goes);
  std::int32_t keptNow = 0;
  for (std::int32_t i = 0; i < view.List()->GetCount(); ++i) {
    if (!Item(*view.List(), i).kept) continue;
    ++keptNow;
    EXPECT_TRUE(view.List()->HasBody(i));
  }
  EXPECT_EQ(keptNow, 1);
  EXPECT_EQ(view.List()->GetGroupProps(false).purgeReadBody.mode, 1);
  const StoreSize after = Store("test.alpha");
  EXPECT_LT(after.fileSize, before.fileSize);
  EXPECT_EQ(after.needed, after.fileSize) << "no free space left in the store";
  EXPECT_TRUE(BoxTexts().empty()) << ::testing::PrintToString(BoxTexts());
}

TEST_F(AppEndToEndTest, AMultiPartBinaryIsRetrievedDecodedAndOpened) {
  ASSERT_TRUE(GetNewGroups());
  ArticleList* list = SubscribeAndFetch("test.binary");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 3);
  TempDir attachments;
  GroupProps props = list->GetGroupProps(false);
  props.selAttach = kSelOwn;
  GroupProps::SetText(props.attachDir, attachments.Path());
  list->SetGroupProps(props);

  // Ctrl+Shift+B on the first article launches the binary it starts.
  ListBrowser& rows = Articles().Browser();
  Key(&rows, Qt::Key_Home);
  Key(&rows, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(TasksDone());
  ASSERT_TRUE(RunUntil([&] { return !opener_.opened.empty(); }));
  EXPECT_EQ(opener_.opened.front().toStdString(), attachments.File("file.bin"));
  const auto bytes = ReadWholeFile(attachments.File("file.bin"));
  ASSERT_EQ(bytes.size(), 824u);
  for (std::size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(bytes[i], (i * 37 + 11) % 256) << i;
  EXPECT_TRUE(Item(*list, 0).saved);
}

// A second start finds the first through its local server, brings it to
// the front and ends with 1; the first goes on.  The first runs here, the
// real program entry in this process, so that its window can be watched;
// the second is the program itself.
TEST(SecondStartTest, TheSecondProcessBringsTheFirstToTheFrontAndExitsWithOne) {
  TempDir home, runtime;
  ::chmod(runtime.Path().c_str(), 0700);
  ScriptedMessageBoxHost boxes;
  QtTickSource ticks;
  SetTickSource(&ticks);
  NewsReaderMainWin::SetFirstRunStep([](QWidget*) { return 1; });
  ParamTable::ResetForTesting();
  int exitCode = -1;
  std::unique_ptr<ProgramRun> first = StartProgram(
      {home.Path()}, QString::fromStdString(runtime.Path()) + QStringLiteral("/vorel-%1.sock").arg(::getuid()),
      exitCode);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->Instance().Listening());
  NewsReaderMainWin* window = first->App().MainFrame();
  ASSERT_TRUE(EndSplash(*window));
  // An icon, and another window active.
  window->showMinimized();
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  QTRY_VERIFY_WITH_TIMEOUT(elsewhere.isActiveWindow(), 10000);
  ASSERT_TRUE(window->isMinimized());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_DATA_HOME", QString::fromStdString(home.Path()));
  env.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.Path()));
  env.insert("QT_QPA_PLATFORM", "offscreen");
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(VOREL_PROGRAM, {QString::fromStdString(home.Path())});
  ASSERT_TRUE(second.waitForStarted(30000));
  QElapsedTimer waited;
  waited.start();
  while ((second.state() != QProcess::NotRunning || window->isMinimized() || !window->isActiveWindow()) &&
         waited.elapsed() < 30000)
    QTest::qWait(10);
  EXPECT_EQ(second.state(), QProcess::NotRunning);
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_FALSE(window->isMinimized()) << "the first copy's window stayed an icon";
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->isActiveWindow());
  EXPECT_TRUE(boxes.Boxes().empty());

  first.reset();
  NewsReaderMainWin::SetFirstRunStep({});
  ParamTable::ResetForTesting();
  SetTickSource(nullptr);
}

}  // namespace

#include "app_e2e_test.moc"
