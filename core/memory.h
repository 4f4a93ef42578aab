// Memory services: the checked heap wrapper, the chain of permanent blocks,
// temporary blocks, relocatable blocks named by 16-bit handles, 64 KB-aligned
// blocks carved from one reserved range, the interface's zero-filling blocks and
// the two sine tables built at start-up. Every subsystem allocates through here,
// from the game thread; every failure is fatal unless a function says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- the heap under every allocator of this module ------------------------

using HeapAllocFn = void* (*)(std::size_t bytes);
// The raw heap allocation (std::malloc); nullptr means the heap is exhausted.
// Tests replace it to stand for an exhausted heap; blocks go back with std::free.
extern HeapAllocFn MemoryHeapAlloc;

// ---- checked heap ----------------------------------------------------------

// A heap block of at least bytes; an exhausted heap is FatalOutOfMemory.
void* AllocMem(std::size_t bytes);
// A heap copy of text; an exhausted heap is FatalOutOfMemory.
char* StrDupMem(const char* text);
// Frees a block of AllocMem or StrDupMem (nullptr is ignored).
void FreeMem(void* block);
// Reports the system's text for a full disk through FatalError.
void FatalOutOfMemory();

// ---- permanent blocks --------------------------------------------------------

// A block linked into the permanent chain, freed only by allocFreeAll;
// failure is fatal "alloc: %ld failed".
void* alloc(std::size_t bytes);
// Empties the chain; the first call also registers allocShutdown at exit.
// Start-up (ProgramMain) and every 3D engine start call it.
void allocInit();
// Frees every block of the chain, newest first.
void allocFreeAll();
// Exit function: allocFreeAll.
void allocShutdown();

// ---- temporary blocks --------------------------------------------------------

// A heap block for the length of one job; failure is fatal "alloctemp: %lu failed".
void* alloctemp(std::size_t bytes);
void freetemp(void* block);

// ---- relocatable blocks ------------------------------------------------------

// 1 .. the maximum number of handles; 0 is never a valid handle.
using EmmHandle = std::uint16_t;

// Handles at most (setting; emmInit refuses more than 32700). Default 32000.
extern int EmmMaxHandles;
// The memory-block size setting; must be above 0 but limits nothing. Default 20,480,000.
extern long EmmMemoryBlock;
// Caller tag shown in the bad-handle messages (the empty string).
extern const char* EmmCallerTag;

// Sets up the handle store from the settings above (start-up calls it once, from
// the window-thread start); registers its release at exit. A second call starts over.
void emmInit();
// A zero-filled block of bytes with a new handle; an exhausted heap is fatal
// "Q71 ZOZO has run out of memory, please free some disk space & try again",
// no handle left is fatal "emm: out of emm handles".
EmmHandle emmAlloc(std::size_t bytes);
// Frees the block of a handle; a bad handle is fatal "emm: bad free (%hX) %s".
void emmFree(EmmHandle handle);
// The block's address (nullptr for a freed handle). Blocks never move, but
// callers fetch the address at each use. A bad handle is fatal "emm: bad getadr (%hX) %s".
void* emmGetAdr(EmmHandle handle);
// True when the handle names a block in use now; never fatal (a handle kept
// across emmFreeAll may lie beyond the handles given out since).
bool emmHandleLive(EmmHandle handle);
// Frees every block and gives handles out from 1 again.
void emmFreeAll();
// Exit function: emmFreeAll and frees the store (emmInit may then run again).
void emmRelease();

// ---- 64 KB-aligned virtual blocks -----------------------------------------------

constexpr std::size_t VIRTUAL_BLOCK_BYTES = 0x10000;

// One 64 KB block of the reserved range.
struct VirtualBlock {
    std::uint8_t* address;   // start of the block
    std::size_t committed;   // bytes committed from here to the end of its run; 0 when free
    std::uint32_t runLength; // blocks in the run it starts; 0 for other blocks and free ones
};

// Reserves the address range for the given number of 64 KB blocks, once
// ("valloc: can't be setup twice"); registers its release at exit.
void vaSetup(std::uint32_t blocks);
// Commits a run of whole 64 KB blocks (at least one) and returns its 64 KB-aligned
// address, zero-filled; nullptr when no run is free (callers decide).
// Fatal "valloc64kaligned() - called before vaSetup()" before vaSetup.
void* valloc64kaligned(std::size_t bytes);
// Decommits the run that starts at address; its pages are unusable afterwards.
void vfree64kaligned(void* address);
// Exit function: gives the range back and forgets it (vaSetup may then run again).
void vaRelease();

// ---- interface and campaign blocks -------------------------------------------

// A zero-filled block. Failure is fatal with the message formatted from format
// and the arguments (at most 127 characters), or "cg malloc failed" without one.
void* cgMalloc(std::size_t bytes, const char* format = nullptr, ...) __attribute__((format(printf, 2, 3)));
// A copy of text; failure is fatal "cg strdup failed".
char* cgStrDup(const char* text);
void cgFree(void* block);

// ---- sine tables ----------------------------------------------------------------

// 8192 entries make a full turn; a quarter turn more lets the cosine of index i
// be entry i + 2048.
constexpr int SINE_TABLE_ENTRIES = 10240;
// trunc(16777215 * sin(2 pi i / 8192)): 8.24 fixed point.
extern std::int32_t SineTable32[SINE_TABLE_ENTRIES];
// trunc(32767 * sin(2 pi i / 8192)): 1.15 fixed point.
extern std::int16_t SineTable16[SINE_TABLE_ENTRIES];
// Fills both tables (the 3D engine's start-up).
void BuildSineTables();
