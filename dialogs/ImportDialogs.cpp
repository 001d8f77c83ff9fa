/*
 * Two setup dialogs that ask which program to import from and where its files are. Both copy the
 * controls into members in CanClose, after the base class has agreed, so the answers remain once
 * the window is gone.
 */
#include "dialogs/ImportDialogs.h"

#include <algorithm>

#include "dialogs/ImportSources.h"
#include "toolkit/FEdit.h"

namespace {
constexpr int kDirTextLimit = 79;
}  // namespace

AutoInitDlg::AutoInitDlg(QWidget* parent, int program, bool copyGroups)
    : FDialog(parent, kResId),
      programs_(this, kFirstProgramId, kImportProgramCount),
      program_(program),
      copy_(copyGroups) {}

void AutoInitDlg::SetupWindow() {
  FDialog::SetupWindow();
  programs_.Check(program_);
  CheckDlgItem(kCopyCheckId, copy_ ? 1 : 0);
}

bool AutoInitDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  // With no button checked GetChecked may be negative; program 0 is taken then.
  program_ = std::max(0, programs_.GetChecked());
  copy_ = IsDlgItemChecked(kCopyCheckId);
  return true;
}

GetDirDlg::GetDirDlg(QWidget* parent, int program)
    : FDialog(parent, kResId),
      program_(program),
      edit_(new FEdit(this, kDirEditId, true, true, kDirTextLimit)) {
  SetCaption(GetImportSource(program_).caption);
}

void GetDirDlg::SetupWindow() {
  FDialog::SetupWindow();
  // Unlike the caption, the prompt is a control, so it is set after the base's SetupWindow.
  SetDlgItemString(kPromptId, GetImportSource(program_).prompt);
}

bool GetDirDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  directory_ = edit_->GetText();
  return true;
}
