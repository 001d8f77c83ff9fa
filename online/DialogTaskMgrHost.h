#pragma once
// The task manager's questions through the program's dialogs, over the main
// window.  The status bar, the task indicator and the log window belong to
// the application, which derives from this to show them.
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "online/TaskMgrHost.h"

class ConnectDlg;

class DialogTaskMgrHost : public TaskMgrHost {
 public:
  // The main window may be null (no window yet): the dialogs then stand alone.
  explicit DialogTaskMgrHost(QWidget* mainWindow);
  ~DialogTaskMgrHost() override;

  bool AskPassword(std::string& password, bool& remember) override;
  bool ShowTaskError(const std::string& when, const std::string& reason, bool ask) override;
  // Shown, the main window takes no input until it goes.
  void ShowConnectWindow(bool show) override;

  ConnectDlg* ConnectWindow() const { return connect_.get(); }

 private:
  QPointer<QWidget> main_;
  std::unique_ptr<ConnectDlg> connect_;
};
