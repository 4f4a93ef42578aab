/*
 * Keeps a fixed table of texture slots whose pixel memory comes from 64 KB-aligned virtual blocks
 * reserved on first need. Named slots read their file lazily in tmdGetSlot, which also records the
 * current slot. Run-time slots are handed out in order from a counter that tmdStart and
 * tmdReleaseRuntime set back to zero. System slots carry a name only and answer size queries from
 * a fixed range table.
 */
#include "render/tmd.h"

#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/init3d.h"

namespace {

TextureSlot slots[TMD_SLOTS];
// Run-time slots handed out since the last start; run-time slot n is table entry TMD_RUNTIME_FIRST
// + n.
int runtimeCount = 0;
int currentSlot = 0;
bool blocksReserved = false;

// The virtual blocks are reserved once, at the first start or the first
// slot given memory, whichever comes first.
void reserveBlocks() {
    if (blocksReserved) return;
    vaSetup(TMD_SLOTS);
    blocksReserved = true;
}

bool systemSlot(int slot) { return slot >= TMD_FILE_SLOTS && slot < TMD_NAMED_SLOTS; }

// Memory for the slot unless it already holds enough; a smaller block is
// given back first.
void giveMemory(TextureSlot& slot, std::size_t bytes) {
    // Memory that is already large enough is reused, so a file slot named again keeps its block.
    if (slot.pixels != nullptr && slot.capacity >= bytes) return;
    reserveBlocks();
    if (slot.pixels != nullptr) vfree64kaligned(slot.pixels);
    // Texture addressing masks reach a whole 256 x 256 page (rows 192-255 of
    // a 48 KB slot too): the memory behind the slot always covers 64 KB.
    slot.pixels = static_cast<std::uint8_t*>(valloc64kaligned(bytes < TMD_PAGE_BYTES ? TMD_PAGE_BYTES : bytes));
    // capacity records the request, not the block actually allocated: a 0xC000 request gets a
    // 0x10000 block but capacity 0xC000, so a later 0x10000 request reallocates.
    slot.capacity = slot.pixels != nullptr ? bytes : 0;
    if (slot.pixels == nullptr) FatalError("tmd: out of texture memory");
}

bool setName(TextureSlot& slot, const char* name) {
    if (name == nullptr) name = "";
    const std::size_t length = std::strlen(name);
    if (length > TMD_NAME_MAX) {
        FatalError("tmd: name '%s' is too long", name);
        return false;
    }
    std::memcpy(slot.name, name, length + 1);
    slot.loaded = 0;
    return true;
}

int nextRuntimeSlot(std::size_t bytes) {
    const int n = runtimeCount;
    runtimeCount = n + 1;
    // The count is raised before the test, so request n = 499 makes it 500 and is fatal; run-time
    // slots reach table entries 460 to 958.
    if (runtimeCount >= TMD_RUNTIME_SLOTS) {
        FatalError("tmd: out of slots");
        return -1;
    }
    TextureSlot& slot = slots[TMD_RUNTIME_FIRST + n];
    giveMemory(slot, bytes);
    // A slot used again after a restart forgets the name it had.
    slot.name[0] = '\0';
    slot.loaded = 0;
    return TMD_RUNTIME_FIRST + n;
}

}  // namespace

void tmdStart() {
    reserveBlocks();
    runtimeCount = 0;
}

void tmdNameSlot(int slot, const char* name) {
    if (slot < 0 || slot >= TMD_NAMED_SLOTS) {
        FatalError("tmd: invalid slot");
        return;
    }
    if (slot < TMD_FILE_SLOTS) giveMemory(slots[slot], TMD_SLOT_BYTES);
    setName(slots[slot], name);
}

int tmdAllocSlot(int large) { return nextRuntimeSlot(large ? TMD_LARGE_SLOT_BYTES : TMD_SLOT_BYTES); }

int tmdAllocSlotSized(std::size_t size) { return nextRuntimeSlot(size); }

int tmdAllocNamedSlot(const char* name) {
    const int slot = nextRuntimeSlot(TMD_SLOT_BYTES);
    if (slot >= 0) setName(slots[slot], name);
    return slot;
}

std::uint8_t* tmdGetSlot(int slot) {
    if (slot < 0 || slot >= TMD_SLOTS) {
        FatalError("tmd: invalid slot number");
        return nullptr;
    }
    TextureSlot& entry = slots[slot];
    // Loads only a named, unloaded, non-system slot that has memory; a slot never given memory
    // returns its null pixels without a read.
    if (!entry.loaded && entry.name[0] != '\0' && !systemSlot(slot) && entry.pixels != nullptr) {
        char relative[DataPathMax];
        std::snprintf(relative, sizeof relative, "%s%s.tm", TextureMapDirectory, entry.name);
        char path[DataPathMax];
        MakeBasePath(path, relative);
        const std::uint32_t size = dosFileSize(path);
        // A size of 0 is treated as a missing file, so an empty texture file is fatal too.
        if (size == 0) {
            FatalError("init3d: couldn't find '%s'", path);
            return nullptr;
        }
        if (size > entry.capacity) {
            FatalError("tmd: '%s' is too big", path);
            return nullptr;
        }
        dosLoadFile(path, entry.pixels, entry.capacity);
        entry.loaded = 1;
    }
    currentSlot = slot;
    return entry.pixels;
}

int tmdGetCurrent() { return currentSlot; }

void tmdSetCurrent(int slot) { currentSlot = slot; }

int tmdIsSystemSlot(int slot) { return systemSlot(slot) ? 1 : 0; }

int tmdSystemTextureSize(int slot, int* width, int* height, int* flag) {
    struct Range {
        int last, width, height, flag;
    };
    // Each range covers the slots up to its last: 200-249 are 64 x 64, 250-279 128 x 128, and so
    // on to 340-459 at 64 x 64 with flag 0; slot 305 falls in 300-309, 512 x 512.
    static constexpr Range ranges[] = {{249, 64, 64, 1},   {279, 128, 128, 1}, {299, 256, 256, 1}, {309, 512, 512, 1},
                                       {319, 128, 32, 1},  {339, 512, 256, 1}, {459, 64, 64, 0}};
    if (!systemSlot(slot)) return 0;
    for (const Range& range : ranges)
        if (slot <= range.last) {
            if (width != nullptr) *width = range.width;
            if (height != nullptr) *height = range.height;
            if (flag != nullptr) *flag = range.flag;
            return 1;
        }
    return 0;
}

void tmdClearLoaded() {
    for (int slot = 0; slot < TMD_SLOTS; ++slot)
        if (!systemSlot(slot)) slots[slot].loaded = 0;
}

void tmdReleaseRuntime() {
    // The bound of 499 keeps the loop inside the run-time range even when a fatal request left the
    // count at 500.
    for (int n = 0; n < runtimeCount && n < TMD_RUNTIME_SLOTS - 1; ++n) {
        TextureSlot& slot = slots[TMD_RUNTIME_FIRST + n];
        if (slot.pixels != nullptr) vfree64kaligned(slot.pixels);
        // Zeroing clears pixels, capacity, name and loaded, so the slot gets fresh memory on its
        // next request.
        slot = {};
    }
    tmdClearLoaded();
    runtimeCount = 0;
}

const char* tmdSlotName(int slot) { return slot >= 0 && slot < TMD_SLOTS ? slots[slot].name : ""; }

int tmdRuntimeCount() { return runtimeCount; }

// Out-of-range numbers return slot 0 rather than failing.
const TextureSlot& tmdSlot(int slot) { return slots[slot >= 0 && slot < TMD_SLOTS ? slot : 0]; }

namespace {
int texturePageDirty = 0;
}  // namespace

int SetTexturePageDirty(int flag) {
    // Swaps in the new flag and returns the old, so SetTexturePageDirty(0) is a test-and-clear.
    const int previous = texturePageDirty;
    texturePageDirty = flag;
    return previous;
}
