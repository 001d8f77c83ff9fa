#pragma once
// A colour as the settings and drawing code keep it: red in the low byte,
// then green, then blue.
#include <cstdint>

using TColor = std::uint32_t;

constexpr TColor MakeColor(unsigned red, unsigned green, unsigned blue) {
  return (red & 0xffu) | ((green & 0xffu) << 8) | ((blue & 0xffu) << 16);
}
constexpr unsigned ColorRed(TColor c) { return c & 0xffu; }
constexpr unsigned ColorGreen(TColor c) { return (c >> 8) & 0xffu; }
constexpr unsigned ColorBlue(TColor c) { return (c >> 16) & 0xffu; }
