#pragma once
// The region maps of a block file loaded so far.  A map once loaded stays
// until the file is closed.
#include <cstdint>
#include <memory>
#include <vector>

#include "database/store/AllocSet.h"

class BlkFileX;

// Region r: its map in block r * 4096 + 1, its 4095 data blocks after it.
struct RegionMap {
  RegionMap(BlkFileX& file, std::int32_t mapBlock);

  void Write(BlkFileX& file) { map.Write(file, mapBlock); }

  std::int32_t mapBlock;
  AllocSet map;
};

class RegionCache {
 public:
  explicit RegionCache(BlkFileX& file);

  // The map of region r, loaded on first use.
  RegionMap& Get(std::int32_t region);
  // Writes every dirty loaded map.
  void WriteAll();
  void Clear();

 private:
  BlkFileX& file_;
  std::vector<std::unique_ptr<RegionMap>> maps_;
  // The loaded maps by region: every allocation asks for one.
  std::vector<RegionMap*> byRegion_;
};
