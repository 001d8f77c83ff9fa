/*
 * Offers three ways to refresh the group list, preset from the stored mode; closing with OK stores
 * the choice and passes it to the task manager, whose answer decides whether the dialog may close.
 */
#include "dialogs/RefreshGroupsDlg.h"

#include <algorithm>

#include "foundation/ParamTable.h"
#include "online/TaskMgr.h"
#include "toolkit/RadioGroup.h"

RefreshGroupsDlg::RefreshGroupsDlg(QWidget* parent, TaskMgr& taskMgr)
    : FDialog(parent, kRefreshGroupsDlg), taskMgr_(&taskMgr), mode_(std::make_unique<RadioGroup>(this, 101, 3)) {}

RefreshGroupsDlg::~RefreshGroupsDlg() = default;

void RefreshGroupsDlg::SetupWindow() {
  FDialog::SetupWindow();
  mode_->Check(std::max<int>(0, ParamTable::GetInt(kParamGroupsRefreshMode)));
}

bool RefreshGroupsDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  // A negative GetChecked becomes 0 here; cast to 16 bits unsigned, -1 would otherwise arrive as
  // 65535.
  const int mode = mode_->GetChecked() < 0 ? 0 : mode_->GetChecked();
  ParamTable::SetInt(kParamGroupsRefreshMode, mode);
  return taskMgr_->GetNewGroups(true, static_cast<std::uint16_t>(mode));
}

void ShowRefreshGroupsDlg(QWidget* parent, TaskMgr& taskMgr) {
  RefreshGroupsDlg dialog(parent, taskMgr);
  dialog.RunModal();
}
