#pragma once
// Block files: files of 512-byte blocks holding variable-length records
// addressed by their head block.  Block 0 is the master map (bit r: region r
// has no free data block); region r (0 <= r < 512) is its map in block
// r * 4096 + 1 (bit i: block r * 4096 + 2 + i in use) and 4095 data blocks.
// There is no header; all numbers are little-endian.
#include <cstdint>
#include <memory>
#include <string>

#include "database/store/BlkFileBlk.h"

inline constexpr std::int32_t kRegionBlocks = 4096;
inline constexpr std::uint16_t kRegionDataBlocks = 4095;
inline constexpr std::uint16_t kRegionCount = 512;
// The highest block number a block file can hold.
inline constexpr std::int32_t kLastBlock = (kRegionCount - 1) * kRegionBlocks + 1 + kRegionDataBlocks;

class BlkFileX;

class BlkFile {
 public:
  // Opens (or creates) the file.
  explicit BlkFile(const std::string& name);
  BlkFile(const BlkFile&) = delete;
  BlkFile& operator=(const BlkFile&) = delete;
  ~BlkFile();

  void Reopen(const std::string& name);
  // Writes the maps when anything changed, trims and closes; the handle is
  // empty afterwards.  Raises the write failure when the maps cannot be written.
  void Close();
  bool IsOpen() const { return x_ != nullptr; }
  // Raises the write failure when the file itself could not be opened (the
  // handle then works as an empty store whose writes fail).
  void RequireOpenFile() const;
  // Exchanges the open files of two handles.
  void Swap(BlkFile& other) { x_.swap(other.x_); }
  // The open file now goes by this name.
  void Renamed(const std::string& name);
  // Block reads that the disk refused (not those refused as invalid), since
  // opening: a copy that met one is incomplete.
  std::uint32_t ReadErrors() const;
  // "Unable to read database file ..." with the last error.
  [[noreturn]] void ReadFailed() const;

  // A free data block, marked used; nothing is written.
  std::int32_t AllocBlock();
  // Ignores a number that IsValidBlock refuses.
  void FreeBlock(std::int32_t block);
  void ReleaseBlock(std::int32_t block);
  void FreeAfterSync(std::int32_t block);
  // False without reading for a number that IsValidBlock refuses.
  bool ReadBlock(std::int32_t block, BlkFileBlk& buf);
  // Any block, maps included, without a validity test.
  void WriteBlock(std::int32_t block, const BlkFileBlk& buf);
  // n consecutive data blocks from `first` in one transfer (n * 512 bytes).
  // The read is false without reading unless every block is valid.
  bool ReadBlocks(std::int32_t first, std::uint16_t n, void* buf);
  void WriteBlocks(std::int32_t first, std::uint16_t n, const void* buf);
  // Puts the data and then the dirty maps on the disk.
  void Flush();
  // Until the next flush, block writes that continue one another are
  // gathered and written in large pieces (a compaction filling a new file).
  // Meanwhile a write failure may surface at a later write, read or flush.
  void GatherWrites();
  std::int32_t GetFileSize() const;
  bool IsValidBlock(std::int32_t block) const;
  // The recorded size, the bytes of used blocks and the bytes a compacted copy
  // would need; returns the last.
  std::int32_t GetStats(std::int32_t& fileSize, std::int32_t& usedBytes, std::int32_t& neededBytes);
  std::string GetFileName() const;

 private:
  BlkFileX& Open() const;

  std::unique_ptr<BlkFileX> x_;
};
