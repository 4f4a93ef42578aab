// The turret message (type 19, 12 bytes): a machine whose ground unit fired a
// mount tells the others the mount's angles, firing bit and target, so that
// their copy of the unit turns and fires the same shot.
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "sim/objects.h"

constexpr std::uint8_t NET_TURRET_TYPE = 19;

// Queues the state of mount `turret` of the unit; nothing for a unit or mount
// that does not exist.
void SendNetTurret(ObjectId unit, int turret);
// While this machine is loading or flying, sets the mount's elevation,
// traverse, firing bit and target. Dropped: a short message, a unit outside
// the store or not in use, a mount the unit lacks.
void ReceiveNetTurret(ByteReader message, int slot);
