// PENDING: see netmissile_pending.h.
#include "net/netmissile_pending.h"

std::int32_t NetMissileSends = 0;

void SendNetMissile(Weapon*) { ++NetMissileSends; }
