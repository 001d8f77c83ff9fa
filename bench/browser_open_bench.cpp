// The way a user opens a big group: the real program (application object,
// main frame and its first browser, offscreen) over a home whose group
// bench.group holds 31,999 articles in threads of five.  Opening is Return
// on the group's row in the group pane until the article list is filled and
// its first screen painted; then the caret goes down the whole list one Down
// key at a time, each key followed by the paint and the idle step that a
// user's pause gives.  Opening must stay under 100 ms.
//
// Measured on a shared 15-core machine under load: opening 14-18 ms (9-12 ms
// of CPU; the filling of the thread rows is a tenth of it, the rest is
// painting), the caret 1.4-1.6 ms a row (0.9-1.2 ms of CPU, nearly all of it
// painting the list and the viewer).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "app/ArticleListWinView.h"
#include "app/BrowseWin.h"
#include "app/BrowseWinClient.h"
#include "app/CabinetPane.h"
#include "app/CabinetView.h"
#include "app/NewsReaderApp.h"
#include "app/NewsReaderMDIClient.h"
#include "app/NewsReaderMainWin.h"
#include "app/SplashScreen.h"
#include "app/Unbuilt.h"
#include "bench/BenchGroup.h"
#include "database/articles/GroupProps.h"
#include "database/docview/DocMgr.h"
#include "foundation/ParamTable.h"
#include "platform/TickSource.h"
#include "platform/qt/QtTickSource.h"
#include "toolkit/CommandChain.h"
#include "toolkit/GuardedApplication.h"
#include "toolkit/IdleProcessor.h"
#include "toolkit/ListBrowser.h"

namespace {

constexpr int kShowSubscribedGroups = 4114;  // the group pane's menu command
const std::string kBigGroup = "bench.group";
const std::string kSmallGroup = "bench.small";  // where the user was before

std::string g_home;  // the bench home, removed when the run ends or fails

// The program started on the bench home, its first browser open and shown.
class Program {
 public:
  Program() {
    g_home = (std::filesystem::temp_directory_path() / "vorel-bench-XXXXXX").string();
    if (!::mkdtemp(g_home.data())) std::abort();
    g_home += '/';
    SetTickSource(&ticks_);
    ParamTable::Open(g_home.c_str());
    ParamTable::SetInt(kParamTimingSplashTime, 0);
    ParamTable::SetString(kParamServersNewsServer, "news.example");
    ParamTable::SetInt(kParamOnlineAutoView, 0);
    ParamTable::SetInt(kParamBrowserCollapseThreads, 0);
    SetUnbuiltHook([](const std::string&) {});
    NewsReaderMainWin::SetFirstRunStep([](QWidget*) { return 1; });
    app_ = std::make_unique<NewsReaderApp>(docs_);
    AddBenchGroups(docs_, {kSmallGroup, kBigGroup});
    if (FillBenchGroup(docs_, kBigGroup).IsSame(DocId::ForNoGroup()) ||
        FillBenchGroup(docs_, kSmallGroup, 10).IsSame(DocId::ForNoGroup()))
      Fail("the groups were not made");
    app_->InitMainWindow();
    app_->StartMainWindow();
    PostSplashDone();  // a key on the splash, as the user gives it
    NewsReaderMainWin& frame = *app_->MainFrame();
    frame.resize(1100, 800);
    frame.show();
    frame.activateWindow();
    QApplication::setActiveWindow(&frame);
    if (!RunUntil([&] { return frame.isEnabled() && Browser(); })) Fail("no browser");
    Browser()->showMaximized();
    Groups().Browser().setFocus();
    if (!CommandChain::Execute(kShowSubscribedGroups, &Groups().Browser())) Fail("no subscribed list");
    Settle();
  }
  ~Program() {
    app_->CloseApp(true);
    app_.reset();
    SetDocMgr(nullptr);
    NewsReaderMainWin::SetFirstRunStep({});
    SetUnbuiltHook({});
    SetTickSource(nullptr);
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
    std::filesystem::remove_all(g_home);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  [[noreturn]] static void Fail(const char* what) {
    std::fprintf(stderr, "browser_open_bench: %s\n", what);
    if (!g_home.empty()) std::filesystem::remove_all(g_home);
    std::_Exit(1);
  }

  BrowseWin* Browser() {
    for (QMdiSubWindow* sub : app_->MainFrame()->Client()->subWindowList())
      if (auto* browser = dynamic_cast<BrowseWin*>(sub)) return browser;
    return nullptr;
  }
  CabinetPane& Groups() { return *dynamic_cast<CabinetPane*>(Browser()->Client()->PaneAt(0)); }
  ArticleListPane& Articles() { return *dynamic_cast<ArticleListPane*>(Browser()->Client()->PaneAt(1)); }

  // What the event loop does between two keys of a user: the events, the
  // paint they ask for and the idle step.
  static void Settle() {
    QApplication::processEvents();
    IdleProcessor::Instance().RunIdleStep();
    QApplication::processEvents();
  }
  static bool RunUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 10000 && !done(); ++round) Settle();
    return done();
  }

  // A key pressed and released on the focused control.
  static void Key(Qt::Key key) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus) Fail("nothing has the focus");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(focus, &release);
  }

  // The caret on the group's row of the group pane, the focus on the pane.
  void ChooseGroup(const std::string& name) {
    ListBrowser& rows = Groups().Browser();
    rows.setFocus();
    CabinetView& view = Groups().ShownView();
    for (std::int32_t r = 0; r < view.GetCount(); ++r) {
      if (view.GetCabinet().GetItem(r).name != name) continue;
      rows.SetCaret(r, true);
      return;
    }
    Fail("the group is not in the group pane");
  }
  // Return on the group's row: the list filled and its first screen painted.
  void OpenGroup(const std::string& name) {
    ChooseGroup(name);
    Key(Qt::Key_Return);
    if (Articles().GetGroupName() != name) Fail("Return did not open the group");
    Articles().Browser().viewport()->repaint();
    Settle();
  }

 private:
  QtTickSource ticks_;
  DocMgr docs_;
  std::unique_ptr<NewsReaderApp> app_;
};

Program* g_program = nullptr;  // made by the first benchmark that runs

Program& TheProgram() {
  if (!g_program) g_program = new Program;
  return *g_program;
}

void BM_OpenGroupInBrowser(benchmark::State& state) {
  Program& program = TheProgram();
  for (auto _ : state) {
    program.OpenGroup(kBigGroup);
    state.PauseTiming();
    program.OpenGroup(kSmallGroup);
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(kBenchArticles);
}
BENCHMARK(BM_OpenGroupInBrowser)->Unit(benchmark::kMillisecond);

// From the top of the list to its end, a Down key per row.
void BM_CaretDownThroughGroup(benchmark::State& state) {
  Program& program = TheProgram();
  program.OpenGroup(kBigGroup);
  ArticleListBrowser& rows = program.Articles().Browser();
  const std::int32_t count = program.Articles().ListView().GetCount();
  for (auto _ : state) {
    state.PauseTiming();
    rows.setFocus();
    rows.SetCaret(0, true);
    Program::Settle();
    state.ResumeTiming();
    for (std::int32_t row = 1; row < count; ++row) {
      Program::Key(Qt::Key_Down);
      Program::Settle();
    }
    if (rows.GetCaret() != count - 1) Program::Fail("the caret did not reach the end");
  }
  state.SetItemsProcessed(state.iterations() * (count - 1));
  program.OpenGroup(kSmallGroup);
}
BENCHMARK(BM_CaretDownThroughGroup)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  GuardedApplication qapp(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  delete g_program;
  return 0;
}
