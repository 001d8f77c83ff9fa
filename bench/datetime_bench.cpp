// The date column of the article list: every row's date converted from its
// seconds to local time and rendered with the analysed short-date format,
// and date texts read back, measured per item.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/AbsDate.h"
#include "foundation/DateFmtSpec.h"
#include "foundation/DateTime.h"
#include "foundation/IniAccess.h"
#include "foundation/TimeZone.h"
#include "platform/WinIni.h"

namespace {

constexpr std::size_t kRows = 4096;

// Settings and WIN.INI of the benchmark's own (the locale's defaults, a zone
// of -480 minutes with daylight saving), so that no file of the user's is read.
class Environment {
 public:
  Environment()
      : dir_(std::filesystem::temp_directory_path() /
             ("datetime-bench-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_);
    SetWinIniPathForTesting((dir_ / "win.ini").string());
    IniOpen((dir_ / "vorel.ini").c_str(), "Vorel");
    IniWriteString("TimeZone", "MinutesFromGMT", "-480");
    IniWriteInt("TimeZone", "ObserveDST", 1);
    AbsDateStatics::Reload();
  }
  ~Environment() { std::filesystem::remove_all(dir_); }

 private:
  std::filesystem::path dir_;
};

const Environment& Env() {
  static const Environment env;
  return env;
}

// Article dates spread over some years, as a group's index holds them.
std::vector<std::int32_t> RowSeconds() {
  std::vector<std::int32_t> seconds(kRows);
  std::uint32_t x = 12345;
  for (auto& s : seconds) {
    x = x * 1103515245u + 12345u;
    s = static_cast<std::int32_t>(1000000000u + x % 300000000u);
  }
  return seconds;
}

void BM_DateColumnWithSpec(benchmark::State& state) {
  Env();
  std::vector<std::int32_t> seconds = RowSeconds();
  DateFmtSpec fmtSpec = DateFmtSpec::Parse("");
  TimeZone zone = TimeZone::Now();
  std::size_t row = 0;
  for (auto _ : state) {
    AbsDate date(seconds[row++ % kRows], zone, DateTime::kMinute);
    benchmark::DoNotOptimize(date.Local().FormatWithSpec(fmtSpec));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateColumnWithSpec);

// The same rows rendered with the format text read anew for each, which the
// analysed format saves.
void BM_DateColumnWithFormatText(benchmark::State& state) {
  Env();
  std::vector<std::int32_t> seconds = RowSeconds();
  TimeZone zone = TimeZone::Now();
  std::size_t row = 0;
  for (auto _ : state) {
    AbsDate date(seconds[row++ % kRows], zone, DateTime::kMinute);
    benchmark::DoNotOptimize(date.Local().Format(""));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateColumnWithFormatText);

std::vector<std::string> Texts(const char* format) {
  std::vector<std::string> texts;
  DateFmtSpec fmtSpec = DateFmtSpec::Parse("");
  for (std::int32_t s : RowSeconds()) {
    AbsDate date(s, TimeZone(0, false), DateTime::kSecond);
    texts.push_back(*format ? date.Local().Format(format) : date.Local().FormatWithSpec(fmtSpec));
  }
  return texts;
}

void BM_ParseLocaleDates(benchmark::State& state) {
  Env();
  std::vector<std::string> texts = Texts("");
  DateTime value(DateTime::kSecond);
  std::size_t row = 0;
  for (auto _ : state) benchmark::DoNotOptimize(value.Parse(texts[row++ % kRows]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseLocaleDates);

void BM_ParseDatesWithMonthNames(benchmark::State& state) {
  Env();
  std::vector<std::string> texts = Texts("MMM d, yyyy h:mm[ AM, PM]");
  DateTime value(DateTime::kSecond);
  std::size_t row = 0;
  for (auto _ : state) benchmark::DoNotOptimize(value.Parse(texts[row++ % kRows]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseDatesWithMonthNames);

void BM_ParseStamps(benchmark::State& state) {
  Env();
  std::vector<std::string> texts = Texts(DateTime::kStampFormat);
  DateTime value(DateTime::kSecond);
  std::size_t row = 0;
  for (auto _ : state) benchmark::DoNotOptimize(value.ParseStamp(texts[row++ % kRows]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseStamps);

}  // namespace
