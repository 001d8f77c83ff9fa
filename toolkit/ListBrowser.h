#pragma once
// ListBrowser: the virtual list of the group pane, the article list pane and
// the outbox window.  A column of equal-height rows whose count, selection
// and caret live in a ListIterator and whose drawing is a ListPainter's: the
// control holds no rows, so lists of tens of thousands of rows cost nothing
// to show.  It gives the lists their keyboard and mouse conventions (caret,
// anchor, extended selection, drag-select with automatic scrolling, a scroll
// margin), follows the renumbering of its document, and repaints only the
// rows whose look changed.
#include <QAbstractScrollArea>
#include <QTimer>
#include <cstdint>

#include "database/docview/ViewHints.h"
#include "foundation/SetN.h"
#include "toolkit/CommandChain.h"

class ListIterator;
class ListPainter;

class ListBrowser : public QAbstractScrollArea, public CommandTarget {
 public:
  static constexpr int kCmSelectAll = 4108;
  static constexpr int kCmDeselectAll = 4109;

  // The model and the painter are not owned and must outlive the control.
  ListBrowser(QWidget* parent, ListIterator* iterator, ListPainter* painter);
  ~ListBrowser() override;

  // Shows another model: measures, repaints, reports a selection change.
  void SetIterator(ListIterator* iterator);
  ListIterator* Iterator() const { return iterator_; }
  // The owner's View::Update forwards every notification of the document.
  // The argument is pointer-sized: for HINT_LIST_CHANGED it carries the
  // address of the ChangeList.
  void Update(ListIterator* iterator, std::int16_t hint, HintArg arg);
  // After a font change.
  void RecalcRowHeight();
  // A row inside the list becomes the caret and the only selected row.
  void SetCaret(std::int32_t row, bool notify);
  // As the Down or Up key.
  void MoveCaret(bool down);
  // -1 for an empty list.
  std::int32_t GetCaret() const;

  int RowHeight() const { return rowHeight_; }
  int AveCharWidth() const { return aveCharWidth_; }
  int VisibleRows() const { return visibleRows_; }
  int FullRows() const { return fullRows_; }
  bool HasFocusFlag() const { return hasFocus_; }
  // Used by ListBrowserHighlightKeeper.
  void SetKeepHighlight(bool keep);
  bool KeepsHighlight() const { return keepHighlight_; }

  // The row under a y of the viewport: -1 above, the count below the rows.
  std::int32_t RowAtY(int y) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  std::int32_t Count() const;
  void BeginChange();
  void EndChange(bool notify, bool paintNow);
  // Marks one row for repainting inside a change bracket.
  void MarkRow(std::int32_t row);
  void RepaintRows(std::int32_t first, std::int32_t last, bool paintNow);
  QRect RowsRect(std::int32_t first, std::int32_t last) const;
  void ScrollView(std::int32_t d, bool paintNow);
  void SetScrollBox();
  void Layout(int height);
  void EnsureCaretVisible();
  void ScrollBy(std::int32_t d);
  bool SelectCaret(bool ctrl, bool shift);
  bool MoveKey(int key, bool ctrl, bool shift);
  void LeftPress(QMouseEvent* event);
  void RightPress(QMouseEvent* event, std::uint16_t code);
  void TakeFocus();
  void DragSelectTo(std::int32_t row);
  void StartAutoScroll(int direction);
  void StopAutoScroll();
  void AutoScrollStep();
  bool AutoScrollDone() const;
  void EndCapture();
  void OnScrollAction(int action);
  void SelectAll();
  void DeselectAll();
  void AddCommands();

  ListIterator* iterator_;
  ListPainter* painter_;
  int rowHeight_ = 1;
  int aveCharWidth_ = 1;
  int visibleRows_ = 0;
  int fullRows_ = 1;
  bool captured_ = false;
  bool dragSelects_ = true;
  std::int32_t dragRow_ = 0;
  bool ownerHandledPress_ = false;
  bool hasFocus_ = false;
  bool keepHighlight_ = false;
  SetN scratch_;
  std::int32_t savedTop_ = 0;
  std::int32_t savedCaret_ = 0;
  QTimer autoScrollTimer_;
  int autoScrollDirection_ = 0;
  int wheelRemainder_ = 0;
};

// Keeps the selection highlighted while a dialog or menu works on it, even
// when the control lacks the focus.
class ListBrowserHighlightKeeper {
 public:
  explicit ListBrowserHighlightKeeper(ListBrowser& browser) : browser_(browser) {
    browser_.SetKeepHighlight(true);
  }
  ~ListBrowserHighlightKeeper() { browser_.SetKeepHighlight(false); }
  ListBrowserHighlightKeeper(const ListBrowserHighlightKeeper&) = delete;
  ListBrowserHighlightKeeper& operator=(const ListBrowserHighlightKeeper&) = delete;

 private:
  ListBrowser& browser_;
};
