/*
 * Runs a small TCP server on a thread beside the test while the test's own thread pumps the Qt
 * event loop. The constructor binds and listens before it starts the thread, so a client can
 * connect as soon as the object exists. The destructor joins the thread before it closes the
 * listening descriptor that the thread polls and accepts on.
 */
#include "online/support/LineServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// The address keeps port 0, so bind picks a free port and getsockname reads back which one. The
// caller owns the returned descriptor.
int ListenOnLoopback(std::uint16_t& port, bool listen) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      (listen && ::listen(fd, 4) != 0) || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("bind");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

LineServer::LineServer(std::function<void(int fd)> script) {
  listenFd_ = ListenOnLoopback(port_, true);
  thread_ = std::thread([this, script = std::move(script)] {
    pollfd p{listenFd_, POLLIN, 0};
    // Five seconds without a client end the thread, so Join returns even if the test never
    // connects.
    if (poll(&p, 1, 5000) != 1) return;
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) return;
    int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // A silent peer makes recv fail after two seconds, which ends ReadLine with what it has.
    timeval tv{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    script(fd);
    close(fd);
  });
}

LineServer::~LineServer() {
  Join();
  if (listenFd_ >= 0) close(listenFd_);
}

void LineServer::Join() {
  if (thread_.joinable()) thread_.join();
}

void LineServer::SendAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return instead of a SIGPIPE that would kill the test program.
    ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string LineServer::ReadLine(int fd) {
  std::string line;
  char ch;
  // Reading single bytes leaves whatever follows the LF in the socket for the next call.
  while (line.size() < 100000 && recv(fd, &ch, 1, 0) == 1) {
    line += ch;
    if (ch == '\n') break;
  }
  return line;
}

bool RunEventsUntil(const std::function<bool()>& done, int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // processEvents leaves DeferredDelete events alone, so objects given to deleteLater would stay
    // alive without this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void RunEventsFor(int ms) {
  RunEventsUntil([] { return false; }, ms);
}

std::uint16_t ClosedPort() {
  std::uint16_t port = 0;
  // Bound but never listening: a connection is refused, and nobody else can
  // take the port while the test program runs.
  (void)ListenOnLoopback(port, false);
  return port;
}
