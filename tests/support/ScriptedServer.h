#pragma once
// A scripted server on 127.0.0.1 for the faults a real server will not
// produce: a busy greeting, a reply split at every byte, a line of 10,000
// bytes, garbage where a status line belongs, a stall where the client waits
// for an answer, a connection dropped in the middle of a reply.
//
// Each accepted connection plays the next script of the list, on a thread of
// its own, so a stalled connection does not hold up the next one.  Every wait
// is bounded and the destructor stops and joins everything within a second.
//
//   ScriptedServer server({
//       ScriptedServer::Script().SendLine("400 busy"),          // first try
//       ScriptedServer::Script().Greet().ModeReader().Reply("QUIT", "205 bye"),
//   });
//   ... point the client at server.Port() ...
//   server.WaitForEnd(1);
//   EXPECT_EQ(server.Lines(1), (std::vector<std::string>{"MODE READER", "QUIT"}));
//   EXPECT_TRUE(server.Failures().empty());
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class ScriptedServer {
 public:
  // How long a step waits for the client unless told otherwise.
  static constexpr int kDefaultWaitMs = 5000;
  // The longest "stall until closed" and the longest line the server keeps.
  static constexpr int kMaxStallMs = 30000;
  static constexpr size_t kMaxLineBytes = 1 << 20;

  struct Step {
    enum Kind {
      kSend,             // bytes as they are, in one send
      kSendBytewise,     // one send per byte, gap_ms apart
      kExpect,           // the next line must start with `bytes`
      kReadBlock,        // lines up to a lone "." (a POST or DATA body)
      kStall,            // wait ms without reading
      kStallUntilClosed, // read and record, answer nothing, until the client closes
      kClose,            // close the connection now
      kReset,            // close it with a reset (SO_LINGER 0)
      kRefuse,           // stop accepting connections
    };
    Kind kind;
    std::string bytes;
    int ms = 0;
  };

  // What one connection does, step by step.  When the steps run out the
  // server closes the connection.
  class Script {
   public:
    Script& Send(std::string bytes);
    Script& SendLine(const std::string& line) { return Send(line + "\r\n"); }
    // Each byte in a send of its own with TCP_NODELAY, gap_ms between them,
    // so that the client sees the reply split at every byte.
    Script& SendBytewise(std::string bytes, int gap_ms = 5);
    // Reads one line (CRLF or LF), records it and checks that it starts with
    // the prefix ("" takes any line).  A wrong line, a close or a time-out
    // is a failure (see Failures()) and ends the connection.
    Script& Expect(std::string prefix, int timeout_ms = kDefaultWaitMs);
    // Expect, then SendLine.
    Script& Reply(std::string prefix, const std::string& answer);
    // Reads and records lines up to and including a lone ".".
    Script& ReadBlock(int timeout_ms = kDefaultWaitMs);
    Script& Stall(int ms);
    Script& StallUntilClosed(int max_ms = kMaxStallMs);
    Script& Close();
    Script& Reset();
    // From this step on, connections to the port are refused.
    Script& RefuseConnections();

    // The common openings of a news connection.
    Script& Greet(int code = 200);  // "200 ..." or "400 ..." and so on
    Script& ModeReader(int code = 200);
    // AUTHINFO USER answered with user_code; when that is 381, AUTHINFO PASS
    // answered with pass_code.
    Script& Login(int user_code = 381, int pass_code = 281);
    // A multi-line reply: "CODE-text" lines then "CODE final".
    Script& SendContinued(int code, int continuation_lines);
    // "CODE " followed by filler up to `bytes` bytes before the CRLF.
    Script& SendOverlongLine(size_t bytes = 10000, int code = 200);

    const std::vector<Step>& Steps() const { return steps_; }

   private:
    std::vector<Step> steps_;
  };

  // What to do with connections beyond the list of scripts.
  enum class Beyond { kRefuse, kRepeatLast };

  explicit ScriptedServer(std::vector<Script> scripts, Beyond beyond = Beyond::kRefuse);
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;
  ~ScriptedServer();

  bool Listening() const { return port_ != 0; }
  int Port() const { return port_; }
  // Connections accepted so far.
  size_t Connections() const;
  // Waits until `count` connections have been accepted; false on time-out.
  bool WaitForConnections(size_t count, int timeout_ms = kDefaultWaitMs) const;
  // Waits until connection `index` has finished its script.
  bool WaitForEnd(size_t index, int timeout_ms = kDefaultWaitMs) const;
  // The lines connection `index` received, without line ends.
  std::vector<std::string> Lines(size_t index) const;
  // Whether the client closed connection `index` (seen while reading).
  bool ClosedByClient(size_t index) const;
  // Lines that did not match, and waits that ran out, as readable texts.
  std::vector<std::string> Failures() const;

  // Lines that no news or mail server sends where a status line belongs.
  static std::vector<std::string> GarbageStatusLines();
  // The scripts of a connection that stalls until closed at each point where
  // a news client waits: before the greeting, before the MODE READER answer,
  // before the AUTHINFO USER and PASS answers, and in the middle of a
  // multi-line answer to LIST.
  enum class WaitPoint { kGreeting, kModeReader, kAuthUser, kAuthPass, kMidBlock };
  static Script StallAt(WaitPoint point);
  // A 400 greeting, then a good session on the next connection.
  static std::vector<Script> BusyThenReady(int busy_connections = 1);

 private:
  struct Connection;
  void AcceptLoop();
  void Play(Connection& connection, const Script& script);
  void StopListening();

  std::vector<Script> scripts_;
  Beyond beyond_;
  int port_ = 0;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};  // written once to stop everything
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::vector<std::string> failures_;
  bool refusing_ = false;  // a script asked to refuse connections
  std::thread acceptor_;
};
