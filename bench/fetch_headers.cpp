// fetch_headers: fetches the new headers of one group into the database of
// a home directory exactly as the program does (task manager, header task,
// intake, merge, threading, index written), and, over a plain socket in the
// same run, a bare GROUP + XOVER of the same range, the wire's lower bound.
//
//   fetch_headers --server HOST:PORT --group NAME --home DIR
//
// Prints the wall times, their ratio, and the peak memory (ru_maxrss) in
// all and per article.
#include <arpa/inet.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "database/articles/ArticleList.h"
#include "database/docview/DocMgr.h"
#include "database/groups/GroupCabinet.h"
#include "database/groups/GroupFile.h"
#include "foundation/AbsDate.h"
#include "foundation/ParamTable.h"
#include "foundation/SetN.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrHost.h"
#include "online/TaskMgrX.h"
#include "platform/TickSource.h"
#include "platform/qt/QtTickSource.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string host = "127.0.0.1";
  int port = 119;
  std::string group;
  std::string home;
};

// Arguments are taken in pairs, so a last key without a value is passed over, while an unknown key
// refuses the whole command line. The host and port have defaults; the group and home must be
// given.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--server") {
      // The split is at the last colon: "news:8119" gives host "news" and port 8119. Text that is
      // no number makes atoi return 0, which the check at the end refuses.
      const auto colon = value.rfind(':');
      if (colon == std::string::npos) return false;
      options.host = value.substr(0, colon);
      options.port = std::atoi(value.c_str() + colon + 1);
    } else if (key == "--group") {
      options.group = value;
    } else if (key == "--home") {
      options.home = value;
    } else {
      return false;
    }
  }
  return !options.group.empty() && !options.home.empty() && options.port > 0;
}

// This is a high-water mark that never falls, in kilobytes on Linux. The difference of two
// readings therefore shows only growth beyond the earlier peak.
long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// The errors go to standard error; nothing is asked.
class BenchHost : public TaskMgrHost {
 public:
  bool AskPassword(std::string&, bool&) override { return false; }
  // The error is only noted here; main looks at the flag once the task loop has ended.
  bool ShowTaskError(const std::string& when, const std::string& reason, bool) override {
    std::fprintf(stderr, "error: %s: %s\n", when.c_str(), reason.c_str());
    failed = true;
    return true;
  }
  // When the last reply line came: the merge starts then.
  void LogLine(const std::string& text) override {
    // A later matching line overwrites the time, so the last one counts. main subtracts its start
    // time from it to part receiving from merging.
    if (text.rfind("Updating ", 0) == 0) merging = Clock::now();
    if (trace)
      std::fprintf(stderr, "%8.4f %s\n", std::chrono::duration<double>(Clock::now() - started).count(), text.c_str());
  }
  bool trace = std::getenv("FETCH_TRACE") != nullptr;
  Clock::time_point started = Clock::now();
  bool failed = false;
  Clock::time_point merging;
};

// A plain blocking connection that reads a reply up to its terminator and
// keeps nothing of it.
class BareConnection {
 public:
  // Any failure leaves fd_ at -1, which Ok() reports. Only the first IPv4 address found is tried.
  BareConnection(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return;
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ >= 0 && connect(fd_, found->ai_addr, found->ai_addrlen) != 0) {
      close(fd_);
      fd_ = -1;
    }
    freeaddrinfo(found);
  }
  ~BareConnection() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  void Send(const std::string& line) {
    const std::string bytes = line + "\r\n";
    if (write(fd_, bytes.data(), bytes.size()) < 0) fd_ = -1;
  }
  std::string Line() {
    std::string line;
    // Reading one byte at a time takes nothing beyond the newline from the socket, so Block() can
    // begin exactly at the first byte of the data.
    char c = 0;
    while (read(fd_, &c, 1) == 1 && c != '\n') line += c;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  // Bytes up to and including CR LF "." CR LF.
  long long Block() {
    static const char kEnd[] = "\r\n.\r\n";
    // The status line before the block already ended in CR LF, so those two characters count as
    // matched. An empty block, just "." CR LF, then ends after 3 bytes.
    int matched = 2;  // at the start of a line
    long long total = 0;
    char buffer[65536];
    for (;;) {
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      // The connection ended or failed before the terminator came.
      if (got <= 0) return -1;
      total += got;
      for (ssize_t i = 0; i < got; ++i) {
        // The match count outlives each read, so a terminator split between two buffers is still
        // found.
        if (buffer[i] == kEnd[matched]) {
          if (++matched == 5) return total;
        } else {
          // A CR that breaks a match may itself start the terminator: in CR CR LF "." CR LF the
          // second CR sets the count back to 1 and the match goes on from there.
          matched = buffer[i] == '\r' ? 1 : 0;
        }
      }
    }
  }

 private:
  int fd_ = -1;
};

// GROUP and XOVER of first..last; the seconds taken, or a negative value.
double BareXover(const Options& options, unsigned long& first, unsigned long& last, long long& bytes) {
  // The clock starts before the connection is made, because the fetch it is compared with also has
  // to connect.
  const auto start = Clock::now();
  BareConnection connection(options.host, options.port);
  if (!connection.Ok()) return -1;
  connection.Line();
  connection.Send("MODE READER");
  // The reply is read whatever it says, so that the next Line() gets the answer to GROUP and not
  // this one.
  connection.Line();
  connection.Send("GROUP " + options.group);
  unsigned long code = 0, count = 0;
  // "211 1234 3000 4233 name" gives count 1234, first 3000 and last 4233. The range goes back to
  // the caller through the references.
  if (std::sscanf(connection.Line().c_str(), "%lu %lu %lu %lu", &code, &count, &first, &last) != 4 || code != 211)
    return -1;
  connection.Send("XOVER " + std::to_string(first) + "-" + std::to_string(last));
  // Only a 224 reply is followed by a data block; after another reply Block() would wait for a
  // terminator that doesn't come.
  if (connection.Line().rfind("224", 0) != 0) return -1;
  bytes = connection.Block();
  connection.Send("QUIT");
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: fetch_headers --server HOST:PORT --group NAME --home DIR\n");
    return 2;
  }
  QCoreApplication app(argc, argv);
  QtTickSource ticks;
  SetTickSource(&ticks);
  std::filesystem::create_directories(options.home);
  std::string home = options.home;
  // ParseOptions has refused an empty home, so back() has a character to look at.
  if (home.back() != '/') home += '/';
  ParamTable::Open(home.c_str());
  ParamTable::SetString(kParamServersNewsServer, options.host);
  ParamTable::SetInt(kParamServersNNTPPort, static_cast<std::int16_t>(options.port));
  ParamTable::SetInt(kParamOnlineAutoDisconnect, 0);
  ParamTable::SetInt(kParamDebuggingVerboseLog, 0);
  ParamTable::SetInt(kParamProfileDoAuthorization, 0);

  // The server's side first, so that both runs find its caches warm.
  unsigned long first = 0, last = 0;
  long long bytes = 0;
  if (BareXover(options, first, last, bytes) < 0) {
    std::fprintf(stderr, "the bare GROUP + XOVER failed\n");
    return 1;
  }

  DocMgr docMgr;
  docMgr.Register(std::make_unique<CabinetIndexEntry>());
  docMgr.Register(std::make_unique<GroupFileIndexEntry>());
  docMgr.Register(std::make_unique<ArticleListIndexEntry>());
  SetDocMgr(&docMgr);
  int articles = 0;
  double fetchSeconds = 0;
  double receiveSeconds = 0;  // connecting, GROUP and XOVER with the intake
  // Taken after the first bare run, so the memory of that run is in the baseline and not in the
  // growth.
  const long peakBefore = PeakKilobytes();
  {
    // The inner block destroys the views, the host and the task manager before SetDocMgr(nullptr)
    // below. The group is entered in the database first, since the fetch is asked for by its index
    // there.
    GroupFileView groups(docMgr);
    auto names = groups.CreateNewGroupsBuf();
    names->AddListLine(options.group);
    groups.MergeGroupList(*names, AbsDate::NowGmt(), 0, nullptr);
    std::int32_t index = -1;
    if (!groups.File().FindByName(options.group, index)) return 1;
    BenchHost host;
    TaskMgr mgr(host);
    if (host.trace) ParamTable::SetInt(kParamDebuggingVerboseLog, 1);
    const auto start = Clock::now();
    // Trace lines then count from the same moment as the measured fetch.
    host.started = start;
    if (!mgr.GetNewHeaders(HDR_NEW, SetN(static_cast<std::uint32_t>(index), true))) return 1;
    for (;;) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      // The connection is asked for anew after each round of events, since it may be gone by then.
      // No connection, or one without tasks, means that the fetch is over.
      TaskMgrX* back = mgr.Connection(SLOT_BACK);
      if (back == nullptr || back->CountTasks() == 0) break;
    }
    const auto end = Clock::now();
    fetchSeconds = std::chrono::duration<double>(end - start).count();
    receiveSeconds = std::chrono::duration<double>(host.merging - start).count();
    if (host.failed) return 1;
    ArticleListView view(groups.GetArticleListDocId(index), true);
    articles = view.List() ? view.List()->GetCount() : 0;
    // The clock has already stopped, so closing isn't measured. The wait that follows is limited
    // to 50 rounds, so a connection that stays open can't hold up the program.
    mgr.CloseAll(false, true);
    for (int i = 0; i < 50 && mgr.Connection(SLOT_BACK) != nullptr; ++i)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  const long peakAfter = PeakKilobytes();
  SetDocMgr(nullptr);

  // The first bare run only warmed the server; this one gives the reported time, range and byte
  // count.
  const double bareSeconds = BareXover(options, first, last, bytes);
  std::printf("group %s, articles %lu-%lu, %d stored, %lld bytes of overview\n", options.group.c_str(), first, last,
              articles, bytes);
  std::printf("fetch (task manager, intake, merge, threading, index): %.3f s\n", fetchSeconds);
  std::printf("  of which receiving (connect, GROUP, XOVER, intake) %.3f s, merging %.3f s\n", receiveSeconds,
              fetchSeconds - receiveSeconds);
  std::printf("bare GROUP + XOVER over a plain socket:                %.3f s\n", bareSeconds);
  // A failed bare run returns a negative time and is shown as ratio 0.00.
  std::printf("ratio: %.2f (goal at most 1.5)\n", bareSeconds > 0 ? fetchSeconds / bareSeconds : 0.0);
  // Kilobytes become bytes per article: a peak of 64,000 KB over 32,000 articles gives 2,048. With
  // no articles the figure is 0, which avoids the division.
  const double perArticle = articles > 0 ? 1024.0 * static_cast<double>(peakAfter) / articles : 0;
  const double growthPerArticle = articles > 0 ? 1024.0 * static_cast<double>(peakAfter - peakBefore) / articles : 0;
  std::printf("peak memory: %ld KB in all (%.0f bytes per article); the fetch raised it by %ld KB (%.0f bytes per "
              "article; goal at most 300)\n",
              peakAfter, perArticle, peakAfter - peakBefore, growthPerArticle);
  // The tick source is a local of main, so the global pointer to it is cleared before it is
  // destroyed.
  SetTickSource(nullptr);
  return 0;
}
