/*
 * Keeps one 4096-bit map block in memory: the constructor loads it, Allocate, MarkUsed and Release
 * change it, and Write stores it back. Those changes keep the bits, the used count and the dirty
 * flag in step. The hint only says where the search for a clear bit starts, since FindFree falls
 * back to bit 0.
 */
#include "database/store/AllocSet.h"

#include "database/store/BlkFileX.h"
#include "database/store/LittleEndian.h"

namespace {
constexpr std::uint32_t kMapBits = 4096;
constexpr std::uint32_t kMapWords = kMapBits / 32;
}  // namespace

AllocSet::AllocSet(std::uint16_t limit, BlkFileX& file, std::int32_t block)
    : SetN(kMapBits), limit_(limit) {
  BlkFileBlk blk;
  if (block >= file.GetCount()) {
    dirty_ = 1;  // not in the file yet: all free, written at the next flush
    return;
  }
  if (!file.Read(block, blk)) file.ReadFailed();
  Decode(blk.bytes);
}

void AllocSet::Decode(const std::uint8_t in[512]) {
  std::uint32_t* words = WordBuffer(kMapBits / 8);
  for (std::uint32_t w = 0; w < kMapWords; ++w) words[w] = GetLE32(in + 4 * w);
  // Bits past the limit are never used; a stray one must not count.
  for (std::uint32_t b = limit_; b < kMapBits; ++b) Remove(b);
  // The block stores bits alone, so the count is taken afresh, after the bits past the limit are
  // gone.
  used_ = static_cast<std::uint16_t>(Count());
  hint_ = 0;
}

void AllocSet::Encode(std::uint8_t out[512]) const {
  const std::uint32_t* words = Words();
  const std::uint32_t count = WordCount();
  for (std::uint32_t w = 0; w < kMapWords; ++w) PutLE32(out + 4 * w, w < count ? words[w] : 0);
}

void AllocSet::Write(BlkFileX& file, std::int32_t block) {
  if (!dirty_) return;
  BlkFileBlk blk;
  Encode(blk.bytes);
  file.WriteBlock(block, blk);
  // Cleared only once WriteBlock has returned, so a write that throws leaves the map dirty.
  dirty_ = 0;
}

std::int32_t AllocSet::FindFree() const {
  std::int32_t bit = SetN::FindFree(hint_, limit_);
  // The word-wise search can miss clear bits below the hint's word.
  if (bit < 0 && hint_ > 0) bit = SetN::FindFree(0, limit_);
  return bit >= 0 && bit < limit_ ? bit : -1;
}

std::int32_t AllocSet::Allocate() {
  std::int32_t bit = FindFree();
  if (bit < 0) {
    hint_ = 0;
    return -1;
  }
  MarkUsed(bit);
  hint_ = static_cast<std::uint16_t>(bit + 1);
  return bit;
}

void AllocSet::MarkUsed(std::int32_t bit) {
  if (bit < 0 || bit >= limit_) return;
  if (!Contains(static_cast<std::uint32_t>(bit))) {
    Add(static_cast<std::uint32_t>(bit));
    ++used_;
  }
  dirty_ = 1;
}

void AllocSet::Release(std::int32_t bit) {
  // A bit that is already clear is left alone, so releasing it twice cannot lower used_ twice.
  if (bit < 0 || bit >= limit_ || !Contains(static_cast<std::uint32_t>(bit))) return;
  Remove(static_cast<std::uint32_t>(bit));
  --used_;
  dirty_ = 1;
  if (hint_ > bit) hint_ = static_cast<std::uint16_t>(bit);
}

std::int32_t AllocSet::LastUsed() const {
  const std::uint32_t* words = Words();
  for (std::int32_t bit = limit_ - 1; bit >= 0; --bit) {
    if (words[bit / 32] == 0) {
      // Bit 100 in an empty word goes to 96 here, and the loop's decrement makes it 95, the top of
      // the word below.
      bit -= bit % 32;  // skip the rest of an empty word
      continue;
    }
    if (Contains(static_cast<std::uint32_t>(bit))) return bit;
  }
  return -1;
}
