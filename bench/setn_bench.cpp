// Bit counting and the free-bit search over a block allocation map of
// 64,000 blocks.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "foundation/SetN.h"

namespace {

constexpr std::uint32_t kBlocks = 64000;

// Every block in use except `freeBlock`.
SetN AllButOne(std::uint32_t freeBlock) {
  SetN set;
  set.Fill(kBlocks);
  set.Remove(freeBlock);
  return set;
}

void BM_CountFullMap(benchmark::State& state) {
  SetN set;
  set.Fill(kBlocks);
  for (auto _ : state) benchmark::DoNotOptimize(set.Count());
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_CountFullMap);

void BM_CountSparseMap(benchmark::State& state) {
  SetN set(kBlocks);
  for (std::uint32_t m = 0; m < kBlocks; m += 7) set.Add(m);
  for (auto _ : state) benchmark::DoNotOptimize(set.Count());
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_CountSparseMap);

// The only free block lies at the far end of the search.
void BM_FindFreeLastBlock(benchmark::State& state) {
  SetN set = AllButOne(kBlocks - 1);
  for (auto _ : state) benchmark::DoNotOptimize(set.FindFree(0, kBlocks));
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_FindFreeLastBlock);

// The search starts near the end and wraps to the start.
void BM_FindFreeWrapping(benchmark::State& state) {
  SetN set = AllButOne(kBlocks / 2 - 1);
  for (auto _ : state) benchmark::DoNotOptimize(set.FindFree(kBlocks / 2, kBlocks));
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_FindFreeWrapping);

// A full map: the whole search fails.
void BM_FindFreeFullMap(benchmark::State& state) {
  SetN set;
  set.Fill(kBlocks);
  for (auto _ : state) benchmark::DoNotOptimize(set.FindFree(0, kBlocks));
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_FindFreeFullMap);

// Allocating every block of an empty map one after the other.
void BM_AllocateEveryBlock(benchmark::State& state) {
  for (auto _ : state) {
    SetN set(kBlocks);
    std::uint32_t from = 0;
    for (std::uint32_t i = 0; i < kBlocks; ++i) {
      std::int32_t block = set.FindFree(from, kBlocks);
      set.Add(static_cast<std::uint32_t>(block));
      from = static_cast<std::uint32_t>(block) + 1;
    }
    benchmark::DoNotOptimize(set.Words());
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_AllocateEveryBlock);

}  // namespace
