#pragma once
// Validators of edit controls.  While the user types, IsValidInput decides
// whether the typed characters are taken; when the dialog closes with OK (and
// when the focus leaves the edit for another control of its dialog other than
// OK and Cancel), Valid checks the whole text and reports a fault itself.
#include <bitset>
#include <cstdint>
#include <string>

class Validator {
 public:
  virtual ~Validator() = default;

  // Whether the user may type these characters (Windows-1252).
  virtual bool IsValidInput(const std::string& /*typed*/) const { return true; }
  // Whether the whole text is acceptable.
  virtual bool IsValid(const std::string& /*text*/) { return true; }
  // Tells the user what is wrong.
  virtual void Error() {}

  // IsValid, and Error when not.
  bool Valid(const std::string& text);
};

// Admits only characters of a set, written as in "0-9+-" (a '-' between two
// characters gives a range; first or last it stands for itself).
class FilterValidator : public Validator {
 public:
  explicit FilterValidator(const std::string& chars);

  bool IsValidInput(const std::string& typed) const override;
  bool IsValid(const std::string& text) override;

 private:
  std::bitset<256> chars_;
};

// A decimal number within a range; the fault is told with "Value is not in
// the range %ld to %ld.".
class RangeValidator : public FilterValidator {
 public:
  RangeValidator(std::int32_t min, std::int32_t max);

  bool IsValid(const std::string& text) override;
  void Error() override;

  std::int32_t Min() const { return min_; }
  std::int32_t Max() const { return max_; }

 private:
  std::int32_t min_;
  std::int32_t max_;
};

// Reads a number as the C library's atol does (leading white space, an
// optional sign, the digits up to the first other character; no digits: 0),
// but detects overflow: false when the digits do not fit 32 bits, with the
// value cut to the nearest limit.
bool ParseDecimal32(const std::string& text, std::int32_t* value);
