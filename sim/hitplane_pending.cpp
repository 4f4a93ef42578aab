// PENDING: see hitplane_pending.h.
#include "sim/hitplane_pending.h"

#include "sim/gamestate.h"
#include "sim/wpalien.h"

// Weak definition: a strong HitPlane elsewhere in the link replaces this empty one.
__attribute__((weak)) void HitPlane(ObjectId, ObjectId, std::uint8_t, std::uint8_t) {}
__attribute__((weak)) int PlayerHasEjected() {
    const Plane* plane = GetPlaneSlot(PlayerPlaneId);
    // A missing plane slot counts as not ejected.
    return plane && (plane->flags & PLANE_FLAG_EJECTED) ? 1 : 0;
}
__attribute__((weak)) double CalcFuelCapacity(const Plane*) { return 0.0; }
