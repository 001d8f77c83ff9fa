#pragma once
// TPropertyTab: the strip of tabs of a tabbed property sheet, one tab per
// page.  It holds the page windows as its children, below the tabs, and
// switches between them.  Its tabs stand in one row that scrolls with two
// arrows, or in several rows of which the one holding the current tab always
// comes to the front, next to the page.  An owner-painted control: the tabs
// are drawn in the palette's 3-D colours.
#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/TabRowLayout.h"

class TPropertyDialog;
class TPropertyPage;

struct TPropertyEntry {
  std::string title;  // Windows-1252; '&' marks the mnemonic, "&&" is '&'
  TPropertyPage* page = nullptr;  // not owned: the sheet owns its pages
  int width = 0;                  // set by the layout
  bool enabled = true;
};

class TPropertyTab : public QWidget {
 public:
  static constexpr int kControlId = 29000;

  TPropertyTab(TPropertyDialog* sheet, std::uint16_t style);
  ~TPropertyTab() override;

  void AddEntry(const std::string& title, TPropertyPage* page, bool enabled);
  int Count() const { return static_cast<int>(entries_.size()); }
  const TPropertyEntry& Entry(int i) const { return entries_[static_cast<std::size_t>(i)]; }
  // The current entry; -1 while no entry is shown and enabled.
  int Current() const { return current_; }
  std::uint16_t Style() const { return style_; }

  // Makes the pages children of the strip (and their windows, unless they
  // are made on selection) and selects the first selectable entry.
  void Setup();
  // Makes the entry current.  False when it cannot be: no such selectable
  // entry, or the page in front refused to be left (its Validate or
  // ReadControls said no; it keeps the focus).
  bool Select(int index);
  // To the next (+1) or previous (-1) selectable entry, cyclic.
  void Step(int direction);
  // Selects the first enabled tab with that mnemonic (upper case); true
  // when one matched.
  bool SelectByMnemonic(unsigned char character);

  // Validate on every page in order; the first to refuse is brought forward.
  bool ValidateAll();
  // ReadControls on every page that has a window; false at the first refusal.
  bool ReadAll();
  void DestroyPages();

  void SetEnabled(int index, bool enabled);
  bool IsEnabled(int index) const;
  bool IsShown(int index) const;
  void SetPenColor(const QColor& colour);
  // 0 means the default of 64.
  void SetMinWidth(int pixels);
  void SetSpacing(int pixels);
  // Reads the palette's colours again.
  void Recolor();

  // ---- the layout, as painted ----
  int RowHeight() const { return rowHeight_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // The row of the entry (-1 when it is not shown).
  int RowOf(int index) const;
  // Row numbers in display order; position 0 is the front row, next to the page.
  const std::vector<int>& RowOrder() const { return rowOrder_; }
  // Where the entry's tab stands, in the strip's coordinates; empty when it
  // is not on view.
  QRect TabRect(int index) const;
  QRect PageRect() const;
  int FirstVisible() const { return firstVisible_; }
  bool ArrowsShown() const { return arrowsShown_; }
  bool LeftArrowUsable() const { return leftArrow_; }
  bool RightArrowUsable() const { return rightArrow_; }
  QRect LeftArrowRect() const;
  QRect RightArrowRect() const;
  // The selectable entry whose tab holds the point, or -1.
  int HitTest(const QPoint& point) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Placed {
    int row = -1;
    int x = 0;  // in a single row: from the row's start, before scrolling
    int width = 0;
  };

  int TabWidth(const TPropertyEntry& entry) const;
  void LayoutRows();
  void UpdateArrows();
  void ScrollIntoView(int index);
  void ScrollTabs(int direction);
  int DisplayPosition(int row) const;
  bool LeavePage(int index);
  // After a page refused to be left, the focus goes back into it.
  void RefocusPage(TPropertyPage* page);
  void ShowCurrentPage();
  void PlacePages();
  void MeasureFonts();
  QSize PageSizeHint(const TPropertyEntry& entry) const;
  int TabsWidthFrom(int first) const;

  void PaintRow(class QPainter& painter, int row);
  void PaintTab(class QPainter& painter, int index, const QRect& rect);
  void PaintPageFrame(class QPainter& painter);
  void PaintArrows(class QPainter& painter);

  TPropertyDialog* sheet_;
  std::vector<TPropertyEntry> entries_;
  std::vector<Placed> placed_;
  QFont normalFont_;
  QFont boldFont_;
  QColor penColour_ = Qt::black;
  int current_ = -1;
  std::uint16_t style_;
  int textHeight_ = 0;
  int rowHeight_ = 0;
  int minWidth_ = 64;
  int spacing_ = 6;
  std::vector<TabRow> rows_;
  std::vector<int> rowOrder_;
  int firstVisible_ = 0;
  bool leftArrow_ = false;
  bool rightArrow_ = false;
  bool arrowsShown_ = false;
  int tabAreaRight_ = 0;
  QColor light_, face_, dark_, frame_;
  bool setUp_ = false;
};
