/*
 * Loads each state's picture at construction and sizes the columns and the row by the largest
 * pictures. Drawing and hit testing then walk the same column widths from left to right, so a
 * column is hit where it is drawn. Mask ids are counted but not loaded.
 */
#include "toolkit/IconRow.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <stdexcept>

#include "toolkit/ProgramPicture.h"

IconRow::IconRow(std::span<const int> stateCounts, std::span<const int> resourceIds) {
  std::size_t needed = 0;
  for (int count : stateCounts) needed += 2 * static_cast<std::size_t>(std::max(count, 0));
  // Checked before any id is read, since the loop below indexes without a check; surplus ids are
  // accepted.
  if (resourceIds.size() < needed) throw std::invalid_argument("IconRow: fewer picture ids than states");
  int first = 0;
  for (int count : stateCounts) {
    count = std::max(count, 0);
    Column column{first, count, 0};
    for (int s = 0; s < count; ++s) {
      Picture picture;
      picture.svg = ProgramPicture::Load(resourceIds[first + 2 * s]);
      if (picture.svg) {
        QSize size = picture.svg->defaultSize();
        picture.width = size.width();
        picture.height = size.height();
      }
      column.width = std::max(column.width, picture.width);
      rowHeight_ = std::max(rowHeight_, picture.height);
      pictures_.push_back(std::move(picture));
    }
    totalWidth_ += column.width;
    columns_.push_back(column);
    first += 2 * count;
  }
}

IconRow::~IconRow() = default;

void IconRow::Draw(QPainter& painter, int x, int y, int rowHeight, std::span<const int> states) const {
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const Column& column = columns_[c];
    int state = c < states.size() ? states[c] : -1;
    if (state >= 0 && state < column.stateCount) {
      // firstPicture counts ids, two to a state, while pictures_ has one entry per state: after a
      // column of 3 states it is 6, and state 1 is pictures_[4].
      const Picture& picture = pictures_[column.firstPicture / 2 + state];
      if (picture.svg) {
        int top = y + (rowHeight - picture.height) / 2;
        picture.svg->render(&painter, QRectF(x, top, picture.width, picture.height));
      }
    }
    x += column.width;
  }
}

int IconRow::HitTest(int left, int x) const {
  for (int c = 0; c < ColumnCount(); ++c) {
    if (x >= left && x < left + columns_[c].width) return c;
    left += columns_[c].width;
  }
  return -1;
}
