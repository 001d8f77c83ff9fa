/*
 * Holds one new index per old index and answers where an item, a position or a set went after a
 * list changed. The constructors fill the array for a removal of everything, an insertion or a
 * removal of a run. The other lookups go through Map.
 */
#include "database/docview/ChangeList.h"

#include <algorithm>

ChangeList::ChangeList(std::uint32_t n) : entries_(n) {
  std::fill_n(entries_.Data(), n, -1);
}

ChangeList::ChangeList(std::uint32_t n, std::int32_t p, std::uint16_t k) : entries_(n) {
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto old = static_cast<std::int64_t>(i);
    entries_[static_cast<std::int32_t>(i)] = static_cast<std::int32_t>(old < p ? old : old + k);
  }
}

ChangeList::ChangeList(std::uint32_t n, std::int32_t p, std::uint16_t k, std::uint16_t)
    : entries_(n) {
  // Removing 3 items at 2 from a list of 6 gives 0, 1, -1, -1, -1, 2. The sum is taken in 64 bits
  // so that it cannot overflow.
  const std::int64_t end = std::int64_t{p} + k;
  for (std::uint32_t i = 0; i < n; ++i) {
    const auto old = static_cast<std::int64_t>(i);
    std::int64_t v = old < p ? old : old < end ? -1 : old - k;
    entries_[static_cast<std::int32_t>(i)] = static_cast<std::int32_t>(v);
  }
}

void ChangeList::Set(std::int32_t oldIndex, std::int32_t newIndex) {
  if (oldIndex < 0 || static_cast<std::uint32_t>(oldIndex) >= entries_.Count()) return;
  entries_[oldIndex] = newIndex;
}

std::int32_t ChangeList::Map(std::int32_t oldIndex) const {
  if (oldIndex < 0 || static_cast<std::uint32_t>(oldIndex) >= entries_.Count()) return -1;
  // Any negative entry reads as -1, the value MapClamped tests for.
  return entries_[oldIndex] < 0 ? -1 : entries_[oldIndex];
}

std::int32_t ChangeList::MapClamped(std::int32_t oldIndex, std::int32_t m) const {
  std::int64_t r = Map(oldIndex);
  if (r == -1) {
    // A removed item falls to where its surviving predecessors end: in that example index 4 has
    // two removed items below it and gives 2.
    const std::int64_t below = std::clamp<std::int64_t>(oldIndex, 0, entries_.Count());
    std::int64_t removed = 0;
    for (std::int32_t i = 0; i < below; ++i) removed += entries_[i] < 0 ? 1 : 0;
    r = std::int64_t{oldIndex} - removed;
  }
  r = std::min<std::int64_t>(r, std::int64_t{m} - 1);
  return static_cast<std::int32_t>(std::max<std::int64_t>(r, 0));
}

SetN ChangeList::MapSet(const SetN& set) const {
  SetN result;
  SetNIterator it(set);
  for (std::int32_t m = it.Next(); m >= 0; m = it.Next()) {
    std::int32_t v = Map(m);
    if (v >= 0) result.Add(static_cast<std::uint32_t>(v));
  }
  return result;
}
