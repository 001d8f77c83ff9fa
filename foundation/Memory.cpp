/*
 * Replaces the global operator new and delete with versions built on malloc and free that count
 * live blocks. The new forms lead to Allocate, which retries through the installed handler until
 * it gets memory or an exception leaves it; the delete forms lead to Release. The counter and the
 * handler pointer are the shared state, and both are atomic.
 */
#include "foundation/Memory.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>

int vorel_global_allocator = 1;

namespace {

// Qt's worker threads allocate too, so both are atomic.
std::atomic<std::int32_t> g_liveAllocations{0};
std::atomic<NewHandler> g_newHandler{&OutOfMemoryHandler};

// Built during start-up, before it can be needed.
[[maybe_unused]] const OutOfMemoryError& g_builtAtStart = PrebuiltOutOfMemoryError();

// malloc already aligns for ordinary types; stricter requests need posix_memalign, whose memory
// free also accepts. That is why a single Release serves all the delete forms.
void* HeapAllocate(std::size_t size, std::size_t alignment) noexcept {
  if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
  void* block = nullptr;
  if (alignment < sizeof(void*)) alignment = sizeof(void*);
  return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void* Allocate(std::size_t size, std::size_t alignment) {
  // malloc may answer a size of 0 with null, which would look like exhaustion, and operator new
  // must return a distinct address.
  if (size == 0) size = 1;
  for (;;) {
    if (void* block = HeapAllocate(size, alignment)) {
      g_liveAllocations.fetch_add(1, std::memory_order_relaxed);
      return block;
    }
    // Loaded afresh in each round, so a handler may install another one or null before it returns.
    // One that returns without making memory available is called again and again.
    NewHandler handler = g_newHandler.load(std::memory_order_acquire);
    if (handler == nullptr) throw PrebuiltOutOfMemoryError();
    handler();
  }
}

// The handler runs for these forms too; whatever it throws becomes the null result.
void* AllocateNoThrow(std::size_t size, std::size_t alignment) noexcept {
  try {
    return Allocate(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

void Release(void* block) noexcept {
  // Deleting null is allowed and was never counted as an allocation, so it must not lower the
  // count.
  if (block == nullptr) return;
  // Relaxed order is enough, as the number guards no other data.
  g_liveAllocations.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

std::size_t Alignment(std::align_val_t alignment) { return static_cast<std::size_t>(alignment); }

}  // namespace

// The exchange is one atomic step, so two threads installing handlers cannot both receive the same
// previous one.
NewHandler SetNewHandler(NewHandler handler) { return g_newHandler.exchange(handler, std::memory_order_acq_rel); }

void OutOfMemoryHandler() { throw PrebuiltOutOfMemoryError(); }

const OutOfMemoryError& PrebuiltOutOfMemoryError() {
  // Built on the first call, so an allocation failing during early start-up finds it as well.
  static const OutOfMemoryError error;
  return error;
}

std::int32_t LiveAllocationCount() { return g_liveAllocations.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return Allocate(size, kPlain); }
void* operator new[](std::size_t size) { return Allocate(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment) { return Allocate(size, Alignment(alignment)); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return Allocate(size, Alignment(alignment)); }

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, kPlain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, kPlain); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, Alignment(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateNoThrow(size, Alignment(alignment));
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
// The size and alignment passed to these forms are ignored, since free needs neither.
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
