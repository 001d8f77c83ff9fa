#pragma once
// The task manager's own dialogs: the window shown while the sockets
// session is made, the server password, and the online error.
#include <string>

#include "toolkit/FDialog.h"

// Modeless, over the main window, while the sockets session is being made;
// the close box does nothing, since nothing can be stopped meanwhile.
class ConnectDlg : public FDialog {
 public:
  static constexpr int kResId = 20694;
  explicit ConnectDlg(QWidget* parent) : FDialog(parent, kResId) {}

 protected:
  void EvClose() override {}
};

// "Server Authorization Password": the typed password and the "Remember
// password between sessions" box, kept when the dialog closes with OK.
class PasswordDlg : public FDialog {
 public:
  static constexpr int kResId = 20683;
  static constexpr int kPasswordId = 101;
  static constexpr int kRememberId = 102;
  explicit PasswordDlg(QWidget* parent) : FDialog(parent, kResId) {}

  const std::string& Password() const { return password_; }
  bool Remember() const { return remember_; }

 protected:
  bool CanClose() override;

 private:
  std::string password_;
  bool remember_ = false;
};

// The online error, with the connection's When and Reason texts.  Asking,
// it offers "Stop the remaining tasks?" and ends with IDOK for Yes.
class TaskErrorDlg : public FDialog {
 public:
  static constexpr int kResId = 20708;
  static constexpr int kAskResId = 20709;
  static constexpr int kIconId = 101;
  static constexpr int kWhenId = 102;
  static constexpr int kReasonId = 103;
  TaskErrorDlg(QWidget* parent, std::string when, std::string reason, bool ask);

 protected:
  void SetupWindow() override;

 private:
  std::string when_;
  std::string reason_;
};
