/*
 * Builds each short summary line as a head block in memory and sends neighbouring blocks to the
 * store in one write. Add extends the run while block numbers follow on; a gap or a full run makes
 * it Flush first. The destructor writes what remains.
 */
#include "database/articles/SummaryBatch.h"

#include "database/store/BlkFile.h"
#include "database/store/StreamFile.h"

SummaryBatch::SummaryBatch(BlkFile& store) : store_(&store), run_(kRunBlocks) {}

SummaryBatch::~SummaryBatch() {
  if (count_ == 0) return;
  try {
    Flush();
  } catch (...) {
    // Nothing names these records; their blocks are free again.
    try {
      for (std::uint16_t k = 0; k < count_; ++k) store_->ReleaseBlock(first_ + k);
    } catch (...) {
      // A store closed under the buffer: its maps are gone with it.
    }
  }
}

std::int32_t SummaryBatch::Add(const char* line, std::uint16_t n) {
  if (n > kInlineBytes) {
    OStreamFile writer(*store_);
    writer.Write(line, n);
    writer.Close();
    return writer.Head();
  }
  const std::int32_t block = store_->AllocBlock();
  if (count_ == kRunBlocks || (count_ > 0 && block != first_ + count_)) {
    try {
      Flush();
    } catch (...) {
      // The new block is not in the run yet, so the destructor would not give it back.
      store_->ReleaseBlock(block);
      throw;
    }
  }
  if (count_ == 0) first_ = block;
  StreamFile::MakeInlineHead(line, n, run_[count_]);
  ++count_;
  return block;
}

void SummaryBatch::Flush() {
  if (count_ == 0) return;
  store_->WriteBlocks(first_, count_, run_.data());
  count_ = 0;
}
