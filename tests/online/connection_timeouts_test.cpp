// Every time-out and retry rule of a server connection, against scripted
// servers: connect, greeting, each login answer, a command's reply, the rest
// of a multi-line reply; retry counts and pauses; replies cut at every byte;
// connections dropped in the middle of a reply.  The clock and the tick move
// only when the test moves them, so a 180-second rule passes in milliseconds.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "foundation/ParamTable.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/TaskStream.h"
#include "online/support/LineServer.h"
#include "online/support/TaskMgrFixture.h"
#include "support/ScriptedServer.h"

namespace {

using Script = ScriptedServer::Script;

// A LIST task of the tests' own: the lines of the multi-line answer.
struct ListOutcome {
  std::vector<std::string> lines;
  bool finished = false;
  bool aborted = false;
};

// Holds a reference only, so the outcome has to outlive the stream; ListTask sees to that by
// owning a share of it.
class ListStream : public TaskStream {
 public:
  explicit ListStream(ListOutcome& outcome) : outcome_(outcome) {}

 protected:
  void OnLine(std::string_view line, bool) override { outcome_.lines.emplace_back(line); }

 private:
  ListOutcome& outcome_;
};

// The task belongs to the task manager once it is queued, while the outcome is shared with the
// test, which can still read it after the task is gone.
class ListTask : public Task {
 public:
  // The parameter hides the member of the same name and is empty after the move, so the stream has
  // to be bound through this->outcome.
  explicit ListTask(std::shared_ptr<ListOutcome> outcome)
      : Task(TASK_NEW_GROUPS, true), outcome(std::move(outcome)), stream(*this->outcome) {}
  void Abort() override { outcome->aborted = true; }
  // Has to stay declared before stream: members are initialised in the order of declaration, and
  // stream takes a reference to what this points to.
  std::shared_ptr<ListOutcome> outcome;
  ListStream stream;
};

// Start sends LIST, the status line comes in as RESPONSE, a 215 hands the rest of the reply to the
// task's stream, and OPDONE reports the end of the block. It keeps no state of its own: the
// progress is in the connection's state and the results are in the task.
class ListDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task&) override { connection.SendCommandThen(kWaitingForNewGroups, "LIST"); }
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override {
    auto& list = static_cast<ListTask&>(task);
    if (state == kWaitingForNewGroups && input == RESPONSE) {
      // With any refused reply the step ends here, and the stream is not read.
      if (!connection.CheckReply(215, kIdle)) return;
      connection.SetState(kReceivingNewGroups);
      list.stream.Reset();
      return connection.ReadData(list.stream);
    }
    if (state == kReceivingNewGroups && input == OPDONE) {
      list.outcome->finished = true;
      return connection.FinishTask("Finished listing.");
    }
    // Reached by every other pair of state and input, time-outs and dropped connections among
    // them. The time-out cases below find a connection that survives back in kIdle.
    connection.Fail(kIdle);
  }
};

ListDialogue theListDialogue;

// A listener whose queue is full: a connect to it is never answered.
class Unanswering {
 public:
  Unanswering() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the kernel picks a free one; getsockname then writes it into addr,
    // which the fillers use as their target.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(listen_, 0);
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The fillers must not block: once the queue is full, a blocking connect would hang here just
    // as the connection under test is meant to.
    for (int& fd : fillers_) {
      fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    usleep(50000);  // the fillers' handshakes take the queue
  }
  ~Unanswering() {
    for (int fd : fillers_) ::close(fd);
    ::close(listen_);
  }
  std::uint16_t Port() const { return port_; }

 private:
  // Nothing accepts on this socket, so the connections that do complete stay in its queue and keep
  // it full.
  int listen_ = -1;
  int fillers_[3] = {-1, -1, -1};
  std::uint16_t port_ = 0;
};

// Gives each test a back connection that runs the LIST dialogue above against a loopback server,
// with time-outs short enough to step through by hand.
class ConnectionTimeoutsTest : public TaskMgrTest {
 protected:
  void SetUp() override {
    TaskMgrTest::SetUp();
    RegisterTaskDialogue(TASK_NEW_GROUPS, &theListDialogue);
    ParamTable::SetString(kParamServersNewsServer, "127.0.0.1");
    // One second each: the 5-second check of the sockets layer finds them run out.
    for (int timing : {kParamTimingConnectTimeout, kParamTimingResponseTimeout, kParamTimingSendTimeout})
      ParamTable::SetInt(timing, 1);
  }
  void TearDown() override {
    // The base class goes first, so the dialogue is still registered while it tears down.
    TaskMgrTest::TearDown();
    RegisterTaskDialogue(TASK_NEW_GROUPS, nullptr);
  }
  // Null while the slot holds no connection, which is why the wait conditions test the pointer
  // before asking for the state.
  TaskMgrX* Back() const { return mgr_->Connection(SLOT_BACK); }
  void UseServer(const ScriptedServer& server) {
    ASSERT_TRUE(server.Listening());
    SetPortSetting(kParamServersNNTPPort, server.Port());
  }
  std::shared_ptr<ListOutcome> QueueList() {
    auto outcome = std::make_shared<ListOutcome>();
    mgr_->QueueOnBack(std::make_unique<ListTask>(outcome));
    return outcome;
  }
  bool WaitForError() {
    return RunEventsUntil([&] { return !host_.errors.empty(); });
  }
  // Lets the clock pass until the error dialog shows; false when it never does.
  bool PassUntilError(int seconds = 12) {
    // Stops stepping as soon as an error shows. The default leaves room for two of the 5-second
    // checks: if the one at 5 seconds comes too early for a one-second limit, the next at 10 is
    // still within the 12.
    for (int i = 0; i < seconds && host_.errors.empty(); ++i) PassSeconds(1);
    return WaitForError();
  }
};

// Each place where the connection waits for the server, and what the error
// dialog then says.
TEST_F(ConnectionTimeoutsTest, EachWaitRunsOutWithItsStateAndTheStatusOfTheMoment) {
  struct Case {
    const char* name;
    Script script;
    ConnectionState state;  // the state that took the time-out
    const char* when;
    // When true the connection object stays in its slot in kIdle, although its socket has been
    // closed, and the test has to go offline to be rid of it.
    bool keepsConnection;  // after the login a failure costs only the task
    // Turns authorization on for the case, and with it the check at the end of whether the
    // password was kept.
    bool login;
    // Looked at only when login is true.
    bool forgetsPassword;
  };
  const std::vector<Case> cases = {
      {"greeting", ScriptedServer::StallAt(ScriptedServer::WaitPoint::kGreeting), kWaitingForGreeting,
       "Connecting to server 127.0.0.1.", false, false, false},
      {"mode reader", ScriptedServer::StallAt(ScriptedServer::WaitPoint::kModeReader), kWaitingForModeReaderAck,
       "Connecting to server 127.0.0.1.", false, false, false},
      {"authinfo user", ScriptedServer::StallAt(ScriptedServer::WaitPoint::kAuthUser), kWaitingForAuthUserAck,
       "Logging into server.", true, true, true},
      {"authinfo pass", ScriptedServer::StallAt(ScriptedServer::WaitPoint::kAuthPass), kWaitingForAuthPasswordAck,
       "Logging into server.", true, true, true},
      // Logged in, a task's time-out keeps the password.
      {"command", Script().Greet().ModeReader().Login().Expect("LIST").StallUntilClosed(), kWaitingForNewGroups,
       "Connected.", true, true, false},
      {"rest of a multi-line reply", ScriptedServer::StallAt(ScriptedServer::WaitPoint::kMidBlock),
       kReceivingNewGroups, "Connected.", true, false, false},
      {"continuation line", Script().Greet().ModeReader().Expect("LIST").Send("215-more to come\r\n").StallUntilClosed(),
       kWaitingForNewGroups, "Connected.", true, false, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the errors, the log and the password of the case before have
    // to go first; otherwise the wait for an error would end at once on an old one.
    host_.errors.clear();
    host_.log.clear();
    host_.passwords = {"pw"};
    mgr_->ForgetPassword();
    ParamTable::SetInt(kParamProfileDoAuthorization, c.login ? 1 : 0);
    ScriptedServer server({c.script});
    UseServer(server);
    auto outcome = QueueList();
    // The clock may move only after the connection has reached the state under test; moved
    // earlier, the time-out would strike in a previous state.
    ASSERT_TRUE(RunEventsUntil([&] { return Back() && Back()->State() == c.state; }));
    // The rule is the setting's: a second short of it nothing happens.
    PassSeconds(1);
    EXPECT_TRUE(host_.errors.empty());
    ASSERT_TRUE(PassUntilError());
    EXPECT_EQ(host_.errors[0].reason, "Operation timed out.");
    EXPECT_EQ(host_.errors[0].when, c.when);
    EXPECT_FALSE(host_.errors[0].ask);
    EXPECT_TRUE(host_.Logged(std::string("State:") + ConnectionStateName(c.state) + " Input:OPERROR Operation timed out."));
    EXPECT_TRUE(outcome->aborted);
    EXPECT_TRUE(server.WaitForEnd(0)) << "the socket is closed";
    if (c.login) {
      std::string password;
      // The count runs on through all cases, so only its growth matters: one more if the password
      // was forgotten and the user is asked again, none if it was kept.
      const int asks = host_.passwordAsks;
      host_.passwords = {"again"};
      mgr_->GetPassword(password);
      EXPECT_EQ(host_.passwordAsks - asks, c.forgetsPassword ? 1 : 0);
    }
    if (c.keepsConnection) {
      ASSERT_NE(Back(), nullptr);
      EXPECT_EQ(Back()->State(), kIdle);
      mgr_->SetOnline(false, true);
    }
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
    // The message is evaluated only when the check fails, so an empty list is not indexed.
    EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  }
}

TEST_F(ConnectionTimeoutsTest, AnUnansweredConnectIsRetriedAtOnceWithoutAPauseThenFails) {
  struct Case {
    // Retries after the first connect, not connects in all: 0 gives one connect and a status
    // without a count, 2 gives three connects and "of 3".
    int attempts;
    std::vector<std::string> statuses;
  };
  const Case cases[] = {
      {0, {"Connecting to server 127.0.0.1."}},
      {2,
       {"Connecting to server 127.0.0.1 (Attempt 1 of 3).", "Connecting to server 127.0.0.1 (Attempt 2 of 3).",
        "Connecting to server 127.0.0.1 (Attempt 3 of 3)."}},
  };
  // One listener serves both cases, since its queue stays full between them.
  Unanswering nobody;
  SetPortSetting(kParamServersNNTPPort, nobody.Port());
  ParamTable::SetInt(kParamOnlineRetryConnectPause, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attempts);
    host_.errors.clear();
    host_.log.clear();
    ParamTable::SetInt(kParamOnlineRetryConnectAttempts, c.attempts);
    auto outcome = QueueList();
    ASSERT_TRUE(RunEventsUntil([&] { return Back() && Back()->State() == kConnecting; }));
    // A one-second limit found by a 5-second check costs at most about 6 seconds a connect, and 2
    // are added to spare: 8 seconds for a single connect, 20 for three.
    ASSERT_TRUE(PassUntilError(6 * (c.attempts + 1) + 2));
    EXPECT_EQ(host_.errors[0].reason, "Operation timed out.");
    EXPECT_EQ(host_.errors[0].when, c.statuses.back());
    std::vector<std::string> connecting;
    // Only the lines that begin with this text are kept, so the log shows each attempt once and in
    // order.
    for (const auto& line : host_.log)
      if (line.rfind("Connecting to server", 0) == 0) connecting.push_back(line);
    EXPECT_EQ(connecting, c.statuses);
    EXPECT_TRUE(outcome->aborted);
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  }
}

TEST_F(ConnectionTimeoutsTest, BusyGreetingsAreRetriedAfterThePauseUpToTheCount) {
  struct Case {
    // Retries again: with 2 the third connect gets past two busy greetings; with 1 the second busy
    // greeting is the last, and the error names attempt 2 of 2.
    int attempts;
    int busy;
    bool connects;
  };
  for (const Case c : {Case{2, 2, true}, Case{1, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.attempts << " attempts, " << c.busy << " busy");
    host_.errors.clear();
    host_.statusBar.clear();
    ParamTable::SetInt(kParamOnlineRetryConnectAttempts, c.attempts);
    ParamTable::SetInt(kParamOnlineRetryConnectPause, 3);
    // The last script is replaced by one that also answers LIST and QUIT. With a single retry only
    // two connections are made, and that script is not played.
    std::vector<Script> scripts = ScriptedServer::BusyThenReady(c.busy);
    scripts.back() = Script().Greet().ModeReader().Expect("LIST").Send("215 list\r\ng 1 1 y\r\n.\r\n").Reply(
        "QUIT", "205 bye");
    ScriptedServer server(scripts);
    UseServer(server);
    auto outcome = QueueList();
    // One round for each pause: min(2, 2) gives two, min(2, 1) gives one, because the second
    // failure there has no retry left and goes straight to the error.
    for (int attempt = 1; attempt <= std::min(c.busy, c.attempts); ++attempt) {
      ASSERT_TRUE(RunEventsUntil([&] { return Back() && Back()->State() == kRetryConnect; }));
      EXPECT_EQ(host_.statusBar.back(), testing::PrintToString(attempt).insert(0, "Connection attempt ") + " of " +
                                            std::to_string(c.attempts + 1) + " failed.  Pausing.");
      // The 3-second pause is passed as 2 and 1, to show that no connect comes early and that one
      // comes when the pause ends.
      PassSeconds(2);
      EXPECT_EQ(server.Connections(), static_cast<std::size_t>(attempt)) << "the pause is not over";
      PassSeconds(1);
      // Waiting for the new connection keeps the next round from taking the old pause for its own.
      ASSERT_TRUE(server.WaitForConnections(static_cast<std::size_t>(attempt) + 1));
    }
    if (c.connects) {
      ASSERT_TRUE(RunEventsUntil([&] { return outcome->finished; }));
      EXPECT_EQ(outcome->lines, std::vector<std::string>{"g 1 1 y"});
      mgr_->SetOnline(false, true);
    } else {
      ASSERT_TRUE(WaitForError());
      EXPECT_EQ(host_.errors[0].reason, "Error reported by Server: 400 service temporarily unavailable.");
      EXPECT_EQ(host_.errors[0].when, "Connecting to server 127.0.0.1 (Attempt 2 of 2).");
      EXPECT_TRUE(outcome->aborted);
    }
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
    EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
  }
}

// Every CR, LF and dot arrives apart from its neighbours. The continuation line "215-first" goes
// to the log but not to the stream, "..dot" loses its doubled dot, and the lone dot ends the
// block.
TEST_F(ConnectionTimeoutsTest, RepliesCutAtEveryByteGiveTheSameDialogue) {
  ScriptedServer server({Script()
                             .SendBytewise("200 ready\r\n", 1)
                             .Expect("MODE READER")
                             .SendBytewise("201 no posting\r\n", 1)
                             .Expect("LIST")
                             .SendBytewise("215-first\r\n215 list\r\na.b 2 1 y\r\n..dot 1 1 n\r\n.\r\n", 1)
                             .Reply("QUIT", "205 bye")});
  UseServer(server);
  auto outcome = QueueList();
  // An abort ends the wait too, so a failed task shows up in the checks below and not as a
  // time-out of the test.
  ASSERT_TRUE(RunEventsUntil([&] { return outcome->finished || outcome->aborted; }));
  EXPECT_EQ(outcome->lines, (std::vector<std::string>{"a.b 2 1 y", ".dot 1 1 n"}));
  EXPECT_TRUE(host_.Logged("   >215-first"));
  mgr_->SetOnline(false, true);
  ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  EXPECT_TRUE(host_.errors.empty());
  EXPECT_TRUE(server.Failures().empty()) << server.Failures()[0];
}

// Unlike the time-outs after the greeting, a drop clears the slot without the test going offline.
TEST_F(ConnectionTimeoutsTest, AConnectionDroppedInsideAReplyFailsTheTaskAndTheConnection) {
  struct Case {
    const char* name;
    Script script;
    const char* reason;
  };
  // In the reset case the stall gives the client time to read the lines already sent, since a
  // reset can discard data that has not been read.
  const Case cases[] = {
      {"inside the greeting", Script().Send("200 rea").Close(), "Connection closed unexpectedly by server."},
      {"inside a status line", Script().Greet().ModeReader().Expect("LIST").Send("21").Close(),
       "Connection closed unexpectedly by server."},
      {"inside a multi-line reply",
       Script().Greet().ModeReader().Expect("LIST").Send("215 list\r\na.b 1 1 y\r\nc.d 1").Close(),
       "Connection closed unexpectedly by server."},
      {"reset inside a multi-line reply",
       Script().Greet().ModeReader().Expect("LIST").Send("215 list\r\na.b 1 1 y\r\n").Stall(100).Reset(),
       "Connection closed unexpectedly by server."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host_.errors.clear();
    ScriptedServer server({c.script});
    UseServer(server);
    auto outcome = QueueList();
    ASSERT_TRUE(WaitForError());
    EXPECT_EQ(host_.errors[0].reason, c.reason);
    EXPECT_FALSE(host_.errors[0].ask);
    EXPECT_TRUE(outcome->aborted);
    // Complete lines may have come in before the drop, but without the closing dot the listing
    // must not count as finished.
    EXPECT_FALSE(outcome->finished);
    ASSERT_TRUE(WaitForNoConnection(SLOT_BACK));
  }
}

}  // namespace
