#include "sim/wpgbased_pending.h"

GBased* GBasedSlots[MAX_GBASED] = {};
Vector3 WindVector = {0.0, 0.0, 0.0};

GBased* GetGBased(ObjectId id) {
    if (id < FIRST_GBASED_ID || id > LAST_GBASED_ID) return nullptr;
    GBased* unit = GBasedSlots[id - FIRST_GBASED_ID];
    if (!unit || (unit->status & GBASED_FREE)) return nullptr;
    return unit;
}

// PENDING: the ground-unit store keeps the nearest threat like the planes do;
// the stand-in links the weapon and clears only an exact match.
void SetGBasedIncomingMissile(ObjectId id, Weapon* weapon) {
    if (GBased* unit = GetGBased(id)) unit->incomingMissile = weapon;
}

void ClearGBasedIncomingMissile(ObjectId id, Weapon* weapon) {
    GBased* unit = GetGBased(id);
    if (unit && unit->incomingMissile == weapon) unit->incomingMissile = nullptr;
}

__attribute__((weak)) std::uint8_t GetGBVTypeRole(std::uint8_t) { return GBV_UNARMED; }
