// PENDING: stand-ins for the AI services that the world stores call: the
// refueller table and the sides' AWACS and JSTARS registration. Least form of
// RegisterSideAwacs: the leader of an airborne flight becomes its side's AWACS
// when the side has none, and the count rises (the plane's AWACS field is not
// kept). Missing: the tanker and side services themselves. The radio is
// ai/radio.h; the sensors are ai/sensors.h.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;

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
