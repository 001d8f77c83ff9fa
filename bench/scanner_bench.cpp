// Tokens per second of a generated scanner over a message-like text.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "ScannerBenchTables.h"

namespace {

std::string SampleText() {
  std::string text;
  // Whole rounds are added until the text reaches 1,048,576 bytes, so it may end slightly above
  // that.
  for (int i = 0; text.size() < (1u << 20); ++i) {
    text += "Subject: Re: scanner tables, part " + std::to_string(i) + " of 1000\r\n";
    text += "> Quoted text with some punctuation, numbers like 12345 and words.\r\n";
    text += "\r\n";
  }
  return text;
}

void ScanText(benchmark::State& state, int condition) {
  const std::string text = SampleText();
  long tokens = 0;
  for (auto _ : state) {
    // Scanning uses up the stream, so each iteration makes a new stream and scanner, and their
    // setup is part of the time.
    std::istringstream in(text);
    BenchScanner scanner(in, 128);
    scanner.Begin(condition);
    while (scanner.Lex() != 0) ++tokens;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
  // Tokens add up over all iterations, and kIsRate divides the sum by the elapsed time.
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens), benchmark::Counter::kIsRate);
}

// Both benchmarks scan the same text and differ only in the start condition.
void BM_ScanWords(benchmark::State& state) { ScanText(state, ScannerBenchTables::WORDS); }
void BM_ScanBodyCharacters(benchmark::State& state) { ScanText(state, ScannerBenchTables::BODY); }

}  // namespace

BENCHMARK(BM_ScanWords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanBodyCharacters)->Unit(benchmark::kMillisecond);
