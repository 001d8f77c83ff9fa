/*
 * Keeps the caret, anchor, top row and selection in step with a row count that is fetched on
 * demand. A cached count of -1 means not yet asked, and the next reader then calls the owner's
 * GetCount. Update drops the count, asks again and carries the stored rows through the change
 * list.
 */
#include "toolkit/ListIterator.h"

#include <QPoint>

#include "database/docview/ChangeList.h"
#include "database/docview/ViewHints.h"

ListIterator::ListIterator() { Reset(); }

bool ListIterator::RowAction(std::uint16_t, std::uint16_t, std::int32_t, const QPoint&) {
  return false;
}

void ListIterator::Reset() {
  cachedCount_ = -1;
  caret_ = anchor_ = top_ = 0;
  selection_.Clear();
  selection_.Add(0);
}

std::int32_t ListIterator::GetCachedCount() {
  if (cachedCount_ < 0) cachedCount_ = GetCount();
  return cachedCount_;
}

std::int32_t ListIterator::GetCaret() { return GetCachedCount() > 0 ? caret_ : -1; }

std::uint32_t ListIterator::GetSelectedCount() {
  return GetCachedCount() > 0 ? selection_.Count() : 0;
}

void ListIterator::Update(std::int16_t hint, const ChangeList& changes) {
  if (hint != HINT_LIST_CHANGED) return;
  const std::int32_t old = cachedCount_;
  cachedCount_ = -1;
  const std::int32_t count = GetCachedCount();
  if (count <= 0) {
    caret_ = anchor_ = top_ = 0;
    // Bits of rows that are gone must not come back as selected rows when
    // the list fills again.
    selection_.Clear();
    return;
  }
  // Must be read before the caret moves, while selection_ still holds the old row numbers.
  const bool caretWasSelected = selection_.Contains(static_cast<std::uint32_t>(caret_));
  top_ = changes.MapClamped(top_, count);
  caret_ = changes.MapClamped(caret_, count);
  anchor_ = changes.MapClamped(anchor_, count);
  // A known old count of 0 left no rows to map, so the caret row is selected outright; an unasked
  // count (-1) still maps.
  if (old != 0) {
    selection_ = changes.MapSet(selection_);
    if (!caretWasSelected) return;
  }
  selection_.Add(static_cast<std::uint32_t>(caret_));
}
