/*
 * Default map height of 400 tiles and sea-level ground, as weak definitions that any ordinary
 * definition of the same function replaces at link time.
 */
#include "sim/terrain_pending.h"

__attribute__((weak)) std::int32_t GetMapTilesHigh() { return 400; }
__attribute__((weak)) double GetGroundHeightAt(const Vector3&) { return 0.0; }
