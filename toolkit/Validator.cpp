/*
 * Checks edit texts in layers: a character set filters what is typed, and the range check applies
 * that set to the whole text before it parses the number. Valid is the entry that also reports,
 * through the virtual Error.
 */
#include "toolkit/Validator.h"

#include <cctype>
#include <limits>

#include "foundation/MessageBox.h"

bool Validator::Valid(const std::string& text) {
  if (IsValid(text)) return true;
  Error();
  return false;
}

FilterValidator::FilterValidator(const std::string& chars) {
  for (std::size_t i = 0; i < chars.size(); ++i) {
    auto from = static_cast<unsigned char>(chars[i]);
    // In "0-9+-" the first three characters form a range; the '+' and the last '-' have too few
    // characters after them and are set singly.
    if (i + 2 < chars.size() && chars[i + 1] == '-') {
      auto to = static_cast<unsigned char>(chars[i + 2]);
      // The counter is wider than a byte, as a byte could never pass an upper end of 255 and the
      // loop would not finish.
      for (unsigned c = from; c <= to; ++c) chars_.set(c);
      i += 2;
      continue;
    }
    chars_.set(from);
  }
}

bool FilterValidator::IsValidInput(const std::string& typed) const {
  for (char c : typed)
    if (!chars_.test(static_cast<unsigned char>(c))) return false;
  return true;
}

bool FilterValidator::IsValid(const std::string& text) { return IsValidInput(text); }

RangeValidator::RangeValidator(std::int32_t min, std::int32_t max)
    : FilterValidator("0-9+-"), min_(min), max_(max) {}

bool RangeValidator::IsValid(const std::string& text) {
  // The parser stops quietly at a foreign character, so "12a" has to be refused here.
  if (!FilterValidator::IsValid(text)) return false;
  std::int32_t value = 0;
  return ParseDecimal32(text, &value) && value >= min_ && value <= max_;
}

void RangeValidator::Error() {
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, nullptr, "Value is not in the range %ld to %ld.",
                   static_cast<long>(min_), static_cast<long>(max_));
}

bool ParseDecimal32(const std::string& text, std::int32_t* value) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The magnitude may reach one past the largest value, for the smallest.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  bool fits = true;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > limit) {
      // Holding the magnitude at the limit keeps further digits from overflowing 64 bits.
      // "2147483648" yields 2147483647 and false, while "-2147483648" still fits.
      magnitude = limit;
      fits = false;
    }
  }
  *value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return fits;
}
