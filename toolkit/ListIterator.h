#pragma once
// ListIterator: the model behind a ListBrowser.  It knows how many rows the
// list has (asked once and cached until the list changes) and keeps the
// selection, the caret, the anchor of an extended selection and the top row.
// The rows themselves stay with the owner, which derives from it.
#include <cstdint>

#include "foundation/SetN.h"

class ChangeList;
class QPoint;

// The codes of ListIterator::RowAction.
enum : std::uint16_t {
  kRowLeftPress = 0,
  kRowLeftDoubleClick = 1,
  kRowRightPress = 2,  // acts on the caret row
  kRowRightDoubleClick = 3,
  kRowEnter = 4,  // Enter while the caret row is selected
};

// The key flags handed to RowAction, with the values the mouse messages use.
enum : std::uint16_t {
  kKeyFlagLeftButton = 0x0001,
  kKeyFlagRightButton = 0x0002,
  kKeyFlagShift = 0x0004,
  kKeyFlagControl = 0x0008,
};

class ListIterator {
 public:
  ListIterator();
  virtual ~ListIterator() = default;
  ListIterator(const ListIterator&) = delete;
  ListIterator& operator=(const ListIterator&) = delete;

  // The control reports a change of caret or selection.
  virtual void SelectionChanged() {}
  // True when the owner handled the action (a press then starts no drag).
  virtual bool RowAction(std::uint16_t code, std::uint16_t keyFlags, std::int32_t row,
                         const QPoint& point);
  virtual std::int32_t GetCount() = 0;

  // Count not yet asked; caret, anchor and top row 0; selection {0}.
  void Reset();
  std::int32_t GetCachedCount();
  // -1 for an empty list.
  std::int32_t GetCaret();
  SetN GetSelection() const { return selection_; }
  // 0 for an empty list.
  std::uint32_t GetSelectedCount();

  // Follows a renumbering of the document's items (HINT_LIST_CHANGED; other
  // hints leave the model alone).
  void Update(std::int16_t hint, const ChangeList& changes);

  // The state the control works on.
  SetN& Selection() { return selection_; }
  std::int32_t Caret() const { return caret_; }
  std::int32_t Anchor() const { return anchor_; }
  std::int32_t Top() const { return top_; }
  void SetCaretRow(std::int32_t row) { caret_ = row; }
  void SetAnchor(std::int32_t row) { anchor_ = row; }
  void SetTop(std::int32_t row) { top_ = row; }
  // The count is asked again on next use.
  void ForgetCount() { cachedCount_ = -1; }

 private:
  SetN selection_;
  std::int32_t cachedCount_ = -1;
  std::int32_t caret_ = 0;
  std::int32_t anchor_ = 0;
  std::int32_t top_ = 0;
};
