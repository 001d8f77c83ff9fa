/*
 * Fills a list box with the titles and keeps the index the user picks. OK and a double click both
 * end in Choose, which stores the index before it closes the dialog. Other commands go to FDialog
 * and leave chosen_ at -1.
 */
#include "app/SelectWindowDlg.h"

#include "toolkit/FListBox.h"

namespace {
constexpr int kWindowList = 101;
}  // namespace

SelectWindowDlg::SelectWindowDlg(QWidget* parent, std::vector<std::string> titles, int current)
    : FDialog(parent, kResId), titles_(std::move(titles)), current_(current), list_(new FListBox(this, kWindowList)) {}

void SelectWindowDlg::SetupWindow() {
  FDialog::SetupWindow();
  for (const std::string& title : titles_) list_->AddString(title);
  // An index outside the list selects the first title: with three titles, both -1 and 3 become 0.
  list_->SetSelIndex(current_ >= 0 && current_ < static_cast<int>(titles_.size()) ? current_ : 0);
  FocusDlgItem(kWindowList);
}

void SelectWindowDlg::Choose() {
  chosen_ = list_->GetSelIndex();
  CloseWindow(IDOK);
}

bool SelectWindowDlg::EvCommand(int id) {
  if (id != IDOK) return FDialog::EvCommand(id);
  Choose();
  return true;
}

void SelectWindowDlg::EvNotify(int id, Notify what) {
  if (id == kWindowList && what == Notify::DblClk) Choose();
}
