/*
 * Tests whether a point lies within a horizontal radius of a plane by comparing squared north and
 * east distances; a missing plane gives 0.
 */
#include "flight/planelife_pending.h"

#include "sim/wpalien.h"

__attribute__((weak)) int IsInViewEnvelope(ObjectId id, const Vector3& point, double radius) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    const double dn = point.x - plane->fmPosition.x;
    const double de = point.y - plane->fmPosition.y;
    return dn * dn + de * de < radius * radius ? 1 : 0;
}
