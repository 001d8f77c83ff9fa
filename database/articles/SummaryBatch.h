#pragma once
// The intake's writer of summary lines.  A fetch writes one short record per
// article, almost always a single head block, and blocks taken one after the
// other are mostly neighbours in the file; so the heads are gathered and
// each run of neighbouring blocks goes out in one transfer.  A line too long
// for a head block of its own goes through an ordinary record writer.
//
// No index names a record before the merge, and the merge writes what is
// gathered (Flush) before it puts the maps on the disk: a crash leaves at
// most blocks that the maps call used and nothing names.
#include <cstdint>
#include <vector>

#include "database/store/BlkFileBlk.h"

class BlkFile;

class SummaryBatch {
 public:
  explicit SummaryBatch(BlkFile& store);
  SummaryBatch(const SummaryBatch&) = delete;
  SummaryBatch& operator=(const SummaryBatch&) = delete;
  // Writes what is gathered; when that fails, the blocks are given back.
  ~SummaryBatch();

  // The line as a new record of the store; its head block.  Raises the
  // write failure of the store.
  std::int32_t Add(const char* line, std::uint16_t n);
  // Writes the gathered run.
  void Flush();

 private:
  // 128 KB: the page cache takes a long transfer for less per block (a
  // fetch's summary lines are megabytes), and the room is still nothing
  // worth counting next to the record array.
  static constexpr std::uint16_t kRunBlocks = 256;

  BlkFile* store_;
  std::vector<BlkFileBlk> run_;
  std::int32_t first_ = 0;  // block of run_[0]
  std::uint16_t count_ = 0;
};
