// PENDING: stand-in for putting a plane at a position in a consistent
// flight-model state (PlacePlane) until the plane-level AI services are built:
// here it only writes the plane's flight-model position, attitude, speed,
// fuel, AI mode (when not 0) and header position.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

// position (north, east, down) metres; angles radians; speed m/s; fuel kg;
// mode an AiMode (0 keeps the present mode); the subroute point is kept.
void PlacePlane(ObjectId plane, const Vector3& position, double heading, double pitch, double roll, double speed,
                double fuel, std::uint8_t mode, std::uint8_t subroutePoint);
