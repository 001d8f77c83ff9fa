#pragma once
// ChangeList: for every old item index of a document, its new index or -1
// when the item was removed.  Sent with HINT_LIST_CHANGED; it lives for one
// notification, and every holder of item indexes remaps them through it.
#include <cstdint>

#include "database/store/BigArray.h"
#include "foundation/SetN.h"

class ChangeList {
 public:
  // Every old item removed; the start of an arbitrary map filled with Set.
  explicit ChangeList(std::uint32_t n);
  // Insertion of k items at p: old i < p keeps i, old i >= p becomes i + k.
  ChangeList(std::uint32_t n, std::int32_t p, std::uint16_t k);
  // Removal of k items at p (the tag only tells this form apart).
  ChangeList(std::uint32_t n, std::int32_t p, std::uint16_t k, std::uint16_t tag);

  void Set(std::int32_t oldIndex, std::int32_t newIndex);
  // -1 for an index outside the old list or a removed item.
  std::int32_t Map(std::int32_t oldIndex) const;
  // A position near where it was, within a new list of m items (0 when empty).
  std::int32_t MapClamped(std::int32_t oldIndex, std::int32_t m) const;
  // The maps of the members; removed members are dropped.
  SetN MapSet(const SetN& set) const;

  std::uint32_t OldCount() const { return entries_.Count(); }

 private:
  BigArray<std::int32_t> entries_;
};
