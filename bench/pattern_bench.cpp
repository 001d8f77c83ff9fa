/*
 * Times SearchPattern with two patterns, one over a long text without a match and one over a short
 * subject with a match; both are compiled before the timed loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/Pattern.h"

namespace {

const char kUrl[] = "[a-zA-Z]+:/[^ \\t\\r\\n>)\\]\"']*[a-zA-Z0-9/]";
// In the subject below this finds "(3/12)".
const char kSlash[] = "[(\\[{ ][0-9]+ */ *[0-9]+[)\\]} ]";

std::string ArticleText(std::size_t n) {
  std::string text;
  while (text.size() < n) text += "Some words of an article body, without any address in it.\r\n";
  text.resize(n);
  return text;
}

// Copy URL over a full 60,000-byte text that holds no address.
void BM_UrlSearchFullText(benchmark::State& state) {
  const Pattern url(kUrl);
  const std::string text = ArticleText(60000);
  std::size_t length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SearchPattern(url, text, 0, &length));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 60000);
}
BENCHMARK(BM_UrlSearchFullText);

// One subject of the attachment classification.
void BM_SubjectPattern(benchmark::State& state) {
  const Pattern slash(kSlash);
  const std::string subject = "some pictures of the holiday, beach.jpg (3/12) yenc";
  std::size_t length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SearchPattern(slash, subject, 0, &length));
}
BENCHMARK(BM_SubjectPattern);

}  // namespace
