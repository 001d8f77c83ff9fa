#pragma once
// The layout of one printed line: tabs are laid out here, at every multiple
// of the tab width from the left edge, because printer drivers scale or
// ignore the tab stops a text call is given.  FitLine decides how much of a
// text goes on one line of a given width: up to the last blank or tab that
// fits, else a single long word broken by characters.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

class TabbedLayout {
 public:
  // The width of a run of characters without tabs, in device units.
  using RunWidth = std::function<std::int64_t(std::string_view run)>;

  // A tab width of 0 or less gives no tab stops: a tab is then as wide as a
  // blank.
  TabbedLayout(RunWidth runWidth, std::int64_t tabWidth);

  std::int64_t Width(std::string_view text) const;
  // Calls draw with each run between tabs and its offset from the left edge.
  void ForEachRun(std::string_view text, const std::function<void(std::int64_t x, std::string_view run)>& draw) const;
  std::int64_t NextStop(std::int64_t x) const;

 private:
  RunWidth runWidth_;
  std::int64_t tabWidth_;
  std::int64_t blankWidth_;
};

struct LineFit {
  std::size_t start = 0;     // the first character drawn
  std::size_t count = 0;     // how many are drawn
  std::size_t consumed = 0;  // how many the line uses up, blanks after the cut included
};

// What of `text` goes on a line `width` wide.  The line uses up at least
// one character, so that a caller that repeats it always ends: when not even
// one character fits, the whole text is used up undrawn.
LineFit FitLine(std::string_view text, std::int64_t width, const TabbedLayout& layout);
