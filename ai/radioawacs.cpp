/*
 * Answers the radio traffic addressed to an AWACS or a tanker plane, and gives the remaining minor
 * receiver classes handlers that take every message with no effect. The AWACS handler first reads
 * the receiver, the sender class and the sender out of the shared message block. It then answers
 * kinds 148, 182 and 208 with a kind-4 reply. Kinds 104, 138 and 202 get a follow-up order to the
 * asking flight: a vector to a base (105), a vector to a tanker (139), or a route home (203 or
 * 204). bearingFrom and rangeFrom measure every bearing and range from the asking flight. The
 * tanker handler starts a refuel for a plane within TANKER_CALL_RANGE that sends kind 140.
 */
#include "ai/radioawacs.h"

#include <cmath>

#include "ai/flightquery.h"
#include "ai/flightroute.h"
#include "ai/radio.h"
#include "ai/radiorecv_pending.h"
#include "ai/radiotower.h"
#include "ai/tanker.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/runway.h"
#include "sim/wpalien.h"

namespace {

// Compared with <= against the truncated horizontal distance, so 50000.7 m truncates to 50000 and
// is still accepted.
constexpr double TANKER_CALL_RANGE = 50000.0;  // m
// Sent as the sixth av word of every 139 answer, whatever the tanker's real altitude.
constexpr int TANKER_VECTOR_ANGELS = 10;

// atan2(east delta, north delta), so the bearing is measured from north toward east, from the
// flight to the point.
int bearingFrom(const Flight& flight, double north, double east) {
    return RoundToFiveDegrees(std::atan2(east - flight.pos[1], north - flight.pos[0]));
}
// Horizontal distance only: pos[2] plays no part.
int rangeFrom(const Flight& flight, double north, double east) {
    return RangeInNauticalMiles(std::hypot(north - flight.pos[0], east - flight.pos[1]));
}

// Answer 105: a vector from the AWACS to the airbase.
void baseVector(ObjectId awacs, const Flight& awacsFlight, const Flight& flight, std::uint8_t airbase) {
    // No airbase, no answer.
    const Airbase* base = GetAirbase(airbase);
    if (!base) return;
    const int bearing = bearingFrom(flight, base->position[0], base->position[1]);
    const int range = rangeFrom(flight, base->position[0], base->position[1]);
    // The airbase travels as parameter 1. At the flight, PerformFlightOrder case 105 uses it to
    // replace the current waypoint with a landing there.
    SendRadioMessage(105, PackMessageData(5, OBJECT_AWACS, awacs, OBJECT_FLIGHT, flight.id, airbase),
                     PackAvMessageData(6, flight.callsign, flight.callsignNumber, awacsFlight.callsignNumber, airbase,
                                       bearing, range));
}

}  // namespace

// The handlers are weak: the radio's own tests put recorders in their place.
__attribute__((weak)) int HandleAwacsMessage(int kind, const std::int32_t* messageData) {
    // Everything the handler needs is read from the block before any PackMessageData call
    // overwrites it.
    const ObjectId awacs = static_cast<ObjectId>(messageData[3] & 0xFFFF);
    const int senderClass = messageData[0] & 0xFF;
    const ObjectId sender = static_cast<ObjectId>(messageData[1] & 0xFFFF);
    const Plane* awacsPlane = GetPlane(awacs);
    const Flight* awacsFlight = awacsPlane ? GetFlight(awacsPlane->flight) : nullptr;
    // 0 tells the radio the receiver is gone: the plane or its flight no longer exists.
    if (!awacsFlight) return 0;
    switch (kind) {
    // These kinds get a kind-4 reply to whatever class and id sent them; no plane sender is
    // needed.
    case 148:
    case 182:
    case 208:
        SendRadioMessage(4, PackMessageData(4, OBJECT_AWACS, awacs, senderClass, sender),
                         PackAvMessageData(2, awacsFlight->callsign, awacsFlight->callsignNumber));
        return 1;
    case 104:
    case 138:
    case 202:
        break;
    // Every other kind is accepted with no answer.
    default:
        return 1;
    }
    // Only a plane sender whose flight still exists gets an answer; anything else ends here with
    // 1.
    const Plane* senderPlane = senderClass == OBJECT_PLANE ? GetPlane(sender) : nullptr;
    const Flight* flight = senderPlane ? GetFlight(senderPlane->flight) : nullptr;
    if (!flight) return 1;
    if (kind == 104) {
        std::uint8_t airbase = FindNearestFriendlyAirbase(flight);
        // A flight whose nearest friendly base is its home is sent to an alternate instead:
        // nearest 3 with home 3 gives FindAlternateAirbase(3, flight). If there is no alternate,
        // there is no answer.
        if (airbase != AIRBASE_NONE && airbase == flight->homeAirbase) airbase = FindAlternateAirbase(airbase, flight);
        if (airbase != AIRBASE_NONE) baseVector(awacs, *awacsFlight, *flight, airbase);
    } else if (kind == 138) {
        const Flight* tanker = GetFlight(FindNearestTanker(flight->id));
        // With no tanker, the flight gets a vector to the nearest friendly airbase, even when that
        // base is its home.
        if (!tanker) {
            const std::uint8_t airbase = FindNearestFriendlyAirbase(flight);
            if (airbase != AIRBASE_NONE) baseVector(awacs, *awacsFlight, *flight, airbase);
            return 1;
        }
        const int bearing = bearingFrom(*flight, tanker->pos[0], tanker->pos[1]);
        const int range = rangeFrom(*flight, tanker->pos[0], tanker->pos[1]);
        // The tanker flight's id is parameter 1. HandleFlightMessage case 139 checks that the
        // tanker can be reached before the flight turns toward it.
        SendRadioMessage(139, PackMessageData(5, OBJECT_AWACS, awacs, OBJECT_FLIGHT, flight->id, tanker->id),
                         PackAvMessageData(6, flight->callsign, flight->callsignNumber, tanker->callsignNumber, bearing,
                                           range, TANKER_VECTOR_ANGELS));
    } else {
        // The av block is separate from the message block, so packing it first survives the
        // PackMessageData that follows.
        const std::int32_t* av =
            PackAvMessageData(3, awacsFlight->callsignNumber, flight->callsign, flight->callsignNumber);
        // 203 carries the home airbase and makes the flight append a landing waypoint there. 204
        // carries no airbase and matches no case in PerformFlightOrder, so the flight does not
        // change.
        if (flight->homeAirbase != AIRBASE_NONE && GetAirbase(flight->homeAirbase))
            SendRadioMessage(203,
                             PackMessageData(5, OBJECT_AWACS, awacs, OBJECT_FLIGHT, flight->id, flight->homeAirbase),
                             av);
        else
            SendRadioMessage(204, PackMessageData(4, OBJECT_AWACS, awacs, OBJECT_FLIGHT, flight->id), av);
    }
    return 1;
}

__attribute__((weak)) int HandleTankerMessage(int kind, const std::int32_t* messageData) {
    const ObjectId tanker = static_cast<ObjectId>(messageData[3] & 0xFFFF);
    const ObjectId sender = static_cast<ObjectId>(messageData[1] & 0xFFFF);
    const Plane* tankerPlane = GetPlane(tanker);
    const Plane* senderPlane = (messageData[0] & 0xFF) == OBJECT_PLANE ? GetPlane(sender) : nullptr;
    // Returns 0 when the tanker plane is gone, and also when the sender is missing or is not a
    // plane.
    if (!tankerPlane || !senderPlane) return 0;
    // Only kind 140 has an effect.
    if (kind != 140) return 1;
    const double north = senderPlane->fmPosition.x - tankerPlane->fmPosition.x;
    const double east = senderPlane->fmPosition.y - tankerPlane->fmPosition.y;
    // Uses the flight-model x and y of both planes, so height difference is ignored.
    const double distance = std::trunc(std::hypot(north, east));
    // RequestRefuel gets the sender's flight and the tanker's plane id; the sender's flight must
    // still exist.
    if (distance <= TANKER_CALL_RANGE && GetFlight(senderPlane->flight)) RequestRefuel(senderPlane->flight, tanker);
    return 1;
}

// These classes take every message with no effect; a strong definition elsewhere replaces each
// weak one.
__attribute__((weak)) int HandleGBasedMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleShipMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleAlienMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleJstarsMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleBcomMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleTcomMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleCentcomMessage(int, const std::int32_t*) { return 1; }
__attribute__((weak)) int HandleGroupMessage(int, const std::int32_t*) { return 1; }
