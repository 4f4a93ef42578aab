/*
 * Computes the speeds and targets that flights fly by. RouteTimingSpeed starts from the cruise
 * speed and, for timed roles, switches to the speed that reaches a timed current waypoint on time,
 * never below 1.3 times the stall speed. EscortStation places an escort ahead of its airborne
 * charge along the charge's heading. It then sets the speed that closes on that point in 300
 * seconds. Waypoint x and z are scaled to north and east metres, and the waypoint altitude is used
 * as the down coordinate.
 */
#include "ai/routetime.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"

namespace {

constexpr double STALL_MARGIN = 1.3;
constexpr double ESCORT_CLOSING_SECONDS = 300.0;

Vector3 waypointMetres(const Waypoint& waypoint) {
    return {waypoint.z * EIGHT_FEET_IN_METRES, waypoint.x * EIGHT_FEET_IN_METRES, waypoint.altitude};
}

// Null when the index is past the waypoint array.
const Waypoint* currentWaypoint(const Flight* flight) {
    if (flight->currentWaypoint >= FLIGHT_WAYPOINTS) return nullptr;
    return &flight->waypoints[flight->currentWaypoint];
}

const Waypoint* keyWaypoint(const Flight* flight) {
    if (flight->keyWaypoint >= FLIGHT_WAYPOINTS) return nullptr;
    return &flight->waypoints[flight->keyWaypoint];
}

// The key waypoint is last when key + 1 reaches the waypoint count.
bool keyIsLast(const Flight* flight) { return flight->keyWaypoint + 1 >= flight->waypointCount; }

double stallFloor(const Flight* flight, double down) {
    return GetStallSpeed(flight->planeType, down) * STALL_MARGIN;
}

}  // namespace

bool IsWaypointTimed(const Waypoint& waypoint) {
    return waypoint.hour != -1 && waypoint.minute != -1 && waypoint.second != -1;
}

GameTime WaypointTime(const Waypoint& waypoint) {
    return GameTime{waypoint.day, waypoint.hour, waypoint.minute, waypoint.second, 0};
}

double TimedLegSpeed(const Flight* flight, const Vector3& position, const Vector3& target, const GameTime& time) {
    const double maxSpeed = GetPlaneMaxSpeed(flight);
    const double gap = double(GameTimeToSeconds(&time)) - double(GameTimeToSeconds(&GameClock));
    // A time already past gives the maximum speed. Otherwise 12000 m with 100 s left gives 120
    // m/s, capped at the maximum.
    if (gap < 0.0) return maxSpeed;
    const double seconds = gap <= 1.0 ? 1.0 : gap;
    return std::fmin(Hypot(target.x - position.x, target.y - position.y) / seconds, maxSpeed);
}

double RouteTimingSpeed(const Flight* flight, double down) {
    if (!flight || flight->planeType >= PLANE_TYPE_COUNT) return 0.0;
    double speed = GetCruiseSpeed(flight->planeType, down);
    const Waypoint* waypoint = currentWaypoint(flight);
    bool timedRole = false;
    switch (flight->role) {
    case FROLE_AIR_KILL:
    case FROLE_GROUND_KILL:
    case FROLE_AIR_DROP:
    case FROLE_TOUCH_DOWN: timedRole = true; break;
    case FROLE_AIR_INTERCEPT:
    case FROLE_GROUND_INTERCEPT:
    case FROLE_HVA_PATROL:
    // Intercept and patrol roles time every leg except the one ending at the key waypoint.
    case FROLE_LVA_PATROL: timedRole = flight->currentWaypoint != flight->keyWaypoint; break;
    default: break;
    }
    if (timedRole && waypoint && IsWaypointTimed(*waypoint)) {
        const Vector3 position = {flight->pos[0], flight->pos[1], flight->pos[2]};
        speed = TimedLegSpeed(flight, position, waypointMetres(*waypoint), WaypointTime(*waypoint));
    }
    return std::fmax(speed, stallFloor(flight, down));
}

void EscortStation(const Flight* flight, Vector3& station, double& speed) {
    const Flight* charge = GetFlight(flight->escortedFlight);
    if (flight->escortedFlight < 0) FatalError(" Escort flight with no flight to escort ????\t");
    const Waypoint* own = currentWaypoint(flight);
    if (charge && charge->mode >= AI_CRUISING) {
        const bool sameMission = flight->mission == charge->mission;
        // The default lead is 60 s per slot, taken from the low two bits. missionSlot 6 gives (2 +
        // 1) × 60 = 180 s.
        double lead = 60.0 * ((flight->missionSlot & 3) + 1);
        const Waypoint* ownKey = keyWaypoint(flight);
        const Waypoint* chargeKey = keyWaypoint(charge);
        if (sameMission && !keyIsLast(flight) && !keyIsLast(charge) && ownKey && chargeKey &&
            IsWaypointTimed(*ownKey) && IsWaypointTimed(*chargeKey)) {
            const GameTime from = WaypointTime(*ownKey), to = WaypointTime(*chargeKey);
            lead = GameTimeDiff(&from, &to);
        }
        // A charge at 200 m/s with a 180 s lead puts the station 200 × 480 = 96000 m ahead.
        const double ahead = charge->speed * (lead + ESCORT_CLOSING_SECONDS);
        station.x = charge->pos[0] + std::cos(charge->heading) * ahead;
        station.y = charge->pos[1] + std::sin(charge->heading) * ahead;
        station.z = sameMission && own ? own->altitude : charge->pos[2];
        speed = Hypot(station.x - flight->pos[0], station.y - flight->pos[1]) / ESCORT_CLOSING_SECONDS;
        speed = std::fmin(speed, GetPlaneMaxSpeed(flight));
        speed = std::fmax(speed, stallFloor(flight, flight->pos[2]));
        return;
    }
    // A missing charge, or one below cruising, sends the escort to its own current waypoint at
    // cruise speed.
    station = own ? waypointMetres(*own) : Vector3{flight->pos[0], flight->pos[1], flight->pos[2]};
    speed = GetCruiseSpeed(flight->planeType, flight->pos[2]);
}
