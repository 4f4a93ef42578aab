/*
 * Keeps a fixed pool of flak burst records, each holding one loaded shape instance per burst type,
 * and chains them through next onto a live list and a free list. InitFlak and LoadFlakType load
 * one shape name into the same slot of every record and keep that name in slotNames, so that
 * FreeFlak or a later load can release the instance.
 */
#include "sim/flak.h"

#include <cstring>

#include "avionics/views.h"
#include "core/bytes.h"
#include "core/fatal.h"
#include "core/memory.h"
#include "render/ss.h"

FlakBurst FlakBursts[FLAK_BURSTS];
FlakBurst* FlakLiveHead = nullptr;
FlakBurst* FlakLiveTail = nullptr;
FlakBurst* FlakFreeHead = nullptr;

namespace {

bool slotsReady = false;

// Marks every shape and slot as empty only once, so later calls keep the instances already loaded.
void prepareSlots() {
    if (slotsReady) return;
    for (FlakBurst& burst : FlakBursts) {
        burst.shape = -1;
        for (std::int16_t& slot : burst.slots) slot = -1;
    }
    slotsReady = true;
}

void freeEveryRecord() {
    FlakFreeHead = nullptr;
    // Walking down from the last record leaves the free list in array order: FlakFreeHead is
    // record 0, and its next is record 1.
    for (int n = FLAK_BURSTS - 1; n >= 0; --n) {
        FlakBursts[n].next = FlakFreeHead;
        FlakFreeHead = &FlakBursts[n];
    }
}

// The slot of every record takes a new instance of the shape, releasing the
// live one it replaces.
void loadIntoSlot(const char* name, int slot, const char* previous) {
    for (FlakBurst& burst : FlakBursts) {
        if (ssIsLiveInstance(burst.slots[slot], previous)) ssUnload(burst.slots[slot]);
        burst.slots[slot] = ssLoad(name);
    }
}

// The shape names loaded per slot, for the release above.
char slotNames[FLAK_SLOTS][16] = {};

void remember(int slot, const char* name) {
    // strncpy may leave no terminator, so the last byte is forced to zero; a longer name keeps
    // only its first 15 characters.
    std::strncpy(slotNames[slot], name, sizeof slotNames[slot] - 1);
    slotNames[slot][sizeof slotNames[slot] - 1] = '\0';
}

}  // namespace

void ResetFlakLists() {
    FlakLiveHead = FlakLiveTail = nullptr;
    FlakFreeHead = nullptr;
}

void InitFlak() {
    prepareSlots();
    ResetFlakLists();
    loadIntoSlot("fx_flak", 0, slotNames[0]);
    remember(0, "fx_flak");
    for (FlakBurst& burst : FlakBursts) burst.shape = burst.slots[0];
    freeEveryRecord();
}

void LoadFlakType(const char* name, int slot) {
    if (slot < 0 || slot >= FLAK_SLOTS) {
        FatalError("Flak slot %d out of range for %s", slot, name ? name : "");
        return;
    }
    prepareSlots();
    loadIntoSlot(name, slot, slotNames[slot]);
    remember(slot, name);
    // Loading a type abandons every burst on the live list, because all records go back on the
    // free list.
    ResetFlakLists();
    freeEveryRecord();
}

void UpdateFlakShake() {
    ShakeAngles[0] = ShakeAngles[1] = ShakeAngles[2] = 0;
}

void FreeFlak() {
    if (!slotsReady) return;
    for (FlakBurst& burst : FlakBursts) {
        for (int n = 0; n < FLAK_SLOTS; ++n) {
            if (ssIsLiveInstance(burst.slots[n], slotNames[n])) ssUnload(burst.slots[n]);
            burst.slots[n] = -1;
        }
        burst.shape = -1;
    }
    ResetFlakLists();
}
