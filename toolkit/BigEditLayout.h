#pragma once
// BigEditLayout: the display lines of the large text control.  The text is
// broken into display lines at its LFs and, with word wrap or a wrap column,
// at the last blank or tab that lets a line fit; a word longer than the line
// stays whole.  Lines that begin with a quote marker keep that state on
// every display line and are exempt from the wrap column.
//
// A last line without its CR LF (the editing removed it) is still shown; a
// zero byte ends the text shown.
//
// The line table holds the text offset of each display line's start, with
// kQuotedBit set on the lines of a quoted line, and one entry more: where
// laying out stopped (normally the text's length).  At most kMaxLines
// display lines are made; text beyond them is not shown.
//
// Widths come from a table of byte advances, summed from the start of each
// display line with tab stops every tab width, so that one pass over a line
// measures every prefix of it: a long logical line costs time in proportion
// to its length, not to its length squared.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TextBuf;

// A place in the text as the control sees it: a display line and the bytes
// from that line's start.
struct BigEditPos {
  std::int32_t line = 0;
  std::int32_t column = 0;

  friend bool operator==(const BigEditPos&, const BigEditPos&) = default;
  friend bool operator<(const BigEditPos& a, const BigEditPos& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  }
};

class BigEditLayout {
 public:
  static constexpr std::uint32_t kQuotedBit = 0x80000000u;
  static constexpr std::int32_t kMaxLines = 16000;

  struct Settings {
    bool wordWrap = false;
    std::int32_t wrapColumn = 0;  // 0: none
    std::int32_t textWidth = 0;   // pixels a display line may take with word wrap
    std::int32_t tabWidth = 0;    // pixels between tab stops; 0: a tab has no width
    std::string quoteMarkers;
  };

  void SetSettings(const Settings& settings) { settings_ = settings; }
  const Settings& GetSettings() const { return settings_; }
  // The advance of each byte value, in pixels.
  void SetCharWidths(const std::array<std::int32_t, 256>& widths) { widths_ = widths; }
  std::int32_t CharWidth(unsigned char c) const { return widths_[c]; }

  // Lays out from display line `start` (clamped to the line count) until the
  // text ends, or until the old line `end` (-1: none) is met again at its old
  // start moved by `delta`, after which the rest of the table is shifted by
  // `delta`.  The text from `changeEnd` on must be the old text from
  // `changeEnd - delta` on: only a line starting there can be the old one.
  void Layout(const TextBuf& text, std::int32_t start, std::int32_t end = -1,
              std::int64_t delta = 0, std::uint32_t changeEnd = 0);
  // Empties the table (no text).
  void Clear();

  std::int32_t LineCount() const {
    return lines_.empty() ? 0 : static_cast<std::int32_t>(lines_.size() - 1);
  }
  // The line's start offset; an index past the table gives the final entry.
  std::uint32_t LineStart(std::int32_t line) const;
  bool IsQuotedLine(std::int32_t line) const;
  // The line's visible bytes: without the CR LF that ends a logical line.
  std::int32_t LineLength(const TextBuf& text, std::int32_t line) const;
  // Where laying out stopped.
  std::uint32_t EndOffset() const { return lines_.empty() ? 0 : lines_.back() & ~kQuotedBit; }

  // The last display line starting at or before the offset; an offset at or
  // past the final entry gives the end of the last line.
  BigEditPos PosOf(const TextBuf& text, std::uint32_t offset) const;
  std::uint32_t OffsetOf(const BigEditPos& pos) const;

  // Pixels from the line's start to the column (tabs expanded).
  std::int32_t XOfColumn(const TextBuf& text, std::int32_t line, std::int32_t column) const;
  // The first column whose character's middle lies at or right of x; the
  // line's length when there is none.
  std::int32_t ColumnAtX(const TextBuf& text, std::int32_t line, std::int32_t x) const;
  // The widest display line laid out since the last layout from line 0.
  std::int32_t WidestLine() const { return widest_; }

  // The x after a byte at x: tabs go to the next stop.
  std::int32_t Advance(std::int32_t x, unsigned char c) const;

 private:
  struct Piece {
    std::uint32_t bytes;  // bytes the display line takes
    std::int32_t width;   // pixels of its measured part
  };
  // One display line from `offset` of the logical line that ends at `lineEnd`
  // (after its LF), whose bytes up to `trimmedEnd` are not all blanks.
  Piece NextPiece(const char* t, std::uint32_t offset, std::uint32_t lineEnd,
                  std::uint32_t trimmedEnd, bool quoted) const;
  bool Fits(std::int32_t width, std::uint32_t bytes, bool quoted) const;
  bool QuotedAt(const TextBuf& text, std::uint32_t lineStart) const;

  Settings settings_;
  std::array<std::int32_t, 256> widths_{};
  std::vector<std::uint32_t> lines_;
  std::int32_t widest_ = 0;
};
