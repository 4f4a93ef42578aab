// The interface block pool: one arena from which the screens take zero-filled
// blocks for the life of a screen and which a screen resets when it opens, so
// nothing is freed one by one. Blocks are laid from the top of the arena down;
// the bytes below the lowest block are the spare part. Game thread only.
#pragma once

#include <cstdint>

constexpr std::uint32_t GUI_ARENA_BYTES = 1792000;
constexpr int GUI_BLOCK_DESCRIPTORS = 130;

struct GuiBlock {
    std::uint8_t* address = nullptr;  // null while the block is free
    std::uint32_t offset = 0;         // in the arena
    std::uint32_t size = 0;
};

struct GuiPool {
    std::uint8_t* arena = nullptr;
    GuiBlock blocks[GUI_BLOCK_DESCRIPTORS];  // in order: 0 the highest
    int count = 0;
    std::uint32_t spare = GUI_ARENA_BYTES;   // the spare part is [0, spare)
};
extern GuiPool GuiBlockPool;

// Makes the arena the first time (fatal "InitGuiAlloc: \n Failed to allocate
// %d bytes"), then ResetGuiAlloc.
void InitGuiAlloc();
// Forgets every block (each block is zero-filled when it is handed out).
void ResetGuiAlloc();
// A zero-filled block of size bytes: the first free block that holds it (its
// upper bytes, the rest split off below it while descriptors remain), else
// fresh bytes from the top of the spare part. Fatal "Failed to allocate %d
// bytes" when the spare part is too small, "Out of Memory Blocks, max: %d"
// when all descriptors are used. A size of 0 takes 1 byte, so no two blocks
// share an address.
void* AllocMemoryBlock(std::uint32_t size);
// Frees the block at address, merging it with free neighbours and giving the
// lowest free blocks back to the spare part; false (nothing changed) when no
// block has that address.
bool FreeMemoryBlock(void* address);
