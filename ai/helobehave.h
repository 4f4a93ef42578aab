// The helicopter handlers of SEARCHING, ATTACKING VEHICLES and INTERCEPTING
// GBASED, with the helicopter's attack run and its aiming law. They set the
// required heading, turn demand, height, vertical speed and speed of the
// plane loaded in GeneralFlight and end in the rotor-craft steering law.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"

void HeloSearch();
void HeloAttackVehicles();
void HeloInterceptGround();
// Steering and release toward aimPoint (m); true when fired, and always true
// for a weapon the helicopter cannot fire this way (it flies on at 51.5 m/s).
bool HeloAttackRun(const Vector3& aimPoint, std::uint8_t weaponType, bool lineOfSight);
// Points the nose at the sight line (pitch attitude, rad) as far as the thrust
// margin allows, yaws onto requiredHeading and banks out the drift.
void HeloAttackSteer(double sightAngle);
