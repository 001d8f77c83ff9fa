#pragma once
// ArticleListWinView: the list model of the article list pane.  A view of
// one group's ArticleList whose display rows are a ThreadFilter: a row is
// one article or one collapsed thread.  It follows every change of the list
// and tells its owner (the pane) in rows.
#include <cstdint>

#include "database/articles/ArticleItem.h"
#include "database/articles/ArticleList.h"
#include "database/articles/ThreadFilter.h"
#include "foundation/SetN.h"
#include "toolkit/ListIterator.h"

class ChangeList;
class QPoint;

// What the model tells the window that shows it.
class ArticleRowsOwner {
 public:
  virtual ~ArticleRowsOwner() = default;
  // A notification in rows, for ListBrowser::Update.
  virtual void RowsNotice(std::int16_t hint, HintArg arg) = 0;
  virtual void RowsSelectionChanged() = 0;
  virtual bool RowsAction(std::uint16_t code, std::uint16_t keys, std::int32_t row,
                          const QPoint& point) = 0;
};

class ArticleListWinView : public ArticleListView, public ListIterator {
 public:
  // Attached to no list until the first ShowList.
  explicit ArticleListWinView(ArticleRowsOwner& owner);

  // Binds to the list (a database reference when it names a group) and
  // fills the rows, threads collapsed when asked; the caret goes to row 0.
  // Unless forced, the list shown already is kept: false then.
  bool ShowList(const DocId& id, bool force, bool collapsed);
  // The list names a group of the database.
  bool HasGroup() const;

  const ThreadFilter& Rows() const { return rows_; }
  // The articles [first, end) of a row; first is ThreadFilter::kNoArticle
  // outside the rows.
  void RowRange(std::int32_t row, std::int32_t& first, std::int32_t& end) const;
  std::uint16_t RowLength(std::int32_t row) const;
  // The item of a row: a collapsed thread's item covers the whole thread.
  ArticleItem RowItem(std::int32_t row);
  // The row showing the article, -1 when none does.
  std::int32_t RowOfArticle(std::int32_t article) const;
  // The first article of each row of the set.
  SetN RowArticles(const SetN& rows) const { return rows_.RowsToArticles(rows); }
  // Every article the rows of the set cover.
  SetN AllArticles(const SetN& rows) const;
  // Whether the row's first article is the last of its thread.
  bool IsLastOfThread(std::int32_t row);

  // A collapsed thread's row becomes one row per article; false when the
  // row is no collapsed thread.
  bool ExpandRow(std::int32_t row);
  // The expanded thread of the row folds into one row; its row, or -1 when
  // the row is collapsed already or a thread of one article.
  std::int32_t CollapseThreadOf(std::int32_t row);
  // Every thread at once, with one notification: a refill per row would
  // renumber the rows after it each time.
  void ExpandAll();
  void CollapseAll();

  // View
  void Update(std::int16_t hint, std::int16_t sub, HintArg arg) override;
  // ListIterator
  std::int32_t GetCount() override { return rows_.Count(); }
  void SelectionChanged() override { owner_.RowsSelectionChanged(); }
  bool RowAction(std::uint16_t code, std::uint16_t keys, std::int32_t row,
                 const QPoint& point) override {
    return owner_.RowsAction(code, keys, row, point);
  }

 private:
  // The new rows replace the old; each old row maps to the new row showing
  // its first article.
  void ReplaceRows(const ThreadFilter& next);
  void ListChanged(const ChangeList& articleChanges);

  ArticleRowsOwner& owner_;
  ThreadFilter rows_;
};
