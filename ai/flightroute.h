// The flight route step and the flight side of waypoint subroutes: after each
// due update of a flight (UpdateFlight) the route step drops stale chases,
// keeps escorts with their charge, hands arrival to the waypoint upkeep,
// makes strike waypoints follow moving targets, switches lights and makes the
// low-fuel call; the subroute services place and step planes on the point
// patterns of a waypoint task; fighters scan their zone cell for contacts.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct Flight;
struct Plane;
struct Subroute;
struct Waypoint;
struct WaypointSubrouteSet;

void UpdateFlightRoute(Flight* flight, double elapsed);

// The subroute set of a waypoint's task; null when the task has none.
const WaypointSubrouteSet* WaypointSubroutes(const Waypoint& waypoint);
// The sub-route a plane flies at the waypoint (by its radio number); null for none.
const Subroute* PlaneSubroute(const Waypoint& waypoint, const Plane* plane);
// The radio number (bits 8-9 of the flight slot) that picks a plane's sub-route.
int SubrouteSlot(const Plane* plane);
// The waypoint's position in metres (north, east, down).
Vector3 WaypointPosition(const Waypoint& waypoint);
// Adds point pointIndex of sub-route `slot`, turned by the waypoint's subroute
// angle and scaled by its subroute scale (the down offset only scaled), to
// position. Nothing when the task has no subroute, the slot none, or the
// index lies outside the sub-route.
void SubroutePointPosition(const Waypoint& waypoint, int pointIndex, Vector3& position, int slot);
// The plane being updated (GeneralFlight): the world position of its own
// point on its sub-route; false when there is none.
bool PlaneSubroutePosition(const Waypoint& waypoint, Vector3& position);
// Puts every member on `point` of its sub-route of the current waypoint
// (wrapped into the sub-route's points); the flight's point is the value as
// wrapped for member 0. Nothing when the task has no subroute.
void SetFlightSubroutePoint(Flight* flight, double point);
// The last point's next index is below count - 1: the sub-route is a circuit.
bool SubrouteLoops(const Subroute& subroute);
// Raises the plane's point to the one after the first point whose action is
// `action` (never lowers it, never past the last point); returns that
// point's index, -1 when none or the task has no subroute.
int CheckPlanePastSubRoutePoint(ObjectId planeId, const Waypoint& waypoint, std::uint8_t action);
// The plane a member (slot in: its member index) follows on its sub-route at
// point pointIndex: the leader while a cruising flight's point starts a
// task; otherwise the nearest member before it on the same sub-route, slot
// out being how many such members precede it; the member itself when none.
ObjectId SubrouteLeadPlane(const Flight* flight, const Waypoint& waypoint, int& slot, int pointIndex);
// An abstract flight's leader has reached the flight's point.
void AdvanceFlightSubroute(Flight* flight, const Waypoint& waypoint);
// The plane being updated has reached its point / is flying to it.
void AdvancePlaneSubroute(const Waypoint& waypoint);
void ApplySubroutePointAction(const Waypoint& waypoint);

bool IsEscortingFlight(Flight* flight);
// A fighter flight takes the nearest abstract enemy flight of its zone cell
// that is over friendly ground or attacking its mission; true when taken.
bool ScanForContacts(Flight* flight);
// Tasks 30-49.
bool IsStrikeWaypointTask(std::uint8_t task);
void JettisonFlightStores(Flight* flight);
// The flight heads for its last waypoint.
void HeadHome(Flight* flight);
// The flight of a plane, when both exist and the flight is in use.
Flight* GetPlaneFlight(ObjectId planeId);
// The nearest allied patrolling tanker's flight the flight's equipment can
// use, within 2,000,000 m; -1 when none.
std::int16_t FindNearestTanker(std::int16_t flightId);
