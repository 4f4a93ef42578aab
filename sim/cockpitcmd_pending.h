// PENDING: what the cockpit's display commands ask of the world that is not
// built: the chaff and flare drops from a plane (counted only), the radio
// frequency byte of a flight (kept per flight here until the flight record
// carries it), and the player's station selection, release and rounds left
// (the selection is stored; the release and the count do nothing).
#pragma once

#include <cstdint>

#include "sim/objects.h"

void DropChaff(ObjectId plane);
void DropFlare(ObjectId plane);
extern int ChaffDrops;
extern int FlareDrops;
void SetFlightRadioFrequency(std::int16_t flight, std::uint8_t frequency);
// 0 for a flight never set or out of range.
std::uint8_t GetFlightRadioFrequency(std::int16_t flight);
void SelectPlayerStation(std::uint8_t station);
void ReleaseSelectedWeapon();
// Rounds left on the player's selected station.
int GetSelectedWeaponCount();
