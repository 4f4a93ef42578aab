/*
 * Holds the network flags that the key commands and controls read and counts their network sends;
 * each sender is a weak symbol, so a strong definition elsewhere replaces it.
 */
#include "net/input_pending.h"

int NetMessagesSent = 0;
int NetCannonMessages = 0;
std::uint8_t RemoteTimeWarp = 0;
std::int32_t NetSendInterval = 10;
std::uint8_t NetTimeWarpAllowed = 0;
std::uint8_t NetIsHost = 0;
std::uint8_t NetHostMigrationAllowed = 0;
std::int32_t LocalCommsId = 0;

__attribute__((weak)) void SendNetPlayerInfo() { ++NetMessagesSent; }
__attribute__((weak)) void SendNetTimewarp(int) { ++NetMessagesSent; }
__attribute__((weak)) void SendNetServerSkipFail() { ++NetMessagesSent; }
__attribute__((weak)) void SendNetMigrateHost() { ++NetMessagesSent; }
__attribute__((weak)) void SendNetEndGame() { ++NetMessagesSent; }
int NetGamesLeft = 0;
// Leaving is counted in NetGamesLeft, not NetMessagesSent.
__attribute__((weak)) void LeaveNetworkGame() { ++NetGamesLeft; }
__attribute__((weak)) void SendNetPlane(ObjectId) { ++NetMessagesSent; }
// Cannon firing has its own counter, apart from NetMessagesSent.
__attribute__((weak)) void SendNetFiringCannon(ObjectId) { ++NetCannonMessages; }
