#pragma once
// Filter<T>: the ascending items that pass a list's test, held in one array;
// row r of the list is the r-th item.  Filter<GroupFilterItem> maps the rows
// of a filtered group list to group indexes.
#include <algorithm>
#include <cstdint>
#include <vector>

template <class T>
class Filter {
 public:
  // Empty, with room for `capacity` items.
  void Reserve(std::int32_t capacity) {
    items_.clear();
    items_.reserve(static_cast<std::size_t>(capacity < 0 ? 0 : capacity));
  }
  void Append(T item) { items_.push_back(item); }

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  T At(std::int32_t position) const { return items_[static_cast<std::size_t>(position)]; }

  // Whether the item is there; position is where it is or would be
  // inserted.
  bool Search(T item, std::int32_t& position) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), item);
    position = static_cast<std::int32_t>(it - items_.begin());
    return it != items_.end() && *it == item;
  }
  // Inserts at the sorted position, which is returned.
  std::int32_t Insert(T item) {
    std::int32_t position;
    if (!Search(item, position)) items_.insert(items_.begin() + position, item);
    return position;
  }
  void RemoveAt(std::int32_t position) { items_.erase(items_.begin() + position); }

 private:
  std::vector<T> items_;
};

// A group index in a filtered group list.
using GroupFilterItem = std::uint16_t;
