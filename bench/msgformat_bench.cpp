// Throughput of the message format's readers in bytes per second: header
// scanning (beside a plain line split of the same bytes), body copying into
// the wire form, address lists and date texts.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <string_view>

#include "msgformat/ADRSParser.h"
#include "msgformat/DateHeader.h"
#include "msgformat/MSGScanner.h"

namespace {

const std::string& ArticleHeader() {
  static const std::string header =
      "Path: news.example.com!feed.example.net!not-for-mail\r\n"
      "From: \"Doe, John\" <jdoe@example.com>\r\n"
      "Newsgroups: comp.lang.c++,comp.std.c++\r\n"
      "Subject: Re: A question about templates and the one-definition rule, once\r\n"
      "  more, with a folded subject line\r\n"
      "Date: Mon, 02 Jan 1995 14:05:09 -0500\r\n"
      "Organization: Example Organization\r\n"
      "Lines: 42\r\n"
      "Message-ID: <1995Jan2.140509.12345@example.com>\r\n"
      "References: <abc@example.org> <def@example.org>\r\n"
      "\t<ghi@example.org>\r\n"
      "NNTP-Posting-Host: host.example.com\r\n"
      "X-Newsreader: Marivel 1.0\r\n"
      "Xref: news.example.com comp.lang.c++:12345 comp.std.c++:678\r\n"
      "\r\n";
  return header;
}

// What the program's readers pay for one header: each opens a stream over
// the stored text (a record of a block file, buffered like this string
// stream) and reads it with a scanner of its own.  Opening the record is the
// store's cost, not the scanner's, so the stream is made once and rewound;
// the scanner is made anew for each message, as the readers do.  The field
// set is one set cleared between messages, as a reader going through many
// messages keeps it.
void BM_ReadFields(benchmark::State& state) {
  const std::string& text = ArticleHeader();
  std::istringstream in(text);
  MsgFields fields;
  for (auto _ : state) {
    in.clear();
    in.seekg(0);
    fields.Clear();
    MSGScanner scanner(in);
    scanner.ReadFields(fields);
    benchmark::DoNotOptimize(fields.Has(kFieldSubject));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadFields);

// BM_ReadFields with everything made anew for each message: a string stream
// (a copy of the text) and a new field set, whose values all allocate.
void BM_ReadFieldsFreshStream(benchmark::State& state) {
  const std::string& text = ArticleHeader();
  for (auto _ : state) {
    std::istringstream in(text);
    MSGScanner scanner(in);
    MsgFields fields;
    scanner.ReadFields(fields);
    benchmark::DoNotOptimize(fields.Has(kFieldSubject));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadFieldsFreshStream);

// The floor for BM_ReadFields: the same bytes split into CR LF lines by a
// plain search, with nothing scanned, stored or looked up.
void BM_SplitHeaderLines(benchmark::State& state) {
  const std::string& text = ArticleHeader();
  for (auto _ : state) {
    std::string_view rest(text);
    std::size_t lines = 0;
    for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(end + 2)) {
      benchmark::DoNotOptimize(rest.data());
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SplitHeaderLines);

void BM_CopyBodyToWire(benchmark::State& state) {
  std::string body;
  for (int i = 0; i < 200; ++i) body += "> quoted text of a follow-up, with a line of typical length\r\n.dot\r\n";
  for (auto _ : state) {
    std::istringstream in(body);
    MSGScanner scanner(in);
    std::ostringstream out;
    scanner.CopyBody(out, MSGMODE_TO_WIRE);
    benchmark::DoNotOptimize(out.tellp());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(body.size()));
}
BENCHMARK(BM_CopyBodyToWire);

void BM_ParseAddressList(benchmark::State& state) {
  const std::string text =
      "John Doe <jdoe@example.com>, \"Doe, Jane\" <jane.doe@mail.example.co.uk>, "
      "root@[192.168.1.2] (Operator), team: a@x.org, b@y.org;, <@relay:user@final.org>";
  ADRSParser parser;
  for (auto _ : state) {
    CopyAddressHandler handler;
    benchmark::DoNotOptimize(parser.ParseString(text, handler));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseAddressList);

void BM_SameAddress(benchmark::State& state) {
  const std::string a = "John Doe <JDoe@Example.COM>";
  const std::string b = "jdoe@example.com (John Doe)";
  for (auto _ : state) benchmark::DoNotOptimize(SameAddress(a, b));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(a.size() + b.size()));
}
BENCHMARK(BM_SameAddress);

void BM_ParseHeaderDate(benchmark::State& state) {
  // Texts with a zone: no settings are read.
  const std::string text = "Mon, 02 Jan 1995 14:05:09 -0500 (EST)";
  for (auto _ : state) {
    AbsDate date;
    benchmark::DoNotOptimize(ParseHeaderDate(text, date));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ParseHeaderDate);

}  // namespace
