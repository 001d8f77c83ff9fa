#pragma once
// ThreadFilter: the display rows of the article list pane.  A row is one
// article or one collapsed thread: its first article index and its length
// (the article count of a collapsed thread, 1 for a thread of one article,
// 0 for one article of an expanded thread).  A row covers the articles
// [first, first + max(length, 1)); rows stay in article order and never
// overlap.
#include <cstdint>
#include <vector>

#include "foundation/SetN.h"

class ChangeList;

class ThreadFilter {
 public:
  static constexpr std::uint16_t kNoArticle = 0xFFFF;

  ThreadFilter() = default;
  ThreadFilter(const ThreadFilter& other) { Assign(other); }
  ThreadFilter& operator=(const ThreadFilter& other) {
    if (this != &other) Assign(other);
    return *this;
  }
  void Assign(const ThreadFilter& other);

  // Drops every row and makes room for `capacity` rows.
  void Reset(std::uint16_t capacity);
  // False when the rows are at capacity.
  bool Append(std::uint16_t first, std::uint16_t length);
  // Opens n rows at i, for the caller to fill with SetRow.
  void InsertRows(std::uint16_t i, std::uint16_t n);
  void RemoveRows(std::uint16_t i, std::uint16_t n);
  // (kNoArticle, 1) outside the rows.
  void GetRow(std::int32_t i, std::uint16_t& first, std::uint16_t& length) const;
  void SetRow(std::uint16_t i, std::uint16_t first, std::uint16_t length);
  // The first article of each row of the set; rows past the end are ignored.
  SetN RowsToArticles(const SetN& rows) const;
  // Halving search for the row overlapping [first, first + max(length, 1));
  // when none, position is where such a row would go.
  bool FindRow(std::uint16_t first, std::uint16_t length, std::int32_t& position) const;

  std::uint16_t Count() const { return count_; }
  std::uint16_t Capacity() const { return capacity_; }

  // The rows of a list whose thread bits are given (bit 1 first of its
  // thread, bit 0 last): collapsed, one row per thread; expanded, one row
  // per article.
  void Fill(const std::vector<std::uint16_t>& threadBits, bool collapsed);
  // The rows after the list changed.  A thread that showed collapsed stays
  // collapsed; a thread none of whose articles was shown is collapsed when
  // `collapseNew` is set.  rowChanges (sized to oldRows.Count(), all -1)
  // receives for each old row the new row that shows its articles.
  void Refill(const std::vector<std::uint16_t>& threadBits, bool collapseNew,
              const ThreadFilter& oldRows, const ChangeList& articleChanges,
              ChangeList& rowChanges);

 private:
  std::uint32_t End(std::uint16_t i) const {
    return std::uint32_t{first_[i]} + (length_[i] ? length_[i] : 1);
  }

  std::vector<std::uint16_t> first_;
  std::vector<std::uint16_t> length_;
  std::uint16_t count_ = 0;
  std::uint16_t capacity_ = 0;
};
