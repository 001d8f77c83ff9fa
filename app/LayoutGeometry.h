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

// `positions` are pixel distances from each splitter's lower limit, taken
// as they are (after FitPositions, for a browser).
LayoutRects ComputeLayoutRects(int arrangement, QSize client, std::array<int, 2> positions, int bar);

// The limits of a splitter's coordinate; the second splitter of the
// arrangements in columns or rows starts after the first bar (`firstBarAt`).
int SplitterLowerLimit(int arrangement, int splitter, int firstBarAt, int bar);
int SplitterUpperLimit(int arrangement, int splitter, QSize client, int bar);
// The coordinate kept between the limits; the lower limit wins when they cross.
int ClampToLimits(int value, int lower, int upper);

// The fewest pixels the last pane along a row or column of splitters keeps
// when the stored positions would push it out (an equal part, in a browser
// too small for that).
inline constexpr int kMinPaneExtent = 32;

// Stored positions are pixels of a browser as large as the workspace it
// opened in (`reference`).  A smaller browser - tiled beside another, or in a
// small main window - shows them shrunk in proportion, so every pane keeps
// its share instead of the last one along the splitters being pushed out; a
// larger browser shows them as they are.  Where the last pane would still
// keep less than kMinPaneExtent, the splitters before it shrink further, in
// proportion among themselves.  The answer is what ComputeLayoutRects takes.
std::array<int, 2> FitPositions(int arrangement, QSize client, QSize reference, std::array<int, 2> positions,
                                int bar);
// The inverse for one splitter, for a drag: the least stored position that
// FitPositions shows as `shown` (or as near as it can show), the other
// splitter's stored position kept.
int StoredPosition(int arrangement, int splitter, QSize client, QSize reference, std::array<int, 2> positions,
                   int bar, int shown);
