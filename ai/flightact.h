// Flight activation and deactivation: a flight switches between abstract (a
// point moving along its route) and active (its planes in the world, flown by
// the plane AI). Activation brings the abstract flight up to date and places
// each member in formation, on the airbase or on the tanker by the flight's
// mode; deactivation copies the leader's state back into the flight record.
// Called by the flight update cycle, the mission load and the AWACS map.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

#include "sim/objects.h"

struct Flight;

// Flights within this horizontal distance (m) of ActivateUnitsNear's point
// are activated, ground groups within the larger one.
constexpr double ACTIVATE_FLIGHTS_METRES = 120000.0;
constexpr double ACTIVATE_GROUPS_METRES = 140000.0;
// Seconds since the last update above this count as a fresh start of this many.
constexpr double ACTIVATE_STALE_SECONDS = 2000.0;
constexpr double ACTIVATE_STALE_STEP = 20.0;

// Makes an abstract flight active (nothing for a missing flight).
void ActivateFlight(std::int16_t flightId);
// Makes an active flight abstract.
void DeactivateFlight(std::int16_t flightId);
// Copies the leader's position, speeds, heading, track and Mach number into
// the flight (when the leader exists), then UpdateFlightFuel.
void SyncFlightFromLeader(Flight* flight);
// The flight's fuel: the least of its members', never more than the type's
// largest load (internal, centre tank and two wing tanks). Unchanged without members.
void UpdateFlightFuel(Flight* flight);
// Fills every member to its capacity; the flight's fuel follows, and it
// counts as the fuel at deactivation.
void RefuelFlight(std::int16_t flightId);
// The place (north, east, down; m) and heading (rad) of wingman memberIndex
// at activation while its flight flies a subroute: behind the member ahead of
// it on the same sub-route, else as far along its own sub-route as the
// leader is along sub-route 0. Returns the wingman's point on its sub-route.
std::uint8_t PlaceWingmanOnSubroute(const Flight* flight, Vector3& position, double& heading, int memberIndex);
// After a dogfighting flight's leader is placed: the flight's planes and its
// target flight's planes cruise, and the plane AI starts the fight afresh.
void ResumeFlightDogfight(Flight* flight, ObjectId plane);
// Activates the flights this machine simulates within 120 km of (north, east)
// metres, and its ground groups within 140 km; in a network game every local
// flight and group is sent to the peers.
void ActivateUnitsNear(double north, double east);
