/*
 * Stores byte strings as chains of 512-byte blocks, and reads, copies and frees them. A writer
 * keeps a short record in its head image and moves to data blocks once it outgrows that; full
 * blocks queue into runs, their numbers go into the current index block, and only Close writes the
 * head. A reader walks the same chain forwards and shortens its length at the first block it
 * cannot read. ListChain finds the blocks that freeing and rewriting give back, and Copy feeds a
 * reader into a writer.
 */
#include "database/store/StreamFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "database/store/LittleEndian.h"
#include "database/store/MessagePump.h"

namespace {

constexpr std::size_t kLinkOffset = 4;
constexpr std::size_t kEntriesOffset = 8;

// Rounds up: 512 bytes need one block, 513 need two. The sum is 64-bit so that a length near the
// 32-bit limit does not overflow.
std::int32_t DataBlocksFor(std::int64_t length) {
  return static_cast<std::int32_t>((length + kBlkSize - 1) / kBlkSize);
}

std::int32_t EntryAt(const BlkFileBlk& blk, std::uint16_t entry) {
  return GetLE32s(blk.bytes + kEntriesOffset + 4 * std::size_t{entry});
}

void SetEntry(BlkFileBlk& blk, std::uint16_t entry, std::int32_t block) {
  PutLE32s(blk.bytes + kEntriesOffset + 4 * std::size_t{entry}, block);
}

std::int32_t LinkOf(const BlkFileBlk& blk) { return GetLE32s(blk.bytes + kLinkOffset); }

// The stored length when it can be believed, else -1.
std::int32_t CheckedLength(const BlkFile& file, const BlkFileBlk& head) {
  const std::int32_t length = GetLE32s(head.bytes);
  // A record lies inside its file, so a length of the file's size or more is damage; refusing it
  // also bounds the loops that count blocks from it.
  return length >= 0 && length < file.GetFileSize() ? length : -1;
}

}  // namespace

// The length, not the entries, says how many blocks there are, so unused entries are never listed.
// A record of 70000 bytes has 137 data blocks: 126 come from the head, 11 from one further index
// block, and that index block follows them. If an index block cannot be read, the list keeps what
// was found before it.
std::vector<std::int32_t> StreamFile::ListChain(BlkFile& file, std::int32_t head) {
  std::vector<std::int32_t> blocks;
  BlkFileBlk index;
  if (!file.ReadBlock(head, index)) return blocks;
  const std::int32_t length = CheckedLength(file, index);
  if (length <= kInlineBytes) return blocks;
  std::int32_t n = DataBlocksFor(length);
  std::int32_t current = head;
  while (n > 0) {
    for (std::uint16_t e = 0; e < kIndexEntries && n > 0; ++e, --n) {
      blocks.push_back(EntryAt(index, e));
    }
    // The head is left out: a rewrite keeps it, and Delete frees it itself.
    if (current != head) blocks.push_back(current);
    if (n == 0) break;
    current = LinkOf(index);
    if (!file.ReadBlock(current, index)) break;
  }
  return blocks;
}

void StreamFile::FreeChain(BlkFile& file, std::int32_t head) {
  for (std::int32_t b : ListChain(file, head)) file.FreeBlock(b);
}

void StreamFile::Delete(BlkFile& file, std::int32_t head) {
  // The chain goes first, because finding it reads the head.
  FreeChain(file, head);
  file.FreeBlock(head);
}

std::int32_t StreamFile::Copy(IStreamFile& reader, BlkFile& target, std::int32_t& estimate) {
  // Copies fill the target from its start: its writes join up until the
  // caller's flush.
  target.GatherWrites();
  // If a read or write below throws, the writer's destructor gives back the blocks it took.
  OStreamFile writer(target);
  // Left uninitialised: a compaction copies thousands of mostly small
  // records, and clearing 32 KB for each cost more than copying it.
  constexpr std::uint32_t kPiece = std::uint32_t{kRunBlocks} * kBlkSize;
  const auto piece = std::make_unique_for_overwrite<std::uint8_t[]>(kPiece);
  for (;;) {
    const std::uint32_t got = reader.ReadRun(piece.get(), kPiece);
    if (got == 0) break;
    // The cast loses nothing: a piece is at most 64 * 512 = 32768 bytes.
    writer.Write(piece.get(), static_cast<std::uint16_t>(got));
    PumpWaitingMessages();
  }
  writer.Close();
  estimate = writer.GetSpaceEstimate();
  return writer.Head();
}

IStreamFile::IStreamFile(BlkFile& file, std::int32_t head) : StreamFile(file) {
  if (!file.ReadBlock(head, index_)) return;
  length_ = std::max<std::int32_t>(CheckedLength(file, index_), 0);
}

bool IStreamFile::NextDataBlock() {
  // The link is followed only when a further entry is needed, so a record of exactly 126 data
  // blocks never reads one.
  if (entry_ == kIndexEntries) {
    if (!file_->ReadBlock(LinkOf(index_), index_)) return false;
    entry_ = 0;
  }
  return file_->ReadBlock(EntryAt(index_, entry_++), data_);
}

bool IStreamFile::NextEntry(std::int32_t& block) {
  if (entry_ == kIndexEntries) {
    if (!file_->ReadBlock(LinkOf(index_), index_)) return false;
    entry_ = 0;
  }
  block = EntryAt(index_, entry_++);
  return true;
}

// Blocks 10, 11, 12, 40 take two transfers, of three blocks and of one. When a run fails, its
// blocks are read again singly, so that the good ones before the bad one still count.
std::uint32_t IStreamFile::ReadBlockList(const std::int32_t* blocks, std::uint32_t n,
                                         std::uint8_t* buf) {
  std::uint32_t done = 0;
  while (done < n) {
    std::uint32_t end = done + 1;
    while (end < n && blocks[end] == blocks[end - 1] + 1) ++end;
    const auto count = static_cast<std::uint16_t>(end - done);
    if (!file_->ReadBlocks(blocks[done], count, buf + std::size_t{done} * kBlkSize)) {
      // Find the block that fails: the record ends just before it.
      while (done < end && file_->ReadBlocks(blocks[done], 1, buf + std::size_t{done} * kBlkSize)) ++done;
      return done;
    }
    done = end;
  }
  return done;
}

std::uint32_t IStreamFile::ReadRun(void* buf, std::uint32_t maxBytes) {
  auto* out = static_cast<std::uint8_t*>(buf);
  maxBytes = std::min<std::uint32_t>(maxBytes, std::uint32_t{kRunBlocks} * kBlkSize);
  // Inline bytes and the rest of a block begun by Read sit in this object's buffers, so Read
  // delivers them. From position 700 it gives at most 324 bytes, which brings the position to
  // 1024, a block boundary.
  if (length_ <= kInlineBytes || position_ % kBlkSize != 0) {
    const std::int32_t rest = kBlkSize - position_ % kBlkSize;
    return Read(out, static_cast<std::uint16_t>(std::min<std::uint32_t>(maxBytes, rest)));
  }
  const auto want = std::min<std::uint32_t>(maxBytes, static_cast<std::uint32_t>(length_ - position_));
  // Blocks are read whole, so the buffer must have room past the record's end: the last 1000 bytes
  // fill 1024 bytes of it. That is why maxBytes must be a multiple of 512.
  const std::uint32_t wanted = (want + kBlkSize - 1) / kBlkSize;
  std::int32_t blocks[kRunBlocks] = {};
  std::uint32_t listed = 0;
  while (listed < wanted && NextEntry(blocks[listed])) ++listed;
  const std::uint32_t read = ReadBlockList(blocks, listed, out);
  if (read < wanted) {
    // At least the last wanted block is absent here, so the blocks that were read lie wholly
    // within the record and all their bytes count.
    length_ = position_ + static_cast<std::int32_t>(read) * kBlkSize;  // the record ends there
    position_ = length_;
    return read * kBlkSize;
  }
  position_ += static_cast<std::int32_t>(want);
  return want;
}

std::uint16_t IStreamFile::Read(void* buf, std::uint16_t n) {
  const auto count =
      static_cast<std::uint16_t>(std::min<std::int32_t>(n, length_ - position_));
  auto* out = static_cast<std::uint8_t*>(buf);
  if (length_ <= kInlineBytes) {
    std::memcpy(out, index_.bytes + kEntriesOffset + position_, count);
    position_ += count;
    return count;
  }
  std::int32_t off = position_ % kBlkSize;
  std::uint16_t delivered = 0;
  while (delivered < count) {
    // Inside a block, data_ still holds it from the previous call; only at a boundary is the next
    // one loaded.
    if (off == 0 && !NextDataBlock()) {
      length_ = position_;  // the record ends where its blocks do
      break;
    }
    const auto k = static_cast<std::uint16_t>(std::min<std::int32_t>(count - delivered, kBlkSize - off));
    std::memcpy(out + delivered, data_.bytes + off, k);
    position_ += k;
    delivered = static_cast<std::uint16_t>(delivered + k);
    off = 0;
  }
  return delivered;
}

bool StreamFile::MakeInlineHead(const void* bytes, std::uint16_t n, BlkFileBlk& head) {
  if (n > kInlineBytes) return false;
  // Clearing first leaves the link and the bytes after the content zero.
  std::memset(head.bytes, 0, sizeof head.bytes);
  PutLE32s(head.bytes, n);
  std::memcpy(head.bytes + kEntriesOffset, bytes, n);
  return true;
}

OStreamFile::OStreamFile(BlkFile& file) : OStreamFile(file, 0) {}

OStreamFile::OStreamFile(BlkFile& file, std::int32_t head)
    : StreamFile(file), head_(head), rewrite_(head != 0) {
  if (!rewrite_) head_ = file.AllocBlock();
  indexBlock_ = head_;
}

OStreamFile::~OStreamFile() {
  if (done_) return;
  try {
    Abandon();
  } catch (...) {
    // Freeing only changes maps in memory; nothing to report.
  }
}

void OStreamFile::Write(const void* bytes, std::uint16_t n) {
  const auto* in = static_cast<const std::uint8_t*>(bytes);
  // The sum is 64-bit so that it cannot wrap. As an example, 500 bytes stay inline; 20 more make
  // 520, so the 500 move to data_, 12 fill that block and 8 start the next.
  if (std::int64_t{length_} + n <= kInlineBytes) {
    std::memcpy(headImage_.bytes + kEntriesOffset + length_, in, n);
    length_ += n;
    return;
  }
  if (length_ > 0 && length_ <= kInlineBytes) {
    // Leaving the inline form: the bytes so far start the first data block.
    std::memcpy(data_.bytes, headImage_.bytes + kEntriesOffset, static_cast<std::size_t>(length_));
    // This area now takes block numbers, and record bytes must not remain in unused entries.
    std::memset(headImage_.bytes + kEntriesOffset, 0, kBlkSize - kEntriesOffset);
  }
  std::int32_t off = length_ % kBlkSize;
  std::uint16_t done = 0;
  while (done < n) {
    const auto k = static_cast<std::uint16_t>(std::min<std::int32_t>(n - done, kBlkSize - off));
    std::memcpy(data_.bytes + off, in + done, k);
    done = static_cast<std::uint16_t>(done + k);
    off += k;
    length_ += k;
    if (off == kBlkSize) {
      FlushDataBlock();
      off = 0;
    }
  }
}

void OStreamFile::QueueDataBlock(std::int32_t block) {
  // A run is one transfer, so it ends where the block numbers stop being consecutive or at 64
  // blocks.
  if (runCount_ > 0 && (block != runFirst_ + runCount_ || runCount_ == kRunBlocks)) WriteRun();
  if (runCount_ == 0) runFirst_ = block;
  const std::size_t at = (std::size_t{runCount_} + 1) * kBlkSize;  // after the head's slot
  if (run_.size() < at + kBlkSize) {
    run_.reserve((std::size_t{kRunBlocks} + 1) * kBlkSize);  // one allocation per writer
    run_.resize(at + kBlkSize);
  }
  std::memcpy(run_.data() + at, data_.bytes, kBlkSize);
  ++runCount_;
}

void OStreamFile::WriteRun() {
  if (runCount_ == 0) return;
  file_->WriteBlocks(runFirst_, runCount_, run_.data() + kBlkSize);
  runCount_ = 0;
}

// Called with a full block, or by Close with the partly filled last one. Each allocated block is
// noted by Take before anything is written, so that Abandon can return it if a write throws.
void OStreamFile::FlushDataBlock() {
  const std::int32_t b = file_->AllocBlock();
  Take(b);
  QueueDataBlock(b);
  // Zeroes here become the padding of a last block that is not filled.
  std::memset(data_.bytes, 0, sizeof data_.bytes);
  BlkFileBlk* image = indexBlock_ == head_ ? &headImage_ : &index_;
  // The 127th data block finds the index full: a new index block is linked from the current one,
  // which is then complete and written, unless it is the head, which waits for Close.
  if (entries_ == kIndexEntries) {
    const std::int32_t x = file_->AllocBlock();
    Take(x);
    PutLE32s(image->bytes + kLinkOffset, x);
    if (indexBlock_ != head_) file_->WriteBlock(indexBlock_, index_);
    indexBlock_ = x;
    entries_ = 0;
    index_ = BlkFileBlk{};
    image = &index_;
  }
  SetEntry(*image, entries_++, b);
}

void OStreamFile::Close() {
  if (done_) return;
  // A length that is a multiple of 512 has had its last block flushed by Write already.
  if (length_ > kInlineBytes && length_ % kBlkSize != 0) FlushDataBlock();
  PutLE32s(headImage_.bytes, length_);
  // With head 20 and data blocks 21 and 22, one transfer of three blocks writes them all. A
  // further index block would need a write of its own, so such a record goes the long way.
  if (!rewrite_ && runCount_ > 0 && runFirst_ == head_ + 1 && indexBlock_ == head_) {
    // A new record's head goes with the data blocks that follow it, in one
    // transfer: nothing names the record yet, so their order is free.
    std::memcpy(run_.data(), headImage_.bytes, kBlkSize);
    file_->WriteBlocks(head_, static_cast<std::uint16_t>(runCount_ + 1), run_.data());
    runCount_ = 0;
    done_ = true;
    return;
  }
  WriteRun();
  if (indexBlock_ != head_) file_->WriteBlock(indexBlock_, index_);
  // The old chain is listed from the old head before the new one replaces it.
  std::vector<std::int32_t> old;
  if (rewrite_) old = ListChain(*file_, head_);
  // A rewritten head is read the moment it is written, so the blocks it
  // names must be on the disk, and used in the maps there, before it is:
  // else a crash leaves a head whose blocks the next allocation hands out.
  if (rewrite_ && !taken_.empty()) file_->Flush();
  file_->WriteBlock(head_, headImage_);
  // Set before the old blocks are given up: if that throws, the destructor must not release blocks
  // the new head now names.
  done_ = true;
  for (std::int32_t b : old) file_->FreeAfterSync(b);
}

void OStreamFile::CloseAndFlush() {
  Close();
  file_->Flush();
}

void OStreamFile::Abandon() {
  if (done_) return;
  // Set first, so that the destructor does not repeat the releases if one of them throws. The old
  // head needs no repair, since only Close writes it.
  done_ = true;
  runCount_ = 0;
  for (std::int32_t b : taken_) file_->ReleaseBlock(b);
  if (!rewrite_) file_->ReleaseBlock(head_);
}

// Counts data blocks plus one index block, the head included, per 126 of them: 70000 bytes give
// 137 + 2 = 139 blocks, or 71168 bytes.
std::int32_t OStreamFile::GetSpaceEstimate() const {
  if (length_ <= kInlineBytes) return kBlkSize;
  const std::int64_t n = DataBlocksFor(length_);
  return static_cast<std::int32_t>((n + (n + kIndexEntries - 1) / kIndexEntries) * kBlkSize);
}
