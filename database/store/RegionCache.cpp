#include "database/store/RegionCache.h"

#include "database/store/BlkFileX.h"

RegionMap::RegionMap(BlkFileX& file, std::int32_t block)
    : mapBlock(block), map(kRegionDataBlocks, file, block) {}

RegionCache::RegionCache(BlkFileX& file) : file_(file) { maps_.reserve(29); }

RegionMap& RegionCache::Get(std::int32_t region) {
  const std::int32_t block = region * kRegionBlocks + 1;
  for (auto& m : maps_) {
    if (m->mapBlock == block) return *m;
  }
  maps_.push_back(std::make_unique<RegionMap>(file_, block));
  return *maps_.back();
}

void RegionCache::WriteAll() {
  for (auto& m : maps_) m->Write(file_);
}
