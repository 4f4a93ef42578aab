// PENDING: the texture slots (960 slots of ".tm" texture maps, loaded on first
// use from the texture-map directory). Only the slot names and the count of
// run-time slots are kept, so the init3d reader's and the shape loader's
// effect on them shows; no pixel memory is given and nothing is read.
#pragma once

#include <cstdint>

constexpr int TMD_SLOTS = 960;
constexpr int TMD_NAMED_SLOTS = 460;          // 0-459 are named by tmdNameSlot
constexpr int TMD_RUNTIME_FIRST = 460;        // run-time slots 460 + k
constexpr int TMD_RUNTIME_SLOTS = 500;
constexpr int TMD_NAME_MAX = 63;

// Run-time slots count 0.
void tmdStart();
// Forgets the run-time slots (count 0) and every slot's loaded state.
void tmdReleaseRuntime();
// Slot 0-459 gets the name (at most 63 characters kept); fatal "tmd: invalid slot".
void tmdNameSlot(int slot, const char* name);
// The next run-time slot, named; fatal "tmd: out of slots" after 500.
int tmdAllocNamedSlot(const char* name);
// The slot's name ("" when unnamed or outside 0-959).
const char* tmdSlotName(int slot);
// Run-time slots taken since tmdStart.
int tmdRuntimeCount();
