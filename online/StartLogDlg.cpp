/*
 * Pairs each check box with its setting in one table, so that loading the boxes and storing them
 * run over the same pairs.
 */
#include "online/StartLogDlg.h"

#include "foundation/ParamTable.h"

namespace {

struct Box {
  int id;
  int setting;
};

constexpr Box kBoxes[] = {
    {StartLogDlg::kWinsockLogId, kParamDebuggingWinsockLog},
    {StartLogDlg::kAppendLogId, kParamDebuggingAppendLog},
    {StartLogDlg::kFileLogId, kParamDebuggingFileLog},
};

}  // namespace

void StartLogDlg::SetupWindow() {
  FDialog::SetupWindow();
  for (const Box& box : kBoxes) CheckDlgItem(box.id, ParamTable::GetInt(box.setting) != 0 ? 1 : 0);
}

bool StartLogDlg::CanClose() {
  // The base class decides first, so a refused close leaves the settings untouched.
  if (!FDialog::CanClose()) return false;
  for (const Box& box : kBoxes) ParamTable::SetInt(box.setting, IsDlgItemChecked(box.id) ? 1 : 0);
  return true;
}

int RunStartLogDlg(QWidget* mainWindow) {
  StartLogDlg dialog(mainWindow);
  return dialog.RunModal();
}
