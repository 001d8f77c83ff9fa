#pragma once
// A scripted TCP server on 127.0.0.1 for the socket layer's tests: it
// accepts one connection on a free port and runs the script on a thread of
// its own with plain blocking calls.  Every wait is bounded.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

class LineServer {
 public:
  // The script gets the accepted connection's descriptor.
  explicit LineServer(std::function<void(int fd)> script);
  ~LineServer();

  std::uint16_t Port() const { return port_; }  // host order
  // Waits for the script to end (at most a few seconds).
  void Join();

  // Helpers for scripts.
  static void SendAll(int fd, const std::string& bytes);
  // Bytes up to and including the next LF, or what came before the peer
  // closed or two seconds passed.
  static std::string ReadLine(int fd);

 private:
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// Runs the event loop until the condition holds or the time is up (ms of
// real time); returns the condition.
bool RunEventsUntil(const std::function<bool()>& done, int ms = 3000);
// Runs the event loop for a while, for things that must not happen.
void RunEventsFor(int ms);

// A port on 127.0.0.1 where nobody listens.
std::uint16_t ClosedPort();
