// Date texts as new-article intake meets them, read one after another: the
// reading ParseHeaderDate does (the quick reading of the common forms, the
// full one for the rest) against the table-driven reading alone.  Reported
// per date text.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/IniAccess.h"
#include "msgformat/DateHeader.h"

namespace {

// Texts without a zone read the TimeZone settings: they get a file of their
// own in a fresh directory.
void OpenScratchSettings() {
  static std::string dir;
  if (!dir.empty()) return;
  char pattern[] = "/tmp/vorel_bench_XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  dir = pattern;
  IniOpen((dir + "/vorel.ini").c_str(), "Vorel");
  std::atexit([] { std::filesystem::remove_all(dir); });
}

// Mostly the forms news servers write, a few older or odder ones.
const std::vector<std::string>& IntakeDates() {
  static const std::vector<std::string> texts = {
      "Tue, 3 Jun 2008 11:05:30 +0000",
      "Tue, 03 Jun 2008 11:05:30 -0700 (PDT)",
      "3 Jun 2008 11:05:30 GMT",
      "Wed, 14 Feb 2007 23:59:59 +0100",
      "Mon, 02 Jan 1995 14:05:09 -0500",
      "Fri, 21 Nov 1997 09:55:06 -0600 (CST)",
      "Sat, 30 Aug 2003 04:12 +0200",
      "Thu, 1 Jan 2004 00:00:00 EST",
      "Sun, 27 Mar 2005 18:30:45 +0530",
      "28 Oct 2001 12:01:02 -0800",
      "Mon, 12 Dec 2011 08:15:00 Z",
      "Tue, 15 Nov 94 08:12:31 PDT",
      "Thu, 10 Jul 2008 16:20:11 +0000 (UTC)",
      "Fri, 05 Sep 2008 21:42:57 GMT",
      "2 Jan 1995 14:05:09",
      "Mon, (Monday) 02 Jan 1995 14:05:09 GMT",
  };
  return texts;
}

template <bool (*Parse)(const std::string&, AbsDate&)>
void BM_DateMix(benchmark::State& state) {
  OpenScratchSettings();
  const std::vector<std::string>& texts = IntakeDates();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      AbsDate date;
      benchmark::DoNotOptimize(Parse(text, date));
      benchmark::DoNotOptimize(date);
    }
  }
  state.counters["per_date"] = benchmark::Counter(
      static_cast<double>(state.iterations() * texts.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DateMix<ParseHeaderDate>)->Name("BM_DateMix/ParseHeaderDate");
BENCHMARK(BM_DateMix<date_header_internal::ParseHeaderDateFull>)->Name("BM_DateMix/FullReading");

// The one form most servers write.
template <bool (*Parse)(const std::string&, AbsDate&)>
void BM_CommonForm(benchmark::State& state) {
  const std::string text = "Tue, 3 Jun 2008 11:05:30 +0000";
  for (auto _ : state) {
    AbsDate date;
    benchmark::DoNotOptimize(Parse(text, date));
    benchmark::DoNotOptimize(date);
  }
}
BENCHMARK(BM_CommonForm<ParseHeaderDate>)->Name("BM_CommonForm/ParseHeaderDate");
BENCHMARK(BM_CommonForm<date_header_internal::ParseHeaderDateFull>)->Name("BM_CommonForm/FullReading");

}  // namespace
