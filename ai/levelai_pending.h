// PENDING: stand-ins for the AI services that the level loaders and the main
// loop call, each under its owner's name, until the AI issues build them: the
// sides' AWACS and JSTARS services, the waypoint subroutes and
// the comms menu timer. Each does nothing, except the least form of
// ReplaceSideAwacs that AWACS command needs: the side takes its next airborne
// AWACS Patrol leader, the player's command flight follows, and the AWACS map
// closes when the player's side has none left.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// Reads the waypoint subroutes ("wptasks.txt").
void LoadWaypointSubroutes(const char* path);
// The side's AWACS is gone or grounded: pick another; with none left on the
// player's side in AWACS command (or with its map up), CloseAwacsMap.
void ReplaceSideAwacs(int side);
// Every 10 s: the side's AWACS vectors its fighters.
void AwacsVectorFlight(ObjectId plane);
// The side's JSTARS is gone: forget it.
void ReplaceSideJstars(ObjectId plane);
// Every 60 s: the side's JSTARS sends attack flights at the groups it sees.
void JstarsVectorFlight(ObjectId plane);
// The radio comms menu's time-out.
void UpdateCommsMenuTimer();
