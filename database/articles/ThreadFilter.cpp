/*
 * Turns per-article thread bits into display rows and finds rows again after the article list
 * changes. Fill builds the rows from the bits alone, while Refill also consults the old rows and
 * the article map, so that collapsed threads stay collapsed and old rows can be traced to new
 * ones. Both walk the threads through ForEachThread and write through Append, which keeps the rows
 * in article order. FindRow depends on that order.
 */
#include "database/articles/ThreadFilter.h"

#include <algorithm>

#include "database/articles/ArticleRec.h"
#include "database/docview/ChangeList.h"

namespace {

// Calls visit(first, count) for each thread of the list.
template <class Visit>
void ForEachThread(const std::vector<std::uint16_t>& bits, Visit visit) {
  const std::size_t n = bits.size();
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // A root that does not follow a thread's last article still starts a
    // thread of its own: the rows must never overlap.
    if (i > start && (bits[i] & kThreadFirst)) {
      visit(start, i - start);
      start = i;
    }
    // The end of the list closes the last thread even without its last bit. Bits 2, 0, 2, 1 give
    // (0, 2) and (2, 2): the root at 2 closes the first thread, and the last bit at 3 closes the
    // second.
    if ((bits[i] & kThreadLast) || i + 1 == n) {
      visit(start, i + 1 - start);
      start = i + 1;
    }
  }
}

}  // namespace

void ThreadFilter::Assign(const ThreadFilter& other) {
  first_ = other.first_;
  length_ = other.length_;
  first_.resize(other.capacity_);
  length_.resize(other.capacity_);
  count_ = other.count_;
  capacity_ = other.capacity_;
}

// The vectors are sized to the capacity, not to the count, so Append and InsertRows write into
// them without growing them.
void ThreadFilter::Reset(std::uint16_t capacity) {
  first_.assign(capacity, 0);
  length_.assign(capacity, 0);
  count_ = 0;
  capacity_ = capacity;
}

bool ThreadFilter::Append(std::uint16_t first, std::uint16_t length) {
  if (count_ >= capacity_) return false;
  first_[count_] = first;
  length_[count_] = length;
  ++count_;
  return true;
}

void ThreadFilter::InsertRows(std::uint16_t i, std::uint16_t n) {
  if (i > count_) i = count_;
  // Only the free room is opened: with 5 rows and capacity 6, a request for 3 opens 1. The opened
  // rows read (0, 0) until SetRow fills them, so FindRow must wait until then.
  n = static_cast<std::uint16_t>(std::min<std::uint32_t>(n, capacity_ - count_));
  // The ranges overlap and move up, so the copy runs from the back; a forward copy could overwrite
  // rows not yet moved.
  std::copy_backward(first_.begin() + i, first_.begin() + count_, first_.begin() + count_ + n);
  std::copy_backward(length_.begin() + i, length_.begin() + count_, length_.begin() + count_ + n);
  std::fill(first_.begin() + i, first_.begin() + i + n, 0);
  std::fill(length_.begin() + i, length_.begin() + i + n, 0);
  count_ = static_cast<std::uint16_t>(count_ + n);
}

void ThreadFilter::RemoveRows(std::uint16_t i, std::uint16_t n) {
  if (i >= count_) return;
  n = static_cast<std::uint16_t>(std::min<std::uint32_t>(n, count_ - i));
  std::copy(first_.begin() + i + n, first_.begin() + count_, first_.begin() + i);
  std::copy(length_.begin() + i + n, length_.begin() + count_, length_.begin() + i);
  count_ = static_cast<std::uint16_t>(count_ - n);
}

void ThreadFilter::GetRow(std::int32_t i, std::uint16_t& first, std::uint16_t& length) const {
  if (i < 0 || i >= count_) {
    first = kNoArticle;
    length = 1;
    return;
  }
  first = first_[static_cast<std::size_t>(i)];
  length = length_[static_cast<std::size_t>(i)];
}

void ThreadFilter::SetRow(std::uint16_t i, std::uint16_t first, std::uint16_t length) {
  if (i >= count_) return;
  first_[i] = first;
  length_[i] = length;
}

SetN ThreadFilter::RowsToArticles(const SetN& rows) const {
  SetN articles;
  SetNIterator it(rows);
  // Stopping at the first row past the end relies on the iterator giving the rows in ascending
  // order.
  for (std::int32_t r; (r = it.Next()) >= 0 && r < count_;) {
    articles.Add(first_[static_cast<std::size_t>(r)]);
  }
  return articles;
}

bool ThreadFilter::FindRow(std::uint16_t first, std::uint16_t length,
                           std::int32_t& position) const {
  // With rows (0, 3), (3, 1), (4, 2), a search for (5, 0) has end 6: row 1 ends at 4 and is
  // skipped, row 2 covers 4 and 5 and is found. A search for article 6 fails with position 3.
  const std::uint32_t end = std::uint32_t{first} + (length ? length : 1);
  std::int32_t lo = 0, hi = count_;
  while (lo < hi) {
    const std::int32_t mid = (lo + hi) / 2;
    const auto m = static_cast<std::uint16_t>(mid);
    if (End(m) <= first) {
      lo = mid + 1;
    } else if (first_[m] >= end) {
      hi = mid;
    } else {
      position = mid;
      return true;
    }
  }
  position = lo;
  return false;
}

void ThreadFilter::Fill(const std::vector<std::uint16_t>& threadBits, bool collapsed) {
  // No mode needs more rows than there are articles. The capacity is a 16-bit count, and Append
  // refuses whatever goes beyond it.
  Reset(static_cast<std::uint16_t>(std::min<std::size_t>(threadBits.size(), 0xFFFF)));
  ForEachThread(threadBits, [&](std::size_t first, std::size_t count) {
    if (collapsed) {
      Append(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(count));
      return;
    }
    for (std::size_t a = first; a < first + count; ++a) {
      Append(static_cast<std::uint16_t>(a), count == 1 ? 1 : 0);
    }
  });
}

void ThreadFilter::Refill(const std::vector<std::uint16_t>& threadBits, bool collapseNew,
                          const ThreadFilter& oldRows, const ChangeList& articleChanges,
                          ChangeList& rowChanges) {
  // Both sets hold new article indexes. A row of length 1 counts as collapsed too: if article 4
  // was such a row, keeps its index and gains a reply at 5, the thread becomes the single row (4,
  // 2).
  SetN shown, collapsedShown;
  for (std::uint16_t r = 0; r < oldRows.Count(); ++r) {
    for (std::uint32_t a = oldRows.first_[r]; a < oldRows.End(r); ++a) {
      const std::int32_t m = articleChanges.Map(static_cast<std::int32_t>(a));
      if (m < 0) continue;
      shown.Add(static_cast<std::uint32_t>(m));
      if (oldRows.length_[r] > 0) collapsedShown.Add(static_cast<std::uint32_t>(m));
    }
  }

  // The old rows are read again further down, so oldRows must not be this same filter.
  Reset(static_cast<std::uint16_t>(std::min<std::size_t>(threadBits.size(), 0xFFFF)));
  ForEachThread(threadBits, [&](std::size_t first, std::size_t count) {
    const auto from = static_cast<std::uint32_t>(first);
    const auto to = static_cast<std::uint32_t>(first + count);
    // One article from a collapsed row is enough to collapse the whole thread, even if others of
    // its articles were shown expanded.
    const bool collapse = collapsedShown.AnyInRange(from, to) ||
                          (collapseNew && !shown.AnyInRange(from, to));
    if (collapse) {
      Append(static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(count));
      return;
    }
    for (std::uint32_t a = from; a < to; ++a) Append(static_cast<std::uint16_t>(a), 0);
  });

  // The renumbering of a merge does not keep the order, so the search for an
  // old row's new row goes on from the start when it finds nothing forward.
  std::int32_t previous = 0;
  for (std::uint16_t r = 0; r < oldRows.Count() && r < rowChanges.OldCount(); ++r) {
    // These are the new indexes of the row's first and last surviving articles, not yet in order:
    // articles that map to 9 and 7 give lo 9 and hi 7, which the swap below turns into 7 to 9.
    std::int32_t lo = -1, hi = -1;
    for (std::uint32_t a = oldRows.first_[r]; a < oldRows.End(r); ++a) {
      const std::int32_t m = articleChanges.Map(static_cast<std::int32_t>(a));
      if (m < 0) continue;
      if (lo < 0) lo = m;
      hi = m;
    }
    // No article of the row survived, so its entry keeps the -1 it came with.
    if (lo < 0) continue;
    if (lo > hi) std::swap(lo, hi);
    auto overlaps = [&](std::int32_t row) {
      const auto k = static_cast<std::uint16_t>(row);
      return first_[k] <= hi && static_cast<std::int32_t>(End(k)) > lo;
    };
    std::int32_t found = -1;
    // The search starts at the previous hit itself, not after it, because several old rows can end
    // up in one collapsed new row.
    for (std::int32_t row = previous; row < count_ && found < 0; ++row) {
      if (overlaps(row)) found = row;
    }
    for (std::int32_t row = 0; row < previous && found < 0; ++row) {
      if (overlaps(row)) found = row;
    }
    if (found >= 0) {
      rowChanges.Set(r, found);
      previous = found;
    }
  }
}
