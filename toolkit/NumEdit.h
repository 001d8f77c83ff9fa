#pragma once
// NumEdit: an edit for a signed 32-bit number within a range.  Only digits
// and signs can be typed; a value outside the range (or too large for 32
// bits) keeps the dialog open with "Value is not in the range %ld to %ld.".
#include <cstdint>

#include "toolkit/FEdit.h"
#include "toolkit/Validator.h"

class NumValidator : public RangeValidator {
 public:
  using RangeValidator::RangeValidator;
};

class NumEdit : public FEdit {
 public:
  NumEdit(FDialog* dialog, int id, bool required, std::int32_t min, std::int32_t max,
          int textLimit);

  // Shows the value clamped to the range.
  void SetValue(std::int32_t value);
  // The number the text begins with (0 without digits), not clamped; a
  // number too large for 32 bits reads as the nearest limit.
  std::int32_t GetValue() const;

  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }

 private:
  std::int32_t min_;
  std::int32_t max_;
};
