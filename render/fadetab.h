// The fade tables: 12 slots of 16,384-byte tables, one per palette, read
// from ".fad" files; applying one rewrites the colour table's working page at
// a fade level. Byte half x 8192 + level x 256 + c of a table is what colour
// c becomes at that level of that half. Game thread.
#pragma once

#include <cstdint>

constexpr int FADETAB_SLOTS = 12;
constexpr std::int32_t FADETAB_BYTES = 16384;
constexpr int FADETAB_LEVELS = 32;
constexpr std::int32_t FADETAB_HALF_BYTES = 8192;
// The apply cache's value before any apply.
constexpr std::int32_t FADETAB_NO_CACHE = -999;

// Every slot points at the built-in zero table (the empty slot); once a run.
// A slot already set then is fatal "fadetab: used before initialized!".
void fadetabInit();
// Reads the file into the slot's table, allocating one for an empty slot (a
// slot that has one keeps it). Fatal "fadetab: invalid fade table %d" for a
// slot outside 0-11, "fadetab: %s too big" above 16,384 bytes. Bytes the file
// does not cover are 0.
void fadetabLoad(const char* path, int slot);
// Builds a fade table from a 768-byte palette of 6-bit components: byte
// half x 8192 + level x 256 + c is the colour nearest to c moved level / 31
// of the way towards black (half 0) or white (half 1); level 0 is the
// identity. Nearest is the least squared distance, ties to the lowest index,
// so the table is the same on every machine (the palette tool writes the
// ".fad" files with it).
void BuildFadeTable(const std::uint8_t* palette, std::uint8_t* out);
// The slot's table built from the palette (a table of its own, as fadetabLoad).
void fadetabBuild(const std::uint8_t* palette, int slot);
// The palette index nearest to (r, g, b), 6-bit components, ties to the lowest.
std::uint8_t NearestPaletteColour(const std::uint8_t* palette, int r, int g, int b);
// Frees the slot's own table; the slot is empty again.
void fadetabFree(int slot);
// Exit function of fadetabInit: empties every slot.
void fadetabFreeAll();
// Working page (rows 0-127 from the base) = the unfaded rows through the
// slot's table at the level and half. Nothing when level and slot are those of
// the last apply (the half is not compared), or before the colour table is
// loaded. Fatal "fadetab: invalid fade table %d" for a slot outside 0-11.
void fadetabApply(int level, int slot, int half);
// The slot's table (null before fadetabInit), for tests and tools.
const std::uint8_t* fadetabTable(int slot);
// Frees every table, slots null, cache -999, not initialised (tests).
void fadetabReset();
