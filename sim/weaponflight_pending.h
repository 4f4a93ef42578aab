// PENDING: the impact code's building damage is not built; least stand-ins
// for it live here until it comes: a least DamageStatic for the hits of the
// collision events (missing: its shape probe, debris, logs, network scores
// and radio calls). The weapon flight itself is sim/weaponflight.h (included
// for the callers of this header).
#pragma once

#include <cstdint>

#include "sim/weaponflight.h"

// A hit of `damage` on a building element: the element's damage grows, at
// most to 100; 1 when it reaches 100 (destroyed), else 0; 0 for no element.
int DamageStatic(std::int16_t shooter, std::int16_t element, int damage, Weapon* weapon);
