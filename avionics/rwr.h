// The radar warning receiver: the list of emitters threatening the player's
// plane (planes whose radar locked on it, ground units engaging it, missiles
// homing on it), reported by the AI and the weapon flight and aged out after
// 250 ticks without a report. Each frame the sensors age the list and import
// it into the contacts; the same step fires chaff and flares in bursts at
// EMCON 5 and, with the jammer on, jams the six nearest emitters.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

constexpr int RWR_ENTRIES = 50;
// RWREntry::type values.
enum : std::uint8_t { RWR_FREE = 0, RWR_AIRCRAFT = 1, RWR_GROUND = 2, RWR_IR_MISSILE = 3, RWR_RADAR_MISSILE = 4 };
// A refresh with this mode keeps the stored mode.
constexpr std::uint8_t RWR_KEEP_MODE = 255;
// Ticks (1/50 s) without a report after which an entry leaves the list.
constexpr std::uint16_t RWR_MAX_AGE = 250;

struct RWREntry {
    IntVector position;        // world units at the last report
    std::uint8_t type;         // RWR_*
    std::uint8_t jammed;       // 1 when the jammer acted on it this frame
    std::int16_t identifier;   // plane or unit id, or the missile's permanent id
    std::uint8_t relation;     // aircraft: the reporter's relation to the player (0 ally, 1 enemy, 2 neutral); else 1
    std::uint8_t mode;         // the emitter mode the reporter gave
    RWREntry* prev;
    RWREntry* next;
    std::uint16_t age;         // ticks since the last report
};

extern RWREntry RWRPool[RWR_ENTRIES];
// Head of the used list (newest first); null when empty.
extern RWREntry* RWRUsed;
// Head of the free list (linked through next); null when every entry is used.
extern RWREntry* RWRFree;
extern std::int16_t RWRCount;

// The emitters the jammer works on this frame, nearest first (distances
// squared, in units of 2048 feet).
constexpr int JAM_LIST_SIZE = 6;
struct JamListEntry {
    std::int16_t identifier;
    std::int16_t type;
    std::int64_t distance2;
};
extern JamListEntry JamList[JAM_LIST_SIZE];
extern std::int16_t JamListCount;

// A chaff or flare dispenser of the automatic defence.
constexpr std::uint8_t THREAT_OUTER = 0x01;  // a missile within the outer reach
constexpr std::uint8_t THREAT_INNER = 0x04;  // a missile within the inner reach
struct Dispenser {
    std::uint8_t threat;        // THREAT_* bits, noted again every frame
    std::uint16_t accumulator;  // threat level x ticks since the last release
    std::uint8_t burst;         // 0-3: the release of the burst next due
};
extern Dispenser ChaffDispenser;
extern Dispenser FlareDispenser;
// Ticks x threat level between the releases of a burst.
extern const std::uint16_t DispenserIntervals[4];

// Every entry free, chained into the free list in pool order; the used list
// empty; the dispensers and the jam list cleared.
void ResetRWR();
// The next used entry, or the head for null.
RWREntry* NextRWREntry(RWREntry* entry);
// The used entry of that type and identifier, or null.
RWREntry* FindRWREntry(std::uint8_t type, std::int16_t identifier);
// Reports an emitter threatening the player's plane. A listed emitter is
// refreshed (position, mode unless RWR_KEEP_MODE, age 0); a plane that is
// gone then is fatal, a missing unit or missile changes nothing. A new one
// takes a free entry; a report beyond 50 entries is dropped. An unknown type
// is fatal.
void AddToRWR(std::uint8_t type, std::int16_t identifier, std::uint8_t mode);
// Takes the emitter's entry off the list; nothing when it is not listed.
void RemoveFromRWR(std::uint8_t type, std::int16_t identifier);
// The per-frame step: notes the jam candidates and missile threats, ages the
// entries (removing those at 250 ticks), runs the dispensers at EMCON 5 and
// applies the jammer.
void UpdateRWR();
