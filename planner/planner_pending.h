// PENDING: stand-ins for the AWACS map services that the ground units call:
// the loss count and the map's event markers are not kept until the AWACS
// command screens are built.
#pragma once

#include <cstdint>

struct GBased;

// Counts a lost ground unit for the AWACS map's tallies.
void CountAwacsGBasedLoss(const GBased* unit);
// An explosion marker on the AWACS map at a point (8-foot units).
void AddAwacsMarker(std::int32_t x, std::int32_t z);
// PENDING: the AWACS map's record of a destroyed building element (its
// tallies and map symbol) is not kept yet: nothing happens.
void MarkAwacsBuildingDestroyed(std::int16_t element);
// PENDING: the AWACS command's launch tallies by relation and airbase class
// are not kept yet: nothing happens.
void CountAwacsAirbaseLaunch(int airbase, int airbaseClass);
