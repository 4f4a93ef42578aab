// PENDING: the cockpit's radio message queues that the AWACS map flushes when
// the player changes seat are not built (the cockpit message display is its
// issue's): both flushes do nothing.
#pragma once

// Empties the cockpit's radio message queue.
void FlushAVMQueue();
// Empties the cockpit's second (history) message queue.
void FlushAVMHistory();
