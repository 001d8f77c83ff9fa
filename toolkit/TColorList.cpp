/*
 * Fills a self-drawn combo box with entries that have no text. Each entry's colour travels as its
 * item data, written by AddColor and read back through ColorAt, both for painting and for finding
 * a colour to select.
 */
#include "toolkit/TColorList.h"

#include <QColor>
#include <QPainter>

const std::array<TColor, TColorList::kStandardCount>& TColorList::StandardColors() {
  static const std::array<TColor, kStandardCount> colors = {
      MakeColor(0, 0, 0),       MakeColor(128, 0, 0),   MakeColor(0, 128, 0),     MakeColor(128, 128, 0),
      MakeColor(0, 0, 128),     MakeColor(128, 0, 128), MakeColor(0, 128, 128),   MakeColor(128, 128, 128),
      MakeColor(192, 192, 192), MakeColor(255, 0, 0),   MakeColor(0, 255, 0),     MakeColor(255, 255, 0),
      MakeColor(0, 0, 255),     MakeColor(255, 0, 255), MakeColor(0, 255, 255),   MakeColor(255, 255, 255),
  };
  return colors;
}

void TColorList::SetupWindow() {
  for (TColor color : StandardColors()) AddColor(color);
  SetSelIndex(0);
}

int TColorList::AddColor(TColor color) {
  int index = InsertString(std::string(), -1);
  SetItemData(index, static_cast<long>(color));
  return index;
}

TColor TColorList::ColorAt(int index) const { return static_cast<TColor>(GetItemData(index)); }

TColor TColorList::GetColor() const {
  int index = GetSelIndex();
  return index >= 0 ? ColorAt(index) : StandardColors()[0];
}

void TColorList::SetColor(TColor color) {
  int count = GetCount();
  for (int i = 0; i < count; ++i) {
    if (ColorAt(i) == color) {
      SetSelIndex(i);
      return;
    }
  }
  // The added entry stays in the list, so a second call with the same colour finds it in the loop
  // and adds no duplicate.
  SetSelIndex(AddColor(color));
}

void TColorList::DrawEntry(QPainter& painter, const QRect& rect, const ComboDrawRequest& request) {
  TColor color = ColorAt(request.index);
  // The inset leaves a rim of the background that DrawItem painted, so a selected entry still
  // shows its highlight around the swatch.
  QRect swatch = rect.adjusted(2, 1, -2, -1);
  QColor fill(ColorRed(color), ColorGreen(color), ColorBlue(color));
  painter.fillRect(swatch, fill);
  if (color == MakeColor(255, 255, 255)) {
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, hence the
    // reduction: a swatch of 20 by 10 is drawn as 19 by 9 to stay inside.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
  }
}
