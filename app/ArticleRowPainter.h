#pragma once
// ArticleRowPainter: draws the rows of the article list pane in its three
// columns: the state pictures with the line count (or the size of a
// collapsed thread), the subject with its author (a follow-up of an
// expanded thread shows its author indented by depth), and the date.
#include <QColor>
#include <array>
#include <cstdint>
#include <string>

#include "toolkit/IconRow.h"
#include "toolkit/ListPainter.h"

class ArticleItem;
class ArticleListWinView;

class ArticleRowPainter : public ListPainter {
 public:
  // The columns of the icon row.
  enum : int { kIconMarked, kIconWatch, kIconKept, kIconBody, kIconThread, kIconColumns };

  explicit ArticleRowPainter(ArticleListWinView& rows);

  // The pixel x of each column's left edge (column 0 at 0).
  void SetColumns(const std::array<int, 3>& columnX) { columnX_ = columnX; }
  const std::array<int, 3>& Columns() const { return columnX_; }
  // Reads the colours again and measures the indentation anew.
  void ReadSettings();
  const IconRow& Icons() const { return icons_; }
  int FrameWidth() const { return frameWidth_; }
  // The least width of the Status column: "[+000]", the margin, the icons.
  int MinStatusWidth() const;
  // The width the Date column needs to show a date whole, margins included.
  int DateColumnWidth() const;

  // The states of the five icon columns for a row's item (-1: nothing).
  static std::array<int, kIconColumns> IconStates(const ArticleItem& item,
                                                  std::uint16_t rowLength);
  // The text right of the icons: "[+n]" for a collapsed thread, else the
  // line count.
  static std::string StatusText(const ArticleItem& item, std::uint16_t rowLength);
  // Where a follow-up's author starts in a Subject column [left, right),
  // and whether it is shown as ">> author" at the last indentation.
  struct FollowUpPlace {
    int x;
    bool clipped;
  };
  static FollowUpPlace PlaceFollowUp(int left, int right, int depth, int maxNest, int indent);

  void PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) override;
  void AdjustRowHeight(QPaintDevice* device, int& rowHeight, int normalHeight,
                       int boldHeight) override;

 private:
  QColor RowColour(const QPalette& palette, const ListRow& row, const ArticleItem& item) const;
  void PaintStatus(QPainter& dc, const ListRow& row, const ArticleItem& item,
                   std::uint16_t length, int left, int right);
  void PaintSubject(QPainter& dc, const ListRow& row, const ArticleItem& item, int left,
                    int right);
  void PaintDate(QPainter& dc, const ListRow& row, const ArticleItem& item, int left, int right);
  int Indent(QPainter& dc);

  ArticleListWinView& rows_;
  IconRow icons_;
  std::array<int, 3> columnX_{0, 100, 400};
  int frameWidth_;
  int indentPixels_ = -1;
  QColor normalColor_, unreadColor_, selectedUnreadColor_;
};
