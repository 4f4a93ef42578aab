/*
 * Gives the flight's type cruise speed at the given down coordinate; 0 when the flight is null or
 * its type is out of range.
 */
#include "ai/routespeed_pending.h"

#include "flight/planetype.h"
#include "sim/flights.h"

double RouteTimingSpeed(const Flight* flight, double down) {
    if (!flight || flight->planeType >= PLANE_TYPE_COUNT) return 0.0;
    return GetCruiseSpeed(flight->planeType, down);
}
