// The world stores made ready for a program that fills them itself instead of
// loading a level (benchmarks and tests of the description readers and
// writers): every store allocated, the plane, ground-unit and group stores
// emptied.
#pragma once

// Allocates the plane table and planes, the flight and mission stores, the
// ground-unit table and units and the group store (WORLD_FLIGHTS flights,
// max_groups groups), and resets the planes, ground units and groups.
void AllocEmptyWorldStores();
