// PENDING: the network services of the plane store's state changes and
// update, until the multiplayer issues build them: lifetimes and scores, the
// transfer message (the request for a plane is
// net/timeskip_pending.h's), the player status, the restart of a
// remote player's plane and the skip
// request of the skip messages (never set). Each does nothing.
#pragma once

#include <cstdint>

#include "net/timeskip_pending.h"  // SendRequestNetPlane
#include "sim/objects.h"

struct Weapon;

void RecordNetLife(ObjectId plane, int final);
void ScoreNetKill(std::int32_t commsId, ObjectId victim);
void ScoreNetDeath(std::int32_t commsId, ObjectId attacker);
void SendTransferNetPlane(ObjectId plane, std::int32_t commsId);
void SendNetPlayerStatus();
void SendTransferNetFlight(std::int16_t flight, std::int32_t commsId);
void ReviveRemotePlayerPlane(ObjectId plane);
// Set by the skip messages in single play; the mobile pass skips eight hours and clears it.
extern std::uint8_t NetSkipRequest;
