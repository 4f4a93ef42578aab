#include "sim/ground_pending.h"

#include "sim/wpgbased.h"

__attribute__((weak)) void UpdateSmokeNode(GBased*) {}
__attribute__((weak)) void RemoveSmokeNode(GBased* unit) { unit->smokeNode = nullptr; }
__attribute__((weak)) void AnnounceGroundKill(ObjectId, ObjectId) {}
