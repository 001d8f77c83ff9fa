/*
 * Keeps the rows of the article list pane as pairs of first article and length, where a length of
 * 0 or 1 is a single article and 2 or more a collapsed thread. ShowList binds a list and fills the
 * rows; later changes of the list arrive in Update, which turns article numbers into row numbers
 * before the owner hears of them. Expanding and collapsing change the rows here and leave the list
 * alone. In each case the rows are changed first and the owner is notified afterwards, so it reads
 * the new rows while it handles the notice.
 */
#include "app/ArticleListWinView.h"

#include <algorithm>

#include "database/docview/ChangeList.h"
#include "foundation/ParamTable.h"

ArticleListWinView::ArticleListWinView(ArticleRowsOwner& owner) : owner_(owner) {}

bool ArticleListWinView::ShowList(const DocId& id, bool force, bool collapsed) {
  if (!force && List() && id.IsSame(GetDocId())) return false;
  // The old list must be asked while it is still bound; after Rebind, List() is the new one.
  if (List()) List()->AskKeepSampled();
  const bool withGroup = ArticleListView::HasGroup(id);
  Rebind(id, withGroup);
  // Emptied before the fill, so a document without a group shows no rows and none of the old
  // list's rows remain.
  rows_.Reset(0);
  if (withGroup && List()) List()->FillThreadRows(rows_, collapsed);
  Reset();
  return true;
}

bool ArticleListWinView::HasGroup() const {
  return List() && ArticleListView::HasGroup(GetDocId());
}

void ArticleListWinView::RowRange(std::int32_t row, std::int32_t& first,
                                  std::int32_t& end) const {
  std::uint16_t f = 0, length = 0;
  rows_.GetRow(row, f, length);
  first = f;
  // The range is half open and holds at least one article: the row (7, 0) gives 7 to 8, and (7, 3)
  // gives 7 to 10.
  end = first + std::max<std::int32_t>(length, 1);
}

std::uint16_t ArticleListWinView::RowLength(std::int32_t row) const {
  std::uint16_t first = 0, length = 0;
  rows_.GetRow(row, first, length);
  return length;
}

ArticleItem ArticleListWinView::RowItem(std::int32_t row) {
  if (!List() || row < 0 || row >= rows_.Count()) return ArticleItem();
  std::int32_t first = 0, end = 0;
  RowRange(row, first, end);
  return List()->GetItem(first, end);
}

std::int32_t ArticleListWinView::RowOfArticle(std::int32_t article) const {
  // The range is tested before the number is cut to 16 bits; otherwise article 65541 would be
  // looked up as 5.
  if (article < 0 || article >= ThreadFilter::kNoArticle) return -1;
  std::int32_t position = 0;
  return rows_.FindRow(static_cast<std::uint16_t>(article), 1, position) ? position : -1;
}

SetN ArticleListWinView::AllArticles(const SetN& rows) const {
  SetN articles;
  SetNIterator it(rows);
  for (std::int32_t row = it.Next(); row >= 0; row = it.Next()) {
    // Stopping here, not skipping, relies on the set giving its rows in ascending order. With the
    // rows (10, 3) and (13, 0) the result is 10, 11, 12 and 13, where RowArticles gives 10 and 13.
    if (row >= rows_.Count()) break;
    std::int32_t first = 0, end = 0;
    RowRange(row, first, end);
    for (std::int32_t a = first; a < end; ++a) articles.Add(static_cast<std::uint32_t>(a));
  }
  return articles;
}

bool ArticleListWinView::IsLastOfThread(std::int32_t row) {
  if (!List() || row < 0 || row >= rows_.Count()) return true;
  std::int32_t first = 0, end = 0;
  RowRange(row, first, end);
  return List()->IsLastInThread(first);
}

// Row 4 holding (10, 3) gets two new rows after it, and rows 4, 5 and 6 become (10, 0), (11, 0)
// and (12, 0).
bool ArticleListWinView::ExpandRow(std::int32_t row) {
  const std::uint16_t n = RowLength(row);
  if (row < 0 || row >= rows_.Count() || n < 2) return false;
  std::int32_t first = 0, end = 0;
  RowRange(row, first, end);
  // Taken before the insertion, because the change list describes the step from the old count.
  const std::uint32_t oldCount = rows_.Count();
  rows_.InsertRows(static_cast<std::uint16_t>(row + 1), n - 1);
  for (std::uint16_t k = 0; k < n; ++k)
    rows_.SetRow(static_cast<std::uint16_t>(row + k), static_cast<std::uint16_t>(first + k), 0);
  ChangeList changes(oldCount, row + 1, static_cast<std::uint16_t>(n - 1));
  owner_.RowsNotice(HINT_LIST_CHANGED, ToHintArg(changes));
  return true;
}

// Any row of the expanded thread will do. If rows 4 to 6 show articles 10 to 12 and row 6 is
// passed, the thread starts at 10 with n = 3, top is 4, rows 5 and 6 go, and row 4 becomes (10,
// 3).
std::int32_t ArticleListWinView::CollapseThreadOf(std::int32_t row) {
  if (!List() || row < 0 || row >= rows_.Count() || RowLength(row) != 0) return -1;
  std::int32_t first = 0, end = 0;
  RowRange(row, first, end);
  std::int32_t threadFirst = first;
  const std::int32_t n = List()->GetThreadExtent(first, threadFirst);
  std::int32_t top = 0;
  if (n < 1 || !rows_.FindRow(static_cast<std::uint16_t>(threadFirst), 1, top)) return -1;
  // Only rows that show articles of this thread may go.
  const std::int32_t removed = std::min<std::int32_t>(n - 1, rows_.Count() - top - 1);
  const std::uint32_t oldCount = rows_.Count();
  if (removed > 0) rows_.RemoveRows(static_cast<std::uint16_t>(top + 1), static_cast<std::uint16_t>(removed));
  rows_.SetRow(static_cast<std::uint16_t>(top), static_cast<std::uint16_t>(threadFirst),
               static_cast<std::uint16_t>(n));
  ChangeList changes(oldCount, top + 1, static_cast<std::uint16_t>(std::max(removed, 0)), 0);
  owner_.RowsNotice(HINT_LIST_CHANGED, ToHintArg(changes));
  return top;
}

void ArticleListWinView::ExpandAll() {
  if (!List()) return;
  std::uint32_t total = 0;
  for (std::int32_t r = 0; r < rows_.Count(); ++r) total += std::max<std::uint16_t>(RowLength(r), 1);
  ThreadFilter next;
  // The sum is kept in 32 bits and capped, since a plain cast would wrap: 65537 would become 1.
  next.Reset(static_cast<std::uint16_t>(std::min<std::uint32_t>(total, 0xFFFF)));
  for (std::int32_t r = 0; r < rows_.Count(); ++r) {
    std::int32_t first = 0, end = 0;
    RowRange(r, first, end);
    const std::uint16_t length = RowLength(r);
    // Short rows keep their length, so a one-article thread stays distinct from an article of an
    // expanded thread, which has length 0.
    if (length < 2) {
      next.Append(static_cast<std::uint16_t>(first), length);
      continue;
    }
    for (std::int32_t a = first; a < end; ++a) next.Append(static_cast<std::uint16_t>(a), 0);
  }
  ReplaceRows(next);
}

void ArticleListWinView::CollapseAll() {
  if (!List()) return;
  ThreadFilter next;
  List()->FillThreadRows(next, true);
  ReplaceRows(next);
}

void ArticleListWinView::ReplaceRows(const ThreadFilter& next) {
  ChangeList changes(rows_.Count());
  // Both row lists are in article order: one walk maps them all.
  std::int32_t j = 0;
  // j never moves back, so the walk is linear. Old rows for 10, 11, 12 and 13 against new rows
  // (10, 3) and (13, 0) map to 0, 0, 0 and 1. An old row whose first article no new row covers
  // gets no mapping.
  for (std::int32_t i = 0; i < rows_.Count(); ++i) {
    std::int32_t first = 0, end = 0;
    RowRange(i, first, end);
    std::int32_t nFirst = 0, nEnd = 0;
    for (; j < next.Count(); ++j) {
      std::uint16_t f = 0, l = 0;
      next.GetRow(j, f, l);
      nFirst = f;
      nEnd = nFirst + std::max<std::int32_t>(l, 1);
      if (nEnd > first) break;
    }
    if (j < next.Count() && nFirst <= first) changes.Set(i, j);
  }
  // Replaced only after the walk, because RowRange reads the old rows from rows_.
  rows_ = next;
  owner_.RowsNotice(HINT_LIST_CHANGED, ToHintArg(changes));
}

void ArticleListWinView::ListChanged(const ChangeList& articleChanges) {
  // A copy is needed because the refill writes rows_ while it takes the old rows as input.
  const ThreadFilter old = rows_;
  ChangeList rowChanges(old.Count());
  List()->RefillThreadRows(ParamTable::GetInt(kParamBrowserCollapseThreads) != 0, rows_,
                           rowChanges, articleChanges, old);
  owner_.RowsNotice(HINT_LIST_CHANGED, ToHintArg(rowChanges));
}

// For a changed item the argument is an article number, and the notice is dropped if no row shows
// it. For a changed list it is a change list in articles. Other hints pass through unchanged.
void ArticleListWinView::Update(std::int16_t hint, std::int16_t sub, HintArg arg) {
  switch (hint) {
    case HINT_ITEM_CHANGED: {
      const std::int32_t row = RowOfArticle(static_cast<std::int32_t>(arg));
      if (row >= 0) owner_.RowsNotice(HINT_ITEM_CHANGED, row);
      break;
    }
    case HINT_LIST_CHANGED:
      if (List()) ListChanged(FromHintArg<ChangeList>(arg));
      break;
    default:
      owner_.RowsNotice(hint, arg);
      break;
  }
  (void)sub;
}
