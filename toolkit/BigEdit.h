#pragma once
// BigEdit: the large text control.  It shows a TextBuf read-only (the
// article viewer, where the keys scroll) or edits it (the message editor),
// with its own layout, painting, caret, selection and scrolling: word wrap
// at the window's width and/or at a wrap column, tab stops, and quoted lines
// (those that begin with a quote marker) in their own colour.  The text is
// the caller's; after changing it other than through the control the caller
// calls SetText again.
//
// The commands (clipboard, Select All, ROT13, Insert Text File, Find, Copy
// URL) are in the control's command table, so that menus, tool bars and
// accelerators of the windows holding it reach them.
#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>
#include <cstdint>
#include <string>

#include "foundation/FontStyle.h"
#include "platform/Color.h"
#include "toolkit/BigEditLayout.h"
#include "toolkit/CommandChain.h"

class TextBuf;

// The commands of the control.
inline constexpr int CM_UNDO = 24321;
inline constexpr int CM_CUT = 24322;
inline constexpr int CM_COPY = 24323;
inline constexpr int CM_PASTE = 24324;
inline constexpr int CM_DELETE = 24325;
// The frame's Edit menu and Ctrl+Del send Clear: the same deletion.
inline constexpr int CM_CLEAR = 24326;
inline constexpr int CM_SELECT_ALL = 4108;
inline constexpr int CM_ROT13 = 4377;
inline constexpr int CM_INSERT_TEXT_FILE = 4103;
inline constexpr int CM_FIND = 24351;
inline constexpr int CM_FIND_NEXT = 24353;
inline constexpr int CM_COPY_URL = 4421;

class BigEdit : public QAbstractScrollArea, public CommandTarget {
 public:
  struct Appearance {
    std::int32_t wrapColumn = 0;  // 0: none
    std::int32_t tabSpacing = 8;  // average character widths between tab stops
    FontStyle font;               // an empty face: the application's font
    TColor normalColour = 0;
    TColor quotedColour = MakeColor(0, 0, 128);
    std::string quoteMarkers = ">:|";
  };

  BigEdit(QWidget* parent, bool readOnly, bool wordWrap, const Appearance& appearance);
  ~BigEdit() override;

  // Shows another text (may be null): top line 0, caret and anchor at the
  // start, positions not kept.
  void SetText(TextBuf* text);
  TextBuf* Text() const { return text_; }
  void SetWordWrap(bool on);
  bool WordWrap() const { return wordWrap_; }
  // New settings; caret, selection and top line stay on their text.
  void SetAppearance(const Appearance& appearance);
  bool IsReadOnly() const { return readOnly_; }

  // The selection's ends in text order.
  void OrderedSelection(BigEditPos* from, BigEditPos* to) const;
  bool HasSelection() const { return anchor_ != caret_; }
  BigEditPos Caret() const { return caret_; }
  BigEditPos Anchor() const { return anchor_; }
  std::uint32_t OffsetOf(const BigEditPos& pos) const { return layout_.OffsetOf(pos); }
  BigEditPos PosOf(std::uint32_t offset) const;
  // Anchor at `from`, caret at `to`, made visible.
  void SelectRange(std::uint32_t from, std::uint32_t to);
  // The selected bytes.
  std::string SelectedText() const;

  const BigEditLayout& Layout() const { return layout_; }
  std::int32_t LineCount() const { return layout_.LineCount(); }
  std::int32_t TopLine() const { return topLine_; }
  std::int32_t VisibleRows() const { return visibleRows_; }
  std::int32_t LineHeight() const { return lineHeight_; }
  std::int32_t LeftMargin() const { return leftMargin_; }
  std::int32_t HorizontalOffset() const { return hOffset_; }
  std::int32_t CaretX() const { return caretX_; }
  // The text colour of a display line.
  QColor RowColour(std::int32_t line) const;
  const std::string& SearchText() const { return searchText_; }

  // Lays the text out now, as the first paint would.
  void EnsureLayout();
  void ScrollTo(std::int32_t line);
  void HScrollTo(std::int32_t x);

  // The commands.
  void CmEditCut();
  void CmEditCopy();
  void CmEditPaste();
  void CmEditDelete();
  void CmSelectAll();
  void CmRot13();
  void CmInsertTextFile();
  void CmEditFind();
  void CmEditFindNext();
  void CmCopyUrl();
  // Stores the text as the search text and searches; true when found.
  bool FindText(bool fromStart, const std::string& text);
  bool Search(bool fromStart, const std::string& text);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool focusNextPrevChild(bool next) override;
  bool event(QEvent* event) override;

 private:
  void RegisterCommands();
  void Remeasure(bool keepPositions);
  void LayoutAll(bool keepPositions);
  void LayoutFrom(std::int32_t start, std::int32_t end, std::int64_t delta, std::uint32_t changeEnd,
                  bool keepPositions);
  BigEditLayout::Settings LayoutSettings() const;
  void UpdateAfterEdit(BigEditPos where, std::uint32_t newCaret, std::int64_t delta,
                       bool setCaret);
  void DeleteSelection(BigEditPos* start, std::int64_t* delta);

  void SetCaret(BigEditPos pos, bool extend);
  void MoveCaret(std::int64_t lineDelta, std::int64_t columnDelta, bool extend);
  void MoveToWord(int direction, bool extend);
  void ScrollToCaret();
  void ClampTopLine();
  void ClampHScroll();
  std::int32_t MaxHScroll() const;
  std::int32_t PageRows() const;
  void UpdateScrollBars();
  void VScrollAction(int action);
  void HScrollAction(int action);
  void RepaintRows(std::int32_t fromLine, std::int32_t toLine);
  void RepaintSelection();
  void RecomputeX();

  void EditKey(int key, bool ctrl, bool shift);
  void ViewKey(int key, bool ctrl, bool shift);
  bool ControlChar(int key);
  bool IsOwnControlKey(int key) const;
  void TypeChar(char c);
  void Backspace();

  BigEditPos PointToPos(QPoint point) const;
  void DragTo(QPoint point);
  void DragStep();

  void PaintRow(class QPainter& painter, std::int32_t line, std::int32_t y, bool selected,
                std::int32_t selFrom, std::int32_t selTo) const;

  bool layoutEnabled_ = false;
  bool readOnly_;
  bool wordWrap_;
  Appearance appearance_;
  std::int32_t tabWidth_ = 0;
  QFont font_;
  std::int32_t leftMargin_ = 4;
  TextBuf* text_ = nullptr;
  BigEditLayout layout_;
  std::int32_t topLine_ = 0;
  std::int32_t lineHeight_ = 1;
  std::int32_t ascent_ = 0;
  std::int32_t charWidth_ = 1;
  BigEditPos anchor_;
  BigEditPos caret_;
  std::int32_t caretX_ = 0;
  std::int32_t anchorX_ = 0;
  bool focused_ = false;
  std::int32_t visibleRows_ = 0;
  std::int32_t textWidth_ = 0;
  bool dragging_ = false;
  QPoint dragPoint_;
  QTimer dragTimer_;
  std::int32_t hOffset_ = 0;
  std::int32_t caretWidth_ = 2;
  int wheelDelta_ = 0;
  std::string searchText_;
};
