#pragma once
// The option bits of a tabbed property sheet; the sheet hands the same word
// to its tab strip.
#include <cstdint>

namespace property_style {
inline constexpr std::uint16_t kWrapTitles = 0x0001;      // two-line titles, taller rows
inline constexpr std::uint16_t kMinWidthTabs = 0x0002;    // every tab the minimum width
inline constexpr std::uint16_t kTabPen = 0x0004;          // current tab's left and top in the tab pen
inline constexpr std::uint16_t kHideDisabled = 0x0008;    // disabled tabs left out
inline constexpr std::uint16_t kJustify = 0x0010;         // tabs widened to fill their row
inline constexpr std::uint16_t kMultiRow = 0x0020;        // several rows, not one scrolled row
inline constexpr std::uint16_t kKeepPageWindows = 0x0040; // pages with a window left as they are
inline constexpr std::uint16_t kCreateOnSelect = 0x0080;  // page window made on select, destroyed on leave
inline constexpr std::uint16_t kWideTitles = 0x0100;      // extra space on both sides of a title
inline constexpr std::uint16_t kTrackSize = 0x0200;       // the strip follows the sheet's size
inline constexpr std::uint16_t kButtonsRight = 0x0400;    // the command buttons stand at the right
inline constexpr std::uint16_t kAnsiVarFont = 0x0800;     // the variable-pitch font for every control
inline constexpr std::uint16_t kReadOnLeave = 0x1000;     // read a page's controls when it is left
inline constexpr std::uint16_t kIgnoreClose = 0x2000;     // OK, Cancel and CloseWithCode do nothing
inline constexpr std::uint16_t kFlush = 0x4000;           // the strip laid flush, no tab stop

// The word as the strip keeps it: a flush strip has one plain row, and
// several rows are always justified and show every tab.
inline std::uint16_t Adjusted(std::uint16_t style) {
  if (style & kFlush) style &= ~(kWrapTitles | kJustify | kMultiRow);
  if (style & kMultiRow) style = (style | kJustify) & ~kHideDisabled;
  return style;
}
}  // namespace property_style
