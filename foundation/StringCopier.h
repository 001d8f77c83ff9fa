#pragma once
// StringCopier: a writable byte buffer, for calls that fill in or modify a
// text in place.
#include <cstddef>
#include <string>
#include <vector>

class StringCopier {
 public:
  // n bytes, all zero, so that the buffer always reads as a terminated text.
  explicit StringCopier(std::size_t n);
  // A copy of the text with its terminator; null: an empty buffer.
  explicit StringCopier(const char* text);

  char* Data() { return bytes_.empty() ? nullptr : bytes_.data(); }
  const char* Data() const { return bytes_.empty() ? nullptr : bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }
  // The bytes up to the first zero byte, or all of them when there is none.
  std::string ToString() const;

 private:
  std::vector<char> bytes_;
};
