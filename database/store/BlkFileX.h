#pragma once
// Private to the block file: its open state.
#include <cstdint>
#include <string>
#include <vector>

#include "database/store/AllocSet.h"
#include "database/store/BlkFile.h"
#include "database/store/BlkFileBlk.h"
#include "database/store/FileArray.h"
#include "database/store/RegionCache.h"

// The open file behind a BlkFile: the record file of blocks, its maps and
// its recorded size.
class BlkFileX : public FileArray<BlkFileBlk> {
 public:
  explicit BlkFileX(const std::string& name);
  ~BlkFileX() override;

  std::int32_t AllocBlock();
  void FreeBlock(std::int32_t block);
  // Frees a block that its caller allocated, written or not.
  void ReleaseBlock(std::int32_t block);
  // Frees the block at the next flush, once everything written before is on
  // the disk: a record's old blocks must not be reused before its new head is.
  void FreeAfterSync(std::int32_t block);
  bool ReadBlock(std::int32_t block, BlkFileBlk& buf);
  void WriteBlock(std::int32_t block, const BlkFileBlk& buf);
  bool ReadBlocks(std::int32_t first, std::uint16_t n, void* buf);
  void WriteBlocks(std::int32_t first, std::uint16_t n, const void* buf);
  void Flush();
  void GatherWrites() { gathering_ = true; }
  std::int32_t GetFileSize() const { return recordedSize_; }
  bool IsValidBlock(std::int32_t block) const;
  std::int32_t GetStats(std::int32_t& fileSize, std::int32_t& usedBytes, std::int32_t& neededBytes);
  std::uint32_t ReadErrors() const { return readErrors_; }

  // Flushes the maps when anything changed, cuts the file after its last used
  // block when its size changed, and closes it.  Raises when the flush fails.
  void Shutdown();

 private:
  static bool IsDataBlock(std::int32_t block);
  void DoFree(std::int32_t block);
  // Counts a write that ends at block `end` (exclusive).
  void Wrote(std::int64_t end);
  // Whether the blocks joined the gathered ones.
  bool Gather(std::int32_t first, std::uint16_t n, const void* buf);
  // Writes the gathered blocks.
  void Settle();
  void Trim();
  // Reads blocks that passed the validity test, through the read-ahead
  // window when the reads walk forward.
  bool ReadRaw(std::int32_t first, std::uint16_t n, void* buf);
  void DropReadAhead() { aheadCount_ = 0; }

  AllocSet master_;
  RegionCache regions_;
  std::int32_t recordedSize_;
  std::uint16_t sizeChanged_ = 0;
  bool changed_ = false;   // allocations, frees or writes since the last flush
  bool unsynced_ = false;  // writes not yet forced to the disk
  bool shutDown_ = false;
  std::vector<std::int32_t> pendingFree_;
  bool gathering_ = false;
  std::vector<std::uint8_t> gathered_;
  std::int32_t gatheredFirst_ = 0;
  std::uint16_t gatheredCount_ = 0;
  std::uint32_t readErrors_ = 0;
  // Blocks read ahead of a forward walk (a compaction reading the store in
  // order); any write drops them, so they never differ from the file.
  std::vector<std::uint8_t> ahead_;
  std::int32_t aheadFirst_ = 0;
  std::uint16_t aheadCount_ = 0;
  std::uint16_t window_ = 0;    // blocks the next read-ahead takes
  std::int32_t nextRead_ = -1;  // the block after the last read
};
