// Opening a group of 32,000 articles in the article list pane (rows filled
// and the first screen painted), and moving the caret through the list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/ArticleListBrowser.h"
#include "app/ArticleListPane.h"
#include "bench/BenchGroup.h"
#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupCabinet.h"
#include "foundation/ParamTable.h"

namespace {

constexpr std::uint32_t kArticles = kBenchArticles;

// A home with one group of kArticles articles in threads of five.
class GroupHome {
 public:
  GroupHome() {
    dir_ = (std::filesystem::temp_directory_path() / "vorel-bench-XXXXXX").string();
    // mkdtemp replaces the six X's in place and needs them at the end of the string, so the slash
    // is added only afterwards.
    if (!::mkdtemp(dir_.data())) std::abort();
    dir_ += '/';
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.c_str());
    docMgr_.Register(std::make_unique<CabinetIndexEntry>());
    docMgr_.Register(std::make_unique<GroupFileIndexEntry>());
    docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
    SetDocMgr(&docMgr_);
    AddBenchGroups(docMgr_, {"bench.group"});
    list_ = FillBenchGroup(docMgr_, "bench.group");
  }
  // The global pointer is cleared while docMgr_ still exists, and the settings are reset before
  // their directory is removed.
  ~GroupHome() {
    SetDocMgr(nullptr);
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
    std::filesystem::remove_all(dir_);
  }
  const DocId& List() const { return list_; }

 private:
  std::string dir_;
  DocMgr docMgr_;
  DocId list_;
};

// QApplication keeps references to argc and argv, so these are static like the application itself.
// It is built on the first call, after the platform is set, and later calls return the same one.
QApplication& App() {
  static int argc = 1;
  static char name[] = "open_group_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// Rendering into an image forces the painting to happen inside the timed part, without waiting for
// a paint event.
void PaintFirstScreen(ArticleListPane& pane) {
  QImage image(pane.size(), QImage::Format_RGB32);
  pane.render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

void BM_OpenGroup(benchmark::State& state) {
  App();
  GroupHome home;
  // The argument, 1 or 0, goes straight into the setting, so the two runs compare opening with it
  // on and off.
  ParamTable::SetInt(kParamBrowserCollapseThreads, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ArticleListPane pane(nullptr);
    pane.resize(800, 600);
    pane.ShowArticleList(home.List(), false, true);
    PaintFirstScreen(pane);
    // Letting go of the list isn't timed. Building the pane at the top of the loop and destroying
    // it at the end are.
    state.PauseTiming();
    pane.ShowArticleList(DocId::ForNoGroup(), false, true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenGroup)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_MoveCaretThroughGroup(benchmark::State& state) {
  App();
  GroupHome home;
  ParamTable::SetInt(kParamBrowserCollapseThreads, 0);
  ArticleListPane pane(nullptr);
  pane.resize(800, 600);
  pane.ShowArticleList(home.List(), false, true);
  for (auto _ : state) {
    pane.Browser().SetCaret(0, false);
    // From row 0 it takes kArticles - 1 moves to pass through the list, so the count starts at 1.
    for (std::uint32_t i = 1; i < kArticles; i += 1) pane.Browser().MoveCaret(true);
    PaintFirstScreen(pane);
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_MoveCaretThroughGroup)->Unit(benchmark::kMillisecond);

void BM_ExpandAndCollapseAll(benchmark::State& state) {
  App();
  GroupHome home;
  ParamTable::SetInt(kParamBrowserCollapseThreads, 1);
  ArticleListPane pane(nullptr);
  pane.resize(800, 600);
  pane.ShowArticleList(home.List(), false, true);
  // One iteration covers both commands, so the reported time is for the pair.
  for (auto _ : state) {
    pane.RunThreadCommand(4309);
    pane.RunThreadCommand(4310);
  }
}
BENCHMARK(BM_ExpandAndCollapseAll)->Unit(benchmark::kMillisecond);

}  // namespace
