// The allocation paths a frame takes: temporary blocks for one job, the checked
// heap, zero-filled interface blocks, relocatable-block look-ups by handle, and
// the 64 KB-aligned blocks that texture slots take and give back.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/memory.h"

namespace {

void BM_TempBlock(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = alloctemp(bytes);
        benchmark::DoNotOptimize(block);
        freetemp(block);
    }
}
BENCHMARK(BM_TempBlock)->Arg(64)->Arg(4096)->Arg(65536);

void BM_AllocMem(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = AllocMem(bytes);
        benchmark::DoNotOptimize(block);
        FreeMem(block);
    }
}
BENCHMARK(BM_AllocMem)->Arg(64)->Arg(4096);

void BM_CgMallocZeroed(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = cgMalloc(bytes, "bench block %d", 1);
        benchmark::DoNotOptimize(block);
        cgFree(block);
    }
}
BENCHMARK(BM_CgMallocZeroed)->Arg(64)->Arg(4096);

// Shapes and world rows are fetched by handle at each use.
void BM_EmmGetAdr(benchmark::State& state) {
    emmInit();
    std::vector<EmmHandle> handles;
    for (int i = 0; i < 1000; ++i) handles.push_back(emmAlloc(64));
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(emmGetAdr(handles[next]));
        next = next + 1 == handles.size() ? 0 : next + 1;
    }
    emmRelease();
}
BENCHMARK(BM_EmmGetAdr);

void BM_EmmAllocFree(benchmark::State& state) {
    emmInit();
    for (auto _ : state) {
        EmmHandle handle = emmAlloc(256);
        benchmark::DoNotOptimize(handle);
        emmFree(handle);
    }
    emmRelease();
}
BENCHMARK(BM_EmmAllocFree);

// Handles exhausted: every new block scans down from the maximum for a free entry.
void BM_EmmAllocFreeSaturated(benchmark::State& state) {
    EmmMaxHandles = 1000;
    emmInit();
    for (int i = 0; i < 1000; ++i) emmAlloc(16);
    emmFree(500);
    for (auto _ : state) {
        EmmHandle handle = emmAlloc(256);
        benchmark::DoNotOptimize(handle);
        emmFree(handle);
    }
    emmRelease();
    EmmMaxHandles = 32000;
}
BENCHMARK(BM_EmmAllocFreeSaturated);

void BM_Valloc64k(benchmark::State& state) {
    vaSetup(960);
    const auto bytes = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        void* block = valloc64kaligned(bytes);
        benchmark::DoNotOptimize(block);
        vfree64kaligned(block);
    }
    vaRelease();
}
BENCHMARK(BM_Valloc64k)->Arg(1)->Arg(4 * 65536);

}  // namespace
