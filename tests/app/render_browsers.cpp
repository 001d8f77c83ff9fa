// Renders the real main window with real browsers to PNG files in <dir>
// (the command line's, else the build's): the program starts in a fresh
// home against the private news server, subscribes test.alpha and
// test.beta, fetches their headers and opens one browser on each, an
// article read in the first.  Shots: the two browsers tiled (also in three
// columns each), the six pane arrangements, a zoomed pane, the log window
// and the splash.  Meant to be looked at by eye.
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTest>
#include <cstdio>
#include <functional>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/CabinetPane.h"
#include "app/CabinetView.h"
#include "app/NewsReaderApp.h"
#include "app/NewsReaderMDIClient.h"
#include "app/NewsReaderMainWin.h"
#include "app/SplashScreen.h"
#include "app/e2e/RunApp.h"
#include "app/Unbuilt.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupFile.h"
#include "foundation/ParamTable.h"
#include "online/TaskMgr.h"
#include "platform/TickSource.h"
#include "platform/qt/QtTickSource.h"
#include "support/ScriptedMessageBoxHost.h"
#include "support/TestServers.h"
#include "toolkit/CommandChain.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/ListBrowser.h"

namespace {

// The menu commands chosen (the frame's and the panes' headers share some
// names, so they cannot both be included).
enum : int {
  CM_GET_NEW_GROUPS = 4131,
  CM_SHOW_ALL_GROUPS = 4112,
  CM_SHOW_SUBSCRIBED_GROUPS = 4114,
  CM_GET_NEW_HEADERS = 4132,
  CM_GET_NEW_HEADERS_SUBSCRIBED = 4156,
  CM_VIEW_ITEM = 4286,
};

constexpr int kNetworkWaitMs = 60000;

class Shots {
 public:
  Shots(NewsReaderApp& app, QString dir) : app_(app), dir_(std::move(dir)) {}

  NewsReaderMainWin& Frame() { return *app_.MainFrame(); }

  void Save(QWidget* widget, const QString& name) {
    for (int i = 0; i < 5; ++i) {
      app_.IdleAction();
      QTest::qWait(20);
    }
    const QString path = dir_ + '/' + name + ".png";
    widget->grab().save(path);
    std::printf("%s\n", path.toLocal8Bit().constData());
  }

  bool RunUntil(const std::function<bool()>& done, int ms = kNetworkWaitMs) {
    return RunAppUntil(app_, done, ms);
  }
  bool TasksDone() {
    return RunUntil([&] { return !app_.Tasks().HasPendingTasks(true); });
  }

  std::vector<BrowseWin*> Browsers() {
    std::vector<BrowseWin*> found;
    for (QMdiSubWindow* sub : Frame().Client()->subWindowList())
      if (auto* browser = dynamic_cast<BrowseWin*>(sub)) found.push_back(browser);
    return found;
  }
  static CabinetPane& Groups(BrowseWin* b) { return *dynamic_cast<CabinetPane*>(b->Client()->PaneAt(0)); }
  static ArticleListPane& Articles(BrowseWin* b) {
    return *dynamic_cast<ArticleListPane*>(b->Client()->PaneAt(1));
  }

  void Execute(int command, QWidget* from) {
    from->setFocus();
    if (!CommandChain::Execute(command, from)) std::fprintf(stderr, "command %d not taken\n", command);
    QApplication::processEvents();
  }
  void Key(QWidget* to, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    to->setFocus();
    QTest::keyClick(to, key, modifiers);
    QApplication::processEvents();
  }

  bool CaretOnGroup(BrowseWin* b, const std::string& name) {
    GroupFileView groups(app_.Docs());
    std::int32_t index = -1;
    if (!groups.File().FindByName(name, index)) return false;
    const DocId wanted = groups.GetArticleListDocId(index);
    ListBrowser& rows = Groups(b).Browser();
    for (std::int32_t r = 0; r < Groups(b).ShownView().GetCount(); ++r) {
      rows.SetCaret(r, true);
      if (Groups(b).GetCurrentGroupDocId().IsSame(wanted)) return true;
    }
    return false;
  }
  // Subscribes through Ctrl+S and fetches the group's new headers.
  bool SubscribeAndFetch(BrowseWin* b, const std::string& name) {
    Execute(CM_SHOW_ALL_GROUPS, &Groups(b).Browser());
    if (!CaretOnGroup(b, name)) return false;
    Key(&Groups(b).Browser(), Qt::Key_S, Qt::ControlModifier);
    Execute(CM_GET_NEW_HEADERS, &Groups(b).Browser());
    return TasksDone();
  }
  // Return on the group's row opens it in the article list pane.
  bool OpenGroup(BrowseWin* b, const std::string& name) {
    Execute(CM_SHOW_SUBSCRIBED_GROUPS, &Groups(b).Browser());
    if (!CaretOnGroup(b, name)) return false;
    Key(&Groups(b).Browser(), Qt::Key_Return);
    return RunUntil([&] { return Articles(b).GetGroupName() == name; }, 10000);
  }

 private:
  NewsReaderApp& app_;
  QString dir_;
};

int Fail(const char* what) {
  std::fprintf(stderr, "render_browsers: %s\n", what);
  return 1;
}

int Render(Shots& shots, NewsReaderApp& app) {
  NewsReaderMainWin& frame = shots.Frame();
  CommandChain::Execute(CM_GET_NEW_GROUPS, &frame);
  if (!shots.TasksDone()) return Fail("the group list did not arrive");
  if (!shots.RunUntil([&] { return !shots.Browsers().empty(); }, 10000)) return Fail("no browser");
  BrowseWin* first = shots.Browsers().front();
  for (const char* group : {"test.alpha", "test.beta"})
    if (!shots.SubscribeAndFetch(first, group)) return Fail("subscribing failed");
  if (!shots.OpenGroup(first, "test.alpha")) return Fail("test.alpha did not open");

  // The first article read in the first browser.
  ArticleListBrowser& rows = Shots::Articles(first).Browser();
  rows.SetCaret(0, true);
  shots.Execute(CM_VIEW_ITEM, &rows);
  ArticleList* list = Shots::Articles(first).GetArticleList();
  if (!list || !shots.RunUntil([&] { return list->HasBody(0); })) return Fail("no article body");

  CommandChain::Execute(CM_OPEN_BROWSER, frame.Client());
  if (!shots.RunUntil([&] { return shots.Browsers().size() == 2; }, 10000)) return Fail("no second browser");
  BrowseWin* second = nullptr;
  for (BrowseWin* b : shots.Browsers())
    if (b != first) second = b;
  if (!shots.OpenGroup(second, "test.beta")) return Fail("test.beta did not open");

  frame.Client()->TileChildren(true);
  shots.Save(&frame, "browsers-tiled");
  // The narrowest panes: three columns in each of two browsers side by side.
  for (BrowseWin* b : {first, second}) b->Client()->SetArrangement(4, b->Client()->Layout().paneOrder);
  shots.Save(&frame, "browsers-tiled-columns");
  for (BrowseWin* b : {first, second}) b->Client()->SetArrangement(0, b->Client()->Layout().paneOrder);

  // The arrangements, on the reading browser maximized.
  frame.Client()->setActiveSubWindow(first);
  first->showMaximized();
  BrowseWinClient& client = *first->Client();
  const int order = client.Layout().paneOrder;
  for (int arrangement = 0; arrangement < 6; ++arrangement) {
    client.SetArrangement(arrangement, order);
    shots.Save(&frame, QStringLiteral("arrangement-%1").arg(arrangement));
  }
  client.SetArrangement(0, order);
  client.FocusPane(2);
  client.CmZoomWindow();
  shots.Save(&frame, "zoomed-article");
  client.CmZoomWindow();

  CommandChain::Execute(CM_OPEN_LOG, frame.Client());
  if (!frame.Client()->LogWindow()) return Fail("no log window");
  // The log keeps only what it hears while open: a round of headers for
  // both groups gives it lines.
  CommandChain::Execute(CM_GET_NEW_HEADERS_SUBSCRIBED, &frame);
  if (!shots.TasksDone()) return Fail("the second round of headers did not end");
  shots.Save(&frame, "log-window");
  frame.Client()->TileChildren(false);
  shots.Save(&frame, "log-window-tiled");

  SplashScreen splash;
  splash.show();
  shots.Save(&splash, "splash");
  app.CloseApp(true);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  GuardedApplication qapp(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(RENDER_DIR);
  QDir().mkpath(dir);
  QDir home(dir + "/home");
  home.removeRecursively();
  QDir().mkpath(home.path());

  TestServers* servers = TestServers::Get();
  if (!servers) return Fail(TestServers::StartError().c_str());
  QtTickSource ticks;
  SetTickSource(&ticks);
  ScriptedMessageBoxHost boxes;
  ParamTable::Open((home.path() + '/').toLocal8Bit().constData());
  ParamTable::SetInt(kParamTimingSplashTime, 0);
  UseTestServers(*servers);
  ParamTable::SetInt(kParamOnlineAutoView, 0);
  SetUnbuiltHook([](const std::string&) {});
  NewsReaderMainWin::SetFirstRunStep([](QWidget*) { return 1; });
  int status = 0;
  {
    DocMgr docs;
    {
      NewsReaderApp app(docs);
      app.InitMainWindow();
      app.StartMainWindow();
      Shots shots(app, dir);
      shots.Frame().resize(1100, 800);
      shots.Frame().show();
      shots.Frame().activateWindow();
      QApplication::setActiveWindow(&shots.Frame());
      status = Render(shots, app);
    }
    SetDocMgr(nullptr);
  }
  for (const auto& box : boxes.Boxes()) std::fprintf(stderr, "box: %s\n", box.text.c_str());
  NewsReaderMainWin::SetFirstRunStep({});
  SetUnbuiltHook({});
  SetTickSource(nullptr);
  return status;
}
