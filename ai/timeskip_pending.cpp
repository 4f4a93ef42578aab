/*
 * Sets SkipUnderThreat for a human flight that dogfights or attacks vehicles, or has a member
 * plane dogfighting. It never clears the flag, and unknown or computer flights leave it unchanged.
 */
#include "ai/timeskip_pending.h"

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "sim/flights.h"
#include "sim/timeskip.h"
#include "sim/wpalien.h"

__attribute__((weak)) void CheckFlightThreat(std::int16_t flightId) {
    const Flight* flight = GetFlight(flightId);
    if (!flight || !IsHumanFlight(flightId)) return;
    bool threatened = flight->mode == AI_DOGFIGHTING || flight->mode == AI_ATTACKING_VEHICLES;
    for (const ObjectId id : flight->members) {
        const Plane* plane = GetPlane(id);
        if (plane && plane->aiMode == AI_DOGFIGHTING) threatened = true;
    }
    if (threatened) SkipUnderThreat = 1;
}
