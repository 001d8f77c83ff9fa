/*
 * Computes tab rows and justified widths in one pass each, without touching a widget.
 */
#include "toolkit/TabRowLayout.h"

#include <cstddef>

std::vector<TabRow> TabRowLayout::FillRows(const std::vector<int>& widths, const std::vector<bool>& shown,
                                           int areaRight, bool multiRow) {
  const int count = static_cast<int>(widths.size());
  std::vector<TabRow> rows;
  TabRow row{0, -1};
  int total = 0;
  bool rowHasTab = false;
  for (int i = 0; i < count; ++i) {
    if (!shown[static_cast<std::size_t>(i)]) {
      row.last = i;
      continue;
    }
    int width = widths[static_cast<std::size_t>(i)];
    // Reaching the edge exactly also wraps: three tabs of 40 in an area of 120 give rows of two
    // and one. rowHasTab keeps a too wide first tab from leaving an empty row before it.
    if (multiRow && rowHasTab && total + width >= areaRight) {
      rows.push_back(row);
      row = TabRow{i, -1};
      total = 0;
    }
    row.last = i;
    total += width;
    rowHasTab = true;
  }
  rows.push_back(row);
  return rows;
}

std::vector<int> TabRowLayout::ShareSpare(int spare, int count) {
  std::vector<int> extra;
  if (count <= 0) return extra;
  if (spare < 0) spare = 0;
  for (int left = count; left > 0; --left) {
    int share = spare / left;
    extra.push_back(share);
    spare -= share;
  }
  return extra;
}
