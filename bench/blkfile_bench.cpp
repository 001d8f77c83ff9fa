// Block file store: allocating and writing 10,000 records, and reading them
// back, in a fresh file in a temporary directory.
#include <benchmark/benchmark.h>


#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "database/store/StreamFile.h"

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

}  // namespace
