// PENDING: stand-ins for the store releases that radio orders ask of a plane
// (weapon release and firing, not built): the fuel-tank drop, the centre-tank
// drop and the two jettisons. Each does nothing until the release code comes.
#pragma once

#include "sim/objects.h"

// Releases the plane's wing fuel tanks.
void DropFuelTanks(ObjectId plane);
// Releases the plane's centre-line tank.
void DropCentreTank(ObjectId plane);
// Releases the plane's air-to-ground stores.
void JettisonStores(ObjectId plane);
// Releases every store of the plane.
void JettisonAllStores(ObjectId plane);
