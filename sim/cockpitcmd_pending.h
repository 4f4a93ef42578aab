// PENDING: what the cockpit's display commands ask of the world that is not
// built: the chaff and flare drops from a plane (counted only), the radio
// frequency byte of a flight (kept per flight here until the flight record
// carries it). The player's station selection, release and rounds left are
// the loadout, release and station code's (included here for the commands).
#pragma once

#include <cstdint>

#include "sim/loadout.h"
#include "sim/objects.h"
#include "sim/release.h"
#include "sim/stations.h"

void DropChaff(ObjectId plane);
void DropFlare(ObjectId plane);
extern int ChaffDrops;
extern int FlareDrops;
void SetFlightRadioFrequency(std::int16_t flight, std::uint8_t frequency);
// 0 for a flight never set or out of range.
std::uint8_t GetFlightRadioFrequency(std::int16_t flight);
