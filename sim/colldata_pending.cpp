/*
 * A stand-by loader: LoadCollisionData only increments CollisionDataLoads, which tests read.
 */
#include "sim/colldata_pending.h"

int CollisionDataLoads = 0;

void LoadCollisionData() { ++CollisionDataLoads; }
