// The spoof message (type 11, 8 bytes): a machine whose plane dropped a flare
// or chaff tells the others, so that their missiles homing on that plane may
// switch to the cartridge as its own did. The cartridge reached them before
// as the sender's weapon (type 4).
#pragma once

#include <cstdint>

#include "core/bytes.h"
#include "sim/objects.h"

constexpr std::uint8_t NET_LAUNCH_SPOOF_TYPE = 11;

// Queues the spoof: chance 0-100, the plane that dropped, seeker kind (1
// infra-red, 2 radar) and the sender's id of the cartridge. The launchers
// send the block after it.
void SendNetLaunchSpoof(int chance, ObjectId plane, std::uint8_t seeker, ObjectId decoy);
// While this machine is loading or flying, spoofs the local missiles homing on
// the plane onto the sender's cartridge. Dropped: a chance outside 0-100, a
// seeker kind other than 1 or 2, a plane the sender does not simulate, a
// cartridge that is not the sender's flare (kind 1) or chaff (kind 2).
void ReceiveNetLaunchSpoof(ByteReader message, int slot);
