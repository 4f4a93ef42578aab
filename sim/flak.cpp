#include "sim/flak.h"

#include "core/fatal.h"
#include "render/ss.h"

FlakBurst FlakBursts[FLAK_BURSTS];
FlakBurst* FlakLiveHead = nullptr;
FlakBurst* FlakLiveTail = nullptr;
FlakBurst* FlakFreeHead = nullptr;
std::int16_t FlakShakeOffset[3] = {};

namespace {

bool slotsReady = false;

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
    for (int n = FLAK_BURSTS - 1; n >= 0; --n) {
        FlakBursts[n].next = FlakFreeHead;
        FlakFreeHead = &FlakBursts[n];
    }
}

// The slot of every record takes a new instance of the shape.
void loadIntoSlot(const char* name, int slot) {
    for (FlakBurst& burst : FlakBursts) {
        if (burst.slots[slot] >= 0) ssUnload(burst.slots[slot]);
        burst.slots[slot] = ssLoad(name);
    }
}

}  // namespace

void ResetFlakLists() {
    FlakLiveHead = FlakLiveTail = nullptr;
    FlakFreeHead = nullptr;
}

void InitFlak() {
    prepareSlots();
    ResetFlakLists();
    loadIntoSlot("fx_flak", 0);
    for (FlakBurst& burst : FlakBursts) burst.shape = burst.slots[0];
    freeEveryRecord();
}

void LoadFlakType(const char* name, int slot) {
    if (slot < 0 || slot >= FLAK_SLOTS) {
        FatalError("Flak slot %d out of range for %s", slot, name ? name : "");
        return;
    }
    prepareSlots();
    loadIntoSlot(name, slot);
    ResetFlakLists();
    freeEveryRecord();
}

void UpdateFlakShake() {
    FlakShakeOffset[0] = FlakShakeOffset[1] = FlakShakeOffset[2] = 0;
}

void FreeFlak() {
    if (!slotsReady) return;
    for (FlakBurst& burst : FlakBursts) {
        for (std::int16_t& slot : burst.slots) {
            if (slot >= 0) ssUnload(slot);
            slot = -1;
        }
        burst.shape = -1;
    }
    ResetFlakLists();
}
