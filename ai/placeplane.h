// Plane-level placement services of the AI: putting a plane at a position in
// a consistent flight-model state (airbase parking, flight activation, the
// network's respawn, the planner), the plane formations' station offsets and
// the world position of a formation slot. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

constexpr int FLIGHT_FORMATION_COUNT = 17;
// Below this height above its gear level an airborne plane is lifted to it (m).
constexpr double PLACE_MIN_HEIGHT = 304.8;

// A plane formation: station offsets of the four wing positions (m, relative
// to the plane followed: ahead (negative behind), right, down).
struct FlightFormation {
    std::uint8_t alwaysJoin;  // 1: the station is always flown with the join-up law
    double joinTime;          // s; below 10 counts as 10
    double ahead[4];
    double right[4];
    double down[4];
    char name[15];
};
// Indexed by a flight's formation byte; 16 "TAKE OFF", 11 "CLOSE HELI".
extern const FlightFormation FlightFormations[FLIGHT_FORMATION_COUNT];
// The row of a flight's formation byte; a byte above 16 (a stale record, a
// peer's message) reads row 0.
const FlightFormation& FormationRow(std::uint8_t formation);

// Puts a live plane (nothing for an id GetPlane refuses) at position (north,
// east, down; m) with heading, pitch, roll (rad), speed (m/s) and fuel (kg).
// mode: an AiMode given to the plane (0 keeps its mode and ground state);
// TAXIING and WAITING ON RUNWAY stand on the ground with the engine running
// and throttle 0, WAITING IN HANGAR with the engine stopped, TAKING OFF with
// throttle 0.6; every other mode flies, gear up, at throttle 0.6, at least
// 304.8 m above its gear level and trimmed at the angle of attack that holds
// its weight. subroutePoint becomes the plane's point on its waypoint's
// subroute.
void PlacePlane(ObjectId plane, const Vector3& position, double heading, double pitch, double roll, double speed,
                double fuel, std::uint8_t mode, std::uint8_t subroutePoint);

// The world position (north, east, down; m) of wing position `slot` of
// `formation` behind the leader: false (out not written) when either plane is
// missing or the slot is out of range. Also notes the leader's roll, pitch
// and heading in FormationState.
bool GetFormationSlotPosition(Vector3& out, ObjectId plane, ObjectId leader, std::uint8_t formation, int slot);

// Below this turn rate (rad/s) a plane is predicted on a straight line.
constexpr double PREDICT_MIN_TURN_RATE = 0.00017453292;
// Where the plane will be (north, east, down; m) after `seconds` along its
// present motion: its body rates turned into world axes give the turn; the
// velocity along the turn axis moves straight and the rest on the circle of
// radius (that speed / turn rate). A plane at rest stays; out unchanged for a
// missing plane.
void PredictPlanePosition(ObjectId plane, double seconds, Vector3& out);
