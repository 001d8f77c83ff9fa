#include "msgformat/DATEScanner.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// No name is longer than this, so a word of up to this many characters packs
// into one 32-bit key together with its length.
constexpr std::size_t kLongestKeyword = 3;

constexpr char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal keys for words that are equal without regard to ASCII case, and only
// for those; words of up to kLongestKeyword characters.
constexpr std::uint32_t FoldedKey(std::string_view word) {
  std::uint32_t key = static_cast<std::uint32_t>(word.size());
  for (char c : word) key = (key << 8) | static_cast<unsigned char>(FoldAscii(c));
  return key;
}

struct DateKeyword {
  constexpr DateKeyword(const char* name, int token, std::int16_t value, std::int16_t daylight)
      : name(name), key(FoldedKey(name)), token(token), value(value), daylight(daylight) {}
  std::string_view name;
  std::uint32_t key;
  int token;
  std::int16_t value;  // day, month, or zone hours
  std::int16_t daylight;
};

// Compared without regard to ASCII case; the first equal row wins.
constexpr std::array<DateKeyword, 54> kKeywords = {{
    {"Sun", DT_DAY, 0, 0},    {"Mon", DT_DAY, 1, 0},    {"Tue", DT_DAY, 2, 0},
    {"Wed", DT_DAY, 3, 0},    {"Thu", DT_DAY, 4, 0},    {"Fri", DT_DAY, 5, 0},
    {"Sat", DT_DAY, 6, 0},    {"Jan", DT_MONTH, 1, 0},  {"Feb", DT_MONTH, 2, 0},
    {"Mar", DT_MONTH, 3, 0},  {"Apr", DT_MONTH, 4, 0},  {"May", DT_MONTH, 5, 0},
    {"Jun", DT_MONTH, 6, 0},  {"Jul", DT_MONTH, 7, 0},  {"Aug", DT_MONTH, 8, 0},
    {"Sep", DT_MONTH, 9, 0},  {"Oct", DT_MONTH, 10, 0}, {"Nov", DT_MONTH, 11, 0},
    {"Dec", DT_MONTH, 12, 0}, {"UT", DT_ZONE, 0, 0},    {"GMT", DT_ZONE, 0, 0},
    {"Z", DT_ZONE, 0, 0},     {"EST", DT_ZONE, -5, 0},  {"EDT", DT_ZONE, -5, 1},
    {"CST", DT_ZONE, -6, 0},  {"CDT", DT_ZONE, -6, 1},  {"MST", DT_ZONE, -7, 0},
    {"MDT", DT_ZONE, -7, 1},  {"PST", DT_ZONE, -8, 0},  {"PDT", DT_ZONE, -8, 1},
    {"A", DT_ZONE, -1, 0},    {"B", DT_ZONE, -2, 0},    {"C", DT_ZONE, -3, 0},
    {"D", DT_ZONE, -4, 0},    {"E", DT_ZONE, -5, 0},    {"F", DT_ZONE, -6, 0},
    {"G", DT_ZONE, -7, 0},    {"H", DT_ZONE, -8, 0},    {"I", DT_ZONE, -9, 0},
    {"K", DT_ZONE, -10, 0},   {"L", DT_ZONE, -11, 0},   {"M", DT_ZONE, -12, 0},
    {"N", DT_ZONE, 1, 0},     {"O", DT_ZONE, 2, 0},     {"P", DT_ZONE, 3, 0},
    {"Q", DT_ZONE, 4, 0},     {"R", DT_ZONE, 5, 0},     {"S", DT_ZONE, 6, 0},
    {"T", DT_ZONE, 7, 0},     {"U", DT_ZONE, 8, 0},     {"V", DT_ZONE, 9, 0},
    {"W", DT_ZONE, 10, 0},    {"X", DT_ZONE, 11, 0},    {"Y", DT_ZONE, 12, 0},
}};

static_assert(std::all_of(kKeywords.begin(), kKeywords.end(),
                          [](const DateKeyword& k) { return k.name.size() <= kLongestKeyword; }));

struct CommentZone {
  const char* name;
  std::int32_t seconds;
  std::int16_t daylight;
};

constexpr std::array<CommentZone, 8> kCommentZones = {{
    {"EST", -18000, 0},
    {"EDT", -18000, 1},
    {"CST", -21600, 0},
    {"CDT", -21600, 1},
    {"MST", -25200, 0},
    {"MDT", -25200, 1},
    {"PST", -28800, 0},
    {"PDT", -28800, 1},
}};

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (FoldAscii(a[k]) != FoldAscii(b[k])) return false;
  return true;
}

}  // namespace

int DATEScanner::Number() {
  // Held at a ceiling so that a long run cannot overflow; only counts of 1,
  // 2 and 4 digits are used as numbers anyway.
  constexpr std::int32_t kCeiling = 99999999;
  std::int32_t number = 0;
  for (int k = 0; k < Length(); ++k) {
    number = number * 10 + (Text()[k] - '0');
    if (number > kCeiling) number = kCeiling;
  }
  value_ = DATESTYPE{number, 0};
  switch (Length()) {
    case 1: return DT_NUM1;
    case 2: return DT_NUM2;
    case 4: return DT_NUM4;
    default: return DT_BAD;
  }
}

int DATEScanner::Keyword() {
  return LookUpWord(std::string_view(Text(), static_cast<std::size_t>(Length())), value_);
}

int DATEScanner::LookUpWord(std::string_view word, DATESTYPE& value) {
  value = DATESTYPE{};
  if (word.size() > kLongestKeyword) return DT_BAD;
  const std::uint32_t key = FoldedKey(word);
  for (const DateKeyword& k : kKeywords) {
    if (k.key != key) continue;
    // Zone values are hours; the token carries seconds.
    const std::int32_t number = k.token == DT_ZONE ? std::int32_t{k.value} * 3600 : k.value;
    value = DATESTYPE{number, k.daylight};
    return k.token;
  }
  return DT_BAD;
}

int DATEScanner::Comment() {
  // Only the first three characters matter, so the comment is never kept
  // whole and may be of any length.
  char head[3];
  int count = 0;
  int depth = 1;
  bool plain = true;  // no nested parenthesis, no backslash
  for (;;) {
    int ch = Input();
    if (ch == kEndOfInput) {
      value_ = DATESTYPE{};
      return DT_BAD;
    }
    if (ch == '\\') {
      plain = false;
      ch = Input();
      if (ch == kEndOfInput) {
        value_ = DATESTYPE{};
        return DT_BAD;
      }
    } else if (ch == '(') {
      plain = false;
      ++depth;
    } else if (ch == ')' && --depth == 0) {
      break;
    }
    if (count < 3) head[count] = static_cast<char>(ch);
    ++count;
  }
  if (!plain || count < 3) return 0;
  for (const CommentZone& z : kCommentZones) {
    if (EqualAsciiNoCase(std::string_view(head, 3), z.name)) {
      value_ = DATESTYPE{z.seconds, z.daylight};
      return DT_COMMENT_ZONE;
    }
  }
  return 0;
}
