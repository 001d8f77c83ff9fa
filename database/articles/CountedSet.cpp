/*
 * Keeps bitmaps of article indexes together with their member counts, and pairs two of them into a
 * watched/ignored state per article. Single changes adjust the count by one, while bulk changes,
 * loading and remapping recount the bitmap. Stored sets lie back to back, so each read returns the
 * bytes it accounts for and the next one starts there.
 */
#include "database/articles/CountedSet.h"

#include <algorithm>
#include <cstring>

#include "database/docview/ChangeList.h"
#include "database/store/LittleEndian.h"

std::size_t CountedSet::Read(const std::uint8_t* p, std::size_t avail, std::uint32_t articleCount) {
  Clear();
  if (avail < 2) return 2;
  const std::uint16_t length = GetLE16(p);
  if (length > kMaxStoredBytes) return 2;
  const std::size_t present = std::min<std::size_t>(length, avail - 2);
  std::uint32_t* words = bits_.WordBuffer(static_cast<std::uint32_t>(present));
  const std::uint8_t* in = p + 2;
  for (std::size_t w = 0; w * 4 < present; ++w) {
    std::uint8_t word[4] = {0, 0, 0, 0};
    // The last word may be partial: with 6 bytes present the second word takes 2 and keeps zeros
    // in the rest, so nothing past the input is read.
    std::memcpy(word, in + w * 4, std::min<std::size_t>(4, present - w * 4));
    words[w] = GetLE32(word);
  }
  // Truncation comes before the count, which would otherwise include the dropped members.
  bits_.Truncate(articleCount);
  count_ = bits_.Count();
  // The declared length is returned even when fewer bytes were there: avail 10 with length 12
  // reads 8 bytes and returns 14, which tells the caller of the shortfall.
  return 2 + std::size_t{length};
}

void CountedSet::Write(std::string& out) const {
  const std::uint32_t length = bits_.UsedBytes();
  std::uint8_t prefix[2];
  PutLE16(prefix, static_cast<std::uint16_t>(length));
  out.append(reinterpret_cast<const char*>(prefix), 2);
  const std::uint32_t* words = bits_.Words();
  for (std::uint32_t w = 0; w * 4 < length; ++w) {
    std::uint8_t word[4];
    PutLE32(word, words[w]);
    out.append(reinterpret_cast<const char*>(word), 4);
  }
}

void CountedSet::Clear() {
  bits_.Clear();
  count_ = 0;
}

bool CountedSet::Add(std::uint32_t i) {
  if (bits_.Contains(i)) return false;
  bits_.Add(i);
  ++count_;
  return true;
}

bool CountedSet::Remove(std::uint32_t i) {
  if (!bits_.Contains(i)) return false;
  bits_.Remove(i);
  --count_;
  return true;
}

SetN CountedSet::Change(const SetN& set, bool on) {
  // With members {1, 2} and set {2, 3}, the intersection is {2}. Adding flips it against the set
  // to {3}; removing keeps {2}, and since that lies wholly inside bits_, the XOR below clears it.
  SetN changed = set & bits_;
  if (on) changed ^= set;  // the members not yet in
  if (changed.IsEmpty()) return changed;
  if (on) bits_ |= changed;
  else bits_ ^= changed;
  count_ = bits_.Count();
  return changed;
}

void CountedSet::Remap(const ChangeList& changes) { Assign(changes.MapSet(bits_)); }

void CountedSet::Assign(const SetN& set) {
  bits_ = set;
  count_ = bits_.Count();
}

std::size_t TriSet::Read(const std::uint8_t* p, std::size_t avail, std::uint32_t articleCount) {
  const std::size_t first = watched_.Read(p, avail, articleCount);
  // Clamped because a cut-off first set can return more than avail, and the unsigned avail - rest
  // would wrap. The second read then gets 0 bytes, ends up empty and adds 2, so the sum stays
  // above avail.
  const std::size_t rest = std::min(first, avail);
  return first + ignored_.Read(p + rest, avail - rest, articleCount);
}

void TriSet::Write(std::string& out) const {
  watched_.Write(out);
  ignored_.Write(out);
}

std::uint16_t TriSet::Get(std::uint32_t i) const {
  // Stored data could hold an article in both sets; watched then wins.
  if (watched_.Contains(i)) return kWatched;
  return ignored_.Contains(i) ? kIgnored : kNone;
}

bool TriSet::Set(std::uint32_t i, std::uint16_t state) {
  bool changed = false;
  if (state == kWatched) {
    changed |= watched_.Add(i);
    changed |= ignored_.Remove(i);
  } else if (state == kIgnored) {
    changed |= ignored_.Add(i);
    changed |= watched_.Remove(i);
  } else {
    changed |= watched_.Remove(i);
    changed |= ignored_.Remove(i);
  }
  return changed;
}

SetN TriSet::SetMany(const SetN& set, std::uint16_t state) {
  // A state matching neither set removes from both. An article moving from one set to the other
  // changes in both, and the union reports it once.
  SetN changed = watched_.Change(set, state == kWatched);
  changed |= ignored_.Change(set, state == kIgnored);
  return changed;
}

void TriSet::Clear() {
  watched_.Clear();
  ignored_.Clear();
}

void TriSet::Remap(const ChangeList& changes) {
  watched_.Remap(changes);
  ignored_.Remap(changes);
}
