/*
 * Adds missing CRs in one pass, looking back one input character.
 */
#include "msgformat/LineEnds.h"

std::string ToCrLfLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  // Not a CR, so a leading LF gains one.
  char previous = '\0';
  for (char c : text) {
    if (c == '\n' && previous != '\r') out += '\r';
    out += c;
    previous = c;
  }
  return out;
}
