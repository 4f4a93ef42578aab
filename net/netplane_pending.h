// PENDING: the network services the flight model and the flight AI call.
// Missing: the network player table and the plane-status, flight-request
// messages; off line nothing is sent and there are no network players.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

// A network player as the flight AI reads it.
struct NetPlayerView {
    std::uint8_t status;      // 4 in the game
    ObjectId plane;           // -1 none
    Vector3 position;         // m, the position kept in the player's record
};
constexpr int NET_PLAYER_SLOTS = 8;
// The player of a slot 0-7, or null (always null until the table exists).
NetPlayerView* GetNetPlayer(int slot);
// The plane's status (gear, ground contact) to the other machines.
void SendNetPlaneStatus(ObjectId plane);
// Asks the flight's owner to hand the flight over.
void SendRequestNetFlight(std::int16_t flight);
