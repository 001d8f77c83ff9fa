/*
 * Converts multi-line text between program bytes and the edit's characters, collecting ordinary
 * characters in runs and treating line ends one by one. "a\r\nb\rc" becomes a, a line break, b,
 * U+240D, c, and comes back as the same bytes.
 */
#include "toolkit/EditLineEnds.h"

#include "platform/qt/AnsiText.h"

namespace {

constexpr char16_t kLoneCr = 0x240D;
constexpr char16_t kLoneLf = 0x240A;

}  // namespace

QString MultiLineFromProgram(const std::string& bytes) {
  QString text;
  std::string run;  // bytes waiting for FromAnsi
  auto flush = [&] {
    text += FromAnsi(run);
    run.clear();
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c != '\r' && c != '\n') {
      run += c;
      continue;
    }
    // The waiting run goes out before the line end, or the order would change.
    flush();
    // Only a CR directly before an LF pairs: "\r\r\n" gives U+240D, then a line break.
    if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
      text += QLatin1Char('\n');
      ++i;
    } else {
      text += QChar(c == '\r' ? kLoneCr : kLoneLf);
    }
  }
  flush();
  return text;
}

std::string MultiLineToProgram(const QString& text) {
  std::string bytes;
  // A sixteenth is added for the CRs that line breaks gain.
  bytes.reserve(static_cast<std::size_t>(text.size()) + static_cast<std::size_t>(text.size()) / 16);
  QString run;  // characters waiting for ToAnsi
  for (QChar c : text) {
    char16_t u = c.unicode();
    if (u != '\n' && u != QChar::ParagraphSeparator && u != kLoneCr && u != kLoneLf) {
      run += c;
      continue;
    }
    bytes += ToAnsi(run);
    run.clear();
    if (u == kLoneCr)
      bytes += '\r';
    else if (u == kLoneLf)
      bytes += '\n';
    else
      bytes += "\r\n";
  }
  bytes += ToAnsi(run);
  return bytes;
}

bool IsMultiLineChar(QChar c) {
  char16_t u = c.unicode();
  return IsAnsiChar(c) || u == QChar::ParagraphSeparator || u == kLoneCr || u == kLoneLf;
}
