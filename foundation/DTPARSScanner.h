#pragma once
// DTPARSScanner: splits a typed date into numbers (runs of the digits 0-9)
// and words (runs of the letters A-Z, a-z and the Latin-1 letters 192-255
// except 215 and 247); every other character separates and is skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

class DTPARSScanner {
 public:
  enum Token { kEnd, kNumber, kWord };

  explicit DTPARSScanner(std::string text) : text_(std::move(text)) {}

  Token Next();
  // The number's value, held at 999999999 for longer runs of digits.
  std::int32_t Number() const { return number_; }
  const std::string& Word() const { return word_; }

  static bool IsLetter(unsigned char c);
  static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  std::int32_t number_ = 0;
  std::string word_;
};
