#include "net/linkup.h"

#include "net/commain.h"

LeftPlayerQueueRecord LeftPlayerQueue;

void QueueLeftPlayer(std::int32_t commsId) {
    if (LeftPlayerQueue.count < 0 || LeftPlayerQueue.count >= LEFT_PLAYER_QUEUE) return;
    LeftPlayerQueue.ids[LeftPlayerQueue.count++] = commsId;
}

namespace {

// PENDING: the roster's part (the host leaving before the flight, the player's
// record, plane and flight, the "left" event). Without a roster every player
// is one who left before the flight: the comms record is forgotten and the
// entry cleared.
void RemoveLeftPlayer(int entry) {
    commsForgetPlayer(LeftPlayerQueue.ids[entry]);
    LeftPlayerQueue.ids[entry] = 0;
}

}  // namespace

void ProcessLeftPlayers() {
    int count = LeftPlayerQueue.count;
    if (count > LEFT_PLAYER_QUEUE) count = LEFT_PLAYER_QUEUE;
    bool left = false;
    for (int i = 0; i < count; ++i) {
        if (LeftPlayerQueue.ids[i] == 0) continue;
        RemoveLeftPlayer(i);
        left = true;
    }
    // With every entry handled the queue starts again from the front, so
    // players leaving over a long session never fill it.
    bool empty = true;
    for (int i = 0; i < count; ++i) empty = empty && LeftPlayerQueue.ids[i] == 0;
    if (left && empty) LeftPlayerQueue.count = 0;
}

void ClearLeftPlayers() {
    for (std::int32_t& id : LeftPlayerQueue.ids) id = 0;
    LeftPlayerQueue.count = 0;
}
