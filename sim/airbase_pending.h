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
