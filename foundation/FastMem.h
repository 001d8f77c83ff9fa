#pragma once
// FastMem: a pool from which the many small texts and records of one bulk
// operation are carved, then released all at once.  Allocating is a bounds
// test and an addition; there is no per-object bookkeeping.
#include <cstddef>

// Data bytes of an ordinary block of a pool built with block size 0.
extern std::size_t g_fastMemBlockSize;

class FastMem {
 public:
  // Every address handed out is aligned for any type.
  static constexpr std::size_t kAlignment = alignof(std::max_align_t);

  // blockSize 0: the default block size.
  explicit FastMem(std::size_t blockSize = 0);
  ~FastMem();
  FastMem(const FastMem&) = delete;
  FastMem& operator=(const FastMem&) = delete;

  // n bytes, not initialised (at least one byte).
  void* Alloc(std::size_t n);
  // A copy of a NUL-terminated text, terminator included.
  char* StrDup(const char* text);
  // Releases every block.
  void FreeAll();

  std::size_t BlockSize() const { return blockSize_; }

 private:
  struct Block;

  Block* newest_ = nullptr;
  std::size_t blockSize_;
  std::size_t used_;  // bytes handed out from the newest block; blockSize_ when full
};
