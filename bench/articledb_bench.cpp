// Article databases: the intake of a 32,000-line overview reply into a new
// intake buffer (each summary line written to the store at once), and
// reading the items of 32,000 articles from an index.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "database/articles/ArticleFile.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"

namespace {

constexpr int kArticles = 32000;
constexpr std::uint32_t kGroup = 0x99;

class BenchHome {
 public:
  BenchHome() {
    dir_ = (std::filesystem::temp_directory_path() / "vorel-bench-XXXXXX").string();
    if (!::mkdtemp(dir_.data())) std::abort();
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.c_str());
  }
  ~BenchHome() {
    DefGroupProps::ResetForTesting();
    ParamTable::ResetForTesting();
    std::filesystem::remove_all(dir_);
  }
  std::string File(const char* name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// Overview lines as a server sends them: a third start threads, the others
// follow up with a few references.
std::vector<std::string> OverviewLines() {
  std::vector<std::string> lines;
  lines.reserve(kArticles);
  for (int n = 1; n <= kArticles; ++n) {
    std::string refs;
    if (n % 3 != 1) {
      for (int r = n - n % 3; r < n; ++r) refs += "<" + std::to_string(r) + ".article@news.example.com> ";
    }
    lines.push_back(std::to_string(n) + "\t" + (n % 3 == 1 ? "" : "Re: ") + "Subject of thread " +
                    std::to_string(n / 3) + "\tWriter " + std::to_string(n % 97) +
                    " <writer" + std::to_string(n % 97) + "@example.com>\tMon, 02 Jan 1995 14:05:" +
                    std::to_string(10 + n % 50) + " -0500\t<" + std::to_string(n) +
                    ".article@news.example.com>\t" + refs + "\t" + std::to_string(1000 + n % 5000) +
                    "\t" + std::to_string(10 + n % 300));
  }
  return lines;
}

void BM_IntakeOverviewLines(benchmark::State& state) {
  BenchHome home;
  const std::vector<std::string> lines = OverviewLines();
  for (auto _ : state) {
    const std::string dat = home.File("bench.dat");
    {
      BlkFile store(dat);
      NewArticlesBuf buf(1, 1, kArticles, kArticles + 1, store, false);
      for (const std::string& line : lines) buf.AddOverviewLine(line);
      store.Flush();
      benchmark::DoNotOptimize(buf.X().Count());
    }
    state.PauseTiming();
    std::filesystem::remove(dat);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_IntakeOverviewLines)->Unit(benchmark::kMillisecond);

// Fills a group with the overview lines, one thread per article.
void FillGroup(ArticleFile& file) {
  file.OpenFiles();
  const std::vector<std::string> lines = OverviewLines();
  NewArticlesBuf buf(1, 1, kArticles, kArticles + 1, *file.Store(), false);
  for (const std::string& line : lines) buf.AddOverviewLine(line);
  std::vector<ArticleRec> records(kArticles + 1);
  for (int k = 1; k <= kArticles; ++k) {
    records[static_cast<std::size_t>(k)] = buf.X().Records()[k];
    records[static_cast<std::size_t>(k)].threadBits = kThreadFirst | kThreadLast;
  }
  file.FlushStore();
  file.RewriteIndexFull(records.data(), kArticles + 1);
}

void BM_ReadArticleItems(benchmark::State& state) {
  BenchHome home;
  SetN pending;
  ArticleFile file(nullptr, &pending, kGroup);
  FillGroup(file);
  for (auto _ : state) {
    std::int64_t bytes = 0;
    for (std::int32_t i = 0; i < kArticles; ++i) {
      ArticleItem item = file.GetItem(i, i + 1);
      bytes += item.lines;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_ReadArticleItems)->Unit(benchmark::kMillisecond);

}  // namespace
