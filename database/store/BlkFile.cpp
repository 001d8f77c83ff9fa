#include "database/store/BlkFile.h"
#include "database/store/BlkFileX.h"

#include <algorithm>
#include <cstring>

#include "foundation/XError.h"

namespace {

constexpr std::uint32_t kAllRegionsFull = 438;
constexpr std::uint32_t kFileClosed = 439;
constexpr std::int64_t kRegionBytes = std::int64_t{kRegionBlocks} * kBlkSize;
constexpr std::uint16_t kGatherBlocks = 2048;  // 1 MB
// A walk starts reading ahead by a little (an article read on its own wants
// only a few blocks) and doubles with each window it uses up.
constexpr std::uint16_t kFirstWindow = 32;
constexpr std::uint16_t kReadAheadBlocks = 2048;  // 1 MB

}  // namespace

BlkFileX::BlkFileX(const std::string& name)
    : FileArray<BlkFileBlk>(name),
      master_(kRegionCount, *this, 0),
      regions_(*this),
      recordedSize_(GetCount() * kBlkSize) {}

BlkFileX::~BlkFileX() {
  if (shutDown_) return;
  try {
    Shutdown();
  } catch (...) {
    // A destructor cannot report; BlkFile::Close is the way to learn of it.
  }
}

bool BlkFileX::IsDataBlock(std::int32_t block) {
  return block > 0 && block <= kLastBlock && (block - 1) % kRegionBlocks != 0;
}

bool BlkFileX::IsValidBlock(std::int32_t block) const {
  return IsDataBlock(block) && block < recordedSize_ / kBlkSize;
}

std::int32_t BlkFileX::AllocBlock() {
  for (;;) {
    const std::int32_t r = master_.FindFree();
    if (r < 0) throw XError(MakeErrorCode(kErrCatApp, kModRecordFiles, kAllRegionsFull), -1);
    RegionMap& region = regions_.Get(r);
    const std::int32_t i = region.map.Allocate();
    if (i < 0) {
      master_.MarkUsed(r);  // the master map did not know the region was full
      continue;
    }
    if (region.map.IsFull()) master_.MarkUsed(r);
    changed_ = true;
    return region.mapBlock + 1 + i;
  }
}

void BlkFileX::DoFree(std::int32_t block) {
  const std::int32_t r = (block - 1) / kRegionBlocks;
  RegionMap& region = regions_.Get(r);
  region.map.Release(block - region.mapBlock - 1);
  if (!region.map.IsFull()) master_.Release(r);
  changed_ = true;
}

void BlkFileX::FreeBlock(std::int32_t block) {
  if (IsValidBlock(block)) DoFree(block);
}

void BlkFileX::ReleaseBlock(std::int32_t block) {
  if (IsDataBlock(block)) DoFree(block);
}

void BlkFileX::FreeAfterSync(std::int32_t block) {
  if (!IsValidBlock(block)) return;
  pendingFree_.push_back(block);
  changed_ = true;
}

bool BlkFileX::ReadBlock(std::int32_t block, BlkFileBlk& buf) {
  if (!IsValidBlock(block)) return false;
  Settle();
  if (ReadRaw(block, 1, buf.bytes)) return true;
  ++readErrors_;
  return false;
}

bool BlkFileX::ReadRaw(std::int32_t first, std::uint16_t n, void* buf) {
  const std::int32_t end = first + n;
  const std::int32_t aheadEnd = aheadFirst_ + aheadCount_;
  if (aheadCount_ > 0 && first >= aheadFirst_ && end <= aheadEnd) {
    std::memcpy(buf, ahead_.data() + std::size_t(first - aheadFirst_) * kBlkSize, std::size_t{n} * kBlkSize);
    nextRead_ = end;
    return true;
  }
  // A walk that reaches the end of the window reads the next, larger one.  A
  // read that only follows the one before starts a new walk, unless it is
  // large by itself: then it is a long record's next run, and the window
  // is kept for the walk that will come back to it (the heads in index
  // order, with bodies stored elsewhere).
  const bool continues = aheadCount_ > 0 && first >= aheadFirst_ && first <= aheadEnd;
  const bool follows = first == nextRead_ && n < kFirstWindow;
  nextRead_ = end;
  if (continues || follows) {
    window_ = continues ? static_cast<std::uint16_t>(std::min<int>(window_ * 2, kReadAheadBlocks)) : kFirstWindow;
    const std::int32_t inFile = recordedSize_ / kBlkSize - first;
    const auto count = static_cast<std::uint16_t>(std::min<std::int32_t>(std::max<std::int32_t>(n, window_), inFile));
    if (count > n) {
      if (ahead_.size() < std::size_t{count} * kBlkSize) ahead_.resize(std::size_t{count} * kBlkSize);
      aheadCount_ = 0;
      // A window that cannot be read is no answer for the blocks asked for:
      // they are read on their own below, and fail or not by themselves.
      if (FileArrayBase::ReadN(first, ahead_.data(), count)) {
        aheadFirst_ = first;
        aheadCount_ = count;
        std::memcpy(buf, ahead_.data(), std::size_t{n} * kBlkSize);
        return true;
      }
    }
  }
  return FileArrayBase::ReadN(first, buf, n);
}

void BlkFileX::WriteBlock(std::int32_t block, const BlkFileBlk& buf) {
  DropReadAhead();  // before the write: a failed one may have changed the file
  if (!Gather(block, 1, buf.bytes)) {
    Settle();
    Write(block, buf);
  }
  Wrote(std::int64_t{block} + 1);
}

bool BlkFileX::Gather(std::int32_t first, std::uint16_t n, const void* buf) {
  if (!gathering_) return false;
  if (gatheredCount_ > 0 &&
      (first != gatheredFirst_ + gatheredCount_ || gatheredCount_ + n > kGatherBlocks)) {
    Settle();
  }
  if (n > kGatherBlocks) return false;
  if (gatheredCount_ == 0) gatheredFirst_ = first;
  const std::size_t at = std::size_t{gatheredCount_} * kBlkSize;
  if (gathered_.size() < at + std::size_t{n} * kBlkSize) gathered_.resize(std::size_t{kGatherBlocks} * kBlkSize);
  std::memcpy(gathered_.data() + at, buf, std::size_t{n} * kBlkSize);
  gatheredCount_ = static_cast<std::uint16_t>(gatheredCount_ + n);
  return true;
}

void BlkFileX::Settle() {
  if (gatheredCount_ == 0) return;
  const std::uint16_t n = gatheredCount_;
  gatheredCount_ = 0;
  FileArrayBase::WriteN(gatheredFirst_, gathered_.data(), n);
}

bool BlkFileX::ReadBlocks(std::int32_t first, std::uint16_t n, void* buf) {
  if (n == 0) return true;
  Settle();
  const std::int32_t last = first + n - 1;
  // A run of data blocks never spans a map block: both ends in one region.
  if (!IsValidBlock(first) || !IsValidBlock(last) ||
      (first - 1) / kRegionBlocks != (last - 1) / kRegionBlocks) {
    return false;
  }
  if (ReadRaw(first, n, buf)) return true;
  ++readErrors_;
  return false;
}

void BlkFileX::WriteBlocks(std::int32_t first, std::uint16_t n, const void* buf) {
  if (n == 0) return;
  DropReadAhead();
  if (!Gather(first, n, buf)) {
    Settle();
    FileArrayBase::WriteN(first, buf, n);
  }
  Wrote(std::int64_t{first} + n);
}

void BlkFileX::Wrote(std::int64_t end) {
  recordedSize_ = static_cast<std::int32_t>(std::max<std::int64_t>(recordedSize_, end * kBlkSize));
  sizeChanged_ = 1;
  changed_ = true;
  unsynced_ = true;
}

void BlkFileX::Flush() {
  Settle();
  gathering_ = false;
  gathered_ = std::vector<std::uint8_t>();
  DropReadAhead();
  ahead_ = std::vector<std::uint8_t>();
  if (!pendingFree_.empty()) {
    // The heads that replaced these blocks must be on the disk before any map
    // there calls the blocks free.
    if (!Sync()) WriteFailed();
    unsynced_ = false;
    std::vector<std::int32_t> blocks;
    blocks.swap(pendingFree_);
    for (std::int32_t b : blocks) DoFree(b);
  }
  master_.Write(*this, 0);
  regions_.WriteAll();
  if (unsynced_) {
    if (!Sync()) WriteFailed();
    unsynced_ = false;
  }
  changed_ = false;
}

void BlkFileX::Trim() {
  DropReadAhead();
  std::int64_t q = recordedSize_;
  while (q > kBlkSize) {
    const std::int64_t n = q / kBlkSize;
    RegionMap& region = regions_.Get(static_cast<std::int32_t>((n - 2) / kRegionBlocks));
    const std::int32_t d = region.map.LastUsed();
    if (d < 0) {
      q = std::int64_t{region.mapBlock} * kBlkSize;  // the whole region goes, map included
      continue;
    }
    q = (std::int64_t{region.mapBlock} + 1 + d + 1) * kBlkSize;
    break;
  }
  // Only ever shorter: blocks the maps call used but the file lacks were
  // never written, and extending would invent them.
  if (q < recordedSize_) SetCount(static_cast<std::int32_t>(q / kBlkSize));
}

void BlkFileX::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  if (changed_) Flush();
  if (sizeChanged_) {
    try {
      Trim();
    } catch (const XError&) {
      // A file that could not be cut is only longer than needed.
    }
  }
  regions_.Clear();
  Close();
}

std::int32_t BlkFileX::GetStats(std::int32_t& fileSize, std::int32_t& usedBytes,
                                std::int32_t& neededBytes) {
  fileSize = recordedSize_;
  std::int64_t used = 0;
  for (std::int32_t r = 0; r < kRegionCount; ++r) {
    if (kBlkSize + r * kRegionBytes >= recordedSize_) break;
    used += std::int64_t{kBlkSize} * regions_.Get(r).map.Used();
  }
  std::int64_t needed = 0;
  if (used > 0) needed = used + (used + kRegionBytes - 1) / kRegionBytes * kBlkSize + kBlkSize;
  usedBytes = static_cast<std::int32_t>(used);
  neededBytes = static_cast<std::int32_t>(needed);
  return neededBytes;
}

BlkFile::BlkFile(const std::string& name) : x_(std::make_unique<BlkFileX>(name)) {}

BlkFile::~BlkFile() {
  try {
    Close();
  } catch (...) {
    // Reported only through an explicit Close.
  }
}

void BlkFile::Reopen(const std::string& name) {
  Close();
  x_ = std::make_unique<BlkFileX>(name);
}

void BlkFile::Close() {
  std::unique_ptr<BlkFileX> x = std::move(x_);
  if (x) x->Shutdown();
}

BlkFileX& BlkFile::Open() const {
  if (!x_) throw XError(MakeErrorCode(kErrCatApp, kModRecordFiles, kFileClosed), -1);
  return *x_;
}

std::int32_t BlkFile::AllocBlock() { return Open().AllocBlock(); }
void BlkFile::FreeBlock(std::int32_t block) { Open().FreeBlock(block); }
void BlkFile::ReleaseBlock(std::int32_t block) { Open().ReleaseBlock(block); }
void BlkFile::FreeAfterSync(std::int32_t block) { Open().FreeAfterSync(block); }
bool BlkFile::ReadBlock(std::int32_t block, BlkFileBlk& buf) {
  return x_ && x_->ReadBlock(block, buf);
}
void BlkFile::WriteBlock(std::int32_t block, const BlkFileBlk& buf) { Open().WriteBlock(block, buf); }
bool BlkFile::ReadBlocks(std::int32_t first, std::uint16_t n, void* buf) {
  return x_ && x_->ReadBlocks(first, n, buf);
}
void BlkFile::WriteBlocks(std::int32_t first, std::uint16_t n, const void* buf) {
  Open().WriteBlocks(first, n, buf);
}
void BlkFile::Flush() { Open().Flush(); }
void BlkFile::RequireOpenFile() const {
  if (!Open().IsOpen()) Open().WriteFailed();
}
void BlkFile::Renamed(const std::string& name) { Open().Renamed(name); }
std::uint32_t BlkFile::ReadErrors() const { return x_ ? x_->ReadErrors() : 0; }
void BlkFile::ReadFailed() const { Open().ReadFailed(); }
void BlkFile::GatherWrites() { Open().GatherWrites(); }
std::int32_t BlkFile::GetFileSize() const { return x_ ? x_->GetFileSize() : 0; }
bool BlkFile::IsValidBlock(std::int32_t block) const { return x_ && x_->IsValidBlock(block); }
std::int32_t BlkFile::GetStats(std::int32_t& fileSize, std::int32_t& usedBytes,
                               std::int32_t& neededBytes) {
  return Open().GetStats(fileSize, usedBytes, neededBytes);
}
std::string BlkFile::GetFileName() const { return x_ ? x_->GetFileName() : std::string(); }
