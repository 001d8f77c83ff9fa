#pragma once
// Tab stops of list entries, laid out as Windows lays out tabbed text: a
// tab moves on to the first stop past the end of the text before it, so a
// long column pushes the next one to a later stop instead of being cut.
// Past the last stop, stops follow at the spacing of the last two (of the
// one stop, when there is one).
#include <vector>

// Where each column begins, given the width of each column's text and the
// stops (ascending, in the same units, from the entry's left).
std::vector<int> TabColumnStarts(const std::vector<int>& widths, const std::vector<int>& stops);
