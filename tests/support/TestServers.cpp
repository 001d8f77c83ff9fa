/*
 * Starts the Python helper that runs the test servers, learns their ports and mail directory from
 * one READY line, and stops them by closing the helper's standard input. The helper is started at
 * most once per program, on the first Get(), and its recorded mail is read back from numbered
 * files. LineConnection is the client side: it buffers received bytes and cuts them into CRLF
 * lines, with a deadline on each line read.
 */
#include "support/TempDir.h"
#include "support/TestServers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kStartTimeoutMs = 60000;  // the helper gives up on each server sooner
constexpr int kStopTimeoutMs = 20000;

// Shared by Get(), which has Start() fill it, and StartError(), which reads it after the object of
// a failed start is gone.
std::string& Error() {
  static std::string error;
  return error;
}

int MsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads one '\n'-terminated line from fd before the deadline.
bool ReadLineFrom(int fd, std::string& line, Clock::time_point deadline) {
  line.clear();
  // Reading one byte at a time takes nothing beyond the newline. On timeout or end of file the
  // partial line stays in `line`, and Start() quotes it in its error.
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    int left = MsLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) <= 0) return false;
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    if (c == '\n') return true;
    line += c;
  }
}

int PortOf(const std::string& ready, const std::string& key) {
  // The leading space and the '=' make the match exact, so "nntp" does not find "nntp_auth". In
  // "READY feed=1190" the match is at 5, and 5 + 4 + 2 = 11 is where the digits begin. A missing
  // key gives 0, which Start() treats as failure.
  auto at = ready.find(" " + key + "=");
  return at == std::string::npos ? 0 : std::atoi(ready.c_str() + at + key.size() + 2);
}

}  // namespace

// The initializer runs once, so a failed start is remembered: later calls return nullptr without
// trying again.
TestServers* TestServers::Get() {
  // Function-local so that it is stopped when the program exits normally.
  static std::unique_ptr<TestServers> servers = [] {
    std::unique_ptr<TestServers> s(new TestServers);
    if (!s->Start(Error())) s.reset();
    return s;
  }();
  return servers.get();
}

const std::string& TestServers::StartError() { return Error(); }

bool TestServers::Start(std::string& error) {
  const std::string script = VOREL_TEST_SERVERS_DIR "/servers.py";
  int in[2], out[2];
  // Close-on-exec drops the original pipe ends in the helper, while the dup2 copies on 0 and 1
  // survive. If the helper kept the write end of its own standard input, it would never see that
  // input end.
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    error = "pipe failed";
    return false;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    error = "fork failed";
    return false;
  }
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    const char* argv[] = {"/usr/bin/python3", script.c_str(), nullptr};
    ::execv(argv[0], const_cast<char* const*>(argv));
    std::perror("exec /usr/bin/python3");
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // Set before waiting for the READY line, so that Stop() can end and reap the helper when the
  // start fails.
  pid_ = pid;
  to_helper_ = in[1];
  std::string line;
  bool ok = ReadLineFrom(out[0], line, Clock::now() + std::chrono::milliseconds(kStartTimeoutMs));
  ::close(out[0]);
  if (!ok || line.rfind("READY ", 0) != 0) {
    error = "the test servers did not start (" + script + " said \"" + line +
            "\"; its standard error above has the reason)";
    Stop();
    return false;
  }
  auto dir_at = line.find(" dir=");
  // The value starts after the five characters of " dir=" and runs to the next space, or to the
  // end of the line if there is none.
  dir_ = line.substr(dir_at + 5, line.find(' ', dir_at + 5) - dir_at - 5);
  feed_ = PortOf(line, "feed");
  nntp_ = PortOf(line, "nntp");
  auth_ = PortOf(line, "nntp_auth");
  smtp_ = PortOf(line, "smtp");
  return feed_ && nntp_ && auth_ && smtp_;
}

void TestServers::Stop() {
  // A negative pid means never started or already stopped, so the destructor may call this again
  // after a failed Start().
  if (pid_ < 0) return;
  // The helper stops every server when its standard input ends.
  ::close(to_helper_);
  to_helper_ = -1;
  auto deadline = Clock::now() + std::chrono::milliseconds(kStopTimeoutMs);
  int status;
  // With WNOHANG, 0 means the helper is still running. It gets until the deadline to leave by
  // itself, then SIGTERM and a wait without a limit.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (MsLeft(deadline) == 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

TestServers::~TestServers() { Stop(); }

std::vector<TestServers::Mail> TestServers::Mails() const {
  std::vector<Mail> mails;
  // Numbering starts at 0001 and the first missing envelope ends the list, so a gap would hide the
  // messages after it.
  for (int n = 1;; ++n) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "%04d", n);
    std::string base = MailDir() + stem;
    if (!FileExists(base + ".envelope")) break;
    auto envelope = ReadWholeFile(base + ".envelope");
    auto data = ReadWholeFile(base + ".data");
    mails.push_back({std::string(envelope.begin(), envelope.end()),
                     std::string(data.begin(), data.end())});
  }
  return mails;
}

std::vector<TestServers::Mail> TestServers::WaitForMails(size_t count, int timeout_ms) const {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  auto mails = Mails();
  // Each round reads the whole directory again. On timeout the shorter list is returned, so
  // callers must check its size.
  while (mails.size() < count && MsLeft(deadline) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mails = Mails();
  }
  return mails;
}

LineConnection::LineConnection(int port, int timeout_ms) : timeout_ms_(timeout_ms) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // On failure fd_ stays -1, which Connected() reports. The timeout applies to reads, not to
  // connecting.
  if (fd < 0) return;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return;
  }
  fd_ = fd;
}

LineConnection::~LineConnection() {
  if (fd_ >= 0) ::close(fd_);
}

bool LineConnection::SendRaw(const std::string& bytes) {
  size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the peer into an error return instead of a SIGPIPE that would end the test program.
    ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return fd_ >= 0;
}

std::string LineConnection::ReadLine() {
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms_);
  for (;;) {
    // One recv can bring several lines, so the buffer is searched before the socket is touched.
    // With "200 ok\r\n.\r\n" buffered, this call returns "200 ok" and leaves ".\r\n" for the next,
    // even if the peer has closed meanwhile.
    auto end = buffer_.find("\r\n");
    if (end != std::string::npos) {
      std::string line = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      return line;
    }
    if (fd_ < 0 || closed_) return "";
    pollfd p{fd_, POLLIN, 0};
    int left = MsLeft(deadline);
    if (left == 0 || ::poll(&p, 1, left) == 0) {
      timed_out_ = true;
      return "";
    }
    char chunk[4096];
    ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      closed_ = true;
      return "";
    }
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

std::string LineConnection::Command(const std::string& line) {
  if (!Send(line)) return "";
  return ReadLine();
}

std::vector<std::string> LineConnection::ReadBlock() {
  std::vector<std::string> lines;
  for (;;) {
    std::string line = ReadLine();
    // A blank line inside a block also reads as "", so the flags and not the text tell a failure.
    // What was collected until then is returned.
    if (timed_out_ || closed_ || line == ".") break;
    // A line that starts with two dots loses one: "..x" becomes ".x".
    lines.push_back(line.rfind("..", 0) == 0 ? line.substr(1) : line);
  }
  return lines;
}
