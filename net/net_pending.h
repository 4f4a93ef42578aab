// PENDING: stand-ins for the comms state and the network players that the
// world stores read, and the flight message they send. Missing: the comms
// core, the player table and every network message.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// The comms layer's identities: this machine's and the host's comms ids and
// whether this machine is the host. All 0 in single play.
struct CommsInfoRecord {
    std::int32_t localId;
    std::int32_t serverId;
    std::uint8_t comms_server_flag;
};
extern CommsInfoRecord CommsInfo;

// 1 when the id is the plane (or second plane) of a network player in use.
int IsNetPlayerPlaneId(ObjectId plane);
// 1 when the plane is the plane of a network player whose status is 4 (in the game).
int IsNetPlayerPlaneInGame(ObjectId plane);
// 1 when a network player in the game flies a plane of the flight.
int IsNetPlayerInFlight(std::int16_t flight);
// Queues the flight's state for the other machines (message type 10).
void SendNetFlight(std::int16_t flight);
