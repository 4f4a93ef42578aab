// Flight waypoints and their upkeep: the position and altitude queries of the
// cockpit displays, the arrival test the flight route step runs after each
// flight update, the actions on reaching a waypoint (landing request, tanker
// rendezvous, intercept hand-over, patrol loops), the steps to the next and
// previous waypoint (also by the player's keys and display buttons), the
// timed landing waypoint of a diverted flight, the waypoint task names, and
// the start of a task for a flight a mission places at its waypoint.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Flight;
struct GameTime;
struct Waypoint;

// The waypoint task names 0-49 (the mission words); "" beyond them.
const char* GetTaskName(std::uint8_t task);

// out[0] = waypoint n's east, out[1] its north, raw 8-foot units; nothing for
// a plane without a flight or n outside the 30 waypoints.
void GetPlaneWaypointPos(std::int32_t out[2], ObjectId planeId, int n);
// Waypoint n's altitude (down, m); 0 for a missing plane or flight, or n
// outside the 30 waypoints.
double GetPlaneWaypointAltitude(ObjectId planeId, int n);

// The time is set when its hour, minute and second are all other than -1.
bool IsGameTimeSet(const GameTime& time);
// The waypoint's time is set and the game clock has reached it.
bool IsWaypointTimeReached(const Waypoint& waypoint);

void AdvanceWaypoint(std::int16_t flightId);
void PreviousWaypoint(std::int16_t flightId);
// Steps back while the waypoint before the current one is a PATROL.
void LoopBackToPatrolStart(std::int16_t flightId);
// The arrival test; lookAhead is the time (s) until the flight is next updated.
void CheckWaypointReached(std::int16_t flightId, double lookAhead);
// The actions on reaching the current waypoint, then the step to the next.
void ReachWaypoint(std::int16_t flightId);
// The player's waypoint keys and display buttons: only while the player's
// plane leads its flight.
void NextPlayerWaypoint();
void PrevPlayerWaypoint();
// Makes waypoint n of the flight a LAND waypoint at the airbase's area, timed
// for the flight's arrival at its cruise speed.
void SetLandingWaypoint(std::int16_t flightId, std::uint8_t airbase, int n);

// One byte per waypoint task 0-49: 0 when StartFlightWaypointTask runs for a
// flight a mission places at a waypoint of that task, 1 when the task starts
// only on reaching it.
extern const std::uint8_t WaypointTaskStartsOnArrival[50];
// The task of an airborne flight placed at its current waypoint starts there
// without the step on: REFUEL looks for a tanker (through the side's AWACS
// when none is near), INTERCEPT takes its target.
void StartFlightWaypointTask(Flight* flight);

// The height rule of the autopilot's waypoint target: a LAND waypoint other
// than the first is approached on the cruising plane's glide.
void AdjustWaypointHeight(int waypoint, double position[3]);
// Set by the autopilot page when the player sets the waypoint altitude by
// hand: waypoint steps then leave the autopilot's selected altitude alone.
extern std::uint8_t AutopilotManualAltitude;
