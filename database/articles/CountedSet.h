#pragma once
// The sets of a group's state block.  A stored set is a u16 byte length L
// and L bytes of bitmap (bit i: article index i), L running up to the last
// non-zero 32-bit word.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/SetN.h"

class ChangeList;

// A set of article indexes with its member count kept in step.
class CountedSet {
 public:
  // A stored length above this is damage: the set reads as empty.
  static constexpr std::uint16_t kMaxStoredBytes = 60000;

  // Reads one stored set from the bytes [p, p + avail) and drops members at
  // or above the article count.  Returns the bytes it accounts for: 2 + L,
  // or 2 for a length above 60,000; a result above `avail` means the bytes
  // ended inside the set (only the bytes present are looked at).
  std::size_t Read(const std::uint8_t* p, std::size_t avail, std::uint32_t articleCount);
  // Appends the stored form.
  void Write(std::string& out) const;

  void Clear();
  // True when membership changed.
  bool Add(std::uint32_t i);
  bool Remove(std::uint32_t i);
  bool Contains(std::uint32_t i) const { return bits_.Contains(i); }
  // Adds (on) or removes every member of the set; the numbers whose
  // membership changed.
  SetN Change(const SetN& set, bool on);
  // Maps the members to their new indexes, dropping removed ones.
  void Remap(const ChangeList& changes);
  // Replaces the members.
  void Assign(const SetN& set);

  const SetN& Bits() const { return bits_; }
  std::uint32_t Count() const { return count_; }
  bool IsEmpty() const { return count_ == 0; }

 private:
  SetN bits_;
  std::uint32_t count_ = 0;
};

// The watched and the ignored articles; an article is in at most one.
class TriSet {
 public:
  enum : std::uint16_t { kNone = 0, kWatched = 1, kIgnored = 2 };

  // Watched set, then ignored set; the bytes accounted for as CountedSet::Read.
  std::size_t Read(const std::uint8_t* p, std::size_t avail, std::uint32_t articleCount);
  void Write(std::string& out) const;

  std::uint16_t Get(std::uint32_t i) const;
  // True when the state changed.
  bool Set(std::uint32_t i, std::uint16_t state);
  // The numbers whose state changed.
  SetN SetMany(const SetN& set, std::uint16_t state);
  void Clear();
  bool HasWatched() const { return !watched_.IsEmpty(); }
  void Remap(const ChangeList& changes);

  const CountedSet& Watched() const { return watched_; }
  const CountedSet& Ignored() const { return ignored_; }
  CountedSet& Watched() { return watched_; }
  CountedSet& Ignored() { return ignored_; }

 private:
  CountedSet watched_;
  CountedSet ignored_;
};
