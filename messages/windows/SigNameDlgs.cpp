/*
 * Asks for a signature name and applies it to the caller's table from within CanClose, so a
 * refused name keeps the dialog open for another try. After OK the table is already changed and
 * the caller's string holds the new name; SigDlg then has just its lists to update.
 */
#include "messages/windows/SigNameDlgs.h"

#include "foundation/MessageBox.h"
#include "foundation/TextHelpers.h"
#include "messages/SignatureTable.h"
#include "toolkit/FEdit.h"

namespace {

void ShowNameTaken(const char* caption, const std::string& name) {
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, caption,
                   "Name \"%.400s\" already exists.  Choose a different name.", name.c_str());
}

}  // namespace

AddSigDlg::AddSigDlg(QWidget* parent, SignatureTable& table, std::string& name)
    : FDialog(parent, kResId),
      edit_(new FEdit(this, 101, true, true, kSignatureNameLimit + 1)),
      table_(table),
      name_(name) {}

bool AddSigDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  const std::string name = edit_->GetText();
  // Add itself detects the duplicate, so no separate lookup is needed beforehand.
  if (!table_.Add(Signature(name, std::string(), std::string()))) {
    ShowNameTaken("Add Signature", name);
    FocusDlgItem(101);
    return false;
  }
  name_ = name;
  return true;
}

RenameSigDlg::RenameSigDlg(QWidget* parent, SignatureTable& table, std::string& name)
    : FDialog(parent, kResId),
      edit_(new FEdit(this, 102, true, true, kSignatureNameLimit + 1)),
      table_(table),
      name_(name) {}

void RenameSigDlg::SetupWindow() {
  FDialog::SetupWindow();
  // In this dialog 101 is the line with the old name and 102 the edit.
  SetDlgItemString(101, FormatString("Old Name: %.400s", name_.c_str()));
  edit_->SetText(name_);
}

bool RenameSigDlg::CanClose() {
  if (!FDialog::CanClose()) return false;
  const std::string name = edit_->GetText();
  // name_ is the key of the entry to rename, so it keeps the old name until a rename succeeds.
  if (!table_.Rename(name_, name)) {
    ShowNameTaken("Rename Signature", name);
    FocusDlgItem(102);
    return false;
  }
  name_ = name;
  return true;
}
