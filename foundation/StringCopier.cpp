/*
 * Builds the buffer from a size or an existing text and turns its contents back into a string.
 */
#include "foundation/StringCopier.h"

#include <algorithm>
#include <cstring>

StringCopier::StringCopier(std::size_t n) : bytes_(n, '\0') {}

StringCopier::StringCopier(const char* text) {
  if (text) bytes_.assign(text, text + std::strlen(text) + 1);
}

std::string StringCopier::ToString() const {
  auto end = std::find(bytes_.begin(), bytes_.end(), '\0');
  return std::string(bytes_.begin(), end);
}
