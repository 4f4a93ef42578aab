#include "sim/ground_pending.h"

#include "sim/wpgbased.h"

__attribute__((weak)) void SpawnPlaneDebris(const IntVector&, ObjectId, std::uint8_t, ObjectId, int, int) {}
__attribute__((weak)) void UpdateSmokeNode(GBased*) {}
__attribute__((weak)) void RemoveSmokeNode(GBased* unit) { unit->smokeNode = nullptr; }
__attribute__((weak)) void AnnounceGroundKill(ObjectId, ObjectId) {}
