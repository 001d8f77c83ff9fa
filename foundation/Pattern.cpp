#include "foundation/Pattern.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "foundation/TextHelpers.h"

namespace {

bool IsOctal(char c) { return c >= '0' && c <= '7'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of the escape whose backslash was just passed; i is left after it.
unsigned char ReadEscape(std::string_view s, std::size_t& i) {
  if (i == s.size()) return '\\';  // a backslash at the very end
  const char c = s[i++];
  switch (c) {
    case 'b': case 'B': return '\b';
    case 'e': case 'E': return 27;
    case 'f': case 'F': return '\f';
    case 'n': case 'N': return '\n';
    case 'r': case 'R': return '\r';
    case 's': case 'S': return ' ';
    case 't': case 'T': return '\t';
    case 'x': {
      unsigned value = 0;
      for (int digits = 0; digits < 2 && i < s.size() && HexValue(s[i]) >= 0; ++digits)
        value = value * 16 + static_cast<unsigned>(HexValue(s[i++]));
      return static_cast<unsigned char>(value);
    }
    case '^': {
      // "\^" with nothing after it has no control character to name.
      if (i == s.size()) return '^';
      const auto named = static_cast<unsigned char>(s[i++]);
      const unsigned upper = (named >= 'a' && named <= 'z') ? named - 32u : named;
      return static_cast<unsigned char>(upper - 64u);
    }
    default:
      break;
  }
  if (!IsOctal(c)) return static_cast<unsigned char>(c);
  unsigned value = static_cast<unsigned>(c - '0');
  for (int digits = 1; digits < 3 && i < s.size() && IsOctal(s[i]); ++digits)
    value = value * 8 + static_cast<unsigned>(s[i++] - '0');
  return static_cast<unsigned char>(value);
}

// One character of the pattern, escapes resolved; i is left after it.
unsigned char ReadChar(std::string_view s, std::size_t& i) {
  if (s[i] != '\\') return static_cast<unsigned char>(s[i++]);
  ++i;
  return ReadEscape(s, i);
}

void AddMember(std::array<std::uint64_t, 2>& set, unsigned value) {
  value &= 0x7F;
  set[value >> 6] |= std::uint64_t{1} << (value & 63);
}

// The members of the set that opens at s[i - 1]; i is left after its ']'.
std::array<std::uint64_t, 2> ReadSet(std::string_view s, std::size_t& i) {
  std::array<std::uint64_t, 2> set{};
  const bool complement = i < s.size() && s[i] == '^';
  if (complement) ++i;
  const std::size_t first = i;
  unsigned previous = 0;
  while (i < s.size() && s[i] != ']') {
    // A '-' that opens the set or has no upper end is a member itself.
    const bool range = s[i] == '-' && i != first && i + 1 < s.size() && s[i + 1] != ']';
    if (!range) {
      previous = ReadChar(s, i);
      AddMember(set, previous);
      continue;
    }
    ++i;
    const unsigned high = ReadChar(s, i);
    // The lower end is already a member; written in reverse, the range takes
    // the characters after the smaller end up to the larger.
    const unsigned from = std::min(previous, high);
    const unsigned to = std::max(previous, high);
    for (unsigned v = from + 1; v <= to; ++v) AddMember(set, v);
    previous = high;
  }
  if (i < s.size()) ++i;
  if (complement) {
    set[0] = ~set[0];
    set[1] = ~set[1];
  }
  return set;
}

bool IsRepetition(char c) { return c == '*' || c == '+' || c == '?'; }

void Accept(std::array<std::uint64_t, 4>& accepts, unsigned b) {
  accepts[b >> 6] |= std::uint64_t{1} << (b & 63);
}

// The bytes a set matches: a byte with the high bit set is tested as its low
// seven bits.
std::array<std::uint64_t, 4> BytesOfSet(const std::array<std::uint64_t, 2>& set) {
  std::array<std::uint64_t, 4> accepts{};
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned low = b & 0x7F;
    if ((set[low >> 6] >> (low & 63)) & 1) Accept(accepts, b);
  }
  return accepts;
}

}  // namespace

bool Pattern::Compile(std::string_view source) {
  items_.clear();
  units_ = 0;
  valid_ = false;
  source = source.substr(0, source.find('\n'));
  if (source.empty()) return false;

  std::size_t i = 0;
  if (source[0] == '^') {
    items_.push_back(Item{Kind::kBol});
    units_ = 1;
    i = 1;
  }
  while (i < source.size()) {
    const char c = source[i];
    if (IsRepetition(c)) {
      if (items_.empty() || items_.back().kind == Kind::kBol || items_.back().repeat != 0) {
        items_.clear();
        return false;
      }
      items_.back().repeat = c;
      ++units_;
      ++i;
      continue;
    }
    Item item;
    if (c == '$' && i + 1 == source.size()) {
      item.kind = Kind::kEol;
      ++i;
    } else if (c == '.') {
      item.kind = Kind::kAny;
      item.accepts = {~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}, ~std::uint64_t{0}};
      item.accepts[0] &= ~(std::uint64_t{1} << '\n');
      ++i;
    } else if (c == '[') {
      item.kind = Kind::kSet;
      ++i;
      item.accepts = BytesOfSet(ReadSet(source, i));
    } else {
      Accept(item.accepts, ReadChar(source, i));
    }
    units_ += item.kind == Kind::kSet ? kSetUnits : 1;
    items_.push_back(item);
  }
  if (units_ > kMaxUnits) {
    items_.clear();
    return false;
  }
  valid_ = true;
  return true;
}

// The search runs the items from the last to the first over every position
// at once: next[r] is where the rest of the pattern, started at relative
// position r, ends by the backtracking rules (greedy closures giving back one
// character at a time), or kFail.  Each item costs one pass over the text, so
// no text makes the search recurse or take more than items x length steps.
template <typename Index>
std::ptrdiff_t Pattern::Run(const unsigned char* t, std::size_t n,
                            std::size_t* matchLength) const {
  constexpr Index kFail = std::numeric_limits<Index>::max();
  const auto count = static_cast<Index>(n);
  // Three tables of n + 1 entries; short texts (subjects) keep them on the
  // stack, so that classifying many subjects allocates nothing.
  constexpr std::size_t kLocal = 256;
  Index local[3 * kLocal];
  std::vector<Index> heap;
  Index* tables = local;
  if (n + 1 > kLocal) {
    heap.resize(3 * (n + 1));
    tables = heap.data();
  }
  const std::size_t stride = n + 1 > kLocal ? n + 1 : kLocal;
  Index* next = tables;
  Index* cur = tables + stride;
  Index* best = tables + 2 * stride;
  for (Index r = 0; r <= count; ++r) next[r] = r;

  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    const Item& item = *it;
    if (item.kind == Kind::kBol) {
      for (Index r = 0; r <= count; ++r) cur[r] = r == 0 ? next[r] : kFail;
    } else if (item.kind == Kind::kEol) {
      for (Index r = 0; r <= count; ++r) cur[r] = (r == count || t[r] == '\n') ? next[r] : kFail;
    } else if (item.repeat == 0) {
      for (Index r = 0; r < count; ++r) cur[r] = item.Matches(t[r]) ? next[r + 1] : kFail;
      cur[count] = kFail;
    } else if (item.repeat == '?') {
      for (Index r = 0; r < count; ++r) cur[r] = item.Matches(t[r]) ? next[r + 1] : next[r];
      cur[count] = next[count];
    } else {
      // best[x]: the last position q <= x from which the rest matches; a
      // closure over the run r ... e tries e, e - 1, ... and takes the first.
      Index last = kFail;
      for (Index r = 0; r <= count; ++r) {
        if (next[r] != kFail) last = r;
        best[r] = last;
      }
      const Index least = item.repeat == '+' ? 1 : 0;
      Index runEnd = count;
      for (Index r = count + 1; r-- > 0;) {
        if (r < count && !item.Matches(t[r])) runEnd = r;
        const Index q = best[runEnd];
        cur[r] = (q != kFail && q >= r + least) ? next[q] : kFail;
      }
    }
    std::swap(next, cur);
  }

  for (Index r = 0; r <= count; ++r) {
    if (next[r] == kFail) continue;
    if (matchLength) *matchLength = static_cast<std::size_t>(next[r] - r);
    return static_cast<std::ptrdiff_t>(r);
  }
  return -1;
}

std::ptrdiff_t SearchPattern(const Pattern& pattern, const char* text, std::size_t length,
                             std::size_t start, std::size_t* matchLength) {
  if (!pattern.valid_ || (text == nullptr && length != 0)) return -1;
  start = std::min(start, length);
  const auto* searched = reinterpret_cast<const unsigned char*>(text) + start;
  const std::size_t n = length - start;
  const std::ptrdiff_t found =
      n < std::numeric_limits<std::uint32_t>::max()
          ? pattern.Run<std::uint32_t>(searched, n, matchLength)
          : pattern.Run<std::size_t>(searched, n, matchLength);
  return found < 0 ? -1 : found + static_cast<std::ptrdiff_t>(start);
}

std::ptrdiff_t SearchPattern(const Pattern& pattern, std::string_view text, std::size_t start,
                             std::size_t* matchLength) {
  return SearchPattern(pattern, text.data(), text.size(), start, matchLength);
}

std::string InvalidUrlPatternText(const std::string& setting) {
  return FormatString("The URL Pattern \"%.400s\" is invalid.", setting.c_str());
}
