#include "app/ByteSize.h"

std::string FormatByteSize(std::uint64_t bytes) {
  const std::string digits = std::to_string(bytes);
  const std::size_t n = digits.size();
  if (n <= 3) return digits + " bytes";
  // The first group takes what is left over from whole groups of three.
  const std::size_t lead = (n - 1) % 3 + 1;
  const char* unit = n <= 6 ? "K bytes" : n <= 9 ? "M bytes" : "G bytes";
  return digits.substr(0, lead) + "." + digits[lead] + unit;
}
