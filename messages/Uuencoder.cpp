#include "messages/Uuencoder.h"

#include <ostream>

namespace {

// 0 goes out as the grave accent, not as a blank that a mail relay could
// strip from the end of a line.
char UuChar(unsigned value) {
  value &= 63;
  return value == 0 ? '`' : static_cast<char>(value + 32);
}

}  // namespace

void WriteUuLine(std::ostream& out, const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return;
  if (count > kUuLineBytes) count = kUuLineBytes;
  char line[2 + kUuLineBytes / 3 * 4 + 2];
  std::size_t n = 0;
  const char length = UuChar(static_cast<unsigned>(count));
  if (length == '.') line[n++] = '.';
  line[n++] = length;
  for (std::size_t at = 0; at < count; at += 3) {
    // A last group of fewer than three bytes is padded with zeros.
    const unsigned b0 = bytes[at];
    const unsigned b1 = at + 1 < count ? bytes[at + 1] : 0;
    const unsigned b2 = at + 2 < count ? bytes[at + 2] : 0;
    line[n++] = UuChar(b0 >> 2);
    line[n++] = UuChar((b0 << 4) | (b1 >> 4));
    line[n++] = UuChar((b1 << 2) | (b2 >> 6));
    line[n++] = UuChar(b2);
  }
  line[n++] = '\r';
  line[n++] = '\n';
  out.write(line, static_cast<std::streamsize>(n));
}

void WriteUuLines(std::ostream& out, const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t at = 0; at < count; at += kUuLineBytes) {
    const std::size_t n = count - at < kUuLineBytes ? count - at : kUuLineBytes;
    WriteUuLine(out, bytes + at, n);
  }
}
