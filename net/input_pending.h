// PENDING: the network messages that the key commands and the controls pass
// send, until the multiplayer issues build them: each only counts its calls.
// RemoteTimeWarp is the time-warp byte the network layer keeps from the
// other players' requests (read as "above 0"); NetSendInterval the periodic
// update's interval in game ticks, NetHostMigrationAllowed whether this host
// may hand over.
#pragma once

#include <cstdint>

#include "sim/objects.h"

void SendNetPlayerInfo();
void SendNetTimewarp(int on);
void SendNetServerSkipFail();
void SendNetMigrateHost();
void SendNetEndGame();
// The player leaves the running network game.
void LeaveNetworkGame();
extern int NetGamesLeft;
void SendNetPlane(ObjectId plane);
void SendNetFiringCannon(ObjectId plane);
extern int NetMessagesSent;
extern int NetCannonMessages;
extern std::uint8_t RemoteTimeWarp;
extern std::int32_t NetSendInterval;
extern std::uint8_t NetTimeWarpAllowed;
extern std::uint8_t NetIsHost;
extern std::uint8_t NetHostMigrationAllowed;
// This machine's comms id (its player record).
extern std::int32_t LocalCommsId;
