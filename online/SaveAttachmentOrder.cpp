/*
 * Keeps the rows and the one selected row, and turns the row order into the part order of the
 * saved file. Moves swap neighbours and take the selection along, Update maps the rows to the
 * renumbered list, and Save passes on the indexes in row order. selected_ is -1 exactly when there
 * are no rows, so both move tests fail then.
 */
#include "online/SaveAttachmentOrder.h"

#include <algorithm>
#include <utility>

#include "database/docview/ChangeList.h"
#include "database/docview/ViewHints.h"
#include "online/BinaryAttachments.h"

SaveAttachmentOrder::SaveAttachmentOrder(const DocId& listId, const SetN& articles) : ArticleListView(listId, true) {
  SetNIterator members(articles);
  for (std::int32_t i = members.Next(); i >= 0; i = members.Next()) {
    const ArticleItem item = List()->GetItem(i, i + 1);
    rows_.push_back({item.subject ? item.subject : "", i});
  }
  if (!rows_.empty()) selected_ = 0;
}

void SaveAttachmentOrder::Select(std::int32_t row) {
  if (row >= 0 && row < static_cast<std::int32_t>(rows_.size())) selected_ = row;
}

void SaveAttachmentOrder::Swap(std::int32_t a, std::int32_t b) {
  std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  selected_ = b;
}

void SaveAttachmentOrder::MoveUp() {
  if (CanMoveUp()) Swap(selected_, selected_ - 1);
}

void SaveAttachmentOrder::MoveDown() {
  if (CanMoveDown()) Swap(selected_, selected_ + 1);
}

int SaveAttachmentOrder::FocusAfterMove(int focused) const {
  // With two rows, moving the lower one up disables Up, so the focus goes to Down.
  if (focused == kUp && !CanMoveUp() && CanMoveDown()) return kDown;
  if (focused == kDown && !CanMoveDown() && CanMoveUp()) return kUp;
  return focused;
}

bool SaveAttachmentOrder::Save(TaskMgr& mgr, bool launch) {
  std::vector<std::int32_t> parts;
  for (const Row& row : rows_) parts.push_back(row.index);
  return List() != nullptr && SaveOrderedParts(mgr, *List(), parts, launch);
}

void SaveAttachmentOrder::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  if (hint != HINT_LIST_CHANGED) return;
  const auto& changes = FromHintArg<ChangeList>(arg);
  std::vector<Row> kept;
  std::int32_t selected = -1;
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    const std::int32_t now = changes.Map(rows_[r].index);
    if (now < 0) continue;
    // Counts in kept rows: if B of A, B, C is selected and removed, A at 0 is the last hit and
    // takes the selection. If A was selected and removed, nothing hits and the row that is now
    // first gets it.
    if (static_cast<std::int32_t>(r) <= selected_) selected = static_cast<std::int32_t>(kept.size());
    kept.push_back({rows_[r].subject, now});
  }
  rows_ = std::move(kept);
  // The selection stays on the row it was on, or the one before it.
  selected_ = rows_.empty() ? -1 : std::max(selected, 0);
}
