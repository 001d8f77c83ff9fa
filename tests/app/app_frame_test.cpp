// The application object and the main frame: start-up checks, closing with
// its questions, the splash, the menus and the tool bar through the command
// chain, the status bar, the workspace's arrangements.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QLocalSocket>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QTcpServer>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "app/AppCommands.h"
#include "app/DataDirectory.h"
#include "app/NewsReaderMDIClient.h"
#include "app/ProgramEntry.h"
#include "app/SingleInstance.h"
#include "app/SplashScreen.h"
#include "app/WriteTest.h"
#include "app/support/AppFrameFixture.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "foundation/WindowPlacement.h"
#include "foundation/XError.h"
#include "online/TaskMgr.h"
#include "platform/MessageBoxHost.h"
#include "toolkit/CommandAction.h"
#include "toolkit/CommandHint.h"
#include "toolkit/TTipControlBar.h"
#include "toolkit/TTipStatusBar.h"
#include "app/Unbuilt.h"

namespace {

// The bytes go into the string by range, so embedded zeros and line ends survive and a plain
// comparison sees the file exactly as it is on disk.
std::string Slurp(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  return std::string(bytes.begin(), bytes.end());
}

// Checks the condition first, then handles events for up to 20 ms, and repeats until the condition
// holds or more than ms milliseconds have passed. The time is looked at only between passes, so
// one slow event handler can stretch the wait. The result is false on a time-out, which callers
// must test, since nothing is reported here.
template <class Pred>
bool RunEventsUntil(Pred done, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A news server that takes the connection and never says a word: the
// connection stays busy until it is dropped.
class SilentServer {
 public:
  // The port setting is 16 bits wide: a port below 32768.
  SilentServer() {
    // Tries 23119, then 23216, 23313 and so on, until one port can be listened on, so that a port
    // already taken on the machine does not matter. If none is free, the server stays closed and
    // Port() gives 0.
    for (quint16 port = 23119; port < 32000 && !server_.isListening(); port += 97)
      server_.listen(QHostAddress::LocalHost, port);
  }
  // 0 means that the server is not listening. ClosingTest::SetUp asserts on that before it stores
  // the port in the settings.
  int Port() const { return server_.serverPort(); }

 private:
  // Nothing is connected to its newConnection signal, so a client's connect succeeds but no
  // greeting line is ever sent. That is what keeps a task pending.
  QTcpServer server_;
};

// ---- start-up -----------------------------------------------------------

TEST(DataDirectory, IsMadePrivateUnderXdgDataHome) {
  TempDir base;
  // An unset variable and an empty one both become the empty string here, and both are restored as
  // unset at the end.
  std::string old = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  // Neither deep nor share exists yet, so the call has to make the parent directories as well as
  // its own.
  setenv("XDG_DATA_HOME", (base.Path() + "deep/share").c_str(), 1);
  std::string dir = ProgramDataDirectory();
  EXPECT_EQ(dir, base.Path() + "deep/share/vorel/");
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: all rights for the owner, none
  // for group and others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A file where the directory belongs is an error, not a silent success.
  WriteWholeFile(base.Path() + "file", {'x'});
  // The variable now names a regular file, so no directory can be made beneath it.
  setenv("XDG_DATA_HOME", (base.Path() + "file").c_str(), 1);
  EXPECT_THROW(ProgramDataDirectory(), XError);
  // The environment belongs to the whole process, so a changed value would carry over into the
  // tests that run later.
  if (old.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", old.c_str(), 1);
}

// Opens the parameter table on a fresh home directory for each test. The table is static, so it is
// reset both before and after, and no test sees another one's settings. CheckHomeWritable takes no
// argument and depends on this home being open.
class WriteTestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ParamTable::ResetForTesting();
    ParamTable::Open(home.Path().c_str());
  }
  // The read-only test leaves the home at 0500, and entries of such a directory cannot be removed.
  // The mode is put back here because the home member is destroyed only after TearDown.
  void TearDown() override {
    ::chmod(home.Path().c_str(), 0700);
    ParamTable::ResetForTesting();
  }
  TempDir home;
};

// The check has to create its file and also remove it again, since a leftover test.tmp would lie
// among the user's files.
TEST_F(WriteTestTest, PassesAndLeavesNothing) {
  CheckHomeWritable();
  EXPECT_FALSE(FileExists(home.File("test.tmp")));
}

// The link exists before the check runs. The check must still succeed, leave the target's four
// bytes alone and end with the link itself gone.
TEST_F(WriteTestTest, ALinkPlantedAtTheNameIsNeverWrittenThrough) {
  TempDir elsewhere;
  WriteWholeFile(elsewhere.File("target"), {'k', 'e', 'e', 'p'});
  ASSERT_EQ(::symlink(elsewhere.File("target").c_str(), home.File("test.tmp").c_str()), 0);
  CheckHomeWritable();
  EXPECT_EQ(Slurp(elsewhere.File("target")), "keep");
  struct stat st;
  // lstat looks at the link and not at what it points to, so a failure here means that the name
  // itself has disappeared.
  EXPECT_NE(::lstat(home.File("test.tmp").c_str(), &st), 0);
}

TEST_F(WriteTestTest, AReadOnlyHomeNamesTheDirectoryAndLeavesNoFile) {
  ::chmod(home.Path().c_str(), 0500);
  // Permission bits do not hold back root: access would report the 0500 directory as writable, and
  // the expected error could not occur.
  if (::access(home.Path().c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  try {
    CheckHomeWritable();
    // FAIL() records the failure and returns from the test, so reaching it cannot be mistaken for
    // the exception expected below.
    FAIL() << "no error";
  } catch (const XError& error) {
    EXPECT_EQ(std::string(error.what()), "Unable to access directory " + home.Path() + " for writing.");
  }
  EXPECT_FALSE(FileExists(home.File("test.tmp")));
}

// The second copy finds the first through the shared socket name and sends it a raise request. The
// first copy sees the request only when its event loop runs, hence the wait for the counter. The
// second must not become a listener itself.
TEST(SingleInstance, ASecondStartAsksTheFirstToTheFrontAndEndsWithOne) {
  TempDir dir;
  const QString name = QString::fromStdString(dir.File("instance.sock"));
  SingleInstance first(name);
  ASSERT_FALSE(first.AnotherIsRunning());
  ASSERT_TRUE(first.Listening());
  int raised = 0;
  first.OnRaiseRequest([&] { ++raised; });

  SingleInstance second(name);
  EXPECT_TRUE(second.AnotherIsRunning());
  EXPECT_TRUE(RunEventsUntil([&] { return raised == 1; }));
  EXPECT_FALSE(second.Listening());

  // The whole entry: no settings are opened, exit code 1.
  int exitCode = 0;
  ScriptedMessageBoxHost boxes;
  // A null result with exit code 1 is also what a failed start gives. The difference lies in the
  // message boxes: a failed start shows one, while a second copy ends silently.
  EXPECT_EQ(StartProgram({dir.Path()}, name, exitCode), nullptr);
  EXPECT_EQ(exitCode, 1);
  EXPECT_FALSE(FileExists(dir.File("vorel.ini")));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(SingleInstance, ARequestInPiecesRaisesOnceItsLineIsWhole) {
  TempDir dir;
  const QString name = QString::fromStdString(dir.File("instance.sock"));
  SingleInstance first(name);
  ASSERT_FALSE(first.AnotherIsRunning());
  int raised = 0;
  first.OnRaiseRequest([&] { ++raised; });

  QLocalSocket later;
  later.connectToServer(name);
  ASSERT_TRUE(later.waitForConnected(2000));
  // Each piece is read on its own before the next is written.
  for (const char* piece : {"rai", "se"}) {
    later.write(piece);
    ASSERT_TRUE(later.waitForBytesWritten(2000));
    // The wait runs the event loop, so the first copy really reads this piece alone. Without it,
    // the pieces could arrive joined and the test would not show that a partial line is kept.
    QTest::qWait(50);
    EXPECT_EQ(raised, 0) << piece;
  }
  later.write("\n");
  EXPECT_TRUE(RunEventsUntil([&] { return raised == 1; }));
  // The same connection is used again: finishing one request must neither close it nor leave old
  // text in front of the next line.
  later.write("raise\n");
  EXPECT_TRUE(RunEventsUntil([&] { return raised == 2; }));
}

TEST(SingleInstance, AStaleSocketOfADeadCopyIsTakenOver) {
  TempDir dir;
  const QString name = QString::fromStdString(dir.File("instance.sock"));
  // An empty regular file stands in for the dead copy's socket. The name exists but nobody answers
  // on it, so the new copy has to take the name over instead of giving up.
  WriteWholeFile(dir.File("instance.sock"), {});
  SingleInstance first(name);
  EXPECT_FALSE(first.AnotherIsRunning());
  EXPECT_TRUE(first.Listening());
}

TEST(ProgramEntry, AFailedStartShowsTheTextWithTheStopIconAndEndsWithOne) {
  TempDir dir;
  ScriptedMessageBoxHost boxes;
  int exitCode = 0;
  const std::string missing = dir.Path() + "no/such/dir/";
  EXPECT_EQ(StartProgram({missing}, QString::fromStdString(dir.File("s.sock")), exitCode), nullptr);
  EXPECT_EQ(exitCode, 1);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "Marivel");
  // The flags carry the buttons as well as the icon, so the mask picks out the icon before the
  // comparison.
  EXPECT_EQ(boxes.Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONSTOP));
  // The start failed before there was a window that could own the box.
  EXPECT_EQ(boxes.Boxes()[0].owner, nullptr);
  ParamTable::ResetForTesting();
}

// ---- closing --------------------------------------------------------------

class ClosingTest : public AppFrameTest {
 protected:
  // The server's address and port must be in the settings before MakeApp runs. The flush also
  // brings the file level with the table, so a later difference in the file comes from a write
  // made during the test.
  void SetUp() override {
    AppFrameTest::SetUp();
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    ASSERT_GT(server.Port(), 0);
    ParamTable::SetInt(kParamServersNNTPPort, server.Port());
    ParamTable::Flush();
    MakeApp();
  }
  // A connection with a task that the server never lets finish.
  void StartTask() {
    // A failed ASSERT leaves only this helper, not the test that called it. The recorded failure
    // still makes the test fail.
    ASSERT_TRUE(app->Tasks().GetNewGroups(false, 0));
    ASSERT_TRUE(app->Tasks().HasPendingTasks(true));
  }
  // A setting changed but not yet written.
  void DirtySetting() { ParamTable::SetInt(kParamViewAutoOpenMode, ParamTable::GetInt(kParamViewAutoOpenMode) + 1); }
  // Reads the file on disk and not the table in memory. Comparing two readings therefore shows
  // whether a flush took place between them.
  std::string SettingsFile() { return Slurp(home.File("vorel.ini")); }

  SilentServer server;
};

// Both questions are switched on, but only the one about tasks may appear: No ends the close
// before the purge question is reached. The three settings changed here are never flushed, so an
// unchanged file also shows that a refused close writes nothing.
TEST_F(ClosingTest, WithTasksTheQuestionComesFirstAndNoKeepsEverything) {
  StartTask();
  ParamTable::SetInt(kParamConfirmCloseWithTasks, 1);
  ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, 1);
  ParamTable::SetInt(kParamPurgingPurgeOnExit, 1);
  const std::string before = SettingsFile();
  boxes.Answer({IDNO});
  EXPECT_FALSE(app->CloseApp(false));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"There are active online tasks.  Close Marivel?"}));
  EXPECT_TRUE(app->Tasks().IsOnline());
  EXPECT_EQ(SettingsFile(), before);
}

TEST_F(ClosingTest, CancelInThePurgeQuestionKeepsTheProgramOpenWithNothingFlushed) {
  ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, 1);
  ParamTable::SetInt(kParamPurgingPurgeOnExit, 1);
  // Stores the purge settings first, so that the change made by DirtySetting is the only one
  // pending when the close is cancelled.
  ParamTable::Flush();
  DirtySetting();
  const std::string before = SettingsFile();
  boxes.Answer({IDCANCEL});
  EXPECT_FALSE(app->CloseApp(false));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(SettingsFile(), before);
  // The closing flag has to be dropped on refusal, or a later attempt to close would be taken for
  // a second one during the first.
  EXPECT_FALSE(app->IsClosing());
}

TEST_F(ClosingTest, YesClosesTheConnectionsThenFlushes) {
  StartTask();
  ParamTable::SetInt(kParamConfirmCloseWithTasks, 1);
  // With purging, its question and compressing all off, the single scripted answer belongs to the
  // question about tasks.
  ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, 0);
  ParamTable::SetInt(kParamPurgingPurgeOnExit, 0);
  ParamTable::SetInt(kParamPurgingCompressOnExit, 0);
  DirtySetting();
  const std::string before = SettingsFile();
  boxes.Answer({IDYES});
  EXPECT_TRUE(app->CloseApp(false));
  EXPECT_FALSE(app->Tasks().IsOnline());
  EXPECT_NE(SettingsFile(), before);
  // A second close while one runs is refused: only the flag can say so.
  EXPECT_FALSE(app->IsClosing());
}

// The purge question is switched on, so the empty list of boxes shows that the quiet path skips
// it. The question about tasks is turned off by its own setting. The pending change must still be
// written and the connection dropped.
TEST_F(ClosingTest, TheSessionsEndAsksNoPurgeQuestionButFlushesAndDrops) {
  StartTask();
  ParamTable::SetInt(kParamConfirmCloseWithTasks, 0);
  ParamTable::SetInt(kParamPurgingConfirmPurgeOnExit, 1);
  ParamTable::SetInt(kParamPurgingPurgeOnExit, 1);
  DirtySetting();
  const std::string before = SettingsFile();
  app->ShowHelp(HELP_CONTENTS, 0);
  EXPECT_TRUE(CanCloseQuietly());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_NE(SettingsFile(), before);
  EXPECT_FALSE(app->Tasks().IsOnline());
}

// ---- the frame ------------------------------------------------------------

class FrameTest : public AppFrameTest {
 protected:
  void SetUp() override {
    AppFrameTest::SetUp();
    MakeApp();
  }
  // The menu bar's items by command id.
  std::map<int, CommandAction*> MenuItemsById() {
    std::map<int, CommandAction*> items;
    // If two items share a command id, the later one replaces the earlier in the map.
    for (CommandAction* c : OpenMenus()) items[c->CommandId()] = c;
    return items;
  }
};

TEST_F(FrameTest, TheMenusAnswerThroughTheChainWithoutABrowser) {
  Frame().show();
  auto items = MenuItemsById();
  struct Case {
    int id;
    bool enabled;
  };
  const Case cases[] = {
      {4137, true},  {4319, true},   {4139, true},   {4437, true},  {24310, true}, {24322, false},
      {24323, false}, {24351, false}, {4156, true},  {4356, true},  {4357, true},  {4131, true},
      {4396, false}, {4332, true},   {4125, true},   {4328, true},  {4136, true},  {4414, true},
      {24361, false}, {24362, false}, {24365, false}, {4140, true},  {4144, true},  {4351, true},
  };
  for (const Case& c : cases) {
    // The check must come before the lookup: operator[] on a missing id would insert a null
    // pointer, and the next line would follow it.
    ASSERT_TRUE(items.count(c.id)) << c.id;
    EXPECT_EQ(items[c.id]->isEnabled(), c.enabled) << c.id;
  }
  EXPECT_FALSE(items[4332]->isChecked());
  // Every item's hint is in the string table.
  for (auto& [id, action] : items) EXPECT_FALSE(CommandHint::Of(id).status.empty()) << id;
}

TEST_F(FrameTest, TheDebugItemsComeAndGoWithTheSetting) {
  QMenu* online = Frame().FrameMenus()[2];
  // The menu is taken by position, so its first command is checked to make sure that this is the
  // Online menu.
  ASSERT_EQ(CommandIdOf(online->actions().first()), CM_GET_NEW_HEADERS_SUBSCRIBED);
  const auto plain = online->actions().size();
  ParamTable::SetInt(kParamDebuggingEnableMenu, 1);
  emit online->aboutToShow();
  // The second signal shows that the items are not added again on each opening: the count must be
  // plain + 3, not plain + 6.
  emit online->aboutToShow();
  ASSERT_EQ(online->actions().size(), plain + 3);
  EXPECT_TRUE(online->actions()[plain]->isSeparator());
  EXPECT_EQ(CommandIdOf(online->actions()[plain + 1]), CM_DEBUG_LOG);
  EXPECT_EQ(CommandIdOf(online->actions()[plain + 2]), CM_DEBUG_LOG_OPTIONS);
  ParamTable::SetInt(kParamDebuggingEnableMenu, 0);
  emit online->aboutToShow();
  EXPECT_EQ(online->actions().size(), plain);
}

TEST_F(FrameTest, TheToolBarHasTheButtonsInGroupsWithPicturesAndTips) {
  Frame().show();
  std::vector<int> seen;
  for (QAction* a : Frame().ToolBar()->actions()) {
    // Separators are recorded as 0, the same coding that ToolBarLayout() uses, so a single
    // comparison covers the order of the buttons and their grouping.
    seen.push_back(a->isSeparator() ? 0 : CommandIdOf(a));
    if (!a->isSeparator()) EXPECT_FALSE(a->icon().isNull()) << CommandIdOf(a);
  }
  EXPECT_EQ(seen, ToolBarLayout());
  EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](int id) { return id != 0; }), 23);
  EXPECT_EQ(CommandHint::Of(4332).tip, "Go Online/Offline");
  EXPECT_EQ(CommandHint::Of(4396).tip, "Stop All Tasks");
  // The buttons follow the chain on the idle step: Stop All Tasks is grey
  // with nothing queued, Online is available.
  IdleProcessor::Instance().RunIdleStep();
  for (QAction* a : Frame().ToolBar()->actions()) {
    if (CommandIdOf(a) == CM_STOP_ALL_TASKS) EXPECT_FALSE(a->isEnabled());
    if (CommandIdOf(a) == CM_TOGGLE_ONLINE) EXPECT_TRUE(a->isEnabled());
  }
}

TEST_F(FrameTest, TheTaskIndicatorHoldsTenTasksWhole) {
  Frame().show();
  SetTaskIndicatorText("Tasks: 10");
  QLabel* indicator = Frame().Indicator();
  EXPECT_EQ(indicator->text(), "Tasks: 10");
  QFontMetrics metrics(indicator->font());
  // The text is measured in the label's own font, so the check holds whatever font the platform
  // picks.
  EXPECT_GE(indicator->contentsRect().width(), metrics.horizontalAdvance("Tasks: 10"));
}

TEST_F(FrameTest, ARepeatedSplashDoneRunsTheFirstRunStepOnce) {
  int firstRuns = 0;
  // The comma expression counts the call and then returns 1 as the step's result.
  NewsReaderMainWin::SetFirstRunStep([&](QWidget*) { return ++firstRuns, 1; });
  Frame().Start();
  ASSERT_NE(Frame().Splash(), nullptr);
  EXPECT_FALSE(Frame().isEnabled());
  QTest::keyClick(Frame().Splash(), Qt::Key_Space);
  // The two key presses and the posted message ask for the same end three times, and only one of
  // them may lead to the first-run step.
  QTest::keyClick(Frame().Splash(), Qt::Key_Space);
  PostSplashDone();
  ASSERT_TRUE(RunEventsUntil([&] { return Frame().Splash() == nullptr && firstRuns > 0; }));
  // One more pass over the events lets a leftover duplicate arrive before the counter is read.
  QCoreApplication::processEvents();
  EXPECT_EQ(firstRuns, 1);
  EXPECT_TRUE(Frame().isEnabled());
  EXPECT_TRUE(Frame().isVisible());

  // The About box ignores the timer and a click ends it with no first run.
  CommandChain::Execute(CM_ABOUT, &Frame());
  ASSERT_NE(Frame().Splash(), nullptr);
  EXPECT_TRUE(Frame().Splash()->AboutMode());
  QTest::mouseClick(Frame().Splash(), Qt::LeftButton);
  ASSERT_TRUE(RunEventsUntil([&] { return Frame().Splash() == nullptr; }));
  EXPECT_EQ(firstRuns, 1);
}

TEST_F(FrameTest, AFirstStartIsMaximizedAndRestoresToTheInsetRectangle) {
  Frame().Start();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The rectangle is built from two corner points, and QRect counts both as inside, hence the - 1.
  // On a screen of 1400 by 800 the insets are 100 and 100, the corners (100, 100) and (1299, 699),
  // and the size 1200 by 600.
  const QRect expected(QPoint(screen.width() / 14, screen.height() / 8),
                       QPoint(screen.width() - screen.width() / 14 - 1, screen.height() - screen.height() / 8 - 1));
  EXPECT_EQ(Frame().geometry(), expected);
  // The inset rectangle is checked before this call because maximizing replaces the frame's
  // current geometry.
  Frame().CmSplashDone();
  EXPECT_TRUE(Frame().windowState() & Qt::WindowMaximized);
  // Closing stores the placement; the next start takes it.
  ASSERT_TRUE(Frame().CanClose());
  WindowPlacement stored;
  ASSERT_TRUE(ParamTable::GetPlacement(kParamViewMainWindowPosition, stored));
  // 3 is the value stored when the frame is closed while maximized.
  EXPECT_EQ(stored.showCmd, 3u);
}

TEST_F(FrameTest, TheSplashTimerIsClampedToOneToSixtySeconds) {
  // The setting is in seconds and the interval in milliseconds: 0 is raised to 1 second, 500 is
  // cut to 60, and 7 passes unchanged as 7000. A new splash is made in each pass, after the
  // setting has changed.
  for (auto [setting, ms] : {std::pair{0, 1000}, {500, 60000}, {7, 7000}}) {
    ParamTable::SetInt(kParamTimingSplashTime, setting);
    SplashScreen splash;
    EXPECT_EQ(splash.TimerInterval(), ms) << setting;
  }
}

TEST_F(FrameTest, TheBarsFollowTheSettingsWhenTheyAreWritten) {
  Frame().show();
  ASSERT_TRUE(Frame().ToolBar()->isVisible());
  CommandChain::Execute(CM_TOGGLE_TOOLBAR, &Frame());
  EXPECT_TRUE(Frame().ToolBar()->isVisible());  // only the setting so far
  ParamTable::Flush();
  EXPECT_FALSE(Frame().ToolBar()->isVisible());
  CommandChain::Execute(CM_TOGGLE_STATUSBAR, &Frame());
  CommandChain::Execute(CM_TOGGLE_TOOLBAR, &Frame());
  // Both toggles wait for this one flush, which brings the tool bar back and hides the status bar
  // together.
  ParamTable::Flush();
  EXPECT_TRUE(Frame().ToolBar()->isVisible());
  EXPECT_FALSE(Frame().StatusBar()->isVisible());
}

TEST_F(FrameTest, ErrorsReachingTheLoopAreShownLiterally) {
  // The percent sign and the tags would come out changed if the text were used as a format string
  // or stripped of markup on its way to the box.
  NewsReaderApp::Error(XError(0, -1, "100% <b>wrong</b>"));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "100% <b>wrong</b>");
  EXPECT_EQ(boxes.Boxes()[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONEXCLAMATION));
}

TEST_F(FrameTest, ABrowsersMenuIsMergedBeforeOnlineAndTakenOutAgain) {
  Frame().MergeChildMenu(kBrowserMenuId);
  QStringList titles;
  for (QAction* a : Frame().menuBar()->actions()) titles << a->text();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "Na&vigate", "&Group", "&Article", "O&nline", "&Post", "&Options",
                                 "&Window", "&Help"}));
  // Each pop-up has an Alt+letter of its own, so that Alt+N still reaches
  // Online while a browser is active.
  QString letters;
  for (const QString& title : titles) {
    // Takes the character after the ampersand in lower case: "O&nline" gives n and "Na&vigate"
    // gives v, so neither clashes with the other.
    const QChar letter = title.at(title.indexOf('&') + 1).toLower();
    EXPECT_FALSE(letters.contains(letter)) << title.toStdString();
    letters += letter;
  }
  // The merged items answer through the chain like the frame's.
  QMenu* group = Frame().MergedMenus()[1];
  // The menu's items bring their state up to date on this signal, so it has to come before the
  // enabled state is read.
  emit group->aboutToShow();
  EXPECT_EQ(CommandIdOf(group->actions().first()), 4263);
  EXPECT_FALSE(group->actions().first()->isEnabled());  // no pane to answer
  Frame().MergeChildMenu(0);
  // The ten titles less the three merged ones leave the frame's own seven.
  EXPECT_EQ(Frame().menuBar()->actions().size(), 7);
}

// Closing the frame hides its children one by one; the workspace gives up
// its active window on the way, and the menus taken out then must outlive
// that walk over the frame's children.
TEST_F(FrameTest, ClosingTheFrameWithAChildsMenuMergedDeletesTheMenuOnlyAfterwards) {
  Frame().resize(900, 700);
  Frame().show();
  QMdiSubWindow* child = Frame().Client()->AddChild(new QWidget);
  Frame().MergeBrowserMenu(child, kBrowserMenuId);
  ASSERT_EQ(Frame().MergedMenus().size(), 3u);
  // A QPointer becomes null when its object is deleted, so it can show the moment of deletion
  // without touching freed memory.
  QPointer<QMenu> merged(Frame().MergedMenus().front());
  Frame().hide();
  EXPECT_TRUE(Frame().MergedMenus().empty());
  EXPECT_EQ(Frame().menuBar()->actions().size(), 7);
  EXPECT_TRUE(merged) << "deleted while the frame was hiding its children";
  // Delivers only the pending deferred deletions. The menu must be alive before this line and gone
  // after it, which shows that its deletion was posted and not done on the spot.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(merged);
}

// ---- the workspace ----------------------------------------------------------

TEST_F(FrameTest, TilingPutsChildrenSideBySideOrOneAboveTheOther) {
  Frame().resize(900, 700);
  Frame().show();
  NewsReaderMDIClient& client = *Frame().Client();
  QMdiSubWindow* a = client.AddChild(new QWidget);
  QMdiSubWindow* b = client.AddChild(new QWidget);
  QMdiSubWindow* icon = client.AddChild(new QWidget);
  // A minimized child takes no part in tiling, so the other two must fill the whole area between
  // them.
  icon->showMinimized();
  const QRect area = client.viewport()->rect();

  client.TileChildren(true);
  EXPECT_EQ(a->height(), area.height());
  EXPECT_EQ(b->height(), area.height());
  // Each child gets half the width, rounded down. An area 901 wide gives 450 + 450 = 900, and the
  // odd pixel stays free.
  EXPECT_EQ(a->width() + b->width(), area.width() - area.width() % 2);
  EXPECT_NE(a->x(), b->x());
  EXPECT_TRUE(icon->isMinimized());

  client.TileChildren(false);
  EXPECT_EQ(a->width(), area.width());
  EXPECT_EQ(b->width(), area.width());
  EXPECT_NE(a->y(), b->y());
  EXPECT_FALSE(a->geometry().intersects(b->geometry()));

  // Four make a two-by-two grid with no overlap.
  QMdiSubWindow* c = client.AddChild(new QWidget);
  QMdiSubWindow* d = client.AddChild(new QWidget);
  client.TileChildren(true);
  for (QMdiSubWindow* x : {a, b, c, d})
    for (QMdiSubWindow* y : {a, b, c, d})
      if (x != y) EXPECT_FALSE(x->geometry().intersects(y->geometry()));
  // Two columns and two rows: each of the four children gets half the width and half the height,
  // rounded down.
  EXPECT_EQ(a->width(), area.width() / 2);
  EXPECT_EQ(a->height(), area.height() / 2);

  // The icons line up along the bottom.
  client.ArrangeIcons();
  EXPECT_EQ(icon->geometry().bottom(), area.bottom());
  EXPECT_EQ(icon->x(), area.left());
}

TEST_F(FrameTest, TheOutboxAndLogWindowsStaySingle) {
  int made = 0;
  // The maker is kept statically while the lambda refers to locals of this test, so it has to be
  // cleared again before the test returns.
  NewsReaderMDIClient::SetOutBoxMaker([&](NewsReaderMDIClient& client) {
    ++made;
    auto* w = new QWidget;
    client.AddChild(w);
    return w;
  });
  NewsReaderMDIClient& client = *Frame().Client();
  client.CmOpenOutbox();
  client.CmOpenOutbox();
  EXPECT_EQ(made, 1);
  // The parent is the MDI sub-window, and deleting it deletes the outbox widget inside. The
  // workspace must notice this, or the next open would use a dead pointer instead of making a
  // second window.
  delete client.OutBoxWindow()->parentWidget();
  client.CmOpenOutbox();
  EXPECT_EQ(made, 2);
  NewsReaderMDIClient::SetOutBoxMaker({});
  // The log window is the real one.
  client.CmOpenLog();
  QWidget* log = client.LogWindow();
  ASSERT_NE(log, nullptr);
  client.CmOpenLog();
  EXPECT_EQ(client.LogWindow(), log);
  // Here the log widget itself is deleted and not its sub-window. The workspace has to forget it
  // in this case too.
  delete log;
  EXPECT_EQ(client.LogWindow(), nullptr);
  client.CmOpenLog();
  EXPECT_NE(client.LogWindow(), nullptr);
  EXPECT_TRUE(unbuilt.empty());
}

// A closed log window waits for its deletion outside the list of windows;
// when the program ends first, it still tells a whole workspace that it
// goes (under the address checker the old order read freed memory).
TEST_F(FrameTest, TheWorkspaceEndsWithAClosedLogWindowStillWaitingForDeletion) {
  NewsReaderMDIClient& client = *Frame().Client();
  client.CmOpenLog();
  QPointer<QWidget> log = client.LogWindow();
  ASSERT_NE(log, nullptr);
  log->close();
  // Closing only schedules the deletion, so the widget is still alive although the list of
  // sub-windows is already empty.
  ASSERT_TRUE(log);
  EXPECT_TRUE(client.subWindowList().isEmpty());
  // No events are processed between the close and this line, so the log window is still waiting
  // when the application object and its workspace are destroyed.
  app.reset();
  EXPECT_FALSE(log);
}

TEST_F(FrameTest, HelpOpensTheProgramsOwnPages) {
  // HelpUsed is the only state checked. The calls after it need only return, since an exception
  // leaving any of them would fail the test.
  ShowHelpContext(CM_HELP_HOWTO);
  EXPECT_TRUE(app->HelpUsed());
  CommandChain::Execute(CM_HELP_CONTENTS, &Frame());
  CommandChain::Execute(CM_RELEASE_NOTES, &Frame());
  ShowHelpContext(99999);
  app->ShowHelp(HELP_QUIT, 0);
}

}  // namespace
