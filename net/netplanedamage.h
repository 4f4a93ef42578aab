// The plane damage message (type 39, 37 bytes): the machine that simulates a
// plane tells the others its 32 system damage values after each change.
// Fields: +1 plane id (16-bit), +3 the 32 damage bytes, +35 the plane's
// damage flags word (signed 16-bit).
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "sim/objects.h"

constexpr std::uint8_t NET_PLANE_DAMAGE_TYPE = 39;

// Queues the plane's damage (nothing outside a network game or for a missing plane).
void SendNetPlaneDamage(ObjectId plane);
// Takes the damage of a plane its sender simulates and runs the damage
// evaluation; dropped outside a network game, for a missing plane or one
// another machine simulates. Values above 100 count 100.
void ReceiveNetPlaneDamage(ByteReader message, int slot);
