/*
 * Converts margin texts to whole hundredths and back without floating point. The validator and
 * GetMargin() both go through ParseMargin(), so a text is judged and read by the same rules.
 */
#include "dialogs/MarginEdit.h"

#include <algorithm>
#include <cstdio>

#include "foundation/MessageBox.h"

namespace {

// Far above any valid margin, so that a saturated value still reads as too
// large; small enough that whole * 100 + fraction cannot overflow.
constexpr std::int64_t kSaturated = 1000000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Stops at the first character that is not a digit; no digits give 0. The cap applies after each
// digit, so value * 10 fits in 64 bits however long the text is.
std::int64_t LeadingNumber(const std::string& text, std::size_t from, std::size_t end) {
  std::int64_t value = 0;
  for (std::size_t i = from; i < end && IsDigit(text[i]); ++i)
    value = std::min(kSaturated, value * 10 + (text[i] - '0'));
  return value;
}

}  // namespace

std::int64_t ParseMargin(const std::string& text) {
  std::int64_t whole = LeadingNumber(text, 0, text.size());
  std::int64_t fraction = 0;
  std::size_t dot = text.find('.');
  if (dot != std::string::npos) {
    // At most two characters after the first dot count. "1.5" has one, so 5 becomes 50; "1.05" has
    // two, so 5 stays 5; the 7 of "1.567" is dropped, not rounded.
    std::size_t end = std::min(text.size(), dot + 3);
    fraction = LeadingNumber(text, dot + 1, end);
    if (end - dot - 1 == 1) fraction *= 10;
  }
  return whole * 100 + fraction;
}

std::string FormatMargin(std::uint32_t hundredths) {
  char text[32];
  std::snprintf(text, sizeof text, "%u.%02u", hundredths / 100, hundredths % 100);
  return text;
}

bool MarginValidator::IsValid(const std::string& text) {
  // "100.0" gives 10000 and passes, "100.1" gives 10010 and fails.
  return FilterValidator::IsValid(text) && ParseMargin(text) <= kMaxMargin;
}

void MarginValidator::Error() {
  MessageBoxPrintf(MB_OK | MB_ICONEXCLAMATION, 0, nullptr, "Margin value is not in the range 0.00 to 100.00");
}

MarginEdit::MarginEdit(FDialog* dialog, int id) : FEdit(dialog, id, false, false, 6) {
  SetValidator(std::make_unique<MarginValidator>());
}

int MarginEdit::GetMargin() const { return static_cast<int>(std::min(ParseMargin(GetText()), kMaxMargin)); }
