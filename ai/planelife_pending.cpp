#include "ai/planelife_pending.h"

#include "sim/flights.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

std::uint8_t PlayerFlightEngaged = 0;

__attribute__((weak)) bool PickNearestContact(ObjectId) { return false; }
__attribute__((weak)) void UpdatePlayerPlane() {}
