#pragma once
// GroupRec: one group of the group database, a 16-byte record of GROUPS.IDX
// (little-endian).  Its index in the file is the group index.
//
//   0  u32  bits 0-23 name offset in GROUPS.DAT, bit 24 current layout,
//           bit 29 has articles marked for retrieval, bit 30 new,
//           bit 31 subscribed
//   4  u32  high-water article number (older layout: the date the group
//           was seen, seconds since 1970)
//   8  u32  bits 0-23 group id, bits 24-31 name length
//  12  u16  unread articles (older layout: i16, -1 none, else bits 0-14 the
//           count and bit 15 has marked)
//  14  u16  reserved, written as 0
#include <cstdint>

#include "database/store/FileArray.h"
#include "database/store/LittleEndian.h"

struct GroupRec {
  static constexpr std::uint32_t kOffsetMask = 0x00FFFFFF;
  static constexpr std::uint32_t kCurrentLayout = 1u << 24;
  static constexpr std::uint32_t kHasMarked = 1u << 29;
  static constexpr std::uint32_t kNew = 1u << 30;
  static constexpr std::uint32_t kSubscribed = 1u << 31;
  static constexpr std::uint32_t kIdMask = 0x00FFFFFF;
  static constexpr std::uint32_t kMaxId = kIdMask;
  static constexpr std::size_t kMaxNameLength = 255;

  std::uint32_t flags = 0;  // offset and flag bits
  std::uint32_t highWater = 0;
  std::uint32_t idAndLength = 0;
  std::uint16_t unread = 0;

  std::uint32_t NameOffset() const { return flags & kOffsetMask; }
  std::uint32_t NameLength() const { return idAndLength >> 24; }
  std::int32_t Id() const { return static_cast<std::int32_t>(idAndLength & kIdMask); }
  bool Has(std::uint32_t bit) const { return (flags & bit) != 0; }
  void SetBit(std::uint32_t bit, bool on) { flags = on ? flags | bit : flags & ~bit; }

  void SetNameOffset(std::uint32_t offset) {
    flags = (flags & ~kOffsetMask) | (offset & kOffsetMask);
  }
  void SetIdAndLength(std::int32_t id, std::uint32_t length) {
    idAndLength = (static_cast<std::uint32_t>(id) & kIdMask) | ((length & 0xFF) << 24);
  }
};

template <>
struct RecordTraits<GroupRec> {
  static constexpr std::uint16_t kSize = 16;
  static void Encode(const GroupRec& rec, std::uint8_t* out) {
    PutLE32(out, rec.flags);
    PutLE32(out + 4, rec.highWater);
    PutLE32(out + 8, rec.idAndLength);
    PutLE16(out + 12, rec.unread);
    PutLE16(out + 14, 0);
  }
  static void Decode(const std::uint8_t* in, GroupRec& rec) {
    rec.flags = GetLE32(in);
    rec.highWater = GetLE32(in + 4);
    rec.idAndLength = GetLE32(in + 8);
    rec.unread = GetLE16(in + 12);
  }
  // A plain record file of groups is ordered by name offset; the group index
  // file orders by name instead.
  static int Compare(const GroupRec& a, const GroupRec& b) {
    auto x = a.NameOffset(), y = b.NameOffset();
    return x < y ? -1 : x > y ? 1 : 0;
  }
};
