/*
 * Measures and paints list rows in two fonts that share one row height. MeasureRows must run
 * first, because it makes the fonts, colours and text offsets that painting uses; until then the
 * font getters return a default font. DrawRow lays down the background, lets PaintRow draw the
 * contents over it and puts the caret's frame on top.
 */
#include "toolkit/ListPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <algorithm>

#include "foundation/ParamTable.h"
#include "toolkit/StyleFont.h"

namespace {

// tmHeight + tmExternalLeading.
int LineHeight(const QFont& font, QPaintDevice* device) {
  QFontMetrics metrics(font, device);
  // A negative leading must not make the line shorter than the font's height.
  return metrics.height() + std::max(metrics.leading(), 0);
}

// A dotted frame that inverts what it covers, so it shows on the highlight
// and on the window colour alike.
void DrawFocusFrame(QPainter& dc, const QRect& rect) {
  dc.save();
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  // Width 0 makes a cosmetic pen, one pixel wide under any scaling of the painter.
  QPen pen(Qt::white, 0, Qt::CustomDashLine);
  pen.setDashPattern({1, 1});
  dc.setPen(pen);
  dc.setBrush(Qt::NoBrush);
  // With a one-pixel pen drawRect reaches one pixel beyond the rectangle's width and height, so
  // the frame is shrunk to stay inside the row.
  dc.drawRect(rect.adjusted(0, 0, -1, -1));
  dc.restore();
}

}  // namespace

void ListPainter::DrawRow(QPainter& dc, const QPalette& palette, const ListRow& row) {
  const bool highlighted = row.isSelected && row.showHighlight;
  const QColor background =
      palette.color(QPalette::Active, highlighted ? QPalette::Highlight : QPalette::Base);
  dc.fillRect(row.rect, background);
  dc.setBackground(background);
  PaintRow(dc, palette, row);
  // The caret keeps its frame without the focus, so the row a key would act
  // on stays visible.
  if (row.isCaret) DrawFocusFrame(dc, row.rect);
}

ListRowMetrics ListPainter::MeasureRows(QPaintDevice* device) {
  const FontStyle normal(ParamTable::GetString(kParamBrowserNormalFont));
  const FontStyle bold(ParamTable::GetString(kParamBrowserBoldFont));
  normalFont_ = FontFromStyle(normal);
  boldFont_ = FontFromStyle(bold);
  normalColour_ = QColorFromTColor(normal.EffectiveColor());
  boldColour_ = QColorFromTColor(bold.EffectiveColor());
  const int normalHeight = LineHeight(*normalFont_, device);
  const int boldHeight = LineHeight(*boldFont_, device);
  ListRowMetrics metrics;
  metrics.rowHeight = std::max(normalHeight, boldHeight);
  AdjustRowHeight(device, metrics.rowHeight, normalHeight, boldHeight);
  // An override of AdjustRowHeight may leave any value, and a row must be at least one pixel high.
  metrics.rowHeight = std::max(metrics.rowHeight, 1);
  metrics.aveCharWidth = std::max(QFontMetrics(*normalFont_, device).averageCharWidth(), 1);
  // Centres each font in the shared height: in a row of 20, a line of 15 starts at offset 2 and
  // one of 18 at offset 1.
  normalOffset_ = static_cast<std::int16_t>((metrics.rowHeight - normalHeight) / 2);
  boldOffset_ = static_cast<std::int16_t>((metrics.rowHeight - boldHeight) / 2);
  return metrics;
}

void ListPainter::PaintRow(QPainter& dc, const QPalette& palette, const ListRow& row) {
  dc.setFont(NormalFont());
  dc.setPen(TextColour(palette, row, normalColour_));
  const QFontMetrics metrics(dc.font(), dc.device());
  // drawText takes a point on the baseline, so the ascent is added to the top of the text.
  const QPoint origin = row.rect.topLeft() + QPoint(0, normalOffset_ + metrics.ascent());
  dc.drawText(origin, QStringLiteral("record %1").arg(row.row));
}

void ListPainter::AdjustRowHeight(QPaintDevice*, int&, int, int) {}

const QFont& ListPainter::NormalFont() const {
  static const QFont fallback;
  return normalFont_ ? *normalFont_ : fallback;
}

const QFont& ListPainter::BoldFont() const {
  static const QFont fallback;
  return boldFont_ ? *boldFont_ : fallback;
}

QColor ListPainter::TextColour(const QPalette& palette, const ListRow& row, const QColor& normal) {
  if (row.isSelected && row.showHighlight)
    return palette.color(QPalette::Active, QPalette::HighlightedText);
  return normal;
}
