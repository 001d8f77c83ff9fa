#pragma once
// Pattern: the program's small regular expressions, as used by the URL
// pattern of the article viewer and the part markers of attachment subjects.
//
// Syntax: a character matches itself (case-sensitively); '.' any character
// but LF; "[...]" a set of 7-bit characters ("[^...]" its complement, "a-z"
// ranges, a leading or trailing '-' literal, ended by ']' or the end of the
// pattern); '*', '+' and '?' repeat the single item before them; '^' first
// and '$' last are anchors; backslash escapes \b \e \f \n \r \s \t (either
// case), \xHH, \^C, \ooo and \<any other>.  No alternation, no grouping.  A LF
// ends the pattern.
//
// '*' and '+' are greedy and give characters back while the rest fails; '?'
// takes its character when it can and never gives it back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Pattern {
 public:
  // The room of a compiled pattern: one unit per character, '.', anchor or
  // repetition, 17 per set.
  static constexpr std::size_t kMaxUnits = 127;
  static constexpr std::size_t kSetUnits = 17;

  // An invalid pattern (the empty one).
  Pattern() = default;
  explicit Pattern(std::string_view source) { Compile(source); }

  // Replaces the compiled form; false (and an invalid pattern) for an empty
  // pattern, one that begins with a repetition, a repetition after the
  // leading '^' or after another repetition, or more than kMaxUnits units.
  bool Compile(std::string_view source);

  bool IsValid() const { return valid_; }
  // Units the compiled form takes; 0 when invalid.
  std::size_t Units() const { return valid_ ? units_ : 0; }

 private:
  enum class Kind : std::uint8_t { kChar, kAny, kSet, kBol, kEol };
  struct Item {
    Kind kind = Kind::kChar;
    char repeat = 0;  // 0, '*', '+' or '?'
    std::array<std::uint64_t, 4> accepts{};  // bit b: the item matches byte b

    bool Matches(unsigned char b) const { return ((accepts[b >> 6] >> (b & 63)) & 1) != 0; }
  };

  template <typename Index>
  std::ptrdiff_t Run(const unsigned char* text, std::size_t length,
                     std::size_t* matchLength) const;

  friend std::ptrdiff_t SearchPattern(const Pattern& pattern, const char* text,
                                      std::size_t length, std::size_t start,
                                      std::size_t* matchLength);

  std::vector<Item> items_;
  std::size_t units_ = 0;
  bool valid_ = false;
};

// The offset of the first match at or after `start` in the `length` bytes of
// `text` (never read past), with the match's length; -1 when there is none or
// the pattern is invalid.  '^' matches only at `start`, '$' before a LF or at
// `length`.  Takes time proportional to the pattern's items times the bytes
// searched and memory proportional to the bytes, whatever the text.
std::ptrdiff_t SearchPattern(const Pattern& pattern, const char* text, std::size_t length,
                             std::size_t start, std::size_t* matchLength);
std::ptrdiff_t SearchPattern(const Pattern& pattern, std::string_view text, std::size_t start,
                             std::size_t* matchLength);

// The message for a URL pattern setting that does not compile (shown under the
// caption kCopyUrlCaption); the setting is quoted, cut at 400 characters.
inline constexpr char kCopyUrlCaption[] = "Copy URL";
std::string InvalidUrlPatternText(const std::string& setting);
