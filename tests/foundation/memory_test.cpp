/*
 * Checks the replaced global operator new and delete, which keep a count of live blocks, and the
 * FastMem pool, which hands out small pieces of larger blocks taken from them. The count covers
 * the whole process, so each test that uses it notes the value at the start and compares
 * differences. The pool tests use the same count to see when a block is taken or given back.
 * Exhaustion is provoked with sizes that cannot be met, and the installed new handler decides how
 * it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FastMem.h"
#include "foundation/Memory.h"

namespace {

// Stores keep the compiler from dropping allocations whose result is unused.
void* volatile g_sink;

void* Keep(void* block) {
  g_sink = block;
  return block;
}

// More than any heap can give.
constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max() / 4;

bool IsAligned(const void* p, std::size_t alignment) {
  return reinterpret_cast<std::uintptr_t>(p) % alignment == 0;
}

int g_handlerCalls = 0;

// Replaces itself on the third call, so the next failed attempt reaches the default handler, which
// throws.
void GiveUpOnThirdCall() {
  if (++g_handlerCalls == 3) SetNewHandler(&OutOfMemoryHandler);
}

}  // namespace

// The language requires a non-null pointer for a request of zero bytes, and different ones while
// both blocks live.
TEST(MemoryTest, ZeroSizedRequestsGetDistinctCountedBlocks) {
  std::int32_t before = LiveAllocationCount();
  void* a = Keep(::operator new(0));
  void* b = Keep(::operator new(0));
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(LiveAllocationCount(), before + 2);
  ::operator delete(a);
  ::operator delete(b);
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(MemoryTest, ReleasingNullLeavesTheCount) {
  std::int32_t before = LiveAllocationCount();
  ::operator delete(nullptr);
  ::operator delete[](nullptr);
  ::operator delete(nullptr, std::align_val_t{64});
  EXPECT_EQ(LiveAllocationCount(), before);
}

// Each block must be released in the form that matches its allocation, with the same alignment and
// array or single form. The sized forms are called only where the compiler offers them.
TEST(MemoryTest, EveryFormIsCounted) {
  std::int32_t before = LiveAllocationCount();
  void* array = Keep(::operator new[](10));
  void* aligned = Keep(::operator new(24, std::align_val_t{256}));
  void* alignedArray = Keep(::operator new[](24, std::align_val_t{128}));
  void* noThrow = Keep(::operator new(8, std::nothrow));
  void* noThrowAligned = Keep(::operator new[](8, std::align_val_t{64}, std::nothrow));
  EXPECT_TRUE(IsAligned(aligned, 256));
  EXPECT_TRUE(IsAligned(alignedArray, 128));
  EXPECT_TRUE(IsAligned(noThrowAligned, 64));
  EXPECT_EQ(LiveAllocationCount(), before + 5);
#ifdef __cpp_sized_deallocation
  ::operator delete[](array, 10);
  ::operator delete(aligned, 24, std::align_val_t{256});
#else
  ::operator delete[](array);
  ::operator delete(aligned, std::align_val_t{256});
#endif
  ::operator delete[](alignedArray, std::align_val_t{128});
  ::operator delete(noThrow, std::nothrow);
  ::operator delete[](noThrowAligned, std::align_val_t{64}, std::nothrow);
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(MemoryTest, TheStandardLibraryAllocatesThroughIt) {
  std::int32_t before = LiveAllocationCount();
  {
    // 200 characters do not fit into the buffer inside the string object, so the string and the
    // vector take one block each.
    std::string text(200, 'x');
    std::vector<int> numbers(50);
    // Unused, clang drops the pair of allocation and release.
    Keep(text.data());
    Keep(numbers.data());
    EXPECT_EQ(LiveAllocationCount(), before + 2);
  }
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(MemoryTest, ExhaustionThrowsThePrebuiltExceptionAndCountsNothing) {
  std::int32_t before = LiveAllocationCount();
  try {
    Keep(::operator new(kHuge));
    FAIL() << "the request was satisfied";
  } catch (const OutOfMemoryError& e) {
    EXPECT_STREQ(e.what(), "Out of memory");
  }
  // The exception is also caught as std::bad_alloc, so code that knows only the standard type
  // still works. The nothrow forms below return null instead.
  EXPECT_THROW(Keep(::operator new[](kHuge)), std::bad_alloc);
  EXPECT_EQ(Keep(::operator new(kHuge, std::nothrow)), nullptr);
  EXPECT_EQ(Keep(::operator new(kHuge, std::align_val_t{64}, std::nothrow)), nullptr);
  EXPECT_STREQ(PrebuiltOutOfMemoryError().what(), "Out of memory");
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(MemoryTest, TheNewHandlerIsCalledUntilItGivesUp) {
  g_handlerCalls = 0;
  // operator new calls the handler and tries again until memory is found or the handler throws.
  // Here attempts one to three each call GiveUpOnThirdCall, and the fourth calls the default
  // handler, so the counter stops at 3.
  NewHandler previous = SetNewHandler(&GiveUpOnThirdCall);
  EXPECT_EQ(previous, &OutOfMemoryHandler);
  EXPECT_THROW(Keep(::operator new(kHuge)), OutOfMemoryError);
  // Three calls of ours, then the default handler that it installed.
  EXPECT_EQ(g_handlerCalls, 3);
  EXPECT_EQ(SetNewHandler(nullptr), &OutOfMemoryHandler);
  // Without a handler exhaustion still surfaces as the same exception.
  EXPECT_THROW(Keep(::operator new(kHuge)), OutOfMemoryError);
  // The handler is shared by the process and is null at this point, so the default is put back for
  // later tests.
  SetNewHandler(previous);
}

// 4 threads make 100000 pairs each, so updates that were not atomic would very likely leave a
// difference. The count is taken after the inner scope because the vector and the threads
// themselves allocate.
TEST(MemoryTest, CountStaysExactWhileThreadsAllocate) {
  std::int32_t before = LiveAllocationCount();
  {
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([] {
        for (int i = 0; i < 100000; ++i) ::operator delete(Keep(::operator new(16)));
      });
    for (std::thread& thread : threads) thread.join();
  }
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(FastMemTest, DefaultPoolUsesBlocksOf30000Bytes) {
  std::int32_t before = LiveAllocationCount();
  // Zero selects the default block size. Construction takes no memory; the first Alloc does.
  FastMem pool(0);
  EXPECT_EQ(pool.BlockSize(), 30000u);
  EXPECT_EQ(LiveAllocationCount(), before);
  auto* first = static_cast<char*>(pool.Alloc(100));
  EXPECT_EQ(LiveAllocationCount(), before + 1);
  // Small requests follow one another in the same block.
  auto* second = static_cast<char*>(pool.Alloc(100));
  EXPECT_GE(second - first, 100);
  EXPECT_LT(second - first, 200);
  EXPECT_EQ(LiveAllocationCount(), before + 1);
  // What does not fit in the rest of the block starts another.
  pool.Alloc(29000);
  EXPECT_EQ(LiveAllocationCount(), before + 1);
  pool.Alloc(1000);
  EXPECT_EQ(LiveAllocationCount(), before + 2);
}

TEST(FastMemTest, OversizedRequestGetsAFullBlockOfItsOwn) {
  std::int32_t before = LiveAllocationCount();
  FastMem pool;
  auto* big = static_cast<char*>(pool.Alloc(40000));
  // Every byte is written so that a block smaller than requested would show up, at the latest
  // under a memory checker.
  std::memset(big, 0x5a, 40000);
  EXPECT_EQ(LiveAllocationCount(), before + 1);
  // The oversized block has no room to share, so this byte opens a normal block, which the next
  // one then shares.
  auto* next = static_cast<char*>(pool.Alloc(1));
  EXPECT_EQ(LiveAllocationCount(), before + 2);
  EXPECT_TRUE(next < big || next >= big + 40000);
  pool.Alloc(1);
  EXPECT_EQ(LiveAllocationCount(), before + 2);
}

TEST(FastMemTest, EveryAddressIsAlignedForAnyType) {
  FastMem pool(100);
  // The odd sizes would put later pieces off their boundary if the pool did not round up. 100
  // fills a whole block, 150 exceeds it and 0 is the smallest request.
  for (std::size_t n : {1u, 3u, 7u, 8u, 13u, 100u, 150u, 0u, 5u}) {
    void* p = pool.Alloc(n);
    EXPECT_TRUE(IsAligned(p, alignof(std::max_align_t))) << n;
  }
  EXPECT_TRUE(IsAligned(pool.StrDup("odd"), alignof(std::max_align_t)));
}

TEST(FastMemTest, FreeAllReleasesEveryBlockAndThePoolIsReusable) {
  std::int32_t before = LiveAllocationCount();
  {
    FastMem pool(64);
    // Each request fills a 64-byte block, so ten requests take ten blocks.
    for (int i = 0; i < 10; ++i) pool.Alloc(64);
    EXPECT_EQ(LiveAllocationCount(), before + 10);
    pool.FreeAll();
    EXPECT_EQ(LiveAllocationCount(), before);
    pool.Alloc(1);
    pool.Alloc(200);
    EXPECT_EQ(LiveAllocationCount(), before + 2);
  }
  EXPECT_EQ(LiveAllocationCount(), before);
}

TEST(FastMemTest, StrDupCopiesTheTextWithItsTerminator) {
  FastMem pool;
  const char* source = "comp.lang.c++";
  char* copy = pool.StrDup(source);
  EXPECT_NE(copy, source);
  EXPECT_STREQ(copy, source);
  EXPECT_STREQ(pool.StrDup(""), "");
}

TEST(FastMemTest, ImpossibleRequestThrowsWithoutAllocating) {
  std::int32_t before = LiveAllocationCount();
  FastMem pool;
  // Anything added to the largest size, such as padding, would wrap round to a small number, so
  // the pool has to refuse it before adding. kHuge does not wrap and fails in the allocation
  // itself.
  EXPECT_THROW(pool.Alloc(std::numeric_limits<std::size_t>::max()), OutOfMemoryError);
  EXPECT_THROW(pool.Alloc(kHuge), OutOfMemoryError);
  EXPECT_EQ(LiveAllocationCount(), before);
}
