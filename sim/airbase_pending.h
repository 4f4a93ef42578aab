// PENDING: stand-in for the airbase records and their parking slots. The
// records, templates, ports and parking logic are missing; the plane store
// and the participant positions call these.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

// The airbase's position in metres (north, east, down); false when there is no
// such airbase (none are built yet).
bool GetAirbasePosition(std::uint8_t airbase, Vector3& out);
// Frees the apron and helipad slots that the plane holds at the airbase.
void ReleaseParkingSlots(std::uint8_t airbase, ObjectId plane);
// Airbase records in use, 0-127 (none are built yet: 0).
int GetAirbaseCount();
// The airbase's allegiance; 255 when there is no such airbase.
std::uint8_t GetAirbaseAllegiance(std::uint8_t airbase);
// 1 when the node or helipad is a taxi destination of the airbase's template
// (none are built yet: 0).
int IsAirbaseTaxiDestination(std::uint8_t airbase, std::int32_t destination);
