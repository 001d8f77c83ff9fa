/*
 * Reads the edit's text on either find button, hands it to the derived Search and closes the
 * dialog only when that returns nonzero, so a failed search leaves it open for another try.
 */
#include "toolkit/FindDlg.h"

#include "toolkit/AppHooks.h"
#include "toolkit/FEdit.h"

FindDlg::FindDlg(const std::string& caption, const std::string& initialText, int textLimit)
    : FDialog(MainWidget(), kResId),
      edit_(new FEdit(this, kEditId, false, false, textLimit)),
      initialText_(initialText),
      searchText_(initialText) {
  SetCaption(caption);
}

void FindDlg::SetupWindow() {
  FDialog::SetupWindow();
  edit_->SetText(initialText_);
  UpdateButtons();
}

void FindDlg::UpdateButtons() {
  bool any = !edit_->GetText().empty();
  EnableDlgItem(kFindFirstId, any);
  EnableDlgItem(kFindNextId, any);
}

bool FindDlg::EvCommand(int id) {
  if (id == kFindFirstId || id == kFindNextId) {
    DoSearch(id == kFindFirstId);
    return true;
  }
  return FDialog::EvCommand(id);
}

void FindDlg::EvNotify(int id, Notify what) {
  if (id == kEditId && what == Notify::Change) UpdateButtons();
}

void FindDlg::DoSearch(bool fromStart) {
  // Stored before the search runs, so SearchText gives the last text tried even when nothing was
  // found.
  searchText_ = edit_->GetText();
  if (Search(fromStart, searchText_)) Destroy(IDOK);
}
