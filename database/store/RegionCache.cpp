/*
 * Loads region maps on demand and keeps them: maps_ owns them, and byRegion_ finds them by number
 * without a search.
 */
#include "database/store/RegionCache.h"

#include "database/store/BlkFileX.h"

RegionMap::RegionMap(BlkFileX& file, std::int32_t block)
    : mapBlock(block), map(kRegionDataBlocks, file, block) {}

RegionCache::RegionCache(BlkFileX& file) : file_(file), byRegion_(kRegionCount, nullptr) {
  maps_.reserve(29);
}

RegionMap& RegionCache::Get(std::int32_t region) {
  const bool indexed = region >= 0 && region < kRegionCount;
  if (indexed && byRegion_[static_cast<std::size_t>(region)]) return *byRegion_[static_cast<std::size_t>(region)];
  // Region 2, for example, has its map in block 2 * 4096 + 1 = 8193.
  const std::int32_t block = region * kRegionBlocks + 1;
  // Numbers outside the index have no slot, so their maps are found by block.
  if (!indexed) {
    for (auto& m : maps_) {
      if (m->mapBlock == block) return *m;
    }
  }
  maps_.push_back(std::make_unique<RegionMap>(file_, block));
  if (indexed) byRegion_[static_cast<std::size_t>(region)] = maps_.back().get();
  return *maps_.back();
}

void RegionCache::Clear() {
  // Both are emptied together, since byRegion_ points to what maps_ owns.
  maps_.clear();
  byRegion_.assign(kRegionCount, nullptr);
}

void RegionCache::WriteAll() {
  for (auto& m : maps_) m->Write(file_);
}
