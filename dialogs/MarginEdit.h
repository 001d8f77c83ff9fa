#pragma once
// Margins of printed pages are kept as hundredths of an inch and typed as
// inches with at most two decimals ("0.75").  MarginEdit is the edit of one
// margin in Page Setup; its validator takes only digits and dots and refuses
// anything above 100 inches.
#include <cstdint>
#include <string>

#include "toolkit/FEdit.h"
#include "toolkit/Validator.h"

inline constexpr std::int64_t kMaxMargin = 10000;  // 100.00 inches

// The hundredths of an inch of a margin text: "1.5" 150, "1.05" 105, "2"
// 200, "1.567" 156.  Never wraps: a huge number saturates far above
// kMaxMargin.
std::int64_t ParseMargin(const std::string& text);
// "%u.%02u": 75 gives "0.75".
std::string FormatMargin(std::uint32_t hundredths);

class MarginValidator : public FilterValidator {
 public:
  MarginValidator() : FilterValidator(".0-9") {}
  bool IsValid(const std::string& text) override;
  void Error() override;
};

class MarginEdit : public FEdit {
 public:
  // At most five characters: "100.0" is the longest sensible text.
  MarginEdit(FDialog* dialog, int id);

  void SetMargin(std::uint32_t hundredths) { SetText(FormatMargin(hundredths)); }
  // The margin typed, cut to the largest valid one.
  int GetMargin() const;
};
