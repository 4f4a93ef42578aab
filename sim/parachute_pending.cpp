// PENDING: see parachute_pending.h.
#include "sim/parachute_pending.h"

// Counts the AddParachute calls made while no real parachute code is linked.
int ParachutesAdded = 0;

// Weak definitions; a strong definition of the same function elsewhere in the link replaces each
// one.
__attribute__((weak)) int PlayerHasParachute() { return 0; }
__attribute__((weak)) void AddParachute(ObjectId, std::int32_t, std::int32_t, std::int32_t, int, int) {
    ++ParachutesAdded;
}
// Returns 0, which is a valid record index.
__attribute__((weak)) std::int16_t AddPlayerParachute(ObjectId) { return 0; }
