#pragma once
// The geometry of the six pane arrangements: where the two splitter bars
// and the three layout slots lie in a browser's client area, as a pure
// function of the arrangement, the client size, the two stored splitter
// positions and the bar thickness.
#include <QRect>
#include <QSize>
#include <array>

struct SplitterShape {
  int orientation;     // 0: a vertical bar moving sideways, 1: a horizontal bar
  bool twoBarsRoom;    // its upper limit leaves room for a second bar
  int defaultPercent;  // of the width (orientation 0) or height (1)
};

const SplitterShape& SplitterOf(int arrangement, int splitter);

struct LayoutRects {
  std::array<QRect, 2> bars;
  std::array<QRect, 3> panes;  // by layout slot
  // Each bar's coordinate (x or y) after the limits.
  std::array<int, 2> barAt{0, 0};
};

// `positions` are pixel distances from each splitter's lower limit.
LayoutRects ComputeLayoutRects(int arrangement, QSize client, std::array<int, 2> positions, int bar);

// The limits of a splitter's coordinate; the second splitter of the
// arrangements in columns or rows starts after the first bar (`firstBarAt`).
int SplitterLowerLimit(int arrangement, int splitter, int firstBarAt, int bar);
int SplitterUpperLimit(int arrangement, int splitter, QSize client, int bar);
// The coordinate kept between the limits; the lower limit wins when they cross.
int ClampToLimits(int value, int lower, int upper);
