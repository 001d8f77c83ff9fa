// The article list: merging overview records, filling the thread filter and
// compacting a large store, on real files in a temporary directory.  Each
// benchmark reports the peak resident memory of the process (peak_rss_kb).
//
// A group holds at most 32,000 articles counting the index header and the
// fetch, so the fullest merges are 31,999 records into an empty group and
// 15,999 records into a group that holds 16,000.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/BenchHome.h"
#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/store/StreamFile.h"
#include "database/articles/ThreadFilter.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

namespace {

// A list of a group outside the group database (no cabinet row).
DocId ListOf(std::int32_t groupId) { return DocId::ForGroup(0, groupId, kNoGroupIndex); }

constexpr std::uint32_t kFullFetch = 31999;
constexpr std::uint32_t kHalf = 16000;

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kb"] = static_cast<double>(usage.ru_maxrss);
}

// Articles in threads of five: each follows up the one before.
std::string Line(std::uint32_t number) {
  const std::uint32_t root = number - (number - 1) % 5;
  const std::string refs = number == root ? "" : FormatString("<%u@bench> <%u@bench>", root, number - 1);
  return FormatString(
      "%u\tSubject number %u about something\tA Poster <poster@example.com>\t"
      "%u Dec 2026 %02u:%02u:00 GMT\t<%u@bench>\t%s\t1234\t%u",
      number, root, 1 + number % 28, number / 60 % 24, number % 60, number, refs.c_str(), number % 200);
}

void Fetch(ArticleList& list, std::uint32_t from, std::uint32_t to) {
  std::unique_ptr<NewArticlesBuf> buf =
      list.CreateNewArticlesBuf(3, static_cast<std::int32_t>(from), static_cast<std::int32_t>(to));
  for (std::uint32_t k = from; k <= to; ++k) buf->AddOverviewLine(Line(k));
  list.MergeNewArticles(*buf, true);
}

void BM_MergeIntoEmptyGroup(benchmark::State& state) {
  BenchHome home;
  std::int32_t id = 0x100;
  for (auto _ : state) {
    ArticleListView view(ListOf(++id), true);
    Fetch(*view.List(), 1, kFullFetch);
    benchmark::DoNotOptimize(view.List()->GetCount());
    state.PauseTiming();
    view.List()->DeleteAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFullFetch);
  ReportPeakMemory(state);
}
BENCHMARK(BM_MergeIntoEmptyGroup)->Unit(benchmark::kMillisecond);

void BM_MergeIntoFilledGroup(benchmark::State& state) {
  BenchHome home;
  std::int32_t id = 0x200;
  for (auto _ : state) {
    state.PauseTiming();
    ArticleListView view(ListOf(++id), true);
    Fetch(*view.List(), 1, kHalf);
    state.ResumeTiming();
    Fetch(*view.List(), kHalf + 1, kFullFetch);
    benchmark::DoNotOptimize(view.List()->GetCount());
    state.PauseTiming();
    view.List()->DeleteAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (kFullFetch - kHalf));
  ReportPeakMemory(state);
}
BENCHMARK(BM_MergeIntoFilledGroup)->Unit(benchmark::kMillisecond);

void BM_FillThreadFilter(benchmark::State& state) {
  BenchHome home;
  ArticleListView view(ListOf(0x300), true);
  Fetch(*view.List(), 1, kFullFetch);
  ThreadFilter rows;
  for (auto _ : state) {
    view.List()->FillThreadRows(rows, state.range(0) != 0);
    benchmark::DoNotOptimize(rows.Count());
  }
  state.SetItemsProcessed(state.iterations() * kFullFetch);
  ReportPeakMemory(state);
}
BENCHMARK(BM_FillThreadFilter)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// 1,000 articles of 100 KB each.
void StoreBodies(ArticleList& list) {
  const std::string piece(32000, 'b');
  for (std::int32_t i = 0; i < list.GetCount(); ++i) {
    std::unique_ptr<OStreamFile> writer = list.OpenBodyWriter(i);
    for (int k = 0; k < 3; ++k) writer->Write(piece.data(), static_cast<std::uint16_t>(piece.size()));
    writer->Write(piece.data(), 4400);
    list.StoreBody(i, std::move(writer));
  }
}

void BM_Compact100MB(benchmark::State& state) {
  BenchHome home;
  ArticleListView view(ListOf(0x400), true);
  Fetch(*view.List(), 1, 1000);
  StoreBodies(*view.List());
  std::int32_t size = 0, used = 0, needed = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(view.List()->Compact(nullptr));
  }
  view.List()->GetStoreStats(size, used, needed);
  state.counters["store_mb"] = static_cast<double>(size) / 1e6;
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(used));
  ReportPeakMemory(state);
}
BENCHMARK(BM_Compact100MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
