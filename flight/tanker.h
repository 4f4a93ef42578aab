// A plane in contact with its tanker's boom does not fly by its own model:
// each pass it is held at the contact point with the tanker's heading, roll
// and speed and takes on fuel. Also the do-nothing callback other code
// installs where it needs one. Called by the plane update and the player's
// controls pass for a plane in the refuelling mode.
#pragma once

#include "sim/objects.h"

// Fuel taken on in contact, kg a second.
constexpr double TANKER_FUEL_RATE = 75.0;

// Nothing for a missing plane or tanker (the plane's refueller). The plane's
// own pitch stays; fuel grows by 75 kg a second, up to the plane's capacity.
void AttachPlaneToTanker(ObjectId plane);
// Returns value.
int IdentityStub(int value, int a, int b);
