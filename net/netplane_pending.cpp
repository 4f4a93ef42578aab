/*
 * SendNetPlaneStatus only counts its calls in NetPlaneStatusCalls; nothing goes out.
 */
#include "net/netplane_pending.h"

int NetPlaneStatusCalls = 0;

void SendNetPlaneStatus(ObjectId) { ++NetPlaneStatusCalls; }
