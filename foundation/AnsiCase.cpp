#include "foundation/AnsiCase.h"

#include <array>

namespace {

constexpr std::array<unsigned char, 256> BuildLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c + 32);
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) t[c] = static_cast<unsigned char>(c + 32);
  }
  t[0x8A] = 0x9A;
  t[0x8C] = 0x9C;
  t[0x8E] = 0x9E;
  t[0x9F] = 0xFF;
  return t;
}

constexpr std::array<unsigned char, 256> kLowerTable = BuildLowerTable();

int Sign(int d) { return d < 0 ? -1 : d > 0 ? 1 : 0; }

}  // namespace

unsigned char AnsiLower(unsigned char c) { return kLowerTable[c]; }

int CompareAnsiNoCase(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    int d = kLowerTable[static_cast<unsigned char>(a[i])] -
            kLowerTable[static_cast<unsigned char>(b[i])];
    if (d != 0) return Sign(d);
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int CompareGroupNames(std::string_view a, std::string_view b) {
  if (int folded = CompareAnsiNoCase(a, b)) return folded;
  // Equal when folded: same length, so the bytes decide.
  for (std::size_t i = 0; i < a.size(); ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return Sign(d);
  }
  return 0;
}
