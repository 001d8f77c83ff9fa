#pragma once
// "Save Binary Attachment": the chosen articles, one row each, which the
// user puts in part order with Up and Down and then saves or launches as
// one file.  The rows follow the list's renumbering while the dialog is up.
#include "online/SaveAttachmentOrder.h"
#include "toolkit/FDialog.h"

class FListBox;
class TaskMgr;

class SaveAttachmentDlg : public FDialog, private SaveAttachmentOrder {
 public:
  static constexpr int kResId = 20644;
  SaveAttachmentDlg(QWidget* parent, TaskMgr& mgr, ArticleList& list, const SetN& articles);

 protected:
  void SetupWindow() override;
  bool EvCommand(int id) override;
  void EvNotify(int id, Notify what) override;

 private:
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  void FillRows();
  void ShowSelection();
  void UpdateButtons();
  void Move(bool up);
  void SaveFile(bool launch);

  TaskMgr& mgr_;
  FListBox* rows_;
  // Set while the program itself changes the rows, whose selection signals
  // are then not the user's.
  bool filling_ = false;
};
