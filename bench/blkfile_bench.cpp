// Block file store: allocating and writing 10,000 records, and reading them
// back, in a fresh file in a temporary directory; and compaction (every
// record copied into a new block file, flushed and synced) beside a plain
// copy of the same file's bytes with one sync, on the same file system.
// BM_ArticleListCompaction is what the user's command does: a group of
// about 48 MB compacted through its article list (index read, copy, new
// index, installation), reported beside a plain copy of the same store.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchHome.h"
#include "database/articles/ArticleFile.h"
#include "database/articles/ArticleList.h"
#include "database/articles/NewArticlesBuf.h"
#include "database/docview/DocMgr.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"
#include "platform/DurableFile.h"

namespace {

constexpr int kRecords = 10000;

std::string TempFileName() {
  std::string dir = (std::filesystem::temp_directory_path() / "vorel-bench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) std::abort();
  return dir + "/bench.dat";
}

void RemoveFile(const std::string& path) {
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

// Article summaries are a few hundred bytes; some records carry a body.
std::string RecordText(int i) {
  std::size_t length = i % 10 == 0 ? 6000 : 200 + static_cast<std::size_t>(i % 250);
  return std::string(length, static_cast<char>('a' + i % 26));
}

std::vector<std::int32_t> WriteRecords(BlkFile& file) {
  std::vector<std::int32_t> heads;
  heads.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) {
    std::string text = RecordText(i);
    OStreamFile writer(file);
    writer.Write(text.data(), static_cast<std::uint16_t>(text.size()));
    writer.Close();
    heads.push_back(writer.Head());
  }
  file.Flush();
  return heads;
}

void BM_BlkFileWriteRecords(benchmark::State& state) {
  for (auto _ : state) {
    std::string path = TempFileName();
    {
      BlkFile file(path);
      benchmark::DoNotOptimize(WriteRecords(file));
    }
    state.PauseTiming();
    RemoveFile(path);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_BlkFileWriteRecords)->Unit(benchmark::kMillisecond);

void BM_BlkFileReadRecords(benchmark::State& state) {
  std::string path = TempFileName();
  BlkFile file(path);
  std::vector<std::int32_t> heads = WriteRecords(file);
  char buf[512];
  for (auto _ : state) {
    std::size_t total = 0;
    for (std::int32_t head : heads) {
      IStreamFile reader(file, head);
      for (std::uint16_t n; (n = reader.Read(buf, sizeof buf)) > 0;) total += n;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  file.Close();
  RemoveFile(path);
}
BENCHMARK(BM_BlkFileReadRecords)->Unit(benchmark::kMillisecond);

// A store of about 48 MB: summaries and bodies of a few kilobytes to 40 KB,
// as a group's article store holds them.
struct CompactionSource {
  CompactionSource() : path(TempFileName()) {
    BlkFile file(path);
    std::string text;
    for (int i = 0; i < 12000; ++i) {
      const std::size_t length = 300 + static_cast<std::size_t>((i * 7919) % 8000) * (i % 5 == 0 ? 5 : 1);
      text.assign(length, static_cast<char>('a' + i % 26));
      OStreamFile writer(file);
      for (std::size_t done = 0; done < text.size(); done += 60000) {
        writer.Write(text.data() + done, static_cast<std::uint16_t>(std::min<std::size_t>(text.size() - done, 60000)));
      }
      writer.Close();
      heads.push_back(writer.Head());
    }
    file.Flush();
    file.Close();
    bytes = static_cast<std::int64_t>(durable::FileLength(path));
  }
  ~CompactionSource() { RemoveFile(path); }

  std::string path;
  std::vector<std::int32_t> heads;
  std::int64_t bytes = 0;
};

CompactionSource& Source() {
  static CompactionSource source;
  return source;
}

void BM_BlkFileCompaction(benchmark::State& state) {
  CompactionSource& src = Source();
  BlkFile source(src.path);
  const std::string target = src.path + ".tda";
  for (auto _ : state) {
    {
      BlkFile copy(target);
      for (std::int32_t head : src.heads) {
        IStreamFile reader(source, head);
        std::int32_t estimate = 0;
        benchmark::DoNotOptimize(StreamFile::Copy(reader, copy, estimate));
      }
      copy.Flush();
      copy.Close();
    }
    if (!durable::SyncFile(target).ok()) std::abort();
    state.PauseTiming();
    (void)durable::Remove(target);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * src.bytes);
}
BENCHMARK(BM_BlkFileCompaction)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same bytes read and written in 64 KB pieces, one sync.
void BM_PlainCopyOfTheSameFile(benchmark::State& state) {
  CompactionSource& src = Source();
  const std::string target = src.path + ".copy";
  std::vector<char> buf(65536);
  for (auto _ : state) {
    const int in = ::open(src.path.c_str(), O_RDONLY);
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (ssize_t n; (n = ::read(in, buf.data(), buf.size())) > 0;) {
      if (!durable::WriteAll(out, buf.data(), static_cast<std::size_t>(n)).ok()) std::abort();
    }
    if (!durable::SyncFd(out).ok()) std::abort();
    (void)durable::Close(out);
    ::close(in);
    state.PauseTiming();
    (void)durable::Remove(target);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * src.bytes);
}
BENCHMARK(BM_PlainCopyOfTheSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes read and written in 64 KB pieces with one sync; the
// seconds it took.
double PlainCopy(const std::string& from, const std::string& to) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<char> buf(65536);
  const int in = ::open(from.c_str(), O_RDONLY);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  for (ssize_t n; (n = ::read(in, buf.data(), buf.size())) > 0;) {
    if (!durable::WriteAll(out, buf.data(), static_cast<std::size_t>(n)).ok()) std::abort();
  }
  if (!durable::SyncFd(out).ok()) std::abort();
  (void)durable::Close(out);
  ::close(in);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  (void)durable::Remove(to);
  return took.count();
}

// 6,000 articles, each fetched as a summary and then given a body of 300
// bytes to 40 KB, as a group read for a while holds them: the summaries
// lie together and each body elsewhere.
void FillGroup(ArticleList& list) {
  constexpr std::uint32_t kArticles = 6000;
  std::unique_ptr<NewArticlesBuf> buf = list.CreateNewArticlesBuf(3, 1, kArticles);
  for (std::uint32_t k = 1; k <= kArticles; ++k) {
    buf->AddOverviewLine(FormatString(
        "%u\tSubject number %u about something\tA Poster <poster@example.com>\t"
        "%u Dec 2026 %02u:%02u:00 GMT\t<%u@bench>\t\t1234\t%u",
        k, k, 1 + k % 28, k / 60 % 24, k % 60, k, k % 200));
  }
  list.MergeNewArticles(*buf, true);
  std::string text;
  for (std::int32_t i = 0; i < list.GetCount(); ++i) {
    const std::size_t length = 300 + static_cast<std::size_t>((i * 7919) % 8000) * (i % 5 == 0 ? 5 : 1);
    text.assign(length, static_cast<char>('a' + i % 26));
    std::unique_ptr<OStreamFile> writer = list.OpenBodyWriter(i);
    for (std::size_t done = 0; done < text.size(); done += 60000) {
      writer->Write(text.data() + done, static_cast<std::uint16_t>(std::min<std::size_t>(text.size() - done, 60000)));
    }
    list.StoreBody(i, std::move(writer));
  }
}

// Arg 0: a store as reading left it; arg 1: one compacted before, its
// records in index order.
void BM_ArticleListCompaction(benchmark::State& state) {
  BenchHome home;
  std::int32_t id = 0x500;
  double compactSeconds = 0, plainSeconds = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ArticleListView view(DocId::ForGroup(0, ++id, kNoGroupIndex), true);
    FillGroup(*view.List());
    if (state.range(0) != 0) view.List()->Compact(nullptr);
    std::int32_t size = 0, used = 0, needed = 0;
    view.List()->GetStoreStats(size, used, needed);
    bytes += size;
    const std::string dat = ArticleFile::MakeFileName(static_cast<std::uint32_t>(id), "DAT");
    // Neither run waits for the other's writeback.
    ::sync();
    plainSeconds += PlainCopy(dat, home.Dir() + "plain.copy");
    ::sync();
    const auto start = std::chrono::steady_clock::now();
    state.ResumeTiming();
    if (!view.List()->Compact(nullptr)) std::abort();
    state.PauseTiming();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    compactSeconds += took.count();
    view.List()->DeleteAll();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
  state.counters["plain_copy_MBps"] = static_cast<double>(bytes) / plainSeconds / (1 << 20);
  state.counters["of_plain_copy_pct"] = 100 * plainSeconds / compactSeconds;
}
BENCHMARK(BM_ArticleListCompaction)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
