#pragma once
// The case-blind order of sorted list and combo boxes (Windows-1252 letters
// of either case compare equal).
#include <string>

class QWidget;

int CompareNoCase(const std::string& a, const std::string& b);

// Where a text goes among `count` sorted entries read by `at`: after its equals.
template <class At>
int SortedPlace(const std::string& text, int count, At at) {
  int low = 0;
  int high = count;
  while (low < high) {
    int mid = (low + high) / 2;
    if (CompareNoCase(at(mid), text) <= 0)
      low = mid + 1;
    else
      high = mid;
  }
  return low;
}

// The first entry after `start` (wrapping round) equal to the text; -1 for none.
template <class At>
int FindExact(const std::string& text, int start, int count, At at) {
  for (int n = 0; n < count; ++n) {
    int i = (start + 1 + n) % count;
    if (CompareNoCase(at(i), text) == 0) return i;
  }
  return -1;
}

// Whether the box's description made it a sorted one.
bool IsSortedBox(const QWidget* box);
