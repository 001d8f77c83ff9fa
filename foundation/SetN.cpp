/*
 * Keeps each set's bits in a reference-counted block of words that copies share. A change first
 * makes the block private, through MakePrivate or ResizeWords, and only then writes, so other
 * holders never see it; reads use the shared words directly. Members beyond the stored words count
 * as absent, which lets sets of different lengths be combined. Growth passes the word limit check
 * before the set is altered. The iterator holds its own copy of the set and so keeps the block
 * alive.
 */
#include "foundation/SetN.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "foundation/XError.h"

namespace {

constexpr std::uint32_t kModBitSet = 4;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFFu;

// Words needed for members 0 ... n-1, at least one.
std::uint64_t WordsFor(std::uint64_t n) { return std::max<std::uint64_t>((n + 31) / 32, 1); }

// A set that grew without bound would eat the heap: past the stored form's
// limit it is a caller's fault.
void CheckWordCount(std::uint64_t wordCount) {
  // 16383 words cover members 0 to 524255; a set needing one more word raises.
  if (wordCount > SetN::kMaxWords) XERR_INTERNAL(kErrCatLib, kModBitSet);
}

SetNX* NewRep(std::uint64_t wordCount) {
  CheckWordCount(wordCount);
  auto rep = std::make_unique<SetNX>();
  rep->words.assign(static_cast<std::size_t>(wordCount), 0);
  return rep.release();
}

// Bits b and above of a word.
constexpr std::uint32_t MaskFrom(std::uint32_t b) { return b >= 32 ? 0 : kAllOnes << b; }
// Bits below b of a word.
constexpr std::uint32_t MaskBelow(std::uint32_t b) { return ~MaskFrom(b); }

// Bit count of two words at once, without relying on a popcount
// instruction of the target (which would become a library call).
constexpr std::uint32_t BitCount(std::uint64_t x) {
  // Sums neighbouring bits into pairs, then groups of four, then bytes; the multiplication adds
  // all eight bytes into the top one. For 0xFF the steps give 0xAA, 0x44 and 0x08, so the result
  // is 8. The largest sum, 64, fits a byte.
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<std::uint32_t>((x * 0x0101010101010101u) >> 56);
}

// Clears every member >= n among the stored words.
void ClearFrom(std::vector<std::uint32_t>& words, std::uint32_t n) {
  std::size_t w = n / 32;
  if (w >= words.size()) return;
  words[w] &= MaskBelow(n % 32);
  std::fill(words.begin() + static_cast<std::ptrdiff_t>(w) + 1, words.end(), 0u);
}

}  // namespace

SetN::SetN(std::uint32_t n) : rep_(NewRep(WordsFor(n))) {}

SetN::SetN(std::uint32_t m, bool flag) : rep_(NewRep(std::uint64_t{m} / 32 + 1)) {
  if (flag) rep_->words[m / 32] |= 1u << (m % 32);
}

SetN::SetN(const SetN& other) : rep_(other.rep_) { ++rep_->refCount; }

// A null or wordless representation is replaced by a fresh one-word block, because FindFree
// computes size - 1 and relies on there being a word.
SetN::SetN(std::unique_ptr<SetNX> rep) : rep_(rep && !rep->words.empty() ? rep.release() : NewRep(1)) {
  rep_->refCount = 1;
}

SetN::~SetN() { Release(); }

SetN& SetN::operator=(const SetN& other) {
  // Equal pointers cover self-assignment as well as two sets that already share a block; neither
  // needs any counting.
  if (rep_ != other.rep_) {
    ++other.rep_->refCount;
    Release();
    rep_ = other.rep_;
  }
  return *this;
}

void SetN::Release() {
  if (--rep_->refCount == 0) delete rep_;
}

void SetN::MakePrivate() {
  if (rep_->refCount <= 1) return;
  // The copy is built before the count drops, so a failed allocation leaves this set still sharing
  // the old block. At least one other holder remains, so the old block is not deleted here.
  auto* copy = new SetNX{rep_->words, 1};
  --rep_->refCount;
  rep_ = copy;
}

std::uint32_t* SetN::MutableWords() {
  MakePrivate();
  return rep_->words.data();
}

void SetN::ResizeWords(std::uint64_t wordCount) {
  CheckWordCount(wordCount);
  MakePrivate();
  rep_->words.resize(static_cast<std::size_t>(wordCount), 0);
}

// Member 70 is bit 6 of word 2, so a one-word set grows to three words. ResizeWords already makes
// the block private, hence the two branches.
void SetN::Add(std::uint32_t m) {
  std::uint64_t w = m / 32;
  if (w >= rep_->words.size())
    ResizeWords(w + 1);
  else
    MakePrivate();
  rep_->words[w] |= 1u << (m % 32);
}

void SetN::Remove(std::uint32_t m) {
  MakePrivate();
  std::size_t w = m / 32;
  // A member past the stored words is already absent, so removing it never grows the set.
  if (w < rep_->words.size()) rep_->words[w] &= ~(1u << (m % 32));
}

void SetN::Set(std::uint32_t m, bool flag) {
  if (flag)
    Add(m);
  else
    Remove(m);
}

void SetN::Clear() {
  MakePrivate();
  std::fill(rep_->words.begin(), rep_->words.end(), 0u);
}

void SetN::Fill(std::uint32_t n) {
  std::uint64_t count = WordsFor(n);
  CheckWordCount(count);
  MakePrivate();
  rep_->words.assign(static_cast<std::size_t>(count), kAllOnes);
  // The last word was filled whole and its surplus is cut here: n = 40 gives two words, the second
  // keeping bits 0 to 7. With n = 0 the single word becomes zero.
  ClearFrom(rep_->words, n);
}

void SetN::Truncate(std::uint32_t n) {
  MakePrivate();
  std::uint64_t keep = WordsFor(n);
  if (rep_->words.size() > keep) rep_->words.resize(static_cast<std::size_t>(keep));
  ClearFrom(rep_->words, n);
}

SetN& SetN::operator&=(const SetN& other) {
  MakePrivate();
  const std::vector<std::uint32_t>& theirs = other.rep_->words;
  std::vector<std::uint32_t>& mine = rep_->words;
  // Words the other set lacks count as zero; the word count of this set stays as it was.
  for (std::size_t i = 0; i < mine.size(); ++i) mine[i] = i < theirs.size() ? mine[i] & theirs[i] : 0;
  return *this;
}

SetN& SetN::operator|=(const SetN& other) {
  ResizeWords(std::max(rep_->words.size(), other.rep_->words.size()));
  // Taken after the resize, because that may replace this set's block or move its words when
  // `other` is this same set.
  const std::vector<std::uint32_t>& theirs = other.rep_->words;
  for (std::size_t i = 0; i < theirs.size(); ++i) rep_->words[i] |= theirs[i];
  return *this;
}

SetN& SetN::operator^=(const SetN& other) {
  ResizeWords(std::max(rep_->words.size(), other.rep_->words.size()));
  const std::vector<std::uint32_t>& theirs = other.rep_->words;
  for (std::size_t i = 0; i < theirs.size(); ++i) rep_->words[i] ^= theirs[i];
  return *this;
}

namespace {
// The set with more words (the first when equal) and the other one.
std::pair<const SetN&, const SetN&> LongerFirst(const SetN& a, const SetN& b) {
  // The operators copy the longer set, so folding in the shorter one needs no growth. Swapping the
  // operands is allowed because and, or and exclusive or are all commutative.
  if (b.WordCount() > a.WordCount()) return {b, a};
  return {a, b};
}
}  // namespace

SetN operator&(const SetN& a, const SetN& b) {
  auto [longer, other] = LongerFirst(a, b);
  SetN result(longer);
  result &= other;
  return result;
}

SetN operator|(const SetN& a, const SetN& b) {
  auto [longer, other] = LongerFirst(a, b);
  SetN result(longer);
  result |= other;
  return result;
}

SetN operator^(const SetN& a, const SetN& b) {
  auto [longer, other] = LongerFirst(a, b);
  SetN result(longer);
  result ^= other;
  return result;
}

std::uint32_t* SetN::WordBuffer(std::uint32_t bytes) {
  // Rounds up to whole words: 5 bytes need two, 0 bytes still get one. Words that were already
  // there keep their contents. The pointer holds only until the words are next resized or
  // replaced.
  ResizeWords(std::max<std::uint64_t>((std::uint64_t{bytes} + 3) / 4, 1));
  return rep_->words.data();
}

bool SetN::Contains(std::uint32_t m) const {
  std::size_t w = m / 32;
  return w < rep_->words.size() && (rep_->words[w] >> (m % 32) & 1u) != 0;
}

bool SetN::AnyInRange(std::uint32_t from, std::uint32_t to) const {
  if (to <= from) return Contains(from);
  const std::vector<std::uint32_t>& words = rep_->words;
  std::uint64_t end = std::min<std::uint64_t>(to, std::uint64_t{words.size()} * 32);
  if (from >= end) return false;
  std::size_t firstWord = from / 32;
  std::size_t lastWord = static_cast<std::size_t>((end - 1) / 32);
  for (std::size_t w = firstWord; w <= lastWord; ++w) {
    std::uint32_t mask = kAllOnes;
    if (w == firstWord) mask &= MaskFrom(from % 32);
    // For [30, 70) over three words the masks pick bits 30 and 31 of word 0, all of word 1 and
    // bits 0 to 5 of word 2. When `end` falls on a word boundary the difference is 32 and the mask
    // keeps the whole word.
    if (w == lastWord) mask &= MaskBelow(static_cast<std::uint32_t>(end - std::uint64_t{w} * 32));
    if ((words[w] & mask) != 0) return true;
  }
  return false;
}

bool SetN::IsEmpty() const {
  return std::all_of(rep_->words.begin(), rep_->words.end(), [](std::uint32_t w) { return w == 0; });
}

std::uint32_t SetN::Count() const {
  const std::vector<std::uint32_t>& words = rep_->words;
  std::uint32_t count = 0;
  std::size_t i = 0;
  for (; i + 1 < words.size(); i += 2) count += BitCount(std::uint64_t{words[i + 1]} << 32 | words[i]);
  if (i < words.size()) count += BitCount(words[i]);
  return count;
}

// The search works by whole words, so the result may lie below `from`: with word 0 full, word 1
// holding 0xF, from = 40 and limit = 64, it returns 36. If every stored word below the limit is
// full, the first number past the storage is taken, provided it is below the limit.
std::int32_t SetN::FindFree(std::uint32_t from, std::uint32_t limit) const {
  if (limit == 0) return -1;
  const std::vector<std::uint32_t>& words = rep_->words;
  const std::size_t size = words.size();
  const std::size_t first = from / 32;
  const std::size_t last = (limit - 1) / 32;
  // The lowest clear bit of word w when it lies below the limit.
  auto freeIn = [&](std::size_t w) -> std::int32_t {
    if (words[w] == kAllOnes) return -1;
    std::uint64_t n = std::uint64_t{w} * 32 + static_cast<std::uint64_t>(std::countr_one(words[w]));
    return n < limit ? static_cast<std::int32_t>(n) : -1;
  };
  const std::size_t end = std::min(size - 1, last);
  for (std::size_t w = first; w <= end; ++w)
    if (std::int32_t n = freeIn(w); n >= 0) return n;
  // Wrap to the start before reaching past the stored words, so that a
  // free number below `from` is reused before the set grows.
  const std::size_t wrapEnd = std::min({size, first, last + 1});
  for (std::size_t w = 0; w < wrapEnd; ++w)
    if (std::int32_t n = freeIn(w); n >= 0) return n;
  const std::uint64_t pastStored = std::uint64_t{size} * 32;
  return pastStored < limit ? static_cast<std::int32_t>(pastStored) : -1;
}

std::uint32_t SetN::UsedBytes() const {
  const std::vector<std::uint32_t>& words = rep_->words;
  for (std::size_t i = words.size(); i > 0; --i)
    if (words[i - 1] != 0) return static_cast<std::uint32_t>(i * 4);
  return 0;
}

SetNIterator::SetNIterator(const SetN& set) : set_(set), limit_(set.WordCount() * 32) { Restart(0); }

std::int32_t SetNIterator::Next() {
  std::int32_t member = current_;
  // The following member is looked up before this one is returned, so current_ is always one step
  // ahead of the caller.
  if (member >= 0) Restart(static_cast<std::uint32_t>(member) + 1);
  return member;
}

void SetNIterator::Restart(std::uint32_t from) {
  current_ = -1;
  if (from >= limit_) return;
  const std::uint32_t* words = set_.Words();
  const std::uint32_t wordCount = limit_ / 32;
  for (std::uint32_t w = from / 32; w < wordCount; ++w) {
    std::uint32_t bits = words[w];
    // Only the starting word needs its lower bits hidden: from = 35 drops bits 0 to 2 of word 1.
    if (w == from / 32) bits &= MaskFrom(from % 32);
    if (bits != 0) {
      current_ = static_cast<std::int32_t>(w * 32 + static_cast<std::uint32_t>(std::countr_zero(bits)));
      return;
    }
  }
}
