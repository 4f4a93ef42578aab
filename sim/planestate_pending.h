// PENDING: stand-ins for the plane state changes (AI mode, group targets), the
// jammer set-up and the time skip's under-threat flag. SwitchEcmOn is
// complete. Missing: the mode rules and refusals of SetPlaneAIMode, the target
// choice of PickGroupTarget, the jammer strengths and the time skip itself.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// Sets the plane's AI mode; 0 when refused. The stand-in accepts every mode
// of a live plane: it sets the mode and clears the two sub-states.
int SetPlaneAIMode(ObjectId plane, std::uint8_t mode);
// Makes a ground unit of the group the plane's ground target; the stand-in picks none.
void PickGroupTarget(ObjectId plane, std::int16_t group);
// Switches the plane's jammer on (ECM on 1, cursor 0) when it has one.
void SwitchEcmOn(ObjectId plane);
// The jammer set-up of a new plane; the stand-in switches the jammer off.
void InitPlaneEcm(ObjectId plane);

// Set by the flight threat tests when an enemy threatens the player; the time skip stops on it.
extern std::uint8_t SkipUnderThreat;
