// The display rows of the article list pane.
#include <gtest/gtest.h>

#include <utility>

#include "database/articles/ArticleRec.h"
#include "database/docview/ChangeList.h"
#include "database/articles/ThreadFilter.h"

namespace {

using Rows = std::vector<std::pair<int, int>>;

// Gives each row as its first article and its length. In the rows below, a collapsed thread has
// its article count as length and an article shown on its own row has 0.
Rows RowsOf(const ThreadFilter& f) {
  Rows rows;
  for (std::int32_t i = 0; i < f.Count(); ++i) {
    std::uint16_t first, length;
    f.GetRow(i, first, length);
    rows.emplace_back(first, length);
  }
  return rows;
}

// Thread bits of threads of the given sizes.
std::vector<std::uint16_t> Threads(std::initializer_list<int> sizes) {
  // Sizes {3, 2} give first, none, last, first, last; a thread of one carries both bits in one
  // entry.
  std::vector<std::uint16_t> bits;
  for (int size : sizes) {
    for (int k = 0; k < size; ++k) {
      std::uint16_t b = 0;
      if (k == 0) b |= kThreadFirst;
      if (k == size - 1) b |= kThreadLast;
      bits.push_back(b);
    }
  }
  return bits;
}

TEST(ThreadFilterTest, FillCollapsedAndExpanded) {
  ThreadFilter f;
  f.Fill(Threads({3, 2}), true);
  EXPECT_EQ(RowsOf(f), (Rows{{0, 3}, {3, 2}}));
  f.Fill(Threads({3, 2}), false);
  EXPECT_EQ(RowsOf(f), (Rows{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}));
  // A thread of one has nothing to expand, so Fill gives it length 1 even when it is asked for
  // expanded rows.
  f.Fill(Threads({1, 2}), false);
  EXPECT_EQ(RowsOf(f), (Rows{{0, 1}, {1, 0}, {2, 0}}));
  std::uint16_t first, length;
  // Row 3 is one past the end: it reads as article 0xFFFF with length 1.
  f.GetRow(3, first, length);
  EXPECT_EQ(first, 0xFFFF);
  EXPECT_EQ(length, 1);
  EXPECT_EQ(f.Capacity(), 3);
}

TEST(ThreadFilterTest, RowEditingAndSearch) {
  ThreadFilter f;
  f.Reset(6);
  f.Append(0, 3);
  f.Append(3, 0);
  f.Append(4, 1);
  // InsertRows opens two rows at index 1 and moves the later ones down; SetRow then gives the new
  // rows their values.
  f.InsertRows(1, 2);
  f.SetRow(1, 7, 0);
  f.SetRow(2, 8, 0);
  EXPECT_EQ(RowsOf(f), (Rows{{0, 3}, {7, 0}, {8, 0}, {3, 0}, {4, 1}}));
  f.RemoveRows(1, 2);
  EXPECT_EQ(RowsOf(f), (Rows{{0, 3}, {3, 0}, {4, 1}}));
  ThreadFilter copy(f);
  EXPECT_EQ(RowsOf(copy), RowsOf(f));
  EXPECT_EQ(copy.Capacity(), 6);

  std::int32_t at = -1;
  // Article 2 has no row of its own but lies inside the collapsed row {0, 3}, so row 0 is found. A
  // failed search, as for 9 below, leaves the row count in at.
  EXPECT_TRUE(f.FindRow(2, 0, at));
  EXPECT_EQ(at, 0);
  EXPECT_TRUE(f.FindRow(3, 2, at));
  EXPECT_EQ(at, 1);
  EXPECT_FALSE(f.FindRow(9, 1, at));
  EXPECT_EQ(at, 3);

  SetN rows;
  rows.Add(0);
  rows.Add(2);
  rows.Add(7);
  // A row stands for its first article: row 0 gives 0, without 1 and 2, and row 2 gives 4. Row 7
  // does not exist and adds nothing.
  const SetN articles = f.RowsToArticles(rows);
  EXPECT_TRUE(articles.Contains(0) && articles.Contains(4));
  EXPECT_EQ(articles.Count(), 2u);
}

TEST(ThreadFilterTest, RefillKeepsCollapsedThreadsAndMapsRows) {
  ThreadFilter old;
  old.Fill(Threads({3, 2}), true);
  // Thread one gains an article at index 1; a new thread of one arrives last.
  ChangeList changes(5);
  // Old article 1 moves to 2, which leaves new index 1 without an old article; 5 is the last index
  // of the second thread, so 6 is new as well.
  changes.Set(0, 0);
  changes.Set(1, 2);
  changes.Set(2, 3);
  changes.Set(3, 4);
  changes.Set(4, 5);
  const std::vector<std::uint16_t> bits = Threads({4, 2, 1});
  for (bool collapseNew : {false, true}) {
    ThreadFilter rows;
    ChangeList rowChanges(old.Count());
    rows.Refill(bits, collapseNew, old, changes, rowChanges);
    // The collapsed threads stay collapsed in both runs, the first with its new length 4.
    // collapseNew decides only about the new thread at 6, which gets length 1 or 0.
    const Rows want = collapseNew ? Rows{{0, 4}, {4, 2}, {6, 1}} : Rows{{0, 4}, {4, 2}, {6, 0}};
    EXPECT_EQ(RowsOf(rows), want);
    EXPECT_EQ(rowChanges.Map(0), 0);
    EXPECT_EQ(rowChanges.Map(1), 1);
  }
  // Expanded rows stay expanded; a removed row maps to -1.
  ThreadFilter expanded;
  expanded.Fill(Threads({3, 2}), false);
  ChangeList removal(5);
  // Articles 3 and 4 are not set and keep the initial -1, which removes the second thread.
  // collapseNew is true but has no effect, since the thread that remains is not new.
  removal.Set(0, 0);
  removal.Set(1, 1);
  removal.Set(2, 2);
  ThreadFilter rows;
  ChangeList rowChanges(expanded.Count());
  rows.Refill(Threads({3}), true, expanded, removal, rowChanges);
  EXPECT_EQ(RowsOf(rows), (Rows{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(rowChanges.Map(2), 2);
  EXPECT_EQ(rowChanges.Map(3), -1);
  EXPECT_EQ(rowChanges.Map(4), -1);
}

}  // namespace
