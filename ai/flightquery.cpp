#include "ai/flightquery.h"

#include "net/net_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"

Flight* GetFlight(std::int16_t id) {
    if (id < 0 || id >= numflights) return nullptr;
    Flight* flight = GetFlightSlot(id);
    if (!flight || flight->mode == 0 || flight->memberCount == 0) return nullptr;
    if (GetObjectClass(flight->members[0]) != OBJECT_PLANE) return nullptr;
    return flight;
}

bool IsHumanFlight(std::int16_t id) {
    if (id == -1) return false;
    if (id == PlayerFlightId) return true;
    return NetGameActive && IsNetPlayerInFlight(id);
}
