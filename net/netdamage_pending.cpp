// PENDING: see netdamage_pending.h.
#include "net/netdamage_pending.h"

// Each call to the matching sender adds one here; nothing goes out.
int NetDamageObjectsSent = 0;
int NetCollEventsSent = 0;

int SendNetDamageObject(ObjectId, ObjectId, std::uint8_t, int) {
    ++NetDamageObjectsSent;
    return 1;
}
void SendNetCollEvent(const CollisionEvent&) { ++NetCollEventsSent; }
// Every slot reports team 0.
int GetNetPlayerTeam(int) { return 0; }
