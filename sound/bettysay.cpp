// SayBettyWarning, in a file of its own so that a test program that records
// the warnings asked for can define it instead.
#include <cstdint>

#include "cockpit/pq.h"
#include "sound/betty.h"
#include "sound/speech_pending.h"

void SayBettyWarning(int n, int priority) {
    if (!voiceOn || !enabled || !vocalWarnings || !speechOn || !voiceLoaded) return;
    if (!bettyPlayerFlying()) return;
    bettyCheckWarning(n);
    if (bettySaid(n) || warningTimer[n] > 0 || !bettyQueue || pqCount(bettyQueue) >= BETTY_QUEUE_NODES) return;
    bettySetSaid(n);
    warningTimer[n] = warningTimeout[n] * 50;
    // Warning numbers ride in the node's data word; 0 is a warning too, so
    // they are stored plus one (an empty queue pops null).
    pqInsert(bettyQueue, priority, reinterpret_cast<void*>(static_cast<std::intptr_t>(n) + 1), false);
}

