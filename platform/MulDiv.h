#pragma once
// MulDiv: number * numerator / denominator with a 64-bit intermediate product,
// rounded half away from zero, as the font and layout code expects.
#include <cstdint>
#include <limits>

// -1 when the denominator is 0 or the result does not fit an int.
constexpr int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  std::int64_t product = static_cast<std::int64_t>(number) * numerator;
  std::int64_t den = denominator;
  bool negative = (product < 0) != (den < 0);
  std::int64_t absProduct = product < 0 ? -product : product;
  std::int64_t absDen = den < 0 ? -den : den;
  std::int64_t q = (absProduct + absDen / 2) / absDen;
  std::int64_t result = negative ? -q : q;
  if (result > std::numeric_limits<int>::max() || result < std::numeric_limits<int>::min())
    return -1;
  return static_cast<int>(result);
}
