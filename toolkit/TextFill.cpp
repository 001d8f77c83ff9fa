/*
 * Copies a text in one pass while replacing its placeholder; the inserted value is not scanned
 * again, so a '%' inside it stays as it is.
 */
#include "toolkit/TextFill.h"

std::string FillPlaceholder(const std::string& text, char conversion, const std::string& value) {
  std::string out;
  out.reserve(text.size() + value.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' at the very end has no partner and is copied.
    if (text[i] == '%' && i + 1 < text.size()) {
      if (text[i + 1] == conversion) {
        out += value;
        ++i;
        continue;
      }
      if (text[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::string FillProductName(const std::string& text) {
  return FillPlaceholder(text, 's', kProductFullName);
}
