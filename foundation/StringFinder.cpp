/*
 * Prepares a lower-cased pattern and a table of shifts, then compares each window of the text from
 * its last byte backwards, lower-casing text bytes as they are read.
 */
#include "foundation/StringFinder.h"

#include "foundation/AnsiCase.h"

#include <algorithm>
#include <array>
#include <cstring>

unsigned char StringFinder::LowerAnsi(unsigned char c) { return AnsiLower(c); }

StringFinder::StringFinder(const std::string& pattern) : pattern_(pattern) {
  for (char& c : pattern_) c = static_cast<char>(LowerAnsi(static_cast<unsigned char>(c)));
  // Patterns longer than 65535 bytes cannot be expressed by the 16-bit shifts;
  // they are cut (no caller searches for anything near that long).
  if (pattern_.size() > 0xFFFF) pattern_.resize(0xFFFF);
  auto length = static_cast<std::uint16_t>(pattern_.size());
  std::fill(std::begin(skip_), std::end(skip_), length);
  for (std::size_t i = 0; i < pattern_.size(); ++i) {
    // A later occurrence overwrites an earlier one, so the rightmost decides: "abca" gives 'a' the
    // shift 0, not 3.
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
    // After a partial match i has moved back, so length - j is the least step that puts the
    // window's end one byte further. Searching "abc" in "xxabc", the first 'a' shifts i from 2 to
    // 4, and the match is found at offset 2.
    i += std::max<std::size_t>(skip_[c], length - static_cast<std::size_t>(j));
    if (i >= n) return 0;
    j = static_cast<std::ptrdiff_t>(length) - 1;
  }
  if (offset) *offset = i;
  return 1;
}
