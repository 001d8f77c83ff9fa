/*
 * Places each column at the first stop strictly beyond the end of the previous one.
 */
#include "toolkit/TabStops.h"

#include <algorithm>

namespace {

int NextStop(int x, const std::vector<int>& stops) {
  for (int stop : stops)
    if (stop > x) return stop;
  if (stops.empty()) return x;
  int last = stops.back();
  int spacing = stops.size() > 1 ? last - stops[stops.size() - 2] : last;
  spacing = std::max(spacing, 1);
  // With stops 50 and 100, x = 130 gives 150, and x = 150 gives 200, never x itself.
  return last + ((x - last) / spacing + 1) * spacing;
}

}  // namespace

std::vector<int> TabColumnStarts(const std::vector<int>& widths, const std::vector<int>& stops) {
  std::vector<int> starts;
  int x = 0;
  for (int width : widths) {
    if (!starts.empty()) x = NextStop(x, stops);
    starts.push_back(x);
    x += std::max(width, 0);
  }
  return starts;
}
