// PENDING: stand-ins for the AI services that the world stores call: the
// plane sensors' set-up and radar switch, the contact list's member removal,
// the refueller table and the sides' AWACS and JSTARS registration. Complete:
// RemoveMemberFromContacts. Least form of RegisterSideAwacs: the leader of an
// airborne flight becomes its side's AWACS when the side has none, and the
// count rises (the plane's AWACS field is not kept). Missing: the sensors'
// sweeps and the tanker and side services themselves. The radio is ai/radio.h.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;

// Sets up a new plane's sensors: EMCON level 1, radar off, radar target -1,
// radar state 0, radar contact -1.
void InitPlaneSensors(ObjectId plane);
// Radar emitting (when the type carries one) and the radar state reset.
void SwitchRadarOn(ObjectId plane);
// In each of the flight's contacts, bit `position` of the known-by set goes and
// the higher bits move down one.
void RemoveMemberFromContacts(Flight* flight, int position);

constexpr int MAX_REFUELLERS = 50;
struct Refueller {
    ObjectId plane;     // the tanker; -1 free
    std::uint8_t kind;  // 1 a boom tanker (the only kind boom receivers use)
};
extern Refueller Refuellers[MAX_REFUELLERS];
extern std::int16_t RefuellerCount;
// Empties the 50 refueller records (plane -1) and the count.
void InitRefuellers();
// Counts a registered tanker before MakeRefueller; returns the tanker shape handle.
std::int16_t CountTanker();
// Adds a tanker to the refueller table ("Too many refuelers" when full).
void MakeRefueller(ObjectId plane);
// The leader of an airborne AWACS or JSTARS flight becomes its side's when the side has none.
void RegisterSideAwacs(ObjectId plane);
void RegisterSideJstars(ObjectId plane);
