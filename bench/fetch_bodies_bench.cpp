// Fetching bodies one by one through the sockets layer, as the engine reads
// them: "BODY n", the status line by ReadLine, the text by ReadData into a
// task stream, one command per reply.  On loopback a body takes well under
// a millisecond; a reply held back by a delayed acknowledgement takes about
// 40 ms, which is the figure printed beside the measured one.
//
// Needs a news server with test.alpha 1..30: bench/fetch_bodies.sh starts
// the test servers and passes the port in VOREL_BENCH_NNTP_PORT.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "online/TaskStream.h"
#include "online/WinSocket.h"
#include "online/WinSockSession.h"
#include "platform/TickSource.h"

namespace {

constexpr int kArticles = 30;  // test.alpha 1..30
constexpr double kDelayedAckMs = 40.0;

// One blocking step at a time on top of the asynchronous socket: each
// operation runs the event loop until the socket reports its end.
class BenchSocket : public WinSocket {
 public:
  explicit BenchSocket(WinSockSession& session) : WinSocket(session, 0) {}
  void OnOpDone(SocketOp) override { done_ = true; }
  void OnTimeout(SocketOp) override { failed_ = "time-out"; }
  void OnOpError(SocketOp, int error) override { failed_ = "error " + std::to_string(error); }
  void OnClose() override {
    failed_ = "closed";
    WinSocket::OnClose();
  }

  bool Wait() {
    QElapsedTimer timer;
    timer.start();
    while (!done_ && failed_.empty() && timer.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const bool ok = done_;
    done_ = false;
    return ok;
  }
  const std::string& Failure() const { return failed_; }

 private:
  bool done_ = false;
  std::string failed_;
};

class CountingStream : public TaskStream {
 public:
  std::size_t bytes = 0;

 protected:
  void OnLine(std::string_view line, bool) override { bytes += line.size(); }
};

struct Session {
  ScriptedTickSource ticks;
  std::unique_ptr<WinSockSession> session;
  std::unique_ptr<BenchSocket> socket;
  std::string error;

  bool Command(const std::string& line, int wanted) {
    socket->SendText(line + "\r\n", 10000, true);
    if (!socket->Wait()) return Fail(line + ": send " + socket->Failure());
    socket->ReadLine(false, 10000);
    if (!socket->Wait()) return Fail(line + ": read " + socket->Failure());
    if (socket->LastReply().Code() != wanted) return Fail(line + ": " + socket->LastLine());
    return true;
  }
  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  bool Open(int port) {
    SetTickSource(&ticks);
    session = std::make_unique<WinSockSession>(0x0101);
    socket = std::make_unique<BenchSocket>(*session);
    socket->Connect(htonl(INADDR_LOOPBACK), htons(static_cast<std::uint16_t>(port)), 10000);
    if (!socket->Wait()) return Fail("connect: " + socket->Failure());
    socket->ReadLine(false, 10000);
    if (!socket->Wait()) return Fail("greeting: " + socket->Failure());
    return Command("MODE READER", 200) && Command("GROUP test.alpha", 211);
  }
  bool Body(int number, CountingStream& stream) {
    if (!Command("BODY " + std::to_string(number), 222)) return false;
    stream.Reset();
    socket->ReadData(&stream, false, 10000);
    if (!socket->Wait()) return Fail("body: " + socket->Failure());
    return true;
  }
};

int Port() {
  const char* text = std::getenv("VOREL_BENCH_NNTP_PORT");
  return text != nullptr ? std::atoi(text) : 0;
}

void BM_FetchBodiesOneByOne(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "fetch_bodies_bench";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  const int port = Port();
  if (port <= 0) {
    state.SkipWithError("VOREL_BENCH_NNTP_PORT is not set: run bench/fetch_bodies.sh");
    return;
  }
  Session s;
  if (!s.Open(port)) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  CountingStream stream;
  int next = 0;
  for (auto _ : state) {
    if (!s.Body(1 + next++ % kArticles, stream)) {
      state.SkipWithError(s.error.c_str());
      break;
    }
  }
  state.counters["bytes"] = benchmark::Counter(static_cast<double>(stream.bytes));
  state.counters["delayed_ack_ms"] = kDelayedAckMs;
  s.socket.reset();
  s.session.reset();
  SetTickSource(nullptr);
}
BENCHMARK(BM_FetchBodiesOneByOne)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
