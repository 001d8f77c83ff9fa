#pragma once
// How the tabs of a property sheet's strip fall into rows: which tabs share
// a row and how the spare room of a justified row is shared out.  Pure
// arithmetic on widths, so that the strip only paints what it says.
#include <vector>

struct TabRow {
  int first = 0;  // entry numbers, both included; hidden entries may lie between
  int last = -1;
};

class TabRowLayout {
 public:
  // Rows of the shown entries, filled left to right: the entry that brings a
  // row's total to `areaRight` or beyond starts the next row, so an entry
  // wider than the area has a row of its own.  Without `multiRow` one row
  // holds every entry.  A strip without entries has one empty row.
  static std::vector<TabRow> FillRows(const std::vector<int>& widths, const std::vector<bool>& shown,
                                      int areaRight, bool multiRow);
  // The extra pixels of each of `count` tabs sharing `spare` pixels: each
  // takes what is left divided by the tabs still to come, rounded down, so
  // that the remainder goes to the last ones (200 over three: 66, 67, 67).
  static std::vector<int> ShareSpare(int spare, int count);
};
