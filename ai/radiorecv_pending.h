// PENDING: stand-ins for the services the radio receivers call that are not
// built: CountAwacsInterception of the AWACS command's campaign
// tally (counts nothing) and FindNearestGBased of the ground-unit store (no
// unit is ever found).
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The AWACS command counts its intercept of the target flight.
void CountAwacsInterception(std::int16_t targetFlight);
// The nearest live ground unit within the radius (metres) of the point
// (north, east); -1 none.
ObjectId FindNearestGBased(double north, double east, double radius);
