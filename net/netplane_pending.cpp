#include "net/netplane_pending.h"

void SendNetPlaneStatus(ObjectId) {}
