// PENDING: stand-ins for the AI services that the world stores call: the
// plane sensors' set-up and radar switch, the contact list's member removal
// and the refueller table. Complete: RemoveMemberFromContacts. Missing: the
// sensors' sweeps and the tanker service itself. The radio is ai/radio.h; the
// sides' AWACS and JSTARS registration is ai/sideserv.h.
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
