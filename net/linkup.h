// Link-up's part in a player leaving: the comms core's player-left hook queues
// the id, and the message pump removes the queued players before each poll.
// PENDING: the rest of link-up (LinkUpHost, LinkUpJoin, LinkUpLobbyStart,
// LinkUpPoll, ResetLink, CloseLink, the player-joined hook AddJoinedNetPlayer)
// and the NetPlayer roster whose records RemoveLeftPlayer updates.
#pragma once

#include <cstdint>

constexpr int LEFT_PLAYER_QUEUE = 100;

// Comms ids of the players who left (0: an empty entry) and the count in use.
struct LeftPlayerQueueRecord {
    std::int32_t ids[LEFT_PLAYER_QUEUE] = {};
    std::int16_t count = 0;
};
extern LeftPlayerQueueRecord LeftPlayerQueue;

// The player-left hook: appends the id (a full queue keeps what it has).
void QueueLeftPlayer(std::int32_t commsId);
// Run by the message pump before each poll: removes every queued player.
void ProcessLeftPlayers();
// Empties the queue.
void ClearLeftPlayers();
