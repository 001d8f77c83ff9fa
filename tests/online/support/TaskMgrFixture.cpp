/*
 * Provides the scripted host, two small task types with their dialogues, and the set-up that lets
 * a task manager run under a hand-driven clock. A test queues a task, the engine calls the
 * dialogue registered for its type, and the dialogue writes the result into a GroupOutcome shared
 * with the test. Dialogues are registered globally by task type, so tear-down removes them again.
 * Settings, clock and tick source are in place before the manager is created.
 */
#include "online/support/TaskMgrFixture.h"

#include <QCoreApplication>

#include "foundation/ParamTable.h"
#include "online/Task.h"
#include "online/TaskMgrX.h"
#include "online/support/LineServer.h"

// The callback runs before the queue is looked at, so it can still add the password that this call
// returns. With no password queued, the answer is false and the caller's string stays untouched.
bool ScriptedTaskMgrHost::AskPassword(std::string& password, bool& remember) {
  ++passwordAsks;
  if (duringPassword) duringPassword();
  remember = false;
  if (passwords.empty()) return false;
  password = passwords.front();
  passwords.pop_front();
  return true;
}

// The error is stored before the callback runs, so the callback finds it in the list too. The
// reference it gets points into that list and lasts only until another error is added.
bool ScriptedTaskMgrHost::ShowTaskError(const std::string& when, const std::string& reason, bool ask) {
  errors.push_back({when, reason, ask});
  return duringError ? duringError(errors.back()) : false;
}

bool ScriptedTaskMgrHost::Logged(const std::string& line) const {
  for (const auto& l : log)
    if (l == line) return true;
  return false;
}

bool ScriptedTaskMgrHost::LoggedContaining(const std::string& part) const {
  for (const auto& l : log)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

// For example, port 40000 is stored as 40000 - 65536 = -25536.
void SetPortSetting(int index, int port) { ParamTable::SetInt(index, static_cast<std::int16_t>(port)); }

// The outcome is shared, so the test can read it after the task itself is gone.
class GroupTask : public Task {
 public:
  GroupTask(std::string group, std::shared_ptr<GroupOutcome> outcome)
      : Task(TASK_RETRIEVE, true), group(std::move(group)), outcome(std::move(outcome)) {}
  void Abort() override { outcome->aborted = true; }
  std::string group;
  std::shared_ptr<GroupOutcome> outcome;
};

namespace {

// Start sends the command, and OnInput takes what comes back. A reply accepted as 211 stores its
// line and finishes the task; input other than a reply counts as a failure.
class GroupDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override {
    connection.SendCommandThen(kWaitingForGroupForArticle, "GROUP", {static_cast<GroupTask&>(task).group});
  }
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState, ConnectionInput input) override {
    auto& group = static_cast<GroupTask&>(task);
    if (input == RESPONSE) {
      if (!connection.CheckReply(211, kIdle)) return;
      group.outcome->reply = connection.Reply().Line();
      connection.FinishTask("Group selected.");
      return;
    }
    // Read before Fail, so that it shows what the connection held at the moment of failure.
    group.outcome->codeAtFailure = connection.LastReplyCode();
    connection.Fail(kIdle);
  }
};

// One instance can serve every task of its type, because the dialogue has no members and keeps its
// results in the task's outcome.
GroupDialogue theGroupDialogue;

class HeloTask : public Task {
 public:
  explicit HeloTask(std::shared_ptr<GroupOutcome> outcome) : Task(TASK_SEND_MAIL, true), outcome(std::move(outcome)) {}
  void Abort() override { outcome->aborted = true; }
  std::shared_ptr<GroupOutcome> outcome;
};

// On a connection that has not yet said HELO, Start begins it and OnInput stores the server's
// reply. On one that has, the task finishes at once with "again", which lets a test see that the
// connection was reused.
class HeloDialogue : public TaskDialogue {
 public:
  void Start(TaskMgrX& connection, Task& task) override {
    if (!connection.HeloSent()) return connection.StartHelo();
    static_cast<HeloTask&>(task).outcome->reply = "again";
    connection.FinishTask("Finished sending email.");
  }
  void OnInput(TaskMgrX& connection, Task& task, ConnectionState state, ConnectionInput input) override {
    if (state == kWaitingForSMTPHeloAck && input == RESPONSE) {
      static_cast<HeloTask&>(task).outcome->reply = connection.Reply().Line();
      return connection.FinishTask("Finished sending email.");
    }
    connection.Fail(kIdle);
  }
};

HeloDialogue theHeloDialogue;

}  // namespace

std::unique_ptr<Task> MakeHeloTask(std::shared_ptr<GroupOutcome> outcome) {
  return std::make_unique<HeloTask>(std::move(outcome));
}

std::unique_ptr<Task> MakeGroupTask(const std::string& group, std::shared_ptr<GroupOutcome> outcome) {
  return std::make_unique<GroupTask>(group, std::move(outcome));
}

// The reset comes before Open so that values from an earlier test do not carry over. The manager
// is created last, with retries, keep-alive messages and authorization already switched off.
void TaskMgrTest::SetUp() {
  previousClock_ = SetTickClock(&clock_);
  SetTickSource(&ticks_);
  ParamTable::ResetForTesting();
  ParamTable::Open(dir_.Path().c_str());
  ParamTable::SetInt(kParamDebuggingVerboseLog, 1);
  ParamTable::SetInt(kParamOnlineRetryConnectAttempts, 0);
  ParamTable::SetInt(kParamOnlineSendKeepAliveMsgs, 0);
  ParamTable::SetInt(kParamProfileDoAuthorization, 0);
  RegisterTaskDialogue(TASK_RETRIEVE, &theGroupDialogue);
  RegisterTaskDialogue(TASK_SEND_MAIL, &theHeloDialogue);
  mgr_ = std::make_unique<TaskMgr>(host_);
}

// The manager goes first, and the events after it let deferred deletions finish while the
// dialogues, settings and test clock are still there.
void TaskMgrTest::TearDown() {
  mgr_.reset();
  RunEventsFor(5);
  RegisterTaskDialogue(TASK_RETRIEVE, nullptr);
  RegisterTaskDialogue(TASK_SEND_MAIL, nullptr);
  ParamTable::ResetForTesting();
  SetTickSource(nullptr);
  SetTickClock(previousClock_);
}

// Time moves in steps, not in one jump: PassSeconds(3) advances the clock by 1000 ms three times,
// with a tick and about 15 ms of real event handling after each.
void TaskMgrTest::PassSeconds(int seconds) {
  for (int i = 0; i < seconds; ++i) {
    clock_.Advance(1000);
    ticks_.Fire();
    // Long enough for a loopback exchange to finish inside the second.
    RunEventsFor(15);
  }
}

// Ends on a reply or an abort. A task that fails without either uses up the whole time limit, and
// the outcome is returned as it then stands.
std::shared_ptr<GroupOutcome> TaskMgrTest::RunGroup(const std::string& group, int ms) {
  auto outcome = std::make_shared<GroupOutcome>();
  mgr_->QueueOnBack(MakeGroupTask(group, outcome));
  RunEventsUntil([&] { return !outcome->reply.empty() || outcome->aborted; }, ms);
  return outcome;
}

bool TaskMgrTest::WaitForNoConnection(int slot, int ms) {
  return RunEventsUntil([&] { return mgr_->Connection(slot) == nullptr; }, ms);
}
