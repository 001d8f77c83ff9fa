#pragma once
// AllocSet: an allocation map of a block file, a bit set of one 512-byte
// block (4096 bits, little-endian, least significant bit first) with the
// number of usable bits, a count of the set bits and a search hint.
#include <cstdint>

#include "foundation/SetN.h"

class BlkFileX;

class AllocSet : public SetN {
 public:
  // Reads the map from the block.  A block past the end of the file gives an
  // empty, dirty map; one inside the file that cannot be read is an error
  // (taking it as all-free would hand out blocks in use).
  AllocSet(std::uint16_t limit, BlkFileX& file, std::int32_t block);

  // Writes the bits when dirty, then clean.
  void Write(BlkFileX& file, std::int32_t block);

  // A clear bit below the limit, searched from the hint (then from 0); -1 when full.
  std::int32_t FindFree() const;
  // Takes a clear bit (the hint moves past it); -1 when full (hint 0).
  std::int32_t Allocate();
  void MarkUsed(std::int32_t bit);
  // Clears a set bit; the hint comes down to it.
  void Release(std::int32_t bit);
  // The highest set bit below the limit, -1 when none.
  std::int32_t LastUsed() const;

  std::uint16_t Limit() const { return limit_; }
  std::uint16_t Used() const { return used_; }
  bool IsFull() const { return used_ >= limit_; }
  bool IsDirty() const { return dirty_ != 0; }

  // The stored form: the words as little-endian 32-bit values.
  void Encode(std::uint8_t out[512]) const;
  void Decode(const std::uint8_t in[512]);

 private:
  std::uint16_t limit_;
  std::uint16_t dirty_ = 0;
  std::uint16_t used_ = 0;
  std::uint16_t hint_ = 0;
};
