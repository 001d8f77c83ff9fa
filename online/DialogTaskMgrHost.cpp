/*
 * Puts the task manager's questions to the user in modal dialogs and shows a connect window that
 * blocks the main window meanwhile.
 */
#include "online/DialogTaskMgrHost.h"

#include <QDialog>

#include "online/TaskMgrDialogs.h"
#include "platform/MessageBoxHost.h"

DialogTaskMgrHost::DialogTaskMgrHost(QWidget* mainWindow) : main_(mainWindow) {}

// Hiding also enables the main window again, which would otherwise stay locked.
DialogTaskMgrHost::~DialogTaskMgrHost() { ShowConnectWindow(false); }

bool DialogTaskMgrHost::AskPassword(std::string& password, bool& remember) {
  PasswordDlg dialog(main_);
  if (dialog.RunModal() != IDOK) return false;
  password = dialog.Password();
  remember = dialog.Remember();
  return true;
}

bool DialogTaskMgrHost::ShowTaskError(const std::string& when, const std::string& reason, bool ask) {
  TaskErrorDlg dialog(main_, when, reason, ask);
  // When nothing was asked, the answer is false even after OK.
  return dialog.RunModal() == IDOK && ask;
}

void DialogTaskMgrHost::ShowConnectWindow(bool show) {
  if (show) {
    // A repeated show keeps the existing window.
    if (connect_) return;
    connect_ = std::make_unique<ConnectDlg>(main_);
    if (connect_->Create() && connect_->Window() != nullptr) {
      connect_->Window()->show();
      connect_->Window()->raise();
      connect_->Window()->activateWindow();
    }
    if (main_) main_->setEnabled(false);
    return;
  }
  // Done before the early return, so hiding unlocks the main window even without a connect window.
  if (main_) main_->setEnabled(true);
  if (!connect_) return;
  if (connect_->Window() != nullptr) connect_->Destroy(IDCANCEL);
  connect_.reset();
}
