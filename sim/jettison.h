// Jettisons and tank drops: the radio orders' and the AI's way to shed stores
// (nothing for a plane on the ground). The jettisons mark what they release
// as jettisoned (it falls on the empty programme); the player's plane returns
// to the air-to-air mode afterwards. Game thread only.
#pragma once

#include "sim/objects.h"

// Every station of class 1, 2 or 5 but the gun and the targeting pod.
void JettisonAllStores(ObjectId plane);
// The class-2 stations but the gun and the targeting pod.
void JettisonStores(ObjectId plane);
// Up to two wing tanks (type 69), then the fuel lowered to the capacity.
void DropFuelTanks(ObjectId plane);
// One centre-line tank (type 70), then the fuel lowered to the capacity.
void DropCentreTank(ObjectId plane);
