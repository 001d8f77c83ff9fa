/*
 * Formats message texts through one bounded buffer, looks up resource strings, trims and copies
 * text, names DOS errors and computes hashes. The variadic functions only set up the argument list
 * and pass it to their va_list forms, and the resource form loads its format before joining the
 * same path. The string hashes all build on HashStringN.
 */
#include "foundation/TextHelpers.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/ResStrings.h"
#include "platform/DosError.h"

std::string VFormatString(const char* format, va_list args) {
  if (!format) return std::string();
  char buf[kFormatBufferSize];
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  if (n < 0) return std::string();
  // vsnprintf returns the length the full text would have had, so a 600-character result must be
  // limited to the 511 characters actually in the buffer.
  return std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

std::string FormatString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string r = VFormatString(format, args);
  va_end(args);
  return r;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
std::string VFormatResString(int formatId, va_list args) {
  // An unknown id yields an empty format and therefore an empty result.
  std::string format = LoadResString(formatId);
  return VFormatString(format.c_str(), args);
}
#pragma GCC diagnostic pop

std::string FormatResString(int formatId, ...) {
  va_list args;
  va_start(args, formatId);
  std::string r = VFormatResString(formatId, args);
  va_end(args);
  return r;
}

std::string LoadResString(int id) {
  std::size_t count = 0;
  const ResStringEntry* table = ResStringTable(&count);
  const ResStringEntry* end = table + count;
  // The binary search requires the table to be sorted by ascending id.
  const ResStringEntry* it = std::lower_bound(
      table, end, id, [](const ResStringEntry& e, int key) { return e.id < key; });
  if (it == end || it->id != id) return std::string();
  std::string text = it->text;
  if (text.size() > 255) text.resize(255);
  return text;
}

namespace {
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

std::string TrimString(const std::string& text) {
  std::size_t b = 0, e = text.size();
  while (b < e && IsTrimmed(text[b])) ++b;
  while (e > b && IsTrimmed(text[e - 1])) --e;
  return text.substr(b, e - b);
}

char* CopyStringN(char* dest, const char* src, std::size_t size) {
  if (size == 0) return dest;
  // One byte is kept back for the terminator, and strnlen does not look beyond that limit; a null
  // source gives an empty text.
  std::size_t n = src ? strnlen(src, size - 1) : 0;
  if (n) std::memcpy(dest, src, n);
  dest[n] = '\0';
  return dest;
}

void AppendChar(std::string& text, char ch) { text += ch; }

std::string DosErrorText(int dosError) {
  switch (dosError) {
    case 2: return "No such file or no space left on device";
    case 3: return "Path not found";
    case 5: return "Permission denied";
    case 6: return "Bad file handle";
    case 15: return "No such device";
    case 18: return "No more files";
    case 23: return "Too many open files";
    case 28: return "No space left  on device";
    case 40: return "Input output error";
    default: return FormatString("DOS error %d", dosError);
  }
}

std::string LastDosErrorText() { return DosErrorText(DosErrorFromErrno(errno)); }

std::int32_t HashStringN(const char* text, std::size_t n) {
  // Stored in database files: the arithmetic is the 16-bit original's, with
  // each character a signed byte and 32-bit wrap-around.
  std::int32_t h = 0;
  if (text) {
    for (std::size_t i = 0; i < n && text[i]; ++i) h = HashStringStep(h, text[i]);
  }
  // Zero is never returned: empty and null texts hash to 1.
  return h == 0 ? 1 : h;
}

std::int32_t HashString(const char* text) { return HashStringN(text, SIZE_MAX); }

std::uint16_t HashString16(const char* text) {
  auto h = static_cast<std::uint32_t>(HashString(text));
  // Overlays the upper half on the lower with an or: 0x00012340 gives 0x2341. As HashString is
  // never zero, neither is this.
  return static_cast<std::uint16_t>((h & 0xffff) | (h >> 16));
}

std::uint16_t HashBytes(const void* bytes, std::size_t count) {
  const auto* b = static_cast<const unsigned char*>(bytes);
  // One or two bytes serve as their own hash, low byte first: 0x34, 0x12 gives 0x1234. Longer
  // input is mixed modulo 65536: bytes 1, 2, 3 give 1, 39, 1446.
  if (count == 1) return b[0];
  if (count == 2) return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  std::uint16_t h = 0;
  for (std::size_t i = 0; i < count; ++i) h = static_cast<std::uint16_t>(h * 37 + b[i]);
  return h;
}
