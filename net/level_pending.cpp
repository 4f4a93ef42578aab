/*
 * Holds an empty eight-entry network roster and the mission timing values; every routine is a weak
 * symbol, so a strong definition elsewhere takes its place.
 */
#include "net/level_pending.h"

#include "flight/fmhandover.h"
#include "sim/gamestate.h"

NetPlayer NetPlayers[NET_PLAYERS] = {};
std::int32_t NetMissionSeconds = 0;
std::uint32_t NetUpdateInterval = 200;

__attribute__((weak)) NetPlayer* GetNetPlayer(std::int32_t commsId) {
    // Negative ids are refused first because free roster entries hold commsId -1 and would
    // otherwise match a lookup of -1.
    if (commsId < 0) return nullptr;
    for (NetPlayer& player : NetPlayers)
        if (player.commsId == commsId) return &player;
    return nullptr;
}
__attribute__((weak)) void NetMissionStart() {}
__attribute__((weak)) void WaitForNetData() {}
__attribute__((weak)) void WaitForPlayers() {}
__attribute__((weak)) void UpdateCoopScores() {}
__attribute__((weak)) void UpdateNetScores() {}
__attribute__((weak)) void SendNetTime() {}
__attribute__((weak)) void AnnounceLeftWorld(std::int32_t) {}
// Of the respawn only its last step is built: the local player's flight model
// starts again from the plane.
__attribute__((weak)) void RespawnNetPlayerPlane(ObjectId plane) {
    // Only the local player's plane resets the flight model, and a negative plane id never does.
    if (plane >= 0 && plane == PlayerPlaneId) ResetPlayerFlightModel();
}
__attribute__((weak)) void SendRequestNetFlight(std::int16_t) {}
__attribute__((weak)) void SendNetRequestApronPoint(ObjectId, int, int) {}
