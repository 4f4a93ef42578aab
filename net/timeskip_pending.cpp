/*
 * Weak defaults of the time-skip senders, each only counting its calls.
 */
#include "net/timeskip_pending.h"

// Only grows: each SendNetSkip call adds one.
int NetSkipsSent = 0;
int NetPlaneRequests = 0;

__attribute__((weak)) void SendNetSkip() { ++NetSkipsSent; }
__attribute__((weak)) void SendRequestNetPlane(ObjectId, int) { ++NetPlaneRequests; }
