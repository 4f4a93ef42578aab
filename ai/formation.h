// Formation keeping and the cruising plane: a flight member that does not
// lead flies in formation on the plane it follows (the flight leader, or the
// member ahead of it on the same sub-route), by the close station-keeping law
// or the join-up law (each in a fixed-wing and a rotor-craft form). The
// CRUISING handlers fly the route. All work on the plane loaded in
// GeneralFlight during the plane AI's pass. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct Flight;

// The station of the plane being updated, valid after FormationStation (and,
// for the leader's attitude, after GetFormationSlotPosition).
struct FormationRecord {
    double offsetAhead, offsetRight, offsetDown;  // m, the slot's station relative to the plane followed
    double errorAhead, errorRight, errorDown;     // m: where the plane is relative to its station
    double leaderRoll, leaderPitch, leaderHeading;  // rad
    double leaderSpeed;                           // m/s
    double leaderDownVelocity;                    // m/s
};
extern FormationRecord FormationState;

// Loads the slot's offsets and the station error of the plane being updated
// in the leader's frame; false (nothing done) when the leader is gone.
bool FormationStation(ObjectId leaderId, int slot, std::uint8_t formation);
// Flies the station: helicopters with their own laws; otherwise the close law
// within 1000 m of a station that is not always joined, else the join-up
// law. False when the leader is gone (nothing flown).
bool FlyFormation(ObjectId leaderId, int slot, std::uint8_t formation);
bool FlyHelicopterFormation(ObjectId leaderId, int slot, std::uint8_t formation);
// The laws (FormationStation has run).
void KeepStation(ObjectId leaderId, double gainAhead, double gainBehind);
void JoinFormation(ObjectId leaderId, int slot, std::uint8_t formation);
void KeepHelicopterStation(ObjectId leaderId, double gainAhead, double gainBehind);
void JoinHelicopterFormation(ObjectId leaderId, int slot, std::uint8_t formation);

// The CRUISING handlers of fixed-wing planes and of helicopters.
void UpdateCruisingPlane();
void UpdateCruisingHelicopter();
// The down coordinate (m) to fly toward the flight's waypoint n from `from`,
// and its distance scale (m): a LAND waypoint other than the first is
// approached on a glide of 0.0875 m a metre, bounded by the previous
// waypoint's height (lowBound when that is a LAND waypoint too), scale
// 2500; any other target's height over 5-50 km.
double LandingGlideDown(const Flight* flight, int waypoint, const Vector3& from, const Vector3& target, double lowBound,
                        double& scale);
