#include "sim/ground_pending.h"

#include "sim/wpgbased.h"

__attribute__((weak)) void SpawnPlaneDebris(const IntVector&, ObjectId, std::uint8_t, ObjectId, int, int) {}
__attribute__((weak)) void UpdateSmokeNode(GBased*) {}
__attribute__((weak)) void RemoveSmokeNode(GBased* unit) { unit->smokeNode = nullptr; }
__attribute__((weak)) void AnnounceGroundKill(ObjectId, ObjectId) {}

__attribute__((weak)) void RunGroupRules(std::int16_t) {}
__attribute__((weak)) void UpdateGroupKnowledge(std::int16_t) {}
__attribute__((weak)) int CheckLineOfFire(std::int16_t) { return 1; }
__attribute__((weak)) int AssignGroupStaticTarget(std::int16_t, std::int32_t, std::int32_t, std::int32_t*,
                                                  std::int32_t*) {
    return 0;
}

