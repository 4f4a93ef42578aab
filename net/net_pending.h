// PENDING: stand-ins for the network players that the world stores read and
// the flight message they send. Missing: the player table and every network
// message. The comms identities are CommsInfo's (net/commain.h).
#pragma once

#include <cstdint>

#include "net/commain.h"
#include "sim/objects.h"

// 1 when the id is the plane (or second plane) of a network player in use.
int IsNetPlayerPlaneId(ObjectId plane);
// 1 when the plane is the plane of a network player whose status is 4 (in the game).
int IsNetPlayerPlaneInGame(ObjectId plane);
// Queues the flight's state for the other machines (message type 10).
void SendNetFlight(std::int16_t flight);
// Sends a crater (point in 8-foot units, type, ring kind) to the other players.
void SendNetAddCrater(const std::int32_t* point, int type, int ringKind);
