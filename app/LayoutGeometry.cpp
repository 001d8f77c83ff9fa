#include "app/LayoutGeometry.h"

#include <algorithm>
#include <cstdint>

namespace {
constexpr SplitterShape kSplitters[6][2] = {
    {{0, false, 50}, {1, false, 50}}, {{0, false, 50}, {1, false, 50}},
    {{0, false, 50}, {1, false, 50}}, {{0, false, 50}, {1, false, 50}},
    {{0, true, 33}, {0, false, 33}},  {{1, true, 33}, {1, false, 33}},
};

bool InColumnsOrRows(int arrangement) { return arrangement == 4 || arrangement == 5; }

int Extent(QSize client, int orientation) { return orientation == 0 ? client.width() : client.height(); }

QRect Box(int x, int y, int w, int h) { return QRect(x, y, std::max(0, w), std::max(0, h)); }

int Arr(int arrangement) { return std::clamp(arrangement, 0, 5); }
}  // namespace

const SplitterShape& SplitterOf(int arrangement, int splitter) {
  return kSplitters[Arr(arrangement)][splitter ? 1 : 0];
}

int ClampToLimits(int value, int lower, int upper) { return std::max(lower, std::min(value, upper)); }

int SplitterLowerLimit(int arrangement, int splitter, int firstBarAt, int bar) {
  return splitter == 1 && InColumnsOrRows(Arr(arrangement)) ? firstBarAt + bar : 0;
}

int SplitterUpperLimit(int arrangement, int splitter, QSize client, int bar) {
  const SplitterShape& shape = SplitterOf(arrangement, splitter);
  return Extent(client, shape.orientation) - (shape.twoBarsRoom ? 2 : 1) * bar;
}

LayoutRects ComputeLayoutRects(int arrangement, QSize client, std::array<int, 2> positions, int bar) {
  arrangement = Arr(arrangement);
  LayoutRects r;
  for (int m = 0; m < 2; ++m) {
    const int lower = SplitterLowerLimit(arrangement, m, r.barAt[0], bar);
    const int upper = SplitterUpperLimit(arrangement, m, client, bar);
    r.barAt[m] = ClampToLimits(positions[m] + lower, lower, upper);
  }
  const int W = client.width(), H = client.height(), b = bar;
  const int x = r.barAt[0], y = r.barAt[1];
  switch (arrangement) {
    case 0:  // two panes side by side over one across the bottom
      r.bars = {Box(x, 0, b, y), Box(0, y, W, b)};
      r.panes = {Box(0, 0, x, y), Box(x + b, 0, W - x - b, y), Box(0, y + b, W, H - y - b)};
      break;
    case 1:  // one pane on the left, two stacked on the right
      r.bars = {Box(x, 0, b, H), Box(x + b, y, W - x - b, b)};
      r.panes = {Box(0, 0, x, H), Box(x + b, 0, W - x - b, y), Box(x + b, y + b, W - x - b, H - y - b)};
      break;
    case 2:  // one pane across the top over two side by side
      r.bars = {Box(x, y + b, b, H - y - b), Box(0, y, W, b)};
      r.panes = {Box(0, 0, W, y), Box(0, y + b, x, H - y - b), Box(x + b, y + b, W - x - b, H - y - b)};
      break;
    case 3:  // two stacked on the left, one pane on the right
      r.bars = {Box(x, 0, b, H), Box(0, y, x, b)};
      r.panes = {Box(0, 0, x, y), Box(0, y + b, x, H - y - b), Box(x + b, 0, W - x - b, H)};
      break;
    case 4: {  // three columns; the second bar's coordinate is its x
      const int x2 = r.barAt[1];
      r.bars = {Box(x, 0, b, H), Box(x2, 0, b, H)};
      r.panes = {Box(0, 0, x, H), Box(x + b, 0, x2 - x - b, H), Box(x2 + b, 0, W - x2 - b, H)};
      break;
    }
    default: {  // three rows
      const int y1 = r.barAt[0], y2 = r.barAt[1];
      r.bars = {Box(0, y1, W, b), Box(0, y2, W, b)};
      r.panes = {Box(0, 0, W, y1), Box(0, y1 + b, W, y2 - y1 - b), Box(0, y2 + b, W, H - y2 - b)};
      break;
    }
  }
  return r;
}

namespace {
// The splitters of one orientation shown in an extent: in proportion to the
// reference (or to what they reach, when that is more), and further in
// proportion among themselves when the last pane along them would keep less
// than its least extent.
void FitAlong(int arrangement, int orientation, int extent, int referenceExtent, int bar,
              const std::array<int, 2>& positions, std::array<int, 2>& shown) {
  long long reach = 0, bars = 0;
  int splitters = 0;
  for (int m = 0; m < 2; ++m)
    if (SplitterOf(arrangement, m).orientation == orientation) {
      reach += std::max(positions[m], 0);
      bars += bar;
      ++splitters;
    }
  if (splitters == 0 || reach == 0) return;
  const long long room = std::max<long long>(extent - bars, 0);
  const long long full = std::max<long long>(referenceExtent, reach + bars);
  // A tiny browser gives each pane an equal part rather than kMinPaneExtent.
  const long long least = std::min<long long>(kMinPaneExtent, room / (splitters + 1));
  for (int m = 0; m < 2; ++m)
    if (SplitterOf(arrangement, m).orientation == orientation && positions[m] > 0) {
      const long long p = positions[m];
      shown[m] = static_cast<int>(std::min({p, p * std::max(extent, 0) / full, p * (room - least) / reach}));
    }
}
}  // namespace

std::array<int, 2> FitPositions(int arrangement, QSize client, QSize reference, std::array<int, 2> positions,
                                int bar) {
  arrangement = Arr(arrangement);
  std::array<int, 2> shown = positions;
  for (int orientation = 0; orientation < 2; ++orientation)
    FitAlong(arrangement, orientation, Extent(client, orientation), Extent(reference, orientation), bar, positions,
             shown);
  return shown;
}

int StoredPosition(int arrangement, int splitter, QSize client, QSize reference, std::array<int, 2> positions,
                   int bar, int shown) {
  splitter = splitter ? 1 : 0;
  if (shown <= 0) return 0;
  // What is shown grows with the stored position, but the shrinking itself
  // depends on the positions once they reach past the reference: the least
  // stored position that shows `shown`, found by halving.
  auto showing = [&](int stored) {
    positions[splitter] = stored;
    return FitPositions(arrangement, client, reference, positions, bar)[splitter];
  };
  // A drop past what can show stops where the last pane keeps its least
  // extent, and stores no more than it takes to show that.
  shown = std::min(shown, showing(INT16_MAX));
  int low = 0, high = INT16_MAX;
  while (low < high) {
    const int mid = low + (high - low) / 2;
    if (showing(mid) >= shown)
      high = mid;
    else
      low = mid + 1;
  }
  return low;
}
