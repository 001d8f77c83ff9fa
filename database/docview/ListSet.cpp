/*
 * Walks a set of item positions while the document renumbers its items. Next moves position_ past
 * the member it returns; Update maps members and position through the ChangeList.
 */
#include "database/docview/ListSet.h"

#include "database/docview/ChangeList.h"
#include "database/docview/DocMgr.h"

ListSet::ListSet(const DocId& id) : View(GetDocMgr(), id) {}

ListSet::ListSet(const DocId& id, const SetN& members) : SetN(members), View(GetDocMgr(), id) {}

std::int32_t ListSet::Next() {
  if (position_ < 0) return -1;
  SetNIterator it(*this);
  it.Restart(static_cast<std::uint32_t>(position_));
  std::int32_t member = it.Next();
  if (member < 0) return -1;
  position_ = member + 1;
  return member;
}

void ListSet::Update(std::int16_t hint, std::int16_t, HintArg arg) {
  if (hint != HINT_LIST_CHANGED) return;
  const ChangeList& changes = FromHintArg<ChangeList>(arg);
  // The smallest new place of a member not returned yet: the position must
  // not pass it, or Next would skip it.
  std::int64_t firstPending = -1;
  SetNIterator it(*this);
  it.Restart(static_cast<std::uint32_t>(position_));
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) {
    std::int32_t v = changes.Map(m);
    if (v >= 0 && (firstPending < 0 || v < firstPending)) firstPending = v;
  }
  // The scan above needs the old members, so the set is replaced after it. With position 3 and a
  // pending member 5 that moves to 1, the position ends at 1.
  SetN::operator=(changes.MapSet(*this));
  std::int32_t p = changes.Map(position_);
  if (p >= 0) position_ = p;
  if (firstPending >= 0 && firstPending < position_) {
    position_ = static_cast<std::int32_t>(firstPending);
  }
}
