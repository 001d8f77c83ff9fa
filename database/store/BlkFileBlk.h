#pragma once
// BlkFileBlk: one 512-byte block of a block file, the record type of the
// record file under it.
#include <cstdint>
#include <cstring>

#include "database/store/FileArray.h"

inline constexpr std::int32_t kBlkSize = 512;

struct BlkFileBlk {
  std::uint8_t bytes[kBlkSize];
};

template <>
struct RecordTraits<BlkFileBlk> {
  static constexpr std::uint16_t kSize = kBlkSize;
  static void Encode(const BlkFileBlk& b, std::uint8_t* out) { std::memcpy(out, b.bytes, kSize); }
  static void Decode(const std::uint8_t* in, BlkFileBlk& b) { std::memcpy(b.bytes, in, kSize); }
  // Block files are never searched.
  static int Compare(const BlkFileBlk&, const BlkFileBlk&) { return 0; }
};
