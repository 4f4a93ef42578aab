/*
 * Keeps twelve fade-table slots, each pointing either at the shared built-in zero table or at a
 * table of its own that fadetabLoad or fadetabBuild allocated, and rewrites the colour table's
 * working page through one row of a slot's table. fadetabInit must run before any load or build:
 * it points every slot at the zero table and registers fadetabFreeAll as an exit function.
 * fadetabApply remembers the last level and slot so a repeat costs nothing, and fadetabBuild drops
 * that memory when it rebuilds the remembered slot. fadetabReset returns everything to the
 * never-initialised state.
 */
#include "render/fadetab.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/coltab.h"

namespace {

// The shared empty table; slots pointing here own nothing, and a lookup through it maps every
// colour to 0.
const std::uint8_t zeroTable[FADETAB_BYTES] = {};

// Null until fadetabInit; afterwards each slot holds zeroTable or a heap table from AllocMem.
const std::uint8_t* slots[FADETAB_SLOTS] = {};
bool initialised = false;
bool exitRegistered = false;
// -999 is no slot number 0-11, so the first apply with a valid slot is never skipped.
std::int32_t cachedLevel = FADETAB_NO_CACHE;
std::int32_t cachedSlot = FADETAB_NO_CACHE;

// True only for a heap table: null and zeroTable both count as empty, so they get a fresh table
// and are never freed.
bool ownTable(int slot) { return slots[slot] && slots[slot] != zeroTable; }

void checkSlot(int slot) {
    if (slot < 0 || slot >= FADETAB_SLOTS) FatalError("fadetab: invalid fade table %d", slot);
}

}  // namespace

void fadetabInit() {
    // exitRegistered stays set across fadetabReset, so a later init does not add fadetabFreeAll a
    // second time.
    if (initialised) return;
    initialised = true;
    if (!exitRegistered) {
        AddExitFunction(fadetabFreeAll);
        exitRegistered = true;
    }
    for (int slot = 0; slot < FADETAB_SLOTS; ++slot) {
        // A non-null slot here means a load or build allocated into it before init.
        if (slots[slot]) FatalError("fadetab: used before initialized!");
        slots[slot] = zeroTable;
    }
}

void fadetabLoad(const char* path, int slot) {
    checkSlot(slot);
    // A slot read before fadetabInit is null: it counts as empty.
    if (!ownTable(slot)) {
        void* table = AllocMem(FADETAB_BYTES);
        if (!table) FatalError("fadetab: out of memory (%d) %s", slot, path);
        slots[slot] = static_cast<std::uint8_t*>(table);
    }
    // The size check follows the allocation, so the slot already owns its table when this is
    // reached.
    if (dosFileSize(path) > static_cast<std::uint32_t>(FADETAB_BYTES)) FatalError("fadetab: %s too big", path);
    auto* table = const_cast<std::uint8_t*>(slots[slot]);
    // Cleared first so a short file leaves the rest 0, not the previous table's bytes.
    std::memset(table, 0, FADETAB_BYTES);
    dosLoadFile(path, table, FADETAB_BYTES);
}

std::uint8_t NearestPaletteColour(const std::uint8_t* palette, int r, int g, int b) {
    int best = 0;
    // -1 marks no candidate yet; the strict less-than below keeps the first index on a tie, e.g.
    // two entries at distance 5 give the lower one.
    long bestDistance = -1;
    for (int index = 0; index < 256; ++index) {
        const long dr = palette[index * 3] - r, dg = palette[index * 3 + 1] - g, db = palette[index * 3 + 2] - b;
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return static_cast<std::uint8_t>(best);
}

void BuildFadeTable(const std::uint8_t* palette, std::uint8_t* out) {
    for (int half = 0; half < 2; ++half) {
        // Half 0 moves towards 0, half 1 towards 63, the top of a 6-bit component.
        const int target = half ? 63 : 0;
        for (int level = 0; level < FADETAB_LEVELS; ++level) {
            std::uint8_t* row = out + half * FADETAB_HALF_BYTES + level * 256;
            for (int c = 0; c < 256; ++c) {
                if (level == 0) {
                    row[c] = static_cast<std::uint8_t>(c);
                    continue;
                }
                int moved[3];
                for (int i = 0; i < 3; ++i) {
                    const int component = palette[c * 3 + i];
                    // Integer step, e.g. component 31 towards 63 at level 16 is 31 + 32 x 16 / 31
                    // = 31 + 16 = 47; level 31 lands on the target exactly.
                    moved[i] = component + (target - component) * level / (FADETAB_LEVELS - 1);
                }
                row[c] = NearestPaletteColour(palette, moved[0], moved[1], moved[2]);
            }
        }
    }
}

void fadetabBuild(const std::uint8_t* palette, int slot) {
    checkSlot(slot);
    if (!ownTable(slot)) {
        void* table = AllocMem(FADETAB_BYTES);
        if (!table) FatalError("fadetab: out of memory (%d) %s", slot, "palette");
        slots[slot] = static_cast<std::uint8_t*>(table);
    }
    BuildFadeTable(palette, const_cast<std::uint8_t*>(slots[slot]));
    // The page was last built from the old table, so the next apply on this slot must not be
    // skipped.
    if (cachedSlot == slot) cachedLevel = cachedSlot = FADETAB_NO_CACHE;
}

void fadetabFree(int slot) {
    checkSlot(slot);
    // A freed slot goes back to zeroTable, not null, so it still reads as empty.
    if (ownTable(slot)) {
        FreeMem(const_cast<std::uint8_t*>(slots[slot]));
        slots[slot] = zeroTable;
    }
}

void fadetabFreeAll() {
    for (int slot = 0; slot < FADETAB_SLOTS; ++slot) fadetabFree(slot);
}

void fadetabApply(int level, int slot, int half) {
    // Checked before anything else, so a change of half alone does nothing.
    if (level == cachedLevel && slot == cachedSlot) return;
    checkSlot(slot);
    // The cache is set only after this test, so the same call made once the colour table exists
    // still applies.
    if (!ColourTableBase) return;
    cachedLevel = level;
    cachedSlot = slot;
    // The callers clamp the level and pass half 0 or 1; keep any other value
    // inside the table.
    int safeLevel = level < 0 ? 0 : (level >= FADETAB_LEVELS ? FADETAB_LEVELS - 1 : level);
    const std::uint8_t* table = slots[slot] ? slots[slot] : zeroTable;
    // E.g. half 1, level 5 starts the row at 8192 + 5 x 256 = 9472.
    const std::uint8_t* row = table + (half & 1) * FADETAB_HALF_BYTES + safeLevel * 256;
    // Always the table's own working page: the current page may be the
    // bitmap page, from which the unfaded rows would lie past the table.
    std::uint8_t* page = ColourTableBase;
    // Each working byte is looked up from the unfaded copy above the page, never from itself, so
    // successive applies do not compound.
    for (std::int32_t j = 0; j < COLTAB_WORKING_BYTES; ++j) page[j] = row[page[COLTAB_WORKING_BYTES + j]];
}

const std::uint8_t* fadetabTable(int slot) {
    checkSlot(slot);
    return slots[slot];
}

// Slots end null rather than zeroTable, so fadetabInit can run again without its fatal check
// firing.
void fadetabReset() {
    for (int slot = 0; slot < FADETAB_SLOTS; ++slot) {
        if (ownTable(slot)) FreeMem(const_cast<std::uint8_t*>(slots[slot]));
        slots[slot] = nullptr;
    }
    initialised = false;
    cachedLevel = cachedSlot = FADETAB_NO_CACHE;
}
