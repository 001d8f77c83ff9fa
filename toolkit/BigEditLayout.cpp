#include "toolkit/BigEditLayout.h"

#include <algorithm>
#include <cstring>

#include "database/text/TextBuf.h"

namespace {

bool IsBreak(char c) { return c == ' ' || c == '\t'; }
// What is left off the end of a display line when it is measured.
bool IsTrailing(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Where the logical line at `from` ends: after its LF, or, for a last line
// without one, at the text's length or at a zero byte, which ends the text
// shown.  The search never passes the length.
std::uint32_t FindLineEnd(const char* t, std::uint32_t from, std::uint32_t length) {
  for (std::uint32_t i = from; i < length; ++i) {
    if (t[i] == '\n') return i + 1;
    if (t[i] == '\0') return i;
  }
  return length;
}

}  // namespace

void BigEditLayout::Clear() {
  lines_.clear();
  widest_ = 0;
}

std::int32_t BigEditLayout::Advance(std::int32_t x, unsigned char c) const {
  if (c != '\t') return x + widths_[c];
  const std::int32_t tab = settings_.tabWidth;
  return tab > 0 ? (x / tab + 1) * tab : x;
}

bool BigEditLayout::Fits(std::int32_t width, std::uint32_t bytes, bool quoted) const {
  if (settings_.wordWrap && width > settings_.textWidth) return false;
  return quoted || settings_.wrapColumn <= 0 ||
         bytes <= static_cast<std::uint32_t>(settings_.wrapColumn);
}

bool BigEditLayout::QuotedAt(const TextBuf& text, std::uint32_t offset) const {
  const char* t = text.At(0);
  // A display line inside a logical line is quoted as that line's first byte
  // says; the search back never passes the text's start.
  std::uint32_t start = std::min(offset, text.Length());
  while (start > 0 && t[start - 1] != '\n') --start;
  if (start >= text.Length() || t[start] == '\0') return false;
  return std::memchr(settings_.quoteMarkers.data(), t[start], settings_.quoteMarkers.size()) !=
         nullptr;
}

// The back-off of a display line, done in one pass: the candidates are the
// whole logical line and each prefix that ends with the last blank of a run
// of blanks; the longest that fits is taken, else the shortest.  Widths grow
// with the prefix, so the pass stops at the first byte that does not fit.
BigEditLayout::Piece BigEditLayout::NextPiece(const char* t, std::uint32_t offset,
                                              std::uint32_t lineEnd, std::uint32_t trimmedEnd,
                                              bool quoted) const {
  std::int32_t x = 0;
  std::int32_t measured = 0;
  bool overflow = false;
  bool haveBest = false;
  Piece best{};
  for (std::uint32_t i = offset; i < trimmedEnd; ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    x = Advance(x, c);
    if (IsBreak(static_cast<char>(c))) {
      if (i + 1 < trimmedEnd && !IsBreak(t[i + 1])) {
        if (overflow) return Piece{i + 1 - offset, measured};
        best = Piece{i + 1 - offset, measured};
        haveBest = true;
      }
      continue;
    }
    measured = x;
    if (!overflow && !Fits(measured, i + 1 - offset, quoted)) {
      if (haveBest) return best;
      overflow = true;  // the first word is too long: it stays whole
    }
  }
  return Piece{lineEnd - offset, measured};
}

void BigEditLayout::Layout(const TextBuf& text, std::int32_t start, std::int32_t end,
                           std::int64_t delta, std::uint32_t changeEnd) {
  const char* t = text.At(0);
  const std::uint32_t length = text.Length();
  start = std::clamp(start, 0, LineCount());
  if (start == 0) widest_ = 0;
  const bool haveEnd = end >= 0 && end < LineCount();
  const std::int64_t oldEnd = haveEnd ? LineStart(end) : -1;
  const bool oldEndQuoted = haveEnd && IsQuotedLine(end);

  std::uint32_t offset = start == 0 ? 0 : LineStart(start);
  std::int32_t s = start;
  bool quoted = QuotedAt(text, offset);
  std::uint32_t lineEnd = offset;
  std::uint32_t trimmedEnd = offset;
  while (offset < length) {
    if (offset >= lineEnd) {
      lineEnd = FindLineEnd(t, offset, length);
      if (lineEnd == offset) break;
      trimmedEnd = lineEnd;
      while (trimmedEnd > offset && IsTrailing(t[trimmedEnd - 1])) --trimmedEnd;
      if (s != start || offset == 0 || t[offset - 1] == '\n')
        quoted = std::memchr(settings_.quoteMarkers.data(), t[offset],
                             settings_.quoteMarkers.size()) != nullptr;
    }
    const Piece piece = trimmedEnd <= offset ? Piece{lineEnd - offset, 0}
                                             : NextPiece(t, offset, lineEnd, trimmedEnd, quoted);
    widest_ = std::max(widest_, piece.width);
    const std::uint32_t entry = offset | (quoted ? kQuotedBit : 0);
    if (static_cast<std::size_t>(s) < lines_.size())
      lines_[static_cast<std::size_t>(s)] = entry;
    else
      lines_.push_back(entry);
    if (haveEnd && s == end && offset >= changeEnd && offset == oldEnd + delta &&
        quoted == oldEndQuoted) {
      // The old table is met again: the lines after this one only move.
      for (std::size_t k = static_cast<std::size_t>(s) + 1; k < lines_.size(); ++k) {
        const std::uint32_t bit = lines_[k] & kQuotedBit;
        lines_[k] = static_cast<std::uint32_t>((lines_[k] & ~kQuotedBit) + delta) | bit;
      }
      return;
    }
    offset += piece.bytes;
    if (++s >= kMaxLines) break;
  }
  lines_.resize(static_cast<std::size_t>(s) + 1);
  lines_[static_cast<std::size_t>(s)] = offset;
}

std::uint32_t BigEditLayout::LineStart(std::int32_t line) const {
  if (lines_.empty()) return 0;
  const std::size_t i = std::min<std::size_t>(static_cast<std::size_t>(std::max(line, 0)),
                                              lines_.size() - 1);
  return lines_[i] & ~kQuotedBit;
}

bool BigEditLayout::IsQuotedLine(std::int32_t line) const {
  return line >= 0 && line < LineCount() && (lines_[static_cast<std::size_t>(line)] & kQuotedBit);
}

std::int32_t BigEditLayout::LineLength(const TextBuf& text, std::int32_t line) const {
  if (line < 0 || line >= LineCount()) return 0;
  const std::uint32_t from = LineStart(line);
  const std::uint32_t to = std::min(LineStart(line + 1), text.Length());
  if (to <= from) return 0;
  std::uint32_t n = to - from;
  if (n >= 2 && *text.At(to - 1) == '\n') n -= 2;
  return static_cast<std::int32_t>(n);
}

BigEditPos BigEditLayout::PosOf(const TextBuf& text, std::uint32_t offset) const {
  const std::int32_t count = LineCount();
  if (count == 0) return {};
  if (offset >= EndOffset()) return {count - 1, LineLength(text, count - 1)};
  // The table is in text order: the last line starting at or before the offset.
  std::int32_t low = 0;
  std::int32_t high = count - 1;
  while (low < high) {
    const std::int32_t mid = low + (high - low + 1) / 2;
    if (LineStart(mid) <= offset)
      low = mid;
    else
      high = mid - 1;
  }
  const auto column = static_cast<std::int32_t>(offset - LineStart(low));
  return {low, std::min(column, LineLength(text, low))};
}

std::uint32_t BigEditLayout::OffsetOf(const BigEditPos& pos) const {
  return LineStart(pos.line) + static_cast<std::uint32_t>(std::max(pos.column, 0));
}

std::int32_t BigEditLayout::XOfColumn(const TextBuf& text, std::int32_t line,
                                      std::int32_t column) const {
  const std::int32_t n = std::min(column, LineLength(text, line));
  const char* p = text.At(LineStart(line));
  std::int32_t x = 0;
  for (std::int32_t i = 0; i < n; ++i) x = Advance(x, static_cast<unsigned char>(p[i]));
  return x;
}

std::int32_t BigEditLayout::ColumnAtX(const TextBuf& text, std::int32_t line,
                                      std::int32_t x) const {
  const std::int32_t n = LineLength(text, line);
  const char* p = text.At(LineStart(line));
  std::int32_t before = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t after = Advance(before, static_cast<unsigned char>(p[i]));
    if (before + (after - before) / 2 >= x) return i;
    before = after;
  }
  return n;
}
