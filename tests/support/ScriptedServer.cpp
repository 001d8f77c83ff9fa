/*
 * Plays scripted conversations to TCP clients on the loopback address. Script methods just append
 * steps; the constructor opens the port and starts an acceptor thread, which gives each accepted
 * connection a script and a thread running Play. Those threads record lines, failures and endings
 * under mutex_, and changed_ wakes the callers that wait for them. Blocking waits on sockets also
 * watch the wake_ pipe, so one byte written by the destructor ends them all.
 */
#include "support/ScriptedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point After(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped at 0 because poll takes a negative time-out as "wait for ever".
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd or for the stop pipe; returns 1 when fd is ready,
// 0 on time-out, -1 when stopping.
int WaitFor(int fd, short events, int stop_fd, Clock::time_point deadline) {
  for (;;) {
    // The stop pipe is checked first and wins even when fd is ready too. With a negative fd it is
    // the sole entry, which turns the call into a sleep that stopping can interrupt: 0 then means
    // the time has passed. After EINTR the remaining time is computed afresh, so signals do not
    // extend the deadline.
    pollfd p[2] = {{stop_fd, POLLIN, 0}, {fd, events, 0}};
    int n = ::poll(p, fd >= 0 ? 2 : 1, MsLeft(deadline));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || (p[0].revents & POLLIN)) return -1;
    if (n == 0) return 0;
    return 1;
  }
}

std::string Quoted(const std::string& text) {
  std::string shown = text.size() > 80 ? text.substr(0, 80) + "..." : text;
  return "\"" + shown + "\"";
}

}  // namespace

// The buffer belongs to the Play thread alone. The lines and the two flags are read by test
// threads as well, so they are touched under the server's mutex_.
struct ScriptedServer::Connection {
  size_t index = 0;
  int fd = -1;
  std::string buffer;  // received, not yet a whole line
  std::vector<std::string> lines;
  bool closed_by_client = false;
  bool ended = false;
  std::thread thread;
};

// ---- Script -------------------------------------------------------------

using Script = ScriptedServer::Script;
using Step = ScriptedServer::Step;

Script& Script::Send(std::string bytes) {
  steps_.push_back({Step::kSend, std::move(bytes)});
  return *this;
}
Script& Script::SendBytewise(std::string bytes, int gap_ms) {
  steps_.push_back({Step::kSendBytewise, std::move(bytes), gap_ms});
  return *this;
}
Script& Script::Expect(std::string prefix, int timeout_ms) {
  steps_.push_back({Step::kExpect, std::move(prefix), timeout_ms});
  return *this;
}
Script& Script::Reply(std::string prefix, const std::string& answer) {
  return Expect(std::move(prefix)).SendLine(answer);
}
Script& Script::ReadBlock(int timeout_ms) {
  steps_.push_back({Step::kReadBlock, {}, timeout_ms});
  return *this;
}
Script& Script::Stall(int ms) {
  steps_.push_back({Step::kStall, {}, ms});
  return *this;
}
Script& Script::StallUntilClosed(int max_ms) {
  // Larger values are cut to kMaxStallMs, so a forgotten client cannot hold the thread for longer.
  steps_.push_back({Step::kStallUntilClosed, {}, max_ms < kMaxStallMs ? max_ms : kMaxStallMs});
  return *this;
}
Script& Script::Close() {
  steps_.push_back({Step::kClose, {}});
  return *this;
}
Script& Script::Reset() {
  steps_.push_back({Step::kReset, {}});
  return *this;
}
Script& Script::RefuseConnections() {
  steps_.push_back({Step::kRefuse, {}});
  return *this;
}

Script& Script::Greet(int code) {
  return SendLine(std::to_string(code) +
                  (code < 400 ? " scripted.vorel.test ready" : " service temporarily unavailable"));
}
Script& Script::ModeReader(int code) {
  return Reply("MODE READER", std::to_string(code) + (code < 400 ? " posting ok" : " refused"));
}
Script& Script::Login(int user_code, int pass_code) {
  Reply("AUTHINFO USER", std::to_string(user_code) + " user answer");
  // Any code but 381 ends the login after the user name, so no password step is queued that the
  // client would never reach.
  if (user_code == 381) Reply("AUTHINFO PASS", std::to_string(pass_code) + " password answer");
  return *this;
}
Script& Script::SendContinued(int code, int continuation_lines) {
  std::string bytes;
  for (int i = 0; i < continuation_lines; ++i)
    bytes += std::to_string(code) + "-continued line " + std::to_string(i + 1) + "\r\n";
  return Send(bytes + std::to_string(code) + " final line\r\n");
}
Script& Script::SendOverlongLine(size_t bytes, int code) {
  std::string line = std::to_string(code) + " ";
  for (size_t i = 0; line.size() < bytes; ++i) line += static_cast<char>('a' + i % 26);
  // Cuts the line when `bytes` is shorter than the code and blank: 2 bytes with code 200 leave
  // "20". The CRLF comes on top, so 10000 puts 10002 bytes on the wire.
  line.resize(bytes);
  return Send(line + "\r\n");
}

// ---- Canned scripts -----------------------------------------------------

std::vector<std::string> ScriptedServer::GarbageStatusLines() {
  return {"",
          "garbage",
          "20",
          "2x0 half a number",
          "-200 a sign",
          " 200 a leading blank",
          "ok 200",
          std::string("\x01\x02\xff\xfe binary", 12)};
}

// Each case plays the dialogue up to the chosen point, and the common ending then keeps the client
// waiting. The kMidBlock case sends a status line and one entry but no lone ".", so the client's
// block stays open.
ScriptedServer::Script ScriptedServer::StallAt(WaitPoint point) {
  Script s;
  switch (point) {
    case WaitPoint::kGreeting:
      break;
    case WaitPoint::kModeReader:
      s.Greet().Expect("MODE READER");
      break;
    case WaitPoint::kAuthUser:
      s.Greet().ModeReader().Expect("AUTHINFO USER");
      break;
    case WaitPoint::kAuthPass:
      s.Greet().ModeReader().Reply("AUTHINFO USER", "381 password please").Expect("AUTHINFO PASS");
      break;
    case WaitPoint::kMidBlock:
      s.Greet().ModeReader().Expect("LIST").Send("215 list follows\r\ntest.alpha 30 1 y\r\n");
      break;
  }
  return s.StallUntilClosed();
}

std::vector<ScriptedServer::Script> ScriptedServer::BusyThenReady(int busy_connections) {
  // With 2 busy connections the list has three scripts: two 400 greetings, then the good session.
  std::vector<Script> scripts(static_cast<size_t>(busy_connections), Script().Greet(400));
  scripts.push_back(Script().Greet().ModeReader().Reply("QUIT", "205 bye"));
  return scripts;
}

// ---- Server -------------------------------------------------------------

ScriptedServer::ScriptedServer(std::vector<Script> scripts, Beyond beyond)
    : scripts_(std::move(scripts)), beyond_(beyond) {
  // A failure here or below leaves port_ at 0, which is what Listening() reports, and no acceptor
  // thread is started.
  if (::pipe2(wake_, O_CLOEXEC) != 0) return;
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return;
  // The port stays 0 in the zeroed address, so the system picks a free one and getsockname reads
  // it back.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    return;
  }
  // Set before the acceptor thread exists, so no lock is needed.
  listen_fd_ = fd;
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The order matters: wake all threads, join the acceptor so that connections_ stops growing, join
// the connection threads, and close the pipe last because their waits poll it.
ScriptedServer::~ScriptedServer() {
  if (wake_[1] >= 0) {
    char c = 's';
    (void)!::write(wake_[1], &c, 1);  // never drained: every wait sees it
  }
  if (acceptor_.joinable()) acceptor_.join();
  // Only the acceptor adds connections, and it has ended.
  for (auto& c : connections_)
    if (c->thread.joinable()) c->thread.join();
  StopListening();
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

// May be called again after the socket is closed. The notification releases a script that waits in
// its kRefuse step.
void ScriptedServer::StopListening() {
  std::lock_guard lock(mutex_);
  if (listen_fd_ >= 0) ::close(listen_fd_);
  listen_fd_ = -1;
  changed_.notify_all();
}

// Runs until stopped, until a script asks for refusal, or, with Beyond::kRefuse, until each script
// has its connection. The lock is not held during the wait, so the scripts can set refusing_
// meanwhile.
void ScriptedServer::AcceptLoop() {
  for (;;) {
    int listen_fd;
    bool refusing;
    {
      std::lock_guard lock(mutex_);
      listen_fd = listen_fd_;
      refusing = refusing_;
    }
    if (listen_fd < 0) return;
    if (refusing) {
      StopListening();
      return;
    }
    // A short period so that a refusal from a script is seen soon; the stop
    // pipe ends the wait at once.
    int ready = WaitFor(listen_fd, POLLIN, wake_[0], After(20));
    if (ready < 0) return;
    if (ready == 0) continue;
    std::lock_guard lock(mutex_);
    if (listen_fd_ < 0) return;  // refused while we waited
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    size_t index = connections_.size();
    if (index >= scripts_.size() && (beyond_ == Beyond::kRefuse || scripts_.empty())) {
      ::close(fd);  // raced with the refusal below
      continue;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto connection = std::make_unique<Connection>();
    connection->index = index;
    connection->fd = fd;
    // With two scripts and kRepeatLast, the third connection and later ones play scripts_[1]. The
    // list does not change after construction, so the reference stays valid for the thread.
    const Script& script = scripts_[index < scripts_.size() ? index : scripts_.size() - 1];
    // The Connection lives on the heap, so this reference survives when the vector of pointers
    // grows.
    Connection& c = *connection;
    connections_.push_back(std::move(connection));
    c.thread = std::thread([this, &c, &script] { Play(c, script); });
    changed_.notify_all();
    // The listening socket closes as soon as the last script is taken, so the next client is
    // refused by the system. It is done in place because StopListening would lock mutex_ a second
    // time.
    if (beyond_ == Beyond::kRefuse && connections_.size() >= scripts_.size()) {
      ::close(listen_fd_);
      listen_fd_ = -1;
      return;
    }
  }
}

// Runs the steps in order on the connection's own thread. Clearing `open` ends the script early;
// either way the socket is closed and the connection marked as ended at the bottom.
void ScriptedServer::Play(Connection& c, const Script& script) {
  enum class Read { kLine, kClosed, kTimeout, kStopped };
  // The next received line into `line`, recorded.
  auto read_line = [&](std::string& line, Clock::time_point deadline) {
    for (;;) {
      auto end = c.buffer.find('\n');
      // "QUIT\r\nX" yields "QUIT" and leaves "X" for the next read. Without a line feed, a buffer
      // that reaches kMaxLineBytes is handed out as a line, which bounds the memory used.
      if (end != std::string::npos || c.buffer.size() >= kMaxLineBytes) {
        size_t take = end != std::string::npos ? end : c.buffer.size();
        line = c.buffer.substr(0, take);
        c.buffer.erase(0, end != std::string::npos ? end + 1 : take);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::lock_guard lock(mutex_);
        c.lines.push_back(line);
        return Read::kLine;
      }
      int ready = WaitFor(c.fd, POLLIN, wake_[0], deadline);
      if (ready < 0) return Read::kStopped;
      if (ready == 0) return Read::kTimeout;
      char chunk[4096];
      ssize_t n = ::recv(c.fd, chunk, sizeof chunk, 0);
      if (n < 0 && errno == EINTR) continue;
      // Zero is an orderly close; an error such as a reset counts as closed by the client too.
      if (n <= 0) {
        std::lock_guard lock(mutex_);
        c.closed_by_client = true;
        return Read::kClosed;
      }
      c.buffer.append(chunk, static_cast<size_t>(n));
    }
  };
  auto send_all = [&](const char* data, size_t size) {
    auto deadline = After(kDefaultWaitMs);
    while (size > 0) {
      // MSG_NOSIGNAL turns a broken connection into an error instead of SIGPIPE. MSG_DONTWAIT
      // sends a full socket buffer through WaitFor, where stopping and the deadline can end the
      // wait.
      ssize_t n = ::send(c.fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        data += n;
        size -= static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
          WaitFor(c.fd, POLLOUT, wake_[0], deadline) > 0)
        continue;
      // The script then ends without an entry in failures_: the client may have hung up on
      // purpose.
      return false;
    }
    return true;
  };
  auto fail = [&](size_t step, const std::string& what) {
    std::lock_guard lock(mutex_);
    failures_.push_back("connection " + std::to_string(c.index) + " step " +
                        std::to_string(step) + ": " + what);
  };
  auto read_failure = [](Read r) {
    return r == Read::kClosed ? "the client closed" : r == Read::kTimeout ? "time-out" : "stopped";
  };

  const auto& steps = script.Steps();
  bool open = true;
  for (size_t i = 0; open && i < steps.size(); ++i) {
    const Step& step = steps[i];
    switch (step.kind) {
      case Step::kSend:
        open = send_all(step.bytes.data(), step.bytes.size());
        break;
      case Step::kSendBytewise:
        for (size_t b = 0; open && b < step.bytes.size(); ++b) {
          // The gap comes before each byte except the first, so 5 bytes with a gap of 5 ms take
          // about 20 ms.
          if (b > 0 && WaitFor(-1, 0, wake_[0], After(step.ms)) < 0) open = false;
          if (open) open = send_all(&step.bytes[b], 1);
        }
        break;
      case Step::kExpect: {
        std::string line;
        Read r = read_line(line, After(step.ms));
        if (r != Read::kLine) {
          // Stopping comes from the destructor and is not held against the client.
          if (r != Read::kStopped) fail(i, "expected " + Quoted(step.bytes) + ", " + read_failure(r));
          open = false;
        } else if (line.compare(0, step.bytes.size(), step.bytes) != 0) {
          fail(i, "expected " + Quoted(step.bytes) + ", got " + Quoted(line));
          open = false;
        }
        break;
      }
      case Step::kReadBlock: {
        // One deadline covers the whole block, so a client that trickles lines cannot extend it.
        auto deadline = After(step.ms);
        std::string line;
        for (;;) {
          Read r = read_line(line, deadline);
          if (r != Read::kLine) {
            if (r != Read::kStopped) fail(i, std::string("block not ended: ") + read_failure(r));
            open = false;
            break;
          }
          if (line == ".") break;
        }
        break;
      }
      case Step::kStall:
        if (WaitFor(-1, 0, wake_[0], After(step.ms)) < 0) open = false;
        break;
      case Step::kStallUntilClosed: {
        auto deadline = After(step.ms);
        std::string line;
        // Here a close or a time-out is a normal end and is not recorded as a failure.
        while (read_line(line, deadline) == Read::kLine) {
        }
        open = false;
        break;
      }
      case Step::kClose:
        open = false;
        break;
      case Step::kReset: {
        // Lingering for zero seconds makes the close at the end drop unsent data and send a reset.
        linger hard{1, 0};
        ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        open = false;
        break;
      }
      case Step::kRefuse: {
        // The acceptor closes the socket itself: while its poll holds the
        // socket, a close from here would leave it listening.
        std::unique_lock lock(mutex_);
        refusing_ = true;
        // Waiting releases mutex_, which the acceptor needs to see refusing_ and close the socket.
        // It looks about every 20 ms, so one second is ample; if the socket is closed already,
        // this returns at once.
        changed_.wait_for(lock, std::chrono::seconds(1), [&] { return listen_fd_ < 0; });
        break;
      }
    }
  }
  ::close(c.fd);
  std::lock_guard lock(mutex_);
  c.fd = -1;
  c.ended = true;
  changed_.notify_all();
}

size_t ScriptedServer::Connections() const {
  std::lock_guard lock(mutex_);
  return connections_.size();
}

bool ScriptedServer::WaitForConnections(size_t count, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms),
                           [&] { return connections_.size() >= count; });
}

bool ScriptedServer::WaitForEnd(size_t index, int timeout_ms) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] {
    // An index not accepted yet counts as not ended, so a test may wait before its client has
    // connected.
    return index < connections_.size() && connections_[index]->ended;
  });
}

std::vector<std::string> ScriptedServer::Lines(size_t index) const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, as the connection's thread may still be adding lines. An
  // unknown index gives an empty list.
  return index < connections_.size() ? connections_[index]->lines : std::vector<std::string>{};
}

bool ScriptedServer::ClosedByClient(size_t index) const {
  std::lock_guard lock(mutex_);
  return index < connections_.size() && connections_[index]->closed_by_client;
}

std::vector<std::string> ScriptedServer::Failures() const {
  std::lock_guard lock(mutex_);
  return failures_;
}
