// Weapon impact predictors: the cockpit displays (impact points, gun sight,
// time to impact, lead marker) and the AI's bombing fly a scratch copy of a
// weapon through the same phase programme and flight step as a real one
// (sim/weaponflight), with a coarse fixed step, and read off where it ends.
// The scratch weapon is one record outside the store: never listed, drawn or
// linked to a target, and it runs no shape sequence. A cluster bomb is
// predicted as its single-bomb form, so a prediction never creates weapons.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "core/vecmath.h"
#include "sim/objects.h"

struct Plane;
struct Weapon;
struct DesignatedPointRecord;

// The step of a prediction: 0.2 s and 10 pass ticks; the gun sight's 0.02 s and 1.
constexpr double PREDICTION_SECONDS = 0.2;
constexpr std::int16_t PREDICTION_TICKS = 10;
constexpr double GUN_PREDICTION_SECONDS = 0.02;
constexpr std::int16_t GUN_PREDICTION_TICKS = 1;
// The main bay's doors need this long to open: a release from a closed bay
// is predicted from the plane's position this far ahead.
constexpr double BAY_DOOR_SECONDS = 0.6;

// The gun sight's history (ResetImpactPredictor empties it).
constexpr int GUN_SIGHT_POINTS = 200;
constexpr int GUN_SIGHT_FRAMES = 5;
struct GunSightHistory {
    IntVector points[GUN_SIGHT_POINTS];        // predicted impact points, world units, by frame
    std::int16_t frameSteps[GUN_SIGHT_FRAMES]; // shell steps per pass of the last frames
    std::int32_t frame;                        // frames predicted since the reset
    std::int32_t validFrames;                  // points held, at most GUN_SIGHT_POINTS
    std::int32_t leadSteps;                    // the mean of frameSteps, 1 to 200, at most validFrames
};
extern GunSightHistory GunSight;

// The weapon type a prediction flies: the cluster bombs' single-bomb forms
// (46 -> 47, 48 -> 49), every other type itself.
std::uint8_t PredictedWeaponType(std::uint8_t type);

// Empties the gun sight's history (weapon and HUD mode changes).
void ResetImpactPredictor();
// The gun sight: a shell from the player's gun, stepped at 0.02 s until it
// is as far as the target moved along its velocity (air-to-air use) or at
// sea level (air-to-ground use), or its programme ends; the end point goes
// into the history and is projected into point[2]. 1 when it projects.
int PredictGunImpact(ObjectId target, std::int16_t* point);
// The AI's bombing: where a weapon of the type released now from the plane's
// selected station meets a building or the terrain; out = metres (north,
// east, down). Fatal "invalid PLANE in CalcBombImpact" without the plane.
void CalcBombImpact(double* out, ObjectId plane, std::uint8_t type);
// Fills the scratch weapon for a release of the type by the player's plane
// from its selected station (0.6 s ahead from a closed main bay); the
// predictors below call it. 0 without the player's plane.
int SetUpPredictedRelease(std::uint8_t type, ObjectId target);
// The scratch weapon's state (tests and the predictors' callers read it).
const Weapon& PredictionWeapon();
// The player's release stepped until at or below the ground; the point
// projected into point[2]. 1 when it projects.
int PredictBombImpactPoint(std::uint8_t type, std::int16_t* point);
// Aims the release at the point (world units) through the designated point
// and steps until the weapon is within its speed value of it on each axis,
// its programme ends or it falls below the point's height; the point
// becomes the weapon's position. The designated point is restored.
DesignatedPointRecord* PredictWeaponPathToPoint(std::uint8_t type, IntVector& point);
// The same through the assigned-target point, ending when the weapon falls
// to the point's height (then the point is its position); when it never
// does, the point's y becomes 500.
void PredictWeaponPathToAssignedPoint(std::uint8_t type, IntVector& point);
// Seconds a weapon in flight still needs to reach the ground: a scratch copy
// stepped from its position (step times + 0.5, truncated).
int PredictTimeOfFlight(const Weapon* weapon);
// The air-to-ground display: the player's release from the cockpit view,
// up to 5 x steps steps; the impact held and projected into point[2] (0, 0
// off the display). Returns the impact's camera depth as a percentage of
// the depth the path reaches after all the steps.
int PredictWeaponImpact(std::uint8_t type, std::int16_t* point, int steps);
// The lead search: an interceptor from the shooter at 1000 m/s chasing the
// target (moving along its velocity) in 0.2 s steps, until it is at least as
// far from the start as the target; world = the target's position then.
// 0 after 1000 steps. Positions and velocity in metres (north, east, down).
int SearchTargetLead(const Vector3& shooter, const Vector3& target, const Vector3& velocity, IntVector& world);
// The lead marker: SearchTargetLead from the player's plane to the current
// target plane, projected to point[2]. 1 when found.
int FindTargetLeadPoint(std::int16_t* point);
// The velocity-vector marker of the HUD projected into point[2].
void GetFlightPathMarkerPoint(std::int16_t* point);
