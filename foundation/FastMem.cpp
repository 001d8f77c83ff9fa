#include "foundation/FastMem.h"

#include <algorithm>
#include <cstring>
#include <cstdint>

#include "foundation/Memory.h"

std::size_t g_fastMemBlockSize = 30000;

// The link to the older block, then the data, which starts aligned.
struct alignas(FastMem::kAlignment) FastMem::Block {
  Block* previous;
  std::byte* Data() { return reinterpret_cast<std::byte*>(this + 1); }
};

namespace {
std::size_t RoundUp(std::size_t n) { return (n + FastMem::kAlignment - 1) / FastMem::kAlignment * FastMem::kAlignment; }
}  // namespace

FastMem::FastMem(std::size_t blockSize)
    : blockSize_(blockSize != 0 ? blockSize : g_fastMemBlockSize), used_(blockSize_) {}

FastMem::~FastMem() { FreeAll(); }

void* FastMem::Alloc(std::size_t n) {
  // No heap can hold it, and the sums below must not wrap.
  if (n > PTRDIFF_MAX / 2) throw PrebuiltOutOfMemoryError();
  // Rounding every request keeps the next one aligned.
  n = RoundUp(std::max<std::size_t>(n, 1));
  if (newest_ != nullptr && blockSize_ - used_ >= n) {
    void* result = newest_->Data() + used_;
    used_ += n;
    return result;
  }
  // The space left in the current block is abandoned.  An oversized request
  // gets a block of its own that counts as full.
  std::size_t dataBytes = std::max(blockSize_, n);
  auto* block = static_cast<Block*>(::operator new(sizeof(Block) + dataBytes));
  block->previous = newest_;
  newest_ = block;
  used_ = n <= blockSize_ ? n : blockSize_;
  return block->Data();
}

char* FastMem::StrDup(const char* text) {
  std::size_t size = std::strlen(text) + 1;
  return static_cast<char*>(std::memcpy(Alloc(size), text, size));
}

void FastMem::FreeAll() {
  while (newest_ != nullptr) {
    Block* previous = newest_->previous;
    ::operator delete(newest_);
    newest_ = previous;
  }
  used_ = blockSize_;
}
