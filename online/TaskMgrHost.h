#pragma once
// What the task manager asks of the windows above it: its questions, its
// error boxes and the status displays.  The application implements it;
// tests script it.  Every call may run a nested event loop.
#include <string>

class TaskMgrHost {
 public:
  virtual ~TaskMgrHost() = default;

  // The password dialog: true for OK with the typed text; `remember` is the
  // "Remember password between sessions" box.
  virtual bool AskPassword(std::string& password, bool& remember) = 0;
  // The online error dialog with its When and Reason texts.  Asking, it
  // offers "Stop the remaining tasks?" and answers true for Yes.
  virtual bool ShowTaskError(const std::string& when, const std::string& reason, bool ask) = 0;
  // The status bar and the task indicator ("Tasks: %d", "Online", "Offline").
  virtual void SetStatusBarText(const std::string& /*text*/) {}
  virtual void SetTaskIndicatorText(const std::string& /*text*/) {}
  // One line for the log window.
  virtual void LogLine(const std::string& /*text*/) {}
  // The "Loading winsock driver" window, shown while the session is made.
  virtual void ShowConnectWindow(bool /*show*/) {}
};
