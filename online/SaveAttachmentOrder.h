#pragma once
// What the Save Binary Attachment dialog shows and does, apart from its
// widgets: one row per chosen article (its subject and list index) that the
// user puts in part order with Up and Down, then saves or launches as one
// file.  The rows follow the list's renumbering; a row whose article went is
// dropped.
#include <cstdint>
#include <string>
#include <vector>

#include "database/articles/ArticleList.h"

class TaskMgr;

class SaveAttachmentOrder : public ArticleListView {
 public:
  // The dialog's controls.
  enum : int { kList = 101, kUp = 102, kDown = 103, kLaunch = 105, kSave = 106 };

  struct Row {
    std::string subject;
    std::int32_t index;
  };

  SaveAttachmentOrder(const DocId& listId, const SetN& articles);

  const std::vector<Row>& Rows() const { return rows_; }
  std::int32_t Selected() const { return selected_; }
  void Select(std::int32_t row);
  bool CanMoveUp() const { return selected_ > 0; }
  bool CanMoveDown() const { return selected_ >= 0 && selected_ + 1 < static_cast<std::int32_t>(rows_.size()); }
  void MoveUp();
  void MoveDown();
  // The button that should have the focus after a move when `focused` had
  // it: a button that became disabled hands it to the other one.
  int FocusAfterMove(int focused) const;

  // Save (launch false) or Launch: one file of the rows in their order; false
  // when no task could be queued.
  bool Save(TaskMgr& mgr, bool launch);

  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;

 private:
  void Swap(std::int32_t a, std::int32_t b);

  std::vector<Row> rows_;
  std::int32_t selected_ = -1;
};
