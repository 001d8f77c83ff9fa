/*
 * Ties an edit's text to a number, with one range serving both the validator and SetValue.
 */
#include "toolkit/NumEdit.h"

#include <algorithm>
#include <memory>
#include <string>

NumEdit::NumEdit(FDialog* dialog, int id, bool required, std::int32_t min, std::int32_t max,
                 int textLimit)
    : FEdit(dialog, id, required, false, textLimit), min_(min), max_(max) {
  SetValidator(std::make_unique<NumValidator>(min, max));
}

void NumEdit::SetValue(std::int32_t value) {
  // std::clamp needs its lower bound first; a reversed range of 5 to 3 becomes 5 to 5.
  SetText(std::to_string(std::clamp(value, min_, std::max(min_, max_))));
}

std::int32_t NumEdit::GetValue() const {
  std::int32_t value = 0;
  ParseDecimal32(GetText(), &value);
  return value;
}
