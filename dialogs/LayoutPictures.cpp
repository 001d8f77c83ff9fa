/*
 * Draws 40 by 30 previews of a window with three panes. ArrangementRects() turns an arrangement
 * number into three slot rectangles, kOrders says which pane fills each slot, and Picture() brings
 * the two together. ArrangementPictures() passes no panes and gets plain white slots, while
 * PaneOrderPictures() passes one row of kOrders for each picture.
 */
#include "dialogs/LayoutPictures.h"

#include <QPainter>
#include <array>

namespace {

const QSize kPictureSize(40, 30);

// The pane orders: the pane placed in rects 0, 1 and 2.
constexpr std::array<std::array<int, 3>, kPaneOrderCount> kOrders{{
    {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}}};

QColor PaneColour(int pane) {
  switch (pane) {
    case 0: return QColor(255, 255, 160);  // groups
    case 1: return QColor(160, 220, 255);  // article list
    default: return QColor(255, 255, 255); // article
  }
}

void DrawPane(QPainter& painter, const QRect& r, int pane) {
  painter.fillRect(r, pane < 0 ? QColor(255, 255, 255) : PaneColour(pane));
  painter.setPen(QColor(0, 0, 0));
  // QPainter draws an outline one pixel beyond the rectangle's width and height, so it is shrunk
  // by one to stay inside the slot.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  // An unnamed slot (-1) and the group pane (0) get no text lines.
  if (pane < 1) return;
  // Lines of text: short ones in the article list, a paragraph in the article.
  painter.setPen(QColor(96, 96, 96));
  const int step = 3;
  // In the upper right slot of arrangement 0 (left 20, width 20, height 15) the lines fall at y 3,
  // 6 and 9, from x 23 to 33 for the article list and to 36 for the article.
  for (int y = r.top() + 3; y < r.bottom() - 2; y += step) {
    const int right = pane == 1 ? r.left() + r.width() * 2 / 3 : r.right() - 3;
    if (right > r.left() + 3) painter.drawLine(r.left() + 3, y, right, y);
  }
}

QPixmap Picture(int arrangement, const int* panes) {
  QPixmap pixmap(kPictureSize);
  pixmap.fill(QColor(192, 192, 192));
  QPainter painter(&pixmap);
  const std::vector<QRect> rects = ArrangementRects(arrangement, kPictureSize);
  for (std::size_t i = 0; i < rects.size(); ++i) DrawPane(painter, rects[i], panes ? panes[i] : -1);
  return pixmap;
}

}  // namespace

// The last part of a split takes what the division leaves over, so the slots cover the whole
// picture: a width of 40 in thirds gives 13, 13 and 14. The order of the rectangles is the slot
// numbering kOrders relies on. A number outside 0 to 4 gives three stacked rows.
std::vector<QRect> ArrangementRects(int arrangement, const QSize& size) {
  const int w = size.width(), h = size.height();
  const int hw = w / 2, hh = h / 2, tw = w / 3, th = h / 3;
  switch (arrangement) {
    case 0: return {QRect(0, 0, hw, hh), QRect(hw, 0, w - hw, hh), QRect(0, hh, w, h - hh)};
    case 1: return {QRect(0, 0, hw, h), QRect(hw, 0, w - hw, hh), QRect(hw, hh, w - hw, h - hh)};
    case 2: return {QRect(0, 0, w, hh), QRect(0, hh, hw, h - hh), QRect(hw, hh, w - hw, h - hh)};
    case 3: return {QRect(0, 0, hw, hh), QRect(0, hh, hw, h - hh), QRect(hw, 0, w - hw, h)};
    case 4: return {QRect(0, 0, tw, h), QRect(tw, 0, tw, h), QRect(2 * tw, 0, w - 2 * tw, h)};
    default: return {QRect(0, 0, w, th), QRect(0, th, w, th), QRect(0, 2 * th, w, h - 2 * th)};
  }
}

// Neither index is checked: paneOrder must be 0 to 5 and slot 0 to 2. PaneInSlot(3, 0) is 1, the
// article list in the first slot.
int PaneInSlot(int paneOrder, int slot) {
  return kOrders[static_cast<std::size_t>(paneOrder)][static_cast<std::size_t>(slot)];
}

std::vector<QPixmap> ArrangementPictures() {
  std::vector<QPixmap> pictures;
  for (int a = 0; a < kArrangementCount; ++a) pictures.push_back(Picture(a, nullptr));
  return pictures;
}

std::vector<QPixmap> PaneOrderPictures(int arrangement) {
  std::vector<QPixmap> pictures;
  for (int o = 0; o < kPaneOrderCount; ++o)
    pictures.push_back(Picture(arrangement, kOrders[static_cast<std::size_t>(o)].data()));
  return pictures;
}
