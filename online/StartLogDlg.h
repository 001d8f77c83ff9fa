#pragma once
// "Debug Log Options": whether the sockets calls are logged, whether a new
// log is appended to the old one, and whether the log starts with the
// program.  The settings change only with OK; the sockets logging takes
// effect at once, the other two at the next opening and start.
#include "toolkit/FDialog.h"

class StartLogDlg : public FDialog {
 public:
  static constexpr int kResId = 20703;
  static constexpr int kWinsockLogId = 102;
  static constexpr int kAppendLogId = 103;
  static constexpr int kFileLogId = 104;
  explicit StartLogDlg(QWidget* parent) : FDialog(parent, kResId, 0) {}

 protected:
  void SetupWindow() override;
  bool CanClose() override;
};

// Runs the dialog modal over the main window; what it ended with.
int RunStartLogDlg(QWidget* mainWindow);
