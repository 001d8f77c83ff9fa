#pragma once
// Records of a block file: byte strings of any length addressed by their head
// block.
//
// Head block: i32 length, i32 link to the next index block, then either the
// bytes themselves (length <= 504, the inline form) or 126 i32 numbers of data
// blocks.  Further index blocks: 4 unused bytes, the link, 126 numbers.  Data
// block k holds bytes k * 512 ... k * 512 + 511.  All numbers little-endian.
#include <cstdint>
#include <vector>

#include "database/store/BlkFile.h"

inline constexpr std::int32_t kInlineBytes = 504;
inline constexpr std::uint16_t kIndexEntries = 126;
// Consecutive data blocks moved in one transfer by readers and writers.
inline constexpr std::uint16_t kRunBlocks = 64;

class IStreamFile;

// What reader and writer share: an index buffer, a data buffer and the file.
class StreamFile {
 public:
  explicit StreamFile(BlkFile& file) : file_(&file) {}

  // Frees the data and index blocks of a record, then its head.
  static void Delete(BlkFile& file, std::int32_t head);
  // Frees the data and index blocks, not the head.  Nothing for an unreadable
  // head or an impossible length; stops at an unreadable index block.
  static void FreeChain(BlkFile& file, std::int32_t head);
  // The data and index blocks of a record, as FreeChain finds them.
  static std::vector<std::int32_t> ListChain(BlkFile& file, std::int32_t head);
  static void Flush(BlkFile& file) { file.Flush(); }
  // Copies a record into another block file (compaction), letting waiting
  // window messages through between pieces of up to kRunBlocks blocks.  The
  // target's maps are flushed by the caller.  Returns the new head; the
  // estimate is the copy's space.  The target gathers its writes until that
  // flush (BlkFile::GatherWrites).
  static std::int32_t Copy(IStreamFile& reader, BlkFile& target, std::int32_t& estimate);
  // The head block of a record of n <= kInlineBytes bytes, as a writer
  // closes it; false for a longer record.
  static bool MakeInlineHead(const void* bytes, std::uint16_t n, BlkFileBlk& head);

 protected:
  BlkFile* file_;
  BlkFileBlk index_{};
  BlkFileBlk data_{};
};

class IStreamFile : public StreamFile {
 public:
  // An unreadable head, or a stored length outside 0 ... file size - 1, is
  // read as an empty record.
  IStreamFile(BlkFile& file, std::int32_t head);

  // Up to n bytes from the current position; 0 at the end.  A data or index
  // block that cannot be read ends the record there.
  std::uint16_t Read(void* buf, std::uint16_t n);
  // Up to maxBytes (a multiple of 512, at most kRunBlocks blocks) from the
  // current position, reading runs of consecutive data blocks in one
  // transfer each; 0 at the end.  A block that cannot be read ends the
  // record there, as for Read.
  std::uint32_t ReadRun(void* buf, std::uint32_t maxBytes);

  std::int32_t Position() const { return position_; }
  std::int32_t Length() const { return length_; }

 private:
  bool NextDataBlock();
  // The next data block's number; false when its index block is unreadable.
  bool NextEntry(std::int32_t& block);
  // Reads the blocks into buf, whole runs at a time; the blocks read.
  std::uint32_t ReadBlockList(const std::int32_t* blocks, std::uint32_t n, std::uint8_t* buf);

  std::int32_t position_ = 0;
  std::int32_t length_ = 0;
  std::uint16_t entry_ = 0;
};

class OStreamFile : public StreamFile {
 public:
  // Starts a new record: allocates its head block.
  explicit OStreamFile(BlkFile& file);
  // Rewrites the record at the head (0: a new record).  The head keeps its
  // number and its old content until Close writes the new one; the new bytes
  // go to fresh blocks, which Close puts on the disk with the maps that call
  // them used before it writes the head, and the old ones are freed only once
  // the new head is on the disk (at the next flush).  Until then the old
  // record stays readable.
  OStreamFile(BlkFile& file, std::int32_t head);
  OStreamFile(const OStreamFile&) = delete;
  OStreamFile& operator=(const OStreamFile&) = delete;
  // A writer that was neither closed nor abandoned is abandoned.
  ~OStreamFile();

  void Write(const void* bytes, std::uint16_t n);
  // Writes what is pending and the head block.
  void Close();
  void CloseAndFlush();
  // Drops what was written: frees the blocks this writer took (the head too
  // for a new record) and leaves a rewritten record as it was.
  void Abandon();

  std::int32_t GetSpaceEstimate() const;
  std::int32_t Head() const { return head_; }
  std::int32_t Length() const { return length_; }

 private:
  void FlushDataBlock();
  // Data blocks wait in the run until a block that does not follow on, a
  // full run or Close writes them in one transfer.
  void QueueDataBlock(std::int32_t block);
  void WriteRun();
  void Take(std::int32_t block) { taken_.push_back(block); }

  BlkFileBlk headImage_{};
  std::int32_t head_;
  std::int32_t length_ = 0;
  std::uint16_t entries_ = 0;
  std::int32_t indexBlock_;  // the head at first
  bool rewrite_;
  bool done_ = false;
  std::vector<std::int32_t> taken_;  // data and index blocks allocated here
  std::vector<std::uint8_t> run_;     // queued data blocks, runCount_ of them
  std::int32_t runFirst_ = 0;
  std::uint16_t runCount_ = 0;
};

