/*
 * Converts between Windows-1252 bytes and Qt's UTF-16 text. Both directions use one table for
 * 0x80-0x9F and take other bytes as the character of the same number, so every byte survives the
 * round trip.
 */
#include "platform/qt/AnsiText.h"

namespace {

// Characters of the bytes 0x80-0x9F; the five undefined ones map to the C1
// control of the same number, as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of a character; -1 when Windows-1252 has none.
int AnsiByte(char16_t u) {
  // 0x80-0x9F is left to the table: U+0081 is found there at index 1 and gives 0x81, while U+0080
  // is not in it and gives -1.
  if (u < 0x80 || (u >= 0xA0 && u < 0x100)) return u;
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == u) return 0x80 + i;
  return -1;
}

}  // namespace

QString FromAnsi(const std::string& bytes) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (char c : bytes) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed.
    auto b = static_cast<unsigned char>(c);
    text += QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return text;
}

QString FromAnsiLines(const std::string& bytes) {
  std::string lines;
  lines.reserve(bytes.size());
  // Drops a CR only directly before an LF; a lone CR stays.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) lines += bytes[i];
  return FromAnsi(lines);
}

std::string ToAnsi(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    int b = AnsiByte(c.unicode());
    if (b >= 0) bytes += static_cast<char>(b);
  }
  return bytes;
}

bool IsAnsiChar(QChar c) { return AnsiByte(c.unicode()) >= 0; }

QString AnsiCharsOnly(const QString& text) {
  QString kept;
  kept.reserve(text.size());
  for (QChar c : text)
    if (IsAnsiChar(c)) kept += c;
  return kept;
}
