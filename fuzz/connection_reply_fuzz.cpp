// Hostile server replies through a whole connection: greeting, MODE READER,
// AUTHINFO USER and PASS, and a task's multi-line read, each answer taken
// from the input.  The server is this process's own end of a loopback
// connection, played in step with the event loop, and the clock moves only
// when the target moves it, so time-outs come within a bounded number of
// steps.  Nothing may crash or hang, the connection must end, and the
// password must never reach the log.
//
// Input: one byte of switches (bit 0 authorization, bit 1 a pause between
// retries, bit 2 stop remaining tasks, bit 3 a second task, bit 4 going
// offline while the password dialog is open), then the
// server's answers, one after each command the client sends, separated by
// NUL bytes.  When they run out the server hangs up.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzHome.h"
#include "foundation/ParamTable.h"
#include "online/DebugLog.h"
#include "online/Task.h"
#include "online/TaskDialogue.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrHost.h"
#include "online/TaskMgrX.h"
#include "online/TaskStream.h"
#include "platform/TickCount.h"
#include "platform/TickSource.h"

namespace {

constexpr char kPassword[] = "s3cret-pw";
constexpr int kMaxSteps = 400;

void Check(bool condition) {
  if (!condition) fuzz_home::Fail();
}

class ListTask : public Task {
 public:
  ListTask() : Task(TASK_NEW_GROUPS, true) {}
  TaskStream stream;
};

class FuzzHost : public TaskMgrHost {
 public:
  bool AskPassword(std::string& password, bool& remember) override {
    if (stopDuringDialog && mgr != nullptr) {
      // The dialog runs the event loop: the user may go offline meanwhile,
      // and queue more work.
      mgr->SetOnline(false, true);
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      mgr->QueueOnBack(std::make_unique<ListTask>());
    }
    password = kPassword;
    remember = false;
    return true;
  }
  bool ShowTaskError(const std::string&, const std::string&, bool ask) override { return ask && stopOnError; }
  void LogLine(const std::string& text) override {
    // What the server itself says may hold anything; what the program says may not.
    if (!serverKnowsPassword || text.rfind("   <", 0) == 0) Check(text.find(kPassword) == std::string::npos);
    // CONNECTION_FUZZ_TRACE=1 shows how far an input gets.
    if (trace) std::fprintf(stderr, "%s\n", text.c_str());
  }
  bool trace = std::getenv("CONNECTION_FUZZ_TRACE") != nullptr;
  bool stopOnError = false;
  bool serverKnowsPassword = false;
  bool stopDuringDialog = false;
  TaskMgr* mgr = nullptr;
};

class ListDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task&) override { connection.SendCommandThen(kWaitingForNewGroups, "LIST"); }
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override {
    auto& list = static_cast<ListTask&>(task);
    if (state == kWaitingForNewGroups && input == RESPONSE) {
      if (!connection.CheckReply(215, kIdle)) return;
      connection.SetState(kReceivingNewGroups);
      list.stream.Reset();
      return connection.ReadData(list.stream);
    }
    if (state == kReceivingNewGroups && input == OPDONE) return connection.FinishTask("Finished listing.");
    connection.Fail(kIdle);
  }
};

struct World {
  ManualTickClock clock{1000000};
  ScriptedTickSource ticks;
  ListDialogue dialogue;
  int listenFd = -1;
  std::uint16_t port = 0;
};

World* world = nullptr;

void OpenListener(World& w) {
  w.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  Check(::bind(w.listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0);
  Check(::listen(w.listenFd, 16) == 0);
  Check(::getsockname(w.listenFd, reinterpret_cast<sockaddr*>(&addr), &len) == 0);
  w.port = ntohs(addr.sin_port);
}

// The server's side: an answer for the greeting and one after each command
// line that arrives; a later connection (a retry, a reconnection) goes on
// with the answers left.
class Peer {
 public:
  explicit Peer(std::vector<std::string> answers) : answers_(std::move(answers)) {}
  ~Peer() { Hangup(); }

  void Step(int listenFd) {
    if (fd_ < 0 && next_ < answers_.size()) {
      fd_ = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd_ >= 0) SendNext();
      return;
    }
    if (fd_ < 0) return;
    char bytes[4096];
    ssize_t n;
    while ((n = ::recv(fd_, bytes, sizeof bytes, 0)) > 0) {
      for (ssize_t i = 0; i < n; ++i)
        if (bytes[i] == '\n') SendNext();
    }
    if (n == 0) Hangup();
  }
 private:
  void SendNext() {
    if (fd_ < 0) return;
    if (next_ >= answers_.size()) return Hangup();
    const std::string& answer = answers_[next_++];
    ::send(fd_, answer.data(), answer.size(), MSG_NOSIGNAL);
  }
  void Hangup() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::vector<std::string> answers_;
  std::size_t next_ = 0;
  int fd_ = -1;
};

std::vector<std::string> SplitAnswers(std::string_view bytes) {
  std::vector<std::string> answers;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\0') {
      answers.emplace_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  return answers;
}

// Accepts and drops whatever still knocks, so that the next input starts clean.
void DrainListener(int listenFd) {
  for (int fd; (fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz_home::StartRun();
  static QCoreApplication app(*argc, *argv);
  world = new World;
  SetTickClock(&world->clock);
  SetTickSource(&world->ticks);
  RegisterTaskDialogue(TASK_NEW_GROUPS, &world->dialogue);
  OpenListener(*world);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t flags = data[0];
  const std::string home = fuzz_home::OpenFreshHome();
  ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
  ParamTable::SetInt(kParamServersNNTPPort, static_cast<std::int16_t>(world->port));
  ParamTable::SetInt(kParamDebuggingVerboseLog, 1);
  ParamTable::SetInt(kParamProfileDoAuthorization, flags & 1);
  ParamTable::SetString(kParamProfileUserName, "user");
  ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 1);
  ParamTable::SetInt(kParamOnlineRetryConnectPause, (flags & 2) ? 1 : 0);
  ParamTable::SetInt(kParamOnlineSendKeepAliveMsgs, 0);
  for (int timing : {kParamTimingConnectTimeout, kParamTimingResponseTimeout, kParamTimingSendTimeout})
    ParamTable::SetInt(timing, 1);

  FuzzHost host;
  host.stopOnError = (flags & 4) != 0;
  host.stopDuringDialog = (flags & 16) != 0;
  host.serverKnowsPassword =
      std::string_view(reinterpret_cast<const char*>(data), size).find(kPassword) != std::string_view::npos;
  Peer peer(SplitAnswers(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)));
  {
    auto mgr = std::make_unique<TaskMgr>(host);
    host.mgr = mgr.get();
    mgr->QueueOnBack(std::make_unique<ListTask>());
    if (flags & 8) mgr->QueueOnBack(std::make_unique<ListTask>());
    int step = 0;
    for (; step < kMaxSteps; ++step) {
      QCoreApplication::processEvents();
      peer.Step(world->listenFd);
      QCoreApplication::processEvents();
      if (mgr->Connection(SLOT_BACK) == nullptr) break;
      // A second passes every few steps: a silent server runs into its time-out.
      if (step % 4 == 3) {
        world->clock.Advance(1000);
        world->ticks.Fire();
      }
      if (step == kMaxSteps / 2) mgr->SetOnline(false, true);
    }
    // Dropped in any state, the connection must go.
    mgr->CloseAll(false, true);
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    host.mgr = nullptr;
    mgr.reset();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    // Outside a running loop, deleteLater (the sockets' notifiers) waits for this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  DrainListener(world->listenFd);
  if (IsDebugLogOn()) ToggleDebugLog();
  fuzz_home::CloseHome(home);
  return 0;
}
