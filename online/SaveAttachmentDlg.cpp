#include "online/SaveAttachmentDlg.h"

#include "toolkit/FListBox.h"

SaveAttachmentDlg::SaveAttachmentDlg(QWidget* parent, TaskMgr& mgr, ArticleList& list, const SetN& articles)
    : FDialog(parent, kResId),
      SaveAttachmentOrder(list.GetDocId(), articles),
      mgr_(mgr),
      rows_(new FListBox(this, kList)) {}

void SaveAttachmentDlg::SetupWindow() {
  FDialog::SetupWindow();
  FillRows();
}

void SaveAttachmentDlg::FillRows() {
  filling_ = true;
  rows_->ClearList();
  for (const Row& row : Rows()) {
    const int at = rows_->AddString(row.subject);
    rows_->SetItemData(at, row.index);
  }
  filling_ = false;
  ShowSelection();
}

void SaveAttachmentDlg::ShowSelection() {
  filling_ = true;
  rows_->SetSelIndex(Selected());
  filling_ = false;
  UpdateButtons();
}

void SaveAttachmentDlg::UpdateButtons() {
  EnableDlgItem(kUp, CanMoveUp());
  EnableDlgItem(kDown, CanMoveDown());
  EnableDlgItem(kLaunch, !Rows().empty());
  EnableDlgItem(kSave, !Rows().empty());
}

void SaveAttachmentDlg::Move(bool up) {
  // Read before the buttons change: a button disabled under the focus
  // would hand it on to whatever Qt picks.
  QWidget* focus = Window() ? Window()->focusWidget() : nullptr;
  const int focused = focus == Item(kUp) ? kUp : focus == Item(kDown) ? kDown : 0;
  const std::int32_t from = Selected();
  if (up)
    MoveUp();
  else
    MoveDown();
  if (Selected() == from) return;
  filling_ = true;
  for (std::int32_t r : {from, Selected()}) {
    const Row& row = Rows()[static_cast<std::size_t>(r)];
    rows_->DeleteString(r);
    rows_->InsertString(row.subject, r);
    rows_->SetItemData(r, row.index);
  }
  filling_ = false;
  const int next = focused != 0 ? FocusAfterMove(focused) : 0;
  ShowSelection();
  if (next != 0) FocusDlgItem(next);
}

void SaveAttachmentDlg::SaveFile(bool launch) {
  // A refused save (no news server) has already cleared its pending marks
  // and told the user why; the dialog has nothing more to offer.
  Save(mgr_, launch);
  Destroy(IDOK);
}

bool SaveAttachmentDlg::EvCommand(int id) {
  switch (id) {
    case kUp: Move(true); return true;
    case kDown: Move(false); return true;
    case kLaunch: SaveFile(true); return true;
    case kSave: SaveFile(false); return true;
    default: return FDialog::EvCommand(id);
  }
}

void SaveAttachmentDlg::EvNotify(int id, Notify what) {
  if (id != kList || what != Notify::SelChange || filling_) return;
  const int row = rows_->GetSelIndex();
  if (row < 0) {
    // The selection always stays on a row.
    ShowSelection();
    return;
  }
  Select(row);
  UpdateButtons();
}

void SaveAttachmentDlg::Update(std::int16_t hint, std::int16_t sub, HintArg arg) {
  SaveAttachmentOrder::Update(hint, sub, arg);
  if (hint == HINT_LIST_CHANGED && Window() != nullptr) FillRows();
}
