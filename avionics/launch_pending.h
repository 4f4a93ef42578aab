// PENDING: the avionics' record of the weapons the player's plane launches
// (the missile camera and weapon displays follow the newest) is not built:
// the stand-in keeps the newest permanent id only.
#pragma once

#include "sim/objects.h"

// The permanent id of the last weapon the player's plane launched; -1 none.
extern ObjectId LastRecordedPlayerWeapon;
// Tells the avionics of a weapon launched by the player's plane.
void RecordReleasedWeapon(ObjectId permanentId);
