#include "foundation/DTPARSScanner.h"

bool DTPARSScanner::IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c != 215 && c != 247);
}

DTPARSScanner::Token DTPARSScanner::Next() {
  auto at = [this](std::size_t i) { return static_cast<unsigned char>(text_[i]); };
  while (pos_ < text_.size() && !IsDigit(at(pos_)) && !IsLetter(at(pos_))) ++pos_;
  if (pos_ >= text_.size()) return kEnd;
  if (IsDigit(at(pos_))) {
    constexpr std::int32_t kLimit = 999999999;
    std::int64_t value = 0;
    for (; pos_ < text_.size() && IsDigit(at(pos_)); ++pos_) {
      value = value * 10 + (at(pos_) - '0');
      if (value > kLimit) value = kLimit;
    }
    number_ = static_cast<std::int32_t>(value);
    return kNumber;
  }
  std::size_t start = pos_;
  while (pos_ < text_.size() && IsLetter(at(pos_))) ++pos_;
  word_.assign(text_, start, pos_ - start);
  return kWord;
}
