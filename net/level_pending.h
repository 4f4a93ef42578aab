// PENDING: the network services that the game main, the mission loaders and
// the main loop call, under their owners' names, until the multiplayer issues
// build them: the player roster's frame fields, the mission start and the
// waits for the other players, the scores, the time message, leaving the
// world and respawning, and the flight and apron requests. The roster is
// empty (no player in the game) and every call does nothing, but the respawn
// of the local player's plane resets the player's flight model from it (the
// plane's reset, rearming and placing at the team start are missing).
#pragma once

#include <cstdint>

#include "sim/objects.h"

// A network player's name and message fields: 117 characters and the end.
constexpr int NET_TEXT_SIZE = 118;
// The fields of a network player that the main loop and the cockpit read and write.
struct NetPlayer {
    std::int32_t commsId = -1;
    ObjectId planeId = -1;
    std::uint8_t status = 0;  // 4 in the game
    std::uint8_t paused = 0;  // the player's pause request
    double position[3] = {};  // flight-model position of its plane
    std::uint8_t team = 0;    // 0-4
    char name[NET_TEXT_SIZE] = {};     // the player's name
    char message[NET_TEXT_SIZE] = {};  // the last message the player sent
    std::int16_t messageTimer = 0;     // game ticks the message still shows
};
constexpr int NET_PLAYERS = 8;
constexpr std::uint8_t NET_PLAYER_PLAYING = 4;
extern NetPlayer NetPlayers[NET_PLAYERS];
// The player record of a comms id; null when none.
NetPlayer* GetNetPlayer(std::int32_t commsId);

void NetMissionStart();
void WaitForNetData();
void WaitForPlayers();
void UpdateCoopScores();
void UpdateNetScores();
// The mission's elapsed seconds, kept by the host's clock step for the time message.
extern std::int32_t NetMissionSeconds;
// Least milliseconds between two of the host's time messages.
extern std::uint32_t NetUpdateInterval;
void SendNetTime();
void AnnounceLeftWorld(std::int32_t commsId);
void RespawnNetPlayerPlane(ObjectId plane);
void SendRequestNetFlight(std::int16_t flight);
void SendNetRequestApronPoint(ObjectId plane, int airbase, int parameter);
