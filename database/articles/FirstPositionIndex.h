#pragma once
// FirstPositionIndex: from a 32-bit hash to the first position entered with
// it, in one flat open-addressed table sized once for all its entries.
// Threading asks it for the parent of every article, and a probe that stays
// in one or two neighbouring slots costs far less than a walk along a
// bucket's linked nodes.  Only the first position entered for a hash is
// kept: a later one with the same hash never replaces it.
#include <cstdint>
#include <vector>

class FirstPositionIndex {
 public:
  // Room for `entries` hashes at most half full.
  explicit FirstPositionIndex(std::uint32_t entries) {
    std::uint32_t size = 16;
    while (size < entries * 2ull) size <<= 1;
    mask_ = size - 1;
    slots_.assign(size, Slot{0, 0});
  }

  // Enters the hash at a position (never 0) unless the hash is there already.
  void Insert(std::int32_t hash, std::uint32_t position) {
    for (std::uint32_t i = SlotOf(hash);; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.position == 0) {
        slot = Slot{hash, position};
        return;
      }
      if (slot.hash == hash) return;
    }
  }

  // The first position entered with the hash, or 0.
  std::uint32_t Find(std::int32_t hash) const {
    for (std::uint32_t i = SlotOf(hash);; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.position == 0) return 0;
      if (slot.hash == hash) return slot.position;
    }
  }

 private:
  struct Slot {
    std::int32_t hash;
    std::uint32_t position;  // 0: empty
  };

  // The slot from the high bits of the hash times a large odd number, so
  // that hashes near one another spread over the table.
  std::uint32_t SlotOf(std::int32_t hash) const {
    const std::uint64_t mixed = static_cast<std::uint32_t>(hash) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(mixed >> 32) & mask_;
  }

  std::vector<Slot> slots_;
  std::uint32_t mask_ = 0;
};
