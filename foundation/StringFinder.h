#pragma once
// StringFinder: the case-insensitive substring search (Boyer-Moore with
// bad-character shifts).  The table is built once per search pattern, so a
// finder is made for one search and used over many texts.
#include <cstddef>
#include <cstdint>
#include <string>

class StringFinder {
 public:
  explicit StringFinder(const std::string& pattern);

  // 1 and the offset of the first match, or 0.  The text is read as a
  // zero-terminated string...
  int Find(const char* text, std::size_t* offset) const;
  // ...or as `length` bytes whose end is never read past.
  int Find(const char* text, std::size_t length, std::size_t* offset) const;

  // The pattern as it is compared: lower-cased.
  const std::string& GetPattern() const { return pattern_; }

  // The Windows-1252 lower case of one byte (accented capitals included).
  static unsigned char LowerAnsi(unsigned char c);

 private:
  std::string pattern_;
  std::uint16_t skip_[256];
};
