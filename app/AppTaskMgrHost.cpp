/*
 * Forwards the task manager's questions to a dialog host, its status texts to the main window's
 * functions and its log lines to an optional sink.
 */
#include "app/AppTaskMgrHost.h"

#include "app/NewsReaderMainWin.h"
#include "online/DialogTaskMgrHost.h"

// Built at once without an owner, so the forwarding methods have a dialog host even before
// SetMainWindow.
AppTaskMgrHost::AppTaskMgrHost() : dialogs_(std::make_unique<DialogTaskMgrHost>(nullptr)) {}

AppTaskMgrHost::~AppTaskMgrHost() = default;

void AppTaskMgrHost::SetMainWindow(QWidget* mainWindow) {
  // The new host is complete before the assignment destroys the old one.
  dialogs_ = std::make_unique<DialogTaskMgrHost>(mainWindow);
}

bool AppTaskMgrHost::AskPassword(std::string& password, bool& remember) {
  return dialogs_->AskPassword(password, remember);
}

bool AppTaskMgrHost::ShowTaskError(const std::string& when, const std::string& reason, bool ask) {
  return dialogs_->ShowTaskError(when, reason, ask);
}

void AppTaskMgrHost::ShowConnectWindow(bool show) { dialogs_->ShowConnectWindow(show); }

void AppTaskMgrHost::SetStatusBarText(const std::string& text) { ::SetStatusBarText(text); }

void AppTaskMgrHost::SetTaskIndicatorText(const std::string& text) { ::SetTaskIndicatorText(text); }

void AppTaskMgrHost::LogLine(const std::string& text) {
  // Calling an empty std::function throws, so lines are dropped while no sink is set.
  if (log_) log_(text);
}
