#pragma once
// A task manager under test: a scripted host for its dialogs, settings in a
// temporary directory, a clock and a tick that move only when the test moves
// them, and a small GROUP task of the tests' own that runs on the engine.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/TaskDialogue.h"
#include "online/TaskMgr.h"
#include "online/TaskMgrHost.h"
#include "platform/TickCount.h"
#include "platform/TickSource.h"
#include "support/TempDir.h"

class ScriptedTaskMgrHost : public TaskMgrHost {
 public:
  struct Error {
    std::string when, reason;
    bool ask;
  };
  bool AskPassword(std::string& password, bool& remember) override;
  bool ShowTaskError(const std::string& when, const std::string& reason, bool ask) override;
  void SetStatusBarText(const std::string& text) override { statusBar.push_back(text); }
  void SetTaskIndicatorText(const std::string& text) override { indicator.push_back(text); }
  void LogLine(const std::string& text) override { log.push_back(text); }
  void ShowConnectWindow(bool show) override { connectWindows += show ? 1 : 0; }

  bool Logged(const std::string& line) const;
  bool LoggedContaining(const std::string& part) const;

  std::deque<std::string> passwords;  // answers of the password dialog; none: Cancel
  int passwordAsks = 0;
  std::function<void()> duringPassword;  // runs while the dialog is "open"
  std::function<bool(const Error&)> duringError;  // its answer; none: No
  std::vector<Error> errors;
  std::vector<std::string> statusBar, indicator, log;
  int connectWindows = 0;  // each one is a sockets session made
};

// What became of one GROUP task; it outlives the task.
struct GroupOutcome {
  std::string reply;  // the 211 line
  bool aborted = false;
  // The reply code the connection still held when the task's read failed.
  std::optional<std::optional<std::uint16_t>> codeAtFailure;
};

// TASK_RETRIEVE stands in for the tests' task: "GROUP <name>", wanting 211.
class GroupTask;
std::unique_ptr<Task> MakeGroupTask(const std::string& group, std::shared_ptr<GroupOutcome> outcome);

// TASK_SEND_MAIL stands in for a mail task that only says HELO; it counts
// in `helloed` once the server took it.
std::unique_ptr<Task> MakeHeloTask(std::shared_ptr<GroupOutcome> outcome);

// Port settings are 16 bits wide; ports above 32767 go in as their bit pattern.
void SetPortSetting(int index, int port);

class TaskMgrTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Moves the clock and fires the one-second tick once per second moved.
  void PassSeconds(int seconds);
  // Queues "GROUP <group>" on BACK and runs events until it ended.
  std::shared_ptr<GroupOutcome> RunGroup(const std::string& group, int ms = 5000);
  bool WaitForNoConnection(int slot, int ms = 5000);

  TempDir dir_;
  ManualTickClock clock_{5000000};
  TickClock* previousClock_ = nullptr;
  ScriptedTickSource ticks_;
  ScriptedTaskMgrHost host_;
  std::unique_ptr<TaskMgr> mgr_;
};
