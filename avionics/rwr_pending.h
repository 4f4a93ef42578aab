// PENDING: stand-in for the radar warning receiver. Here are its list record,
// the pool of 50 with the used list the sensors import, the reset and the
// walk, and a least AddToRWR and RemoveFromRWR that only record the report;
// missing: the list entries of AddToRWR and their removal, the ageing, the
// dispensers and the jammer (UpdateRWR does nothing), so the used list stays
// empty in the game.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

constexpr int RWR_ENTRIES = 50;
// RWREntry::type values.
enum : std::uint8_t { RWR_FREE = 0, RWR_AIRCRAFT = 1, RWR_GROUND = 2, RWR_IR_MISSILE = 3, RWR_RADAR_MISSILE = 4 };

struct RWREntry {
    IntVector position;        // world units at the last report
    std::uint8_t type;         // RWR_*
    std::uint8_t jammed;
    std::int16_t identifier;   // plane or unit id, or the missile's permanent id
    std::uint8_t relation;
    std::uint8_t mode;
    RWREntry* prev;
    RWREntry* next;
    std::uint16_t age;         // ticks since the last report
};

extern RWREntry RWRPool[RWR_ENTRIES];
// Head of the used list (newest first); null when empty.
extern RWREntry* RWRUsed;
extern std::int16_t RWRCount;

// Every entry free, chained into the free list in pool order; the used list empty.
void ResetRWR();
// The next used entry, or the head for null.
RWREntry* NextRWREntry(RWREntry* entry);
// The per-frame ageing, dispensers and jammer: nothing yet.
void UpdateRWR();
// Reports an emitter threatening the player's plane (type RWR_*, the plane,
// unit or missile id, mode). The stand-in counts the reports and keeps the last.
void AddToRWR(std::uint8_t type, std::int16_t identifier, std::uint8_t mode);
extern std::int32_t RWRReportCount;
// Takes the emitter's entry of that type off the list. The stand-in counts
// the removals and keeps the last.
void RemoveFromRWR(std::uint8_t type, std::int16_t identifier);
extern std::int32_t RWRRemovalCount;
extern std::int16_t LastRWRRemovalId;
extern std::uint8_t LastRWRReportType;
extern std::int16_t LastRWRReportId;
