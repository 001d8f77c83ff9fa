// Group database: merging a received list of 60,000 group names (intake
// into the buffer and the merge with both files replaced) into an empty
// database and into one that already holds the 60,000 groups, and looking
// up each of the 60,000 groups by name.  The merges report the time and the
// process's peak resident memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"

namespace {

constexpr int kNames = 60000;

long PeakRssKb() {
  struct rusage usage;
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Names shaped like a real list: a few hierarchies, several levels, in the
// server's own (unsorted) order.
std::vector<std::string> ListNames() {
  static const char* const kTops[] = {"alt", "comp", "rec", "sci", "soc", "misc", "news", "de"};
  static const char* const kWords[] = {"binaries", "lang", "sport", "games", "os", "music",
                                       "politics", "test", "answers", "misc"};
  std::vector<std::string> names;
  names.reserve(kNames);
  for (int i = 0; i < kNames; ++i) {
    names.push_back(std::string(kTops[i % 8]) + "." + kWords[(i / 8) % 10] + "." +
                    kWords[(i / 80) % 10] + ".group" + std::to_string(i));
  }
  std::shuffle(names.begin(), names.end(), std::mt19937(42));
  return names;
}

// A home directory with its settings and a document manager for one run.
class GroupDbBench {
 public:
  GroupDbBench() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "vorel-grpbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern + "/";
    ParamTable::ResetForTesting();
    ParamTable::Open(dir_.c_str());
    docMgr_.Register(std::make_unique<CabinetIndexEntry>());
    docMgr_.Register(std::make_unique<GroupFileIndexEntry>());
    docMgr_.Register(std::make_unique<ArticleListIndexEntry>());
    SetDocMgr(&docMgr_);
  }
  ~GroupDbBench() {
    SetDocMgr(nullptr);
    ParamTable::ResetForTesting();
    std::filesystem::remove_all(dir_);
  }

  void RemoveDatabase() {
    for (const char* name : {"GROUPS.DAT", "GROUPS.IDX"}) ::unlink((dir_ + name).c_str());
  }

  DocMgr& Docs() { return docMgr_; }

  std::uint16_t Merge(const std::vector<std::string>& names) {
    GroupFileView view(docMgr_);
    std::unique_ptr<NewGroupsBuf> buf = view.CreateNewGroupsBuf();
    for (const std::string& name : names) buf->AddListLine(name);
    return view.MergeGroupList(*buf, AbsDate::NowGmt(), EXTINCT_KEEP_ALL, nullptr);
  }

 private:
  std::string dir_;
  DocMgr docMgr_;
};

void Report(benchmark::State& state, long rssBefore) {
  state.SetItemsProcessed(state.iterations() * kNames);
  state.counters["peak_rss_kb"] = static_cast<double>(PeakRssKb());
  state.counters["peak_rss_growth_kb"] = static_cast<double>(PeakRssKb() - rssBefore);
}

void BM_MergeListIntoEmptyDatabase(benchmark::State& state) {
  const std::vector<std::string> names = ListNames();
  GroupDbBench db;
  const long rssBefore = PeakRssKb();
  for (auto _ : state) {
    state.PauseTiming();
    db.RemoveDatabase();
    state.ResumeTiming();
    benchmark::DoNotOptimize(db.Merge(names));
  }
  Report(state, rssBefore);
}
BENCHMARK(BM_MergeListIntoEmptyDatabase)->Unit(benchmark::kMillisecond);

void BM_MergeListIntoFullDatabase(benchmark::State& state) {
  const std::vector<std::string> names = ListNames();
  GroupDbBench db;
  db.Merge(names);
  const long rssBefore = PeakRssKb();
  for (auto _ : state) benchmark::DoNotOptimize(db.Merge(names));
  Report(state, rssBefore);
}
BENCHMARK(BM_MergeListIntoFullDatabase)->Unit(benchmark::kMillisecond);

// Every group looked up by its name once, in the list's (unsorted) order,
// through one open database.
void BM_LookUpEveryGroupByName(benchmark::State& state) {
  const std::vector<std::string> names = ListNames();
  GroupDbBench db;
  db.Merge(names);
  GroupFileView view(db.Docs());
  std::int32_t found = 0;
  for (auto _ : state) {
    for (const std::string& name : names) {
      std::int32_t index;
      found += view.File().FindByName(name, index) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_LookUpEveryGroupByName)->Unit(benchmark::kMillisecond);

}  // namespace
