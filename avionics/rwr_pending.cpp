// PENDING: see rwr_pending.h.
#include "avionics/rwr_pending.h"

RWREntry RWRPool[RWR_ENTRIES] = {};
RWREntry* RWRUsed = nullptr;
std::int16_t RWRCount = 0;

namespace {
// Head of the free chain, local to this file. ResetRWR builds it and nothing here takes entries
// from it, so RWRUsed stays null.
RWREntry* rwrFree = nullptr;
}

void ResetRWR() {
    for (int i = 0; i < RWR_ENTRIES; ++i) {
        RWRPool[i] = RWREntry{};
        RWRPool[i].prev = i > 0 ? &RWRPool[i - 1] : nullptr;
        RWRPool[i].next = i + 1 < RWR_ENTRIES ? &RWRPool[i + 1] : nullptr;
    }
    rwrFree = &RWRPool[0];
    RWRUsed = nullptr;
    RWRCount = 0;
}

RWREntry* NextRWREntry(RWREntry* entry) { return entry ? entry->next : RWRUsed; }

void UpdateRWR() {}

std::int32_t RWRReportCount = 0;
std::uint8_t LastRWRReportType = RWR_FREE;
std::int16_t LastRWRReportId = -1;

// Weak, so any strong AddToRWR replaces it at link time; this one only counts the report and keeps
// its type and id, ignoring the mode.
__attribute__((weak)) void AddToRWR(std::uint8_t type, std::int16_t identifier, std::uint8_t) {
    ++RWRReportCount;
    LastRWRReportType = type;
    LastRWRReportId = identifier;
}

std::int32_t RWRRemovalCount = 0;
std::int16_t LastRWRRemovalId = -1;

// Also weak; counts removals and keeps the last id, ignoring the type.
__attribute__((weak)) void RemoveFromRWR(std::uint8_t, std::int16_t identifier) {
    ++RWRRemovalCount;
    LastRWRRemovalId = identifier;
}
