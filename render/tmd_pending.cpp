/*
 * Records only texture slot names and a run-time count: names are copied into a fixed table,
 * run-time slots are given out from 460 upward, and tmdReleaseRuntime blanks the names of those
 * given out before zeroing the count.
 */
#include "render/tmd_pending.h"

#include <cstring>

#include "core/fatal.h"

namespace {
char slotNames[TMD_SLOTS][TMD_NAME_MAX + 1];
int runtimeCount = 0;

void setName(int slot, const char* name) {
    // strncpy cuts at 63 characters and the next line terminates, so a 70-character name keeps its
    // first 63.
    std::strncpy(slotNames[slot], name, TMD_NAME_MAX);
    slotNames[slot][TMD_NAME_MAX] = '\0';
}
}  // namespace

__attribute__((weak)) void tmdStart() { runtimeCount = 0; }

__attribute__((weak)) void tmdReleaseRuntime() {
    for (int k = 0; k < runtimeCount; ++k) slotNames[TMD_RUNTIME_FIRST + k][0] = '\0';
    runtimeCount = 0;
}

__attribute__((weak)) void tmdNameSlot(int slot, const char* name) {
    if (slot < 0 || slot >= TMD_NAMED_SLOTS) {
        FatalError("tmd: invalid slot");
        return;
    }
    setName(slot, name);
}

__attribute__((weak)) int tmdAllocNamedSlot(const char* name) {
    if (runtimeCount >= TMD_RUNTIME_SLOTS) {
        FatalError("tmd: out of slots");
        return -1;
    }
    int slot = TMD_RUNTIME_FIRST + runtimeCount++;
    setName(slot, name);
    return slot;
}

__attribute__((weak)) const char* tmdSlotName(int slot) {
    return slot >= 0 && slot < TMD_SLOTS ? slotNames[slot] : "";
}

__attribute__((weak)) int tmdRuntimeCount() { return runtimeCount; }
