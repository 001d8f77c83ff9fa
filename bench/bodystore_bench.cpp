// Storing retrieved bodies: 1,000 bodies of 2 KB stored one by one (two
// syncs each), in one batch (one sync of the store, one of the index), and
// beside them the same bytes written to a plain file with one sync.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "database/articles/ArticleFile.h"
#include "database/articles/BodyBatch.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "platform/DurableFile.h"

namespace {

// Times three ways of putting the same bodies on disk. The two store benchmarks each build a fresh
// home and fill a group with header-only articles before the timed loop, so only body storage is
// measured. The plain-file run writes the identical text without any index or article bookkeeping,
// which gives a floor to compare them with.
constexpr int kBodies = 1000;
constexpr std::size_t kBodyBytes = 2048;
constexpr std::uint32_t kGroup = 0x77;

// A group of kBodies header-only articles.
void FillGroup(ArticleFile& file) {
  file.OpenFiles();
  NewArticlesBuf buf(1, 1, kBodies, kBodies + 1, *file.Store(), false);
  for (int n = 1; n <= kBodies; ++n) {
    buf.AddOverviewLine(std::to_string(n) + "\tSubject " + std::to_string(n) +
                        "\tWriter <w@example.com>\tMon, 02 Jan 1995 14:05:09 -0500\t<" +
                        std::to_string(n) + "@example.com>\t\t2000\t40");
  }
  // Slot 0 stays default-constructed because articles are numbered from 1, hence one record more
  // than there are articles.
  std::vector<ArticleRec> records(kBodies + 1);
  for (int k = 1; k <= kBodies; ++k) {
    records[static_cast<std::size_t>(k)] = buf.X().Records()[k];
    // Both bits together make every article a thread of its own.
    records[static_cast<std::size_t>(k)].threadBits = kThreadFirst | kThreadLast;
  }
  file.FlushStore();
  file.RewriteIndexFull(records.data(), kBodies + 1);
}

const std::string& BodyText() {
  // The header line and the blank line take 14 bytes (10 + 2 + 2), so 2034 filler bytes bring the
  // text to exactly 2048.
  static const std::string text = "Subject: x\r\n\r\n" + std::string(kBodyBytes - 14, 'b');
  return text;
}

void BM_StoreBodiesOneByOne(benchmark::State& state) {
  BenchHome home;
  ArticleFile file(nullptr, nullptr, kGroup);
  FillGroup(file);
  const std::string& text = BodyText();
  // The group is not refilled between iterations, so from the second one on each body goes to an
  // article that was already given one.
  for (auto _ : state) {
    for (int i = 0; i < kBodies; ++i) {
      std::unique_ptr<OStreamFile> writer = file.OpenBodyWriter(i);
      // The length is narrowed to 16 bits: 2048 fits, but a kBodyBytes above 65535 would be cut
      // silently.
      writer->Write(text.data(), static_cast<std::uint16_t>(text.size()));
      file.StoreBody(i, std::move(writer));
    }
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}
// Wall-clock time is used because waiting for a sync costs hardly any CPU time.
BENCHMARK(BM_StoreBodiesOneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreBodiesInOneBatch(benchmark::State& state) {
  BenchHome home;
  ArticleFile file(nullptr, nullptr, kGroup);
  FillGroup(file);
  const std::string& text = BodyText();
  for (auto _ : state) {
    BodyBatch batch(file);
    for (int i = 0; i < kBodies; ++i) batch.Add(i, text);
    batch.Commit();
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_StoreBodiesInOneBatch)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same bytes appended to a plain file, synced once.
void BM_PlainFileWithOneSync(benchmark::State& state) {
  BenchHome home;
  const std::string path = home.File("plain.dat");
  const std::string& text = BodyText();
  for (auto _ : state) {
    // Truncating makes every iteration grow the file from empty to 2,048,000 bytes.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (int i = 0; i < kBodies; ++i) {
      if (!durable::WriteAll(fd, text).ok()) std::abort();
    }
    if (!durable::SyncFd(fd).ok()) std::abort();
    (void)durable::Close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kBodies);
}
BENCHMARK(BM_PlainFileWithOneSync)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
