#pragma once
// The task manager's host as the program gives it: questions through the
// program's dialogs over the main window, the status texts to the main
// frame's status bar and indicator, log lines to the log window's sink.
#include <functional>
#include <memory>

#include "online/TaskMgrHost.h"

class DialogTaskMgrHost;
class QWidget;

class AppTaskMgrHost : public TaskMgrHost {
 public:
  using LineSink = std::function<void(const std::string&)>;

  AppTaskMgrHost();
  ~AppTaskMgrHost() override;

  // The dialogs' owner from now on (null: they stand alone).
  void SetMainWindow(QWidget* mainWindow);
  void SetLogSink(LineSink sink) { log_ = std::move(sink); }

  bool AskPassword(std::string& password, bool& remember) override;
  bool ShowTaskError(const std::string& when, const std::string& reason, bool ask) override;
  void ShowConnectWindow(bool show) override;
  void SetStatusBarText(const std::string& text) override;
  void SetTaskIndicatorText(const std::string& text) override;
  void LogLine(const std::string& text) override;

 private:
  std::unique_ptr<DialogTaskMgrHost> dialogs_;
  LineSink log_;
};
