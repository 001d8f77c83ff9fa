#include "foundation/StringFinder.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Windows-1252: ASCII capitals, the capitals of 0xC0-0xDE except the
// multiplication sign, and the three capitals with lower cases in 0x9A-0xFF.
std::array<unsigned char, 256> BuildLowerTable() {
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

const std::array<unsigned char, 256>& LowerTable() {
  static const std::array<unsigned char, 256> table = BuildLowerTable();
  return table;
}

}  // namespace

unsigned char StringFinder::LowerAnsi(unsigned char c) { return LowerTable()[c]; }

StringFinder::StringFinder(const std::string& pattern) : pattern_(pattern) {
  for (char& c : pattern_) c = static_cast<char>(LowerAnsi(static_cast<unsigned char>(c)));
  // Patterns longer than 65535 bytes cannot be expressed by the 16-bit shifts;
  // they are cut (no caller searches for anything near that long).
  if (pattern_.size() > 0xFFFF) pattern_.resize(0xFFFF);
  auto length = static_cast<std::uint16_t>(pattern_.size());
  std::fill(std::begin(skip_), std::end(skip_), length);
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    skip_[static_cast<unsigned char>(pattern_[i])] = static_cast<std::uint16_t>(length - 1 - i);
  }
}

int StringFinder::Find(const char* text, std::size_t* offset) const {
  return Find(text, text ? std::strlen(text) : 0, offset);
}

int StringFinder::Find(const char* text, std::size_t n, std::size_t* offset) const {
  const std::size_t length = pattern_.size();
  if (length == 0 || text == nullptr || n < length) return 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::size_t i = length - 1;
  std::ptrdiff_t j = static_cast<std::ptrdiff_t>(length) - 1;
  while (j >= 0) {
    unsigned char c = LowerAnsi(bytes[i]);
    if (c == static_cast<unsigned char>(pattern_[static_cast<std::size_t>(j)])) {
      if (j == 0) break;
      --i;
      --j;
      continue;
    }
    i += std::max<std::size_t>(skip_[c], length - static_cast<std::size_t>(j));
    if (i >= n) return 0;
    j = static_cast<std::ptrdiff_t>(length) - 1;
  }
  if (offset) *offset = i;
  return 1;
}
