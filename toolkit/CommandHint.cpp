/*
 * Splits a command's string resource at its first line feed into status text and tool tip.
 */
#include "toolkit/CommandHint.h"

#include "foundation/TextHelpers.h"

namespace {
constexpr std::size_t kHintBuffer = 200;
}

CommandHint CommandHint::Split(const std::string& hint) {
  // At most 199 bytes are kept, and a line feed beyond them gives no tip.
  std::string copy = hint.substr(0, kHintBuffer - 1);
  CommandHint parts;
  std::size_t feed = copy.find('\n');
  if (feed == std::string::npos) {
    parts.status = copy;
    return parts;
  }
  parts.status = copy.substr(0, feed);
  parts.tip = copy.substr(feed + 1);
  parts.hasTip = true;
  return parts;
}

CommandHint CommandHint::Of(int commandId) { return Split(LoadResString(commandId)); }
