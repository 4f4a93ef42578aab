/*
 * Answers the calls a plane makes to an airbase. HandleAirbaseMessage decodes the sender plane and
 * the airbase, refuses with kind 269 any flight the base does not serve, then dispatches by kind.
 * Taxi and take-off calls fill the runway's hold slot or report wind, departure height and
 * bearing. Landing calls try the approach queue, then the holding queue, then a diversion to an
 * alternate base. Parking calls hand out a helipad or an apron point and claim the runway for the
 * flight. Replies go to the whole flight or to the one plane, with av blocks built from the
 * flight's callsign.
 */
#include "ai/radiotower.h"

#include <cmath>

#include "ai/flightquery.h"
#include "ai/radio.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/runway.h"
#include "sim/sides.h"
#include "sim/wpalien.h"

namespace {

// Departure heights below 4 thousand feet are raised to 4.
constexpr int MIN_DEPARTURE_ANGELS = 4;

// The sender plane and airbase decoded once from the message and passed to the request helpers.
struct Call {
    int kind;
    ObjectId sender;
    std::uint8_t airbase;
};

// A plane with no type row counts as fixed-wing.
bool isHelicopter(const Plane& plane) { return plane.typeRow && plane.typeRow->modelKind != MODEL_FIXED_WING; }

// False for a missing airbase or template, and for any runway outside the template's runway list.
bool validRunway(std::uint8_t airbase, int runway) {
    const Airbase* base = GetAirbase(airbase);
    return base && base->templ && runway >= 0 && runway < base->templ->runwayCount;
}

// withParameter picks a 5-word block carrying the parameter; otherwise the 4-word block has no
// parameter.
void toFlight(int kind, std::uint8_t airbase, const Flight& flight, const std::int32_t* av, std::int32_t parameter,
              bool withParameter) {
    const std::int32_t* data = withParameter
                                   ? PackMessageData(5, OBJECT_AIRBASE, airbase, OBJECT_FLIGHT, flight.id, parameter)
                                   : PackMessageData(4, OBJECT_AIRBASE, airbase, OBJECT_FLIGHT, flight.id);
    SendRadioMessage(kind, data, av);
}
void toPlane(int kind, std::uint8_t airbase, ObjectId plane, const std::int32_t* av, std::int32_t parameter,
             bool withParameter) {
    const std::int32_t* data = withParameter
                                   ? PackMessageData(5, OBJECT_AIRBASE, airbase, OBJECT_PLANE, plane, parameter)
                                   : PackMessageData(4, OBJECT_AIRBASE, airbase, OBJECT_PLANE, plane);
    SendRadioMessage(kind, data, av);
}
const std::int32_t* planeAv(const Flight& flight, const Plane& plane) {
    return PackAvMessageData(3, flight.callsign, flight.callsignNumber, GetWingPosition(plane));
}

bool served(const Airbase& base, const Flight& flight) {
    // In a net game every flight is served. A base on the player's enemy side serves only flights
    // allied to it. Any other base serves every flight that is not its enemy, neutral flights
    // included.
    if (NetGameActive) return true;
    if (IsPlayerEnemy(base.allegiance)) return AreAllied(base.allegiance, flight.allegiance) != 0;
    return !AreEnemies(base.allegiance, flight.allegiance);
}

// The current waypoint's height in thousands of feet, at least 4. The
// waypoint holds a down coordinate, so height is its negative.
int departureAngels(const Flight& flight) {
    // A current waypoint index out of range gives the minimum.
    if (flight.currentWaypoint >= FLIGHT_WAYPOINTS) return MIN_DEPARTURE_ANGELS;
    const double metres = -flight.waypoints[flight.currentWaypoint].altitude;
    // An altitude of -3048 gives 3048 m, and 3048 × 3.2808 × 0.001 = 10.0, so 10. An altitude of
    // -600 gives about 1.97, which rounds to 2 and is raised to 4.
    const int angels = static_cast<int>(std::lround(metres * 3.2808 * 0.001));
    return angels < MIN_DEPARTURE_ANGELS ? MIN_DEPARTURE_ANGELS : angels;
}

// Kind 122 goes to the flight with the alternate base as its parameter. When there is no
// alternate, the call gets no answer at all.
void divert(const Call& call, const Flight& flight) {
    const std::uint8_t alternate = FindAlternateAirbase(call.airbase, &flight);
    if (alternate == AIRBASE_NONE || !GetAirbase(alternate)) return;
    toFlight(122, call.airbase, flight,
             PackAvMessageData(4, call.airbase, flight.callsign, flight.callsignNumber, alternate), alternate, true);
}

// Kinds 107, 110 and 111: a place on the approach, in the holding queue, or
// a diversion. Kinds 108 and 109 (mayHold false) are answered at once.
void landingRequest(const Call& call, const Flight& flight, int approachAnswer, bool mayHold) {
    const Airbase* base = GetAirbase(call.airbase);
    // Reads base without a null check; HandleAirbaseMessage has already confirmed this airbase
    // exists.
    const int runway = base->landingRunway;
    if (!validRunway(call.airbase, runway)) return;
    // With mayHold false the approach queue is not joined and the approach is granted straight
    // away.
    if (!mayHold || JoinApproachQueue(call.airbase, runway, flight.id)) {
        int speed = 0, direction = 0;
        MadeUpWind(speed, direction);
        toFlight(approachAnswer, call.airbase, flight,
                 PackAvMessageData(6, flight.callsign, flight.callsignNumber, 0,
                                   RunwayDesignator(GetRunwayHeading(call.airbase, runway)), speed, direction),
                 runway, true);
        return;
    }
    // A nonzero place puts the flight in the holding queue; the av block carries place + 9, so
    // place 2 gives 11.
    if (const int place = JoinLandingQueue(call.airbase, runway, flight.id)) {
        toFlight(120, call.airbase, flight,
                 PackAvMessageData(5, call.airbase, flight.callsign, flight.callsignNumber, 0, place + 9), runway, true);
        return;
    }
    divert(call, flight);
}

void parkingRequest(const Call& call, Plane& plane, const Flight& flight) {
    if (isHelicopter(plane)) {
        const int helipad = GetHelipadSlot(call.airbase, call.sender);
        // With no helipad free for the sender, the whole flight is diverted.
        if (helipad < 0) {
            divert(call, flight);
            return;
        }
        toPlane(119, call.airbase, call.sender,
                PackAvMessageData(5, call.airbase, flight.callsign, flight.callsignNumber, GetWingPosition(plane), helipad),
                helipad, true);
        return;
    }
    if (!validRunway(call.airbase, flight.runway)) return;
    const bool mustLand = MustReturnToBase(&flight) != 0;
    // When the runway belongs to another flight and the flight is not forced home, kind 118 tells
    // the plane to wait.
    if (!IsRunwayFree(call.airbase, flight.runway) && !IsRunwayFlight(call.airbase, flight.runway, flight.id) &&
        !mustLand) {
        toPlane(118, call.airbase, call.sender, planeAv(flight, plane), 0, false);
        return;
    }
    // A negative point means no apron point is clear, and the flight is diverted.
    const int point = GetClearApronPoint(call.airbase, call.sender);
    if (point < 0) {
        divert(call, flight);
        return;
    }
    // The apron point and the runway are claimed for this plane and flight before the clearance is
    // sent.
    GetAirbase(call.airbase)->apronSlots[point] = call.sender;
    SetRunwayFlight(call.airbase, flight.runway, flight.id);
    const bool leads = flight.members[0] == call.sender;
    const std::int16_t flightId = flight.id;
    const std::uint8_t runway = flight.runway;
    toPlane(117, call.airbase, call.sender, planeAv(flight, plane), point, true);
    // Only the flight's leader takes the flight out of the approach queue, and only when it is not
    // forced to land.
    if (leads && !mustLand) LeaveApproachQueue(call.airbase, runway, flightId);
}

}  // namespace

// Multiplying by 0.0005394 is close to dividing by 1852 m per nautical mile. For example, 10000 m
// gives 5.394, which truncates to 5.
int RangeInNauticalMiles(double metres) { return static_cast<int>(metres * 0.0005394); }

// Weak: the radio's own tests put a recorder in its place.
__attribute__((weak)) int HandleAirbaseMessage(int kind, const std::int32_t* messageData) {
    // The sender is the low 16 bits of word 1 and the airbase the low byte of word 3.
    const Call call{kind, static_cast<ObjectId>(messageData[1] & 0xFFFF),
                    static_cast<std::uint8_t>(messageData[3] & 0xFF)};
    // The raw word is range-checked against the airbase count, so a value that would wrap in the
    // byte cast is rejected.
    if (messageData[3] < 0 || messageData[3] >= GetAirbaseCount()) return 0;
    const Airbase* base = GetAirbase(call.airbase);
    Plane* plane = GetPlane(call.sender);
    if (!base || !plane) return 0;
    const Flight* found = GetFlight(plane->flight);
    // A plane with no flight is taken as handled but gets no answer.
    if (!found) return 1;
    const Flight& flight = *found;
    if (!served(*base, flight)) {
        // An unserved flight's plane gets kind 269 with an empty av block, whatever it asked.
        toPlane(269, call.airbase, call.sender, PackAvMessageData(0), 0, false);
        return 1;
    }
    switch (kind) {
    case 8:
    case 290:
        // Holding short, the flight waits to enter the runway: the runway
        // control clears it on (message 98) once the runway is free.
        if (validRunway(flight.homeAirbase, flight.runway))
            GetAirbase(flight.homeAirbase)->runwaySlots[flight.runway].words[RunwaySlots::HOLD] = flight.id;
        break;
    case 9:
    // The bearing runs from the home base to the current waypoint, whose x and z are scaled to
    // east and north metres; it stays 0 when the waypoint index is out of range.
    case 291: {
        const Airbase* home = GetAirbase(flight.homeAirbase);
        if (!home) break;
        int speed = 0, direction = 0;
        MadeUpWind(speed, direction);
        int bearing = 0;
        if (flight.currentWaypoint < FLIGHT_WAYPOINTS) {
            const Waypoint& waypoint = flight.waypoints[flight.currentWaypoint];
            bearing = RoundToFiveDegrees(std::atan2(waypoint.x * EIGHT_FEET_IN_METRES - home->position[1],
                                                    waypoint.z * EIGHT_FEET_IN_METRES - home->position[0]));
        }
        // The player's flight, once its plane is airborne, gets kind 289 instead of 99.
        const bool playerAirborne = flight.id == PlayerFlightId && PlayerFlightId >= 0 && GetPlane(PlayerPlaneId) &&
                                    !GetPlane(PlayerPlaneId)->onGround;
        toFlight(playerAirborne ? 289 : 99, flight.homeAirbase, flight,
                 PackAvMessageData(6, flight.callsign, flight.callsignNumber, speed, direction, departureAngels(flight),
                                   bearing),
                 0, false);
        break;
    }
    case 95: {
        // Only a plane on the ground is told a time. The first waypoint with task 0 decides; if
        // its hour is negative, no answer is sent.
        if (!plane->onGround) break;
        for (int i = 0; i < flight.waypointCount && i < FLIGHT_WAYPOINTS; ++i) {
            const Waypoint& waypoint = flight.waypoints[i];
            if (waypoint.task != 0) continue;
            if (waypoint.hour < 0) break;
            // For 14:30 this gives 14 × 60 + 30 = 870 minutes.
            const int minutes = waypoint.hour * 60 + waypoint.minute;
            toPlane(96, call.airbase, call.sender, PackAvMessageData(4, flight.callsign, flight.callsignNumber, 0, minutes),
                    0, false);
            break;
        }
        break;
    }
    case 100:
        toPlane(101, call.airbase, call.sender, PackAvMessageData(2, flight.callsign, flight.callsignNumber), 0, false);
        break;
    case 106: {
        // The bearing is taken from the plane's own position to the base, but the range from the
        // flight's position to the base.
        Vector3 at{};
        GetObjectMetres(*plane, at);
        const int bearing = RoundToFiveDegrees(std::atan2(base->position[1] - at.y, base->position[0] - at.x));
        const int range =
            RangeInNauticalMiles(std::hypot(base->position[0] - flight.pos[0], base->position[1] - flight.pos[1]));
        toFlight(112, call.airbase, flight,
                 PackAvMessageData(5, call.airbase, flight.callsign, flight.callsignNumber, bearing, range), 0, true);
        break;
    }
    case 107:
        // A helicopter asking for an approach is sent kind 117 with no parameter, skipping the
        // runway queues.
        if (isHelicopter(*plane)) {
            toPlane(117, call.airbase, call.sender, planeAv(flight, *plane), 0, false);
            break;
        }
        landingRequest(call, flight, 113, true);
        break;
    case 108:
    // Kinds 108 and 109 are granted approach kind 114 without joining the approach queue.
    case 109:
        landingRequest(call, flight, 114, false);
        break;
    case 110:
        landingRequest(call, flight, 114, true);
        break;
    case 111:
        landingRequest(call, flight, 115, true);
        break;
    case 116:
        parkingRequest(call, *plane, flight);
        break;
    // Other kinds are accepted without an answer.
    default:
        break;
    }
    return 1;
}
