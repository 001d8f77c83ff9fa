// Article databases: the intake of a 32,000-line overview reply into a new
// intake buffer, the whole fetch path (intake, merge and threading) of an
// INN-like reply on disk with its peak memory, and reading the items of
// 32,000 articles from an index.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchHome.h"
#include "database/articles/ArticleFile.h"
#include "database/articles/ArticleMerge.h"
#include "database/articles/NewArticlesBufX.h"
#include "database/docview/ChangeList.h"
#include "database/store/StreamFile.h"
#include "foundation/ParamTable.h"
#include "foundation/TextHelpers.h"

namespace {

constexpr int kArticles = 32000;
// Used by the item reading benchmark alone; the fetch benchmark numbers its groups from 0x1001.
constexpr std::uint32_t kGroup = 0x99;

// Overview lines as a server sends them: a third start threads, the others
// follow up with a few references.
std::vector<std::string> OverviewLines() {
  std::vector<std::string> lines;
  lines.reserve(kArticles);
  for (int n = 1; n <= kArticles; ++n) {
    std::string refs;
    if (n % 3 != 1) {
      // The ids run from the last multiple of 3 up to n - 1: n = 5 starts at 5 - 2 = 3 and names
      // articles 3 and 4.
      for (int r = n - n % 3; r < n; ++r) refs += "<" + std::to_string(r) + ".article@news.example.com> ";
    }
    lines.push_back(std::to_string(n) + "\t" + (n % 3 == 1 ? "" : "Re: ") + "Subject of thread " +
                    std::to_string(n / 3) + "\tWriter " + std::to_string(n % 97) +
                    " <writer" + std::to_string(n % 97) + "@example.com>\tMon, 02 Jan 1995 14:05:" +
                    std::to_string(10 + n % 50) + " -0500\t<" + std::to_string(n) +
                    ".article@news.example.com>\t" + refs + "\t" + std::to_string(1000 + n % 5000) +
                    "\t" + std::to_string(10 + n % 300));
  }
  return lines;
}

void BM_IntakeOverviewLines(benchmark::State& state) {
  BenchHome home;
  // Built once before the loop, so that the time of making the strings is not measured.
  const std::vector<std::string> lines = OverviewLines();
  for (auto _ : state) {
    const std::string dat = home.File("bench.dat");
    {
      // The inner block ends the buffer first and then the store it writes to, both within the
      // timing and before the file is removed.
      BlkFile store(dat);
      NewArticlesBuf buf(1, 1, kArticles, kArticles + 1, store, false);
      for (const std::string& line : lines) buf.AddOverviewLine(line);
      store.Flush();
      benchmark::DoNotOptimize(buf.X().Count());
    }
    // Every pass starts without a bench.dat, and the removal is not timed.
    state.PauseTiming();
    std::filesystem::remove(dat);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_IntakeOverviewLines)->Unit(benchmark::kMillisecond);

// ---- an INN-like overview reply

// The largest reply a group can take: 32,000 records with the header.
constexpr int kReplyLines = 31999;

// Draws from a fixed-seed engine with arithmetic of our own, so that every
// library gives the same reply.
class Draw {
 public:
  explicit Draw(std::uint32_t seed) : engine_(seed) {}
  // Gives 0 to n - 1; n must not be 0. The standard fixes the engine's numbers but not those of
  // its distributions, hence the plain remainder.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(engine_() % n); }
  // The table's length is deduced from the array, so words can be added without a count to keep in
  // step.
  template <std::size_t N>
  const char* Pick(const char* const (&words)[N]) { return words[Below(N)]; }
  std::string Alnum(std::size_t n) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string out(n, ' ');
    // The - 1 leaves out the literal's closing NUL, which would end a reply line early. With
    // letters and digits alone, an id can hold no tab, space or "<" either.
    for (char& c : out) c = kChars[Below(sizeof kChars - 1)];
    return out;
  }

 private:
  std::mt19937 engine_;
};

const char* const kTopics[] = {"kernel", "compiler", "printer", "modem", "backup", "editor",
                               "newsreader", "driver", "network", "monitor", "keyboard", "license",
                               "update", "filesystem", "scheduler", "mailer", "server", "shell"};
const char* const kVerbs[] = {"crashes on", "won't start with", "slow after", "problem with",
                              "question about", "help with", "announce:", "looking for",
                              "review of", "strange behaviour of", "patch for", "FAQ:"};
const char* const kFirst[] = {"John", "Maria", "Peter", "Anna", "Klaus", "Ingrid", "David",
                              "Sophie", "Marco", "Eva", "Tomasz", "Linda", "Hiroshi", "Paul"};
const char* const kLast[] = {"Smith", "Mueller", "Rossi", "Kowalski", "Jensen", "Dubois",
                             "Tanaka", "Nielsen", "Brown", "Schmidt", "Garcia", "Olsen"};
const char* const kDomains[] = {"example.com", "uni-example.de", "mail.example.net",
                                "isp.example.org", "news.example.co.uk", "cs.example.edu"};
const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kZones[] = {"+0000", "+0100", "-0500", "+0200", "-0800", "GMT", "+0930"};

// What a later article needs from the one it follows up: the subject to repeat and the ids to
// build its references from.
struct ReplyArticle {
  std::string subject;  // without "Re: "
  std::string messageId;
  std::string references;
};

// The reply as one text of lines ending in NUL, so that it holds no memory
// of its own beyond what a network buffer would.
std::string InnOverviewReply(int lines) {
  Draw draw(20240611);
  std::vector<ReplyArticle> articles;
  articles.reserve(static_cast<std::size_t>(lines));
  std::string reply;
  std::int64_t when = 1700000000;
  for (int n = 1; n <= lines; ++n) {
    ReplyArticle a;
    std::string subject;
    // Two in three follow up one of the last few hundred articles.
    if (!articles.empty() && draw.Below(3) != 0) {
      const std::size_t span = std::min<std::size_t>(articles.size(), 400);
      // Counts back from the newest: with 1,000 articles a draw of 0 takes index 999 and a draw of
      // 399 index 600. The reference is used up before push_back adds to the vector.
      const ReplyArticle& parent = articles[articles.size() - 1 - draw.Below(static_cast<std::uint32_t>(span))];
      a.subject = parent.subject;
      // A follow-up's references are its parent's references and then the parent's own id, so the
      // oldest id stands first.
      std::string refs = parent.references;
      refs += refs.empty() ? "" : " ";
      refs += parent.messageId;
      // At most ten ids, the oldest dropped first.
      std::size_t ids = 0;
      // Each id has exactly one "<", so counting them counts the ids. The parent has at most ten,
      // so there are at most eleven here: one erase cuts up to the second "<", taking the first id
      // and its space. The search starts at 1 to pass over the first id's own bracket.
      for (char c : refs) ids += c == '<';
      while (ids-- > 10) refs.erase(0, refs.find('<', 1));
      a.references = refs;
      // The prefix goes into the line only. a.subject stays bare, so prefixes do not pile up along
      // a thread. One follow-up in ten or so gets a doubled prefix.
      subject = (draw.Below(10) == 0 ? "Re: Re: " : "Re: ") + a.subject;
    } else {
      a.subject = std::string(draw.Pick(kVerbs)) + " " + draw.Pick(kTopics) + " " +
                  std::to_string(draw.Below(10000));
      subject = a.subject;
    }
    a.messageId = "<" + draw.Alnum(8 + draw.Below(8)) + "." + draw.Alnum(6) + "@" + draw.Pick(kDomains) + ">";
    const char* first = draw.Pick(kFirst);
    const char* last = draw.Pick(kLast);
    // Two common forms of a From header: the name before an address in angle brackets, or the
    // address with the name in parentheses after it.
    const std::string from =
        draw.Below(2) == 0
            ? FormatString("%s %s <%c%s@%s>", first, last, first[0], last, draw.Pick(kDomains))
            : FormatString("%s.%s@%s (%s %s)", first, last, draw.Pick(kDomains), first, last);
    // Times never go back from one article to the next; the step is 0 to 239 seconds.
    when += draw.Below(240);
    const std::int64_t days = when / 86400;
    const int secs = static_cast<int>(when % 86400);
    // The day of the month is 1 to 28, so it exists in November. The time is split from the
    // seconds of the day: 80,000 gives 22 hours, 13 minutes and 20 seconds.
    const std::string date = FormatString("%s, %02d Nov 2023 %02d:%02d:%02d %s", kDays[(days + 4) % 7],
                                          static_cast<int>(days % 28) + 1, secs / 3600, secs / 60 % 60,
                                          secs % 60, draw.Pick(kZones));
    // 5 to 404 lines. The byte count below follows from it at 60 bytes a line plus up to 1,999, so
    // 5 lines give 300 to 2,299 bytes.
    const std::uint32_t lineCount = 5 + draw.Below(400);
    // The tabs separate the fields in the order of a news overview: number, subject, author, date,
    // message id, references, bytes, lines, and then Xref with its header name.
    reply += FormatString("%d\t%s\t%s\t%s\t%s\t%s\t%u\t%u\tXref: news.example.com comp.os.bench:%d",
                          n, subject.c_str(), from.c_str(), date.c_str(), a.messageId.c_str(),
                          a.references.c_str(), lineCount * 60 + draw.Below(2000), lineCount, n);
    // Added as a character; the string literal "\0" would count as empty and add nothing.
    reply += '\0';
    // Moved last, since the line above still reads the ids from it.
    articles.push_back(std::move(a));
  }
  return reply;
}

// Reads one figure of the process from Linux's status file. The number follows the label and a
// tab, and atoll passes over the padding and stops at the unit. A missing field or an unreadable
// file gives 0.
std::int64_t ProcStatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  const std::size_t n = std::strlen(field);
  while (std::getline(in, line)) {
    if (line.compare(0, n, field) == 0) return std::atoll(line.c_str() + n + 1);
  }
  return 0;
}

// The peak resident memory from here on is measured against the memory now.
std::int64_t StartPeakMemory() {
  ::malloc_trim(0);
  // Writing 5 here makes Linux reset the peak resident size (VmHWM) to the present size. If the
  // file cannot be opened, the peak still covers everything the process did earlier.
  if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
  return ProcStatusKb("VmRSS:");
}

// One fetch of the whole reply into an empty group on disk: intake, merge,
// threading, the index written.
void BM_FetchInnOverview(benchmark::State& state) {
  BenchHome home;
  // Made before the first memory reading, so the reply itself counts in the starting level and not
  // in the peak reported.
  const std::string reply = InnOverviewReply(kReplyLines);
  std::uint32_t group = 0x1000;
  std::int64_t peakKb = 0;
  std::int64_t elapsedNs = 0;
  std::int64_t intakeNs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t before = StartPeakMemory();
    state.ResumeTiming();
    // A second clock beside the benchmark's own, because the counters need the intake apart from
    // the whole.
    const auto start = std::chrono::steady_clock::now();
    {
      // Declared first so that it is destroyed last: the file and the merge both hold a pointer to
      // it.
      SetN pending;
      ArticleFile file(nullptr, &pending, ++group);
      MergeOptions options;
      ArticleMerge merge(file, &pending, nullptr);
      std::unique_ptr<NewArticlesBuf> buf = merge.CreateNewArticlesBuf(kHeadersAll, 1, kReplyLines, 0, options);
      for (const char* p = reply.data(), *end = p + reply.size(); p < end;) {
        // The view runs to the line's NUL without copying, and the + 1 below steps over that NUL.
        const std::string_view line(p);
        buf->AddOverviewLine(line);
        p += line.size() + 1;
      }
      const auto taken = std::chrono::steady_clock::now();
      intakeNs += std::chrono::duration_cast<std::chrono::nanoseconds>(taken - start).count();
      ChangeList changes(0);
      SetN retrieve;
      merge.MergeNewArticles(*buf, changes, retrieve, options);
      benchmark::DoNotOptimize(file.GetCount());
    }
    // Taken after the block has closed, so destroying the buffer, the merge and the file counts in
    // the whole time.
    elapsedNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    // VmHWM keeps the highest level even though the block has already given its memory back. The
    // largest rise of all passes is kept.
    peakKb = std::max(peakKb, ProcStatusKb("VmHWM:") - before);
    std::filesystem::remove(ArticleFile::MakeFileName(group, "IDX"));
    std::filesystem::remove(ArticleFile::MakeFileName(group, "DAT"));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kReplyLines);
  const double lines = static_cast<double>(state.iterations() * kReplyLines);
  state.counters["us_per_line"] = static_cast<double>(elapsedNs) / 1000.0 / lines;
  state.counters["intake_us_per_line"] = static_cast<double>(intakeNs) / 1000.0 / lines;
  // Divided by the lines of one reply and not by all passes, since the peak belongs to a single
  // fetch: 32,000 kB over 31,999 lines is about 1,024 bytes a line.
  state.counters["peak_bytes_per_line"] = static_cast<double>(peakKb) * 1024.0 / kReplyLines;
}
BENCHMARK(BM_FetchInnOverview)->Unit(benchmark::kMillisecond);

// Fills a group with the overview lines, one thread per article.
void FillGroup(ArticleFile& file) {
  // Done first because the buffer below writes into the file's own store.
  file.OpenFiles();
  const std::vector<std::string> lines = OverviewLines();
  NewArticlesBuf buf(1, 1, kArticles, kArticles + 1, *file.Store(), false);
  for (const std::string& line : lines) buf.AddOverviewLine(line);
  // Slot 0 stays an empty record and the articles fill 1 to kArticles, the same positions as in
  // the buffer. The count given to RewriteIndexFull includes slot 0.
  std::vector<ArticleRec> records(kArticles + 1);
  for (int k = 1; k <= kArticles; ++k) {
    records[static_cast<std::size_t>(k)] = buf.X().Records()[k];
    // Being both first and last makes each article a thread of its own; no merge runs here to work
    // out real threads.
    records[static_cast<std::size_t>(k)].threadBits = kThreadFirst | kThreadLast;
  }
  file.FlushStore();
  file.RewriteIndexFull(records.data(), kArticles + 1);
}

void BM_ReadArticleItems(benchmark::State& state) {
  BenchHome home;
  SetN pending;
  ArticleFile file(nullptr, &pending, kGroup);
  // Filled once outside the timing; the loop only reads.
  FillGroup(file);
  for (auto _ : state) {
    std::int64_t bytes = 0;
    for (std::int32_t i = 0; i < kArticles; ++i) {
      ArticleItem item = file.GetItem(i, i + 1);
      // The sum uses every item, and DoNotOptimize keeps the sum, so the compiler cannot drop the
      // reads.
      bytes += item.lines;
    }
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kArticles);
}
BENCHMARK(BM_ReadArticleItems)->Unit(benchmark::kMillisecond);

}  // namespace
