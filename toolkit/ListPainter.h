#pragma once
// ListPainter: draws the rows of a ListBrowser.  The control hands it row
// numbers; the panes derive their painters from it and draw their own
// columns in PaintRow.  It keeps the two fonts of the lists (the settings
// Browser/NormalFont and Browser/BoldFont) and where text sits in a row.
#include <QColor>
#include <QFont>
#include <QRect>
#include <cstdint>
#include <optional>

class QPainter;
class QPaintDevice;
class QPalette;

// One row to draw.
struct ListRow {
  std::int32_t row = 0;
  bool isCaret = false;
  bool isSelected = false;
  bool showHighlight = false;  // the control has the focus or keeps the highlight
  QRect rect;                  // the whole row, full width
  QRect update;                // the part being repainted
};

struct ListRowMetrics {
  int rowHeight = 1;
  int aveCharWidth = 1;
};

class ListPainter {
 public:
  ListPainter() = default;
  virtual ~ListPainter() = default;
  ListPainter(const ListPainter&) = delete;
  ListPainter& operator=(const ListPainter&) = delete;

  // The background, the row's contents and the caret's focus frame.
  virtual void DrawRow(QPainter& dc, const QPalette& palette, const ListRow& row);
  // Makes the fonts anew from the settings and measures a row.
  virtual ListRowMetrics MeasureRows(QPaintDevice* device);
  // The row's contents; the base writes "record <row>".
  virtual void PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row);
  // A painter that draws more than text (icons) makes its rows taller here.
  virtual void AdjustRowHeight(QPaintDevice* device, int& rowHeight, int normalHeight,
                               int boldHeight);

  const QFont& NormalFont() const;
  const QFont& BoldFont() const;
  const QColor& NormalColour() const { return normalColour_; }
  const QColor& BoldColour() const { return boldColour_; }
  int NormalTextOffset() const { return normalOffset_; }
  int BoldTextOffset() const { return boldOffset_; }
  // The text colour for a row: the highlight's text on a highlighted row.
  static QColor TextColour(const QPalette& palette, const ListRow& row, const QColor& normal);

 private:
  std::optional<QFont> normalFont_;
  std::optional<QFont> boldFont_;
  QColor normalColour_;
  QColor boldColour_;
  std::int16_t normalOffset_ = 0;
  std::int16_t boldOffset_ = 0;
};
