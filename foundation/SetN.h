#pragma once
// SetN: a set of unsigned 32-bit numbers held as a bit vector of 32-bit words.
// Copies share one representation until one of them changes (copy-on-write),
// so sets are handed around freely; only a change copies the words.
#include <cstdint>
#include <memory>
#include <vector>

// The shared representation.  Member m is bit (m mod 32) of word (m div 32).
struct SetNX {
  std::vector<std::uint32_t> words;  // never empty
  std::uint32_t refCount = 1;        // SetN objects (and iterators) sharing it
};

class SetN {
 public:
  // The words lie in one block below 64 KB, as in the stored form.
  static constexpr std::uint32_t kMaxWords = 16383;

  // Empty set with room for n members (at least one word).
  explicit SetN(std::uint32_t n = 0);
  // Room for member m; holds m when `flag` is true.
  SetN(std::uint32_t m, bool flag);
  SetN(const SetN& other);
  // Adopts a representation just built (reference count 1).
  explicit SetN(std::unique_ptr<SetNX> rep);
  ~SetN();
  SetN& operator=(const SetN& other);

  void Add(std::uint32_t m);
  void Remove(std::uint32_t m);
  void Set(std::uint32_t m, bool flag);
  void Clear();
  // Exactly {0 ... n-1}.
  void Fill(std::uint32_t n);
  // Drops every member >= n and the words beyond max(ceil(n/32), 1); never grows.
  void Truncate(std::uint32_t n);
  SetN& operator&=(const SetN& other);
  SetN& operator|=(const SetN& other);
  SetN& operator^=(const SetN& other);
  // Resizes the words to hold `bytes` (at least one word) and returns them,
  // private to this set, for the caller to read a stored set into.
  std::uint32_t* WordBuffer(std::uint32_t bytes);

  bool Contains(std::uint32_t m) const;
  // Any member in [from, to); when to <= from, whether `from` is a member.
  bool AnyInRange(std::uint32_t from, std::uint32_t to) const;
  bool IsEmpty() const;
  std::uint32_t Count() const;
  // A number below `limit` that is not a member, searched from from's word
  // upwards, then from the start, then just past the stored words; -1 when
  // there is none.
  std::int32_t FindFree(std::uint32_t from, std::uint32_t limit) const;
  // Bytes of the stored form: up to and including the last non-zero word.
  std::uint32_t UsedBytes() const;
  const std::uint32_t* Words() const { return rep_->words.data(); }
  std::uint32_t WordCount() const { return static_cast<std::uint32_t>(rep_->words.size()); }

 protected:
  // Gives this set its own copy of the words when they are shared.
  void MakePrivate();
  // The words, made private first.
  std::uint32_t* MutableWords();
  // Resizes the private words (new words zero); raises past kMaxWords.
  void ResizeWords(std::uint64_t wordCount);
  void Release();

  SetNX* rep_;  // never null
};

SetN operator&(const SetN& a, const SetN& b);
SetN operator|(const SetN& a, const SetN& b);
SetN operator^(const SetN& a, const SetN& b);

// Walks the members in ascending order.  It shares the set's representation,
// so a change to the set after the iterator was made copies the set's words
// and the iterator goes on over the members it started with.
class SetNIterator {
 public:
  explicit SetNIterator(const SetN& set);

  // The current member, moving on to the next; -1 once exhausted.
  std::int32_t Next();
  // Positions on the first member >= from, or exhausted.
  void Restart(std::uint32_t from = 0);

 private:
  SetN set_;
  std::int32_t current_ = -1;
  std::uint32_t limit_;
};
