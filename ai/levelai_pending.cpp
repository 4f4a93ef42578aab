#include "ai/levelai_pending.h"

__attribute__((weak)) void ResetTankerShape() {}
__attribute__((weak)) void CollectTankers() {}
__attribute__((weak)) void LoadWaypointSubroutes(const char*) {}
__attribute__((weak)) int IsC2Flight(std::int16_t) { return 0; }
__attribute__((weak)) void UpdateDetectionZones(std::int16_t) {}
