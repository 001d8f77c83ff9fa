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
#include "database/articles/ArticleList.h"
#include "database/articles/GroupProps.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr std::uint32_t kArticles = 31999;  // the most a group holds

// A home with one group of kArticles articles in threads of five.
class GroupHome {
 public:
  GroupHome() {
    dir_ = (std::filesystem::temp_directory_path() / "vorel-bench-XXXXXX").string();
    if (!::mkdtemp(dir_.data())) std::abort();
    dir_ += '/';
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.c_str());
    docMgr_.Register(std::make_unique<CabinetIndexEntry>());
    docMgr_.Register(std::make_unique<GroupFileIndexEntry>());
    docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
    SetDocMgr(&docMgr_);
    GroupFileView groups(docMgr_);
    std::unique_ptr<NewGroupsBuf> names = groups.CreateNewGroupsBuf();
    names->AddListLine("bench.group");
    groups.MergeGroupList(*names, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr);
    list_ = groups.GetArticleListDocId(0);
    ArticleListView view(list_, true);
    std::unique_ptr<NewArticlesBuf> buf = view.List()->CreateNewArticlesBuf(3, 1, kArticles);
    for (std::uint32_t n = 1; n <= kArticles; ++n) {
      const std::uint32_t root = n - (n - 1) % 5;
      const std::string refs = n == root ? "" : FormatString("<%u@bench>", root);
      buf->AddOverviewLine(FormatString(
          "%u\tSubject number %u about something\tA Poster <poster@example.com>\t"
          "%u Dec 2026 %02u:%02u:00 GMT\t<%u@bench>\t%s\t1234\t%u",
          n, root, 1 + n % 28, n / 60 % 24, n % 60, n, refs.c_str(), n % 200));
    }
    view.List()->MergeNewArticles(*buf, true);
  }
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

void PaintFirstScreen(ArticleListPane& pane) {
  QImage image(pane.size(), QImage::Format_RGB32);
  pane.render(&image);
  benchmark::DoNotOptimize(image.constBits());
}

void BM_OpenGroup(benchmark::State& state) {
  App();
  GroupHome home;
  ParamTable::SetInt(kParamBrowserCollapseThreads, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ArticleListPane pane(nullptr);
    pane.resize(800, 600);
    pane.ShowArticleList(home.List(), false, true);
    PaintFirstScreen(pane);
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
  for (auto _ : state) {
    pane.RunThreadCommand(4309);
    pane.RunThreadCommand(4310);
  }
}
BENCHMARK(BM_ExpandAndCollapseAll)->Unit(benchmark::kMillisecond);

}  // namespace
