/*
 * Hands out zero-filled blocks from one arena and takes them back, tracking them in a descriptor
 * array ordered from the highest offset down. The descriptors stay contiguous: each ends where the
 * one before it starts, and the last starts at spare. AllocMemoryBlock reuses or splits a free
 * descriptor before lowering spare. FreeMemoryBlock marks a descriptor free, merges it with free
 * neighbours and returns a free tail to the spare part.
 */
#include "gui/guialloc.h"

#include <cstring>

#include "core/fatal.h"
#include "core/memory.h"

GuiPool GuiBlockPool;

namespace {

// Shifts the later descriptors up one place and clears the vacated last entry, so entries past
// count always read as empty.
void removeDescriptor(int index) {
    GuiPool& pool = GuiBlockPool;
    for (int i = index; i + 1 < pool.count; ++i) pool.blocks[i] = pool.blocks[i + 1];
    --pool.count;
    pool.blocks[pool.count] = GuiBlock{};
}

// Merges descriptor index + 1 (free, lying below) into index.
void mergeNext(int index) {
    GuiPool& pool = GuiBlockPool;
    pool.blocks[index].size += pool.blocks[index + 1].size;
    // The merged block starts at the lower block's offset and keeps the upper block's end.
    pool.blocks[index].offset = pool.blocks[index + 1].offset;
    removeDescriptor(index + 1);
}

// Step 1 of freeing: the last descriptor (and a free one before it) back to the spare part.
bool giveBackIfLast(int index) {
    GuiPool& pool = GuiBlockPool;
    if (index != pool.count - 1) return false;
    // The last descriptor starts at spare, so adding its size moves spare up to the next
    // descriptor's start; a free descriptor just above it is absorbed the same way.
    pool.spare += pool.blocks[index].size;
    removeDescriptor(index);
    if (pool.count > 0 && pool.blocks[pool.count - 1].address == nullptr) {
        pool.spare += pool.blocks[pool.count - 1].size;
        removeDescriptor(pool.count - 1);
    }
    return true;
}

}  // namespace

void InitGuiAlloc() {
    if (!GuiBlockPool.arena)
        GuiBlockPool.arena =
            static_cast<std::uint8_t*>(cgMalloc(GUI_ARENA_BYTES, "InitGuiAlloc: \n Failed to allocate %d bytes",
                                                static_cast<int>(GUI_ARENA_BYTES)));
    ResetGuiAlloc();
}

void ResetGuiAlloc() {
    GuiPool& pool = GuiBlockPool;
    for (GuiBlock& block : pool.blocks) block = GuiBlock{};
    pool.count = 0;
    pool.spare = GUI_ARENA_BYTES;
    // The arena's bytes are not cleared here: every block is zeroed as it is
    // handed out, so no caller sees what an earlier screen left.
}

void* AllocMemoryBlock(std::uint32_t size) {
    GuiPool& pool = GuiBlockPool;
    if (!pool.arena) InitGuiAlloc();
    if (size == 0) size = 1;
    for (int i = 0; i < pool.count; ++i) {
        GuiBlock& block = pool.blocks[i];
        if (block.address || block.size < size) continue;
        // A block is split only while a descriptor is left; otherwise the whole larger block is
        // handed out and zeroed. Example: a free 300-byte block at offset 1000, asked for 100,
        // becomes a used 100-byte block at 1200 followed by a free 200-byte block at 1000.
        if (block.size > size && pool.count < GUI_BLOCK_DESCRIPTORS) {
            for (int j = pool.count; j > i + 1; --j) pool.blocks[j] = pool.blocks[j - 1];
            ++pool.count;
            pool.blocks[i + 1] = GuiBlock{nullptr, block.offset, block.size - size};
            block.offset += block.size - size;
            block.size = size;
        }
        block.address = pool.arena + block.offset;
        std::memset(block.address, 0, block.size);
        return block.address;
    }
    if (size > pool.spare) FatalError("Failed to allocate %d bytes", static_cast<int>(size));
    if (pool.count >= GUI_BLOCK_DESCRIPTORS) FatalError("Out of Memory Blocks, max: %d", GUI_BLOCK_DESCRIPTORS);
    pool.spare -= size;
    // Example: on an empty pool, 100 bytes give offset 1791900 and leave spare at 1791900.
    pool.blocks[pool.count] = GuiBlock{pool.arena + pool.spare, pool.spare, size};
    ++pool.count;
    std::memset(pool.arena + pool.spare, 0, size);
    return pool.arena + pool.spare;
}

bool FreeMemoryBlock(void* address) {
    GuiPool& pool = GuiBlockPool;
    if (!address) return false;
    int index = -1;
    for (int i = 0; i < pool.count; ++i)
        if (pool.blocks[i].address == address) index = i;
    if (index < 0) return false;
    pool.blocks[index].address = nullptr;
    if (giveBackIfLast(index)) return true;
    // A free lower neighbour is merged first; if the merged block is now last, it goes back to the
    // spare part.
    if (index + 1 < pool.count && pool.blocks[index + 1].address == nullptr) {
        mergeNext(index);
        if (giveBackIfLast(index)) return true;
    }
    // A free higher neighbour absorbs this block, so the freed bytes join the free block above
    // them.
    if (index > 0 && pool.blocks[index - 1].address == nullptr) mergeNext(index - 1);
    return true;
}
