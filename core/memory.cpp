#include "core/memory.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "core/fatal.h"
#include "platform/vmem.h"

HeapAllocFn MemoryHeapAlloc = std::malloc;

int EmmMaxHandles = 32000;
long EmmMemoryBlock = 20480000;
const char* EmmCallerTag = "";

std::int32_t SineTable32[SINE_TABLE_ENTRIES];
std::int16_t SineTable16[SINE_TABLE_ENTRIES];

namespace {

// A zero-byte request still gets a block of its own.
void* heapBlock(std::size_t bytes) { return MemoryHeapAlloc(bytes == 0 ? 1 : bytes); }

// ---- permanent chain ----

// Each permanent block starts with a link to the block allocated before it; the
// caller's bytes follow at the heap's own alignment.
struct PermanentLink {
    PermanentLink* previous;
};
constexpr std::size_t PERMANENT_HEADER = alignof(std::max_align_t) > sizeof(PermanentLink)
                                             ? alignof(std::max_align_t)
                                             : sizeof(PermanentLink);

PermanentLink* permanentHead = nullptr;  // newest block of the chain
bool permanentExitRegistered = false;

// ---- handle store ----

// The store begins with two scratch areas (64 KB, then 16 KB); the handle
// table follows: one block address per handle, entry 0 never used.
constexpr std::size_t EMM_SCRATCH_BYTES = 0x14000;
constexpr int EMM_HANDLE_LIMIT = 32700;

std::uint8_t* emmStore = nullptr;
void** emmTable = nullptr;
int emmMaxHandles = 0;         // the maximum in force since emmInit
int emmNextHandle = 1;         // next handle to give out, 1 .. maximum
bool emmExitRegistered = false;

bool emmHandleInRange(EmmHandle handle) {
    return emmTable != nullptr && handle != 0 && handle <= emmNextHandle && handle <= emmMaxHandles;
}

// ---- virtual blocks ----

void* vaReservation = nullptr;       // what the system handed out
std::size_t vaReservedBytes = 0;
std::uint8_t* vaStart = nullptr;     // the reservation rounded up to 64 KB
std::uint32_t vaBlockCount = 0;
VirtualBlock* vaBlocks = nullptr;
long vaNextFree = -1;                // a free block to start searching at; -1 none
bool vaExitRegistered = false;

long vaFirstFreeFrom(long from) {
    for (std::uint32_t step = 0; step < vaBlockCount; ++step) {
        long index = static_cast<long>((static_cast<std::uint64_t>(from) + step) % vaBlockCount);
        if (vaBlocks[index].committed == 0) return index;
    }
    return -1;
}

}  // namespace

// ---- checked heap -------------------------------------------------------------

void FatalOutOfMemory() {
    // The system's own wording for a full disk, as the game has always said it.
    char text[2048];
    const char* system = std::strerror(ENOSPC);
    std::snprintf(text, sizeof text, "%s", system != nullptr && system[0] != '\0' ? system : "out of memory");
    FatalError("%s", text);
}

void* AllocMem(std::size_t bytes) {
    void* block = heapBlock(bytes);
    if (block == nullptr) FatalOutOfMemory();
    return block;
}

char* StrDupMem(const char* text) {
    std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryHeapAlloc(length));
    if (copy == nullptr) {
        FatalOutOfMemory();
        return nullptr;
    }
    std::memcpy(copy, text, length);
    return copy;
}

void FreeMem(void* block) { std::free(block); }

// ---- permanent blocks -----------------------------------------------------------

void* alloc(std::size_t bytes) {
    void* raw = bytes > SIZE_MAX - PERMANENT_HEADER ? nullptr : MemoryHeapAlloc(bytes + PERMANENT_HEADER);
    if (raw == nullptr) {
        FatalError("alloc: %ld failed", static_cast<long>(bytes));
        return nullptr;
    }
    auto* link = static_cast<PermanentLink*>(raw);
    link->previous = permanentHead;
    permanentHead = link;
    return static_cast<std::uint8_t*>(raw) + PERMANENT_HEADER;
}

void allocFreeAll() {
    while (permanentHead != nullptr) {
        PermanentLink* previous = permanentHead->previous;
        std::free(permanentHead);
        permanentHead = previous;
    }
}

void allocShutdown() { allocFreeAll(); }

void allocInit() {
    if (!permanentExitRegistered) {
        permanentExitRegistered = true;
        AddExitFunction(allocShutdown);
    }
    allocFreeAll();
}

// ---- temporary blocks -----------------------------------------------------------

void* alloctemp(std::size_t bytes) {
    void* block = heapBlock(bytes);
    if (block == nullptr) FatalError("alloctemp: %lu failed", static_cast<unsigned long>(bytes));
    return block;
}

void freetemp(void* block) { std::free(block); }

// ---- relocatable blocks ---------------------------------------------------------

void emmInit() {
    if (emmStore != nullptr) emmRelease();
    if (EmmMaxHandles < 0 || EmmMaxHandles > EMM_HANDLE_LIMIT) {
        FatalError("emm: maxhandles is too big for signed short");
        return;
    }
    if (EmmMemoryBlock <= 0) {
        FatalError("emm: invalid MEMORYBLOCK");
        return;
    }
    std::size_t bytes = (static_cast<std::size_t>(EmmMaxHandles) + 1) * sizeof(void*) + EMM_SCRATCH_BYTES;
    emmStore = static_cast<std::uint8_t*>(MemoryHeapAlloc(bytes));
    if (emmStore == nullptr) {
        FatalError("emm: not enough memory, %ld bytes needed", static_cast<long>(bytes));
        return;
    }
    std::memset(emmStore, 0, bytes);
    emmTable = reinterpret_cast<void**>(emmStore + EMM_SCRATCH_BYTES);
    emmMaxHandles = EmmMaxHandles;
    emmNextHandle = 1;
    if (!emmExitRegistered) {
        emmExitRegistered = true;
        AddExitFunction(emmRelease);
    }
    emmFreeAll();
}

EmmHandle emmAlloc(std::size_t bytes) {
    // Choose the handle before taking the block, so a fatal report leaves nothing behind.
    int handle = emmNextHandle;
    int next = emmNextHandle + 1;
    if (next > emmMaxHandles) {
        // Handles run out at the maximum: from then on take the highest free
        // entry at or below it.
        next = emmMaxHandles;
        handle = emmNextHandle < emmMaxHandles ? emmNextHandle : emmMaxHandles;
        while (handle > 0 && emmTable[handle] != nullptr) --handle;
        if (handle == 0) {
            FatalError("emm: out of emm handles");
            return 0;
        }
    }
    void* block = heapBlock(bytes);
    if (block == nullptr) {
        FatalError("Q71 ZOZO has run out of memory, please free some disk space & try again");
        return 0;
    }
    std::memset(block, 0, bytes);
    emmNextHandle = next;
    emmTable[handle] = block;
    return static_cast<EmmHandle>(handle);
}

void emmFree(EmmHandle handle) {
    if (!emmHandleInRange(handle) || emmTable[handle] == nullptr) {
        FatalError("emm: bad free (%hX) %s", handle, EmmCallerTag);
        return;
    }
    std::free(emmTable[handle]);
    emmTable[handle] = nullptr;
}

void* emmGetAdr(EmmHandle handle) {
    if (!emmHandleInRange(handle)) {
        FatalError("emm: bad getadr (%hX) %s", handle, EmmCallerTag);
        return nullptr;
    }
    return emmTable[handle];
}

bool emmHandleLive(EmmHandle handle) { return emmHandleInRange(handle) && emmTable[handle] != nullptr; }

void emmFreeAll() {
    if (emmTable == nullptr) return;
    // Entries above the next handle are never filled; once handles have run out
    // the next handle is the maximum and its own entry is in use too.
    int top = emmNextHandle < emmMaxHandles ? emmNextHandle : emmMaxHandles;
    for (int handle = top; handle >= 1; --handle) {
        std::free(emmTable[handle]);
        emmTable[handle] = nullptr;
    }
    emmNextHandle = 1;
}

void emmRelease() {
    emmFreeAll();
    std::free(emmStore);
    emmStore = nullptr;
    emmTable = nullptr;
    emmMaxHandles = 0;
    emmNextHandle = 1;
}

// ---- 64 KB-aligned virtual blocks ---------------------------------------------------

void vaSetup(std::uint32_t blocks) {
    if (vaBlocks != nullptr || vaReservation != nullptr) {
        FatalError("valloc: can't be setup twice");
        return;
    }
    std::size_t bytes = static_cast<std::size_t>(blocks) * VIRTUAL_BLOCK_BYTES + (VIRTUAL_BLOCK_BYTES - 1);
    void* reservation = plat::reserveAddressSpace(bytes);
    if (reservation == nullptr) {
        FatalError("valloc: unable to allocate virtual address space");
        return;
    }
    auto* records = static_cast<VirtualBlock*>(heapBlock(static_cast<std::size_t>(blocks) * sizeof(VirtualBlock)));
    if (records == nullptr) {
        plat::releaseAddressSpace(reservation, bytes);
        FatalError("vaSetup() - unable to allocate vablks array");
        return;
    }
    vaReservation = reservation;
    vaReservedBytes = bytes;
    std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(reservation) + (VIRTUAL_BLOCK_BYTES - 1)) &
                           ~static_cast<std::uintptr_t>(VIRTUAL_BLOCK_BYTES - 1);
    vaStart = reinterpret_cast<std::uint8_t*>(start);
    vaBlockCount = blocks;
    vaBlocks = records;
    for (std::uint32_t i = 0; i < blocks; ++i) vaBlocks[i] = {vaStart + i * VIRTUAL_BLOCK_BYTES, 0, 0};
    vaNextFree = blocks > 0 ? 0 : -1;
    if (!vaExitRegistered) {
        vaExitRegistered = true;
        AddExitFunction(vaRelease);
    }
}

void* valloc64kaligned(std::size_t bytes) {
    if (vaBlocks == nullptr) {
        FatalError("valloc64kaligned() - called before vaSetup()");
        return nullptr;
    }
    if (vaNextFree < 0) return nullptr;
    std::size_t wanted = bytes / VIRTUAL_BLOCK_BYTES + (bytes % VIRTUAL_BLOCK_BYTES != 0 ? 1 : 0);
    if (wanted == 0) wanted = 1;  // even an empty request owns a block it can free
    if (wanted > vaBlockCount) return nullptr;

    std::size_t run = 0;
    for (std::uint32_t step = 0; step < vaBlockCount; ++step) {
        std::uint32_t index = static_cast<std::uint32_t>((static_cast<std::uint64_t>(vaNextFree) + step) % vaBlockCount);
        if (index == 0) run = 0;  // a run never wraps from the last block to the first
        if (vaBlocks[index].committed != 0) {
            run = 0;
            continue;
        }
        if (++run < wanted) continue;
        std::uint32_t first = index + 1 - static_cast<std::uint32_t>(wanted);
        std::uint8_t* address = vaBlocks[first].address;
        if (!plat::commitPages(address, wanted * VIRTUAL_BLOCK_BYTES)) return nullptr;
        vaBlocks[first].runLength = static_cast<std::uint32_t>(wanted);
        for (std::size_t j = 0; j < wanted; ++j) vaBlocks[first + j].committed = (wanted - j) * VIRTUAL_BLOCK_BYTES;
        vaNextFree = vaFirstFreeFrom(vaNextFree);
        return address;
    }
    return nullptr;
}

void vfree64kaligned(void* address) {
    auto where = reinterpret_cast<std::uintptr_t>(address);
    auto start = reinterpret_cast<std::uintptr_t>(vaStart);
    if (vaBlocks == nullptr || where < start || where - start >= static_cast<std::uintptr_t>(vaBlockCount) * VIRTUAL_BLOCK_BYTES ||
        (where - start) % VIRTUAL_BLOCK_BYTES != 0) {
        FatalError("vfree64kaligned() - invalid address");
        return;
    }
    std::size_t index = (where - start) / VIRTUAL_BLOCK_BYTES;
    VirtualBlock& head = vaBlocks[index];
    if (head.runLength == 0) {
        FatalError("vfree64kaligned() - attempted to free an unused block");
        return;
    }
    plat::decommitPages(head.address, head.committed);
    if (vaNextFree == -1) vaNextFree = static_cast<long>(index);
    std::uint32_t length = head.runLength;
    for (std::uint32_t j = 0; j < length; ++j) {
        vaBlocks[index + j].runLength = 0;
        vaBlocks[index + j].committed = 0;
    }
}

void vaRelease() {
    plat::releaseAddressSpace(vaReservation, vaReservedBytes);
    std::free(vaBlocks);
    vaReservation = nullptr;
    vaReservedBytes = 0;
    vaStart = nullptr;
    vaBlockCount = 0;
    vaBlocks = nullptr;
    vaNextFree = -1;
}

// ---- interface and campaign blocks ------------------------------------------------

void* cgMalloc(std::size_t bytes, const char* format, ...) {
    // From the system's heap the block comes zeroed from calloc, which maps
    // a large block's pages as zero pages instead of writing every one (the
    // interface's arena is 1.8 MB); a heap a test installed is zeroed below.
    const bool systemHeap = MemoryHeapAlloc == std::malloc;
    void* block = systemHeap ? std::calloc(bytes == 0 ? 1 : bytes, 1) : heapBlock(bytes);
    if (block == nullptr) {
        char message[128];
        if (format != nullptr) {
            va_list arguments;
            va_start(arguments, format);
            std::vsnprintf(message, sizeof message, format, arguments);
            va_end(arguments);
        } else {
            std::snprintf(message, sizeof message, "cg malloc failed");
        }
        FatalError("%s", message);
        return nullptr;
    }
    if (!systemHeap) std::memset(block, 0, bytes);
    return block;
}

char* cgStrDup(const char* text) {
    std::size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryHeapAlloc(length));
    if (copy == nullptr) {
        FatalError("cg strdup failed");
        return nullptr;
    }
    std::memcpy(copy, text, length);
    return copy;
}

void cgFree(void* block) { std::free(block); }

// ---- sine tables --------------------------------------------------------------------

void BuildSineTables() {
    for (int i = 0; i < SINE_TABLE_ENTRIES; ++i) {
        double s = std::sin(2.0 * std::numbers::pi * i / 8192.0);
        // Conversion to an integer truncates toward zero, as the tables require.
        SineTable32[i] = static_cast<std::int32_t>(s * 16777215.0);
        SineTable16[i] = static_cast<std::int16_t>(s * 32767.0);
    }
}
