// PENDING: see refuelcontact_pending.h.
#include "ai/refuelcontact_pending.h"

#include "sim/wpalien.h"

__attribute__((weak)) int IsRefuelContactMade(ObjectId) { return 0; }

__attribute__((weak)) bool GetContactTarget(Vector3& out, ObjectId tankerId, ObjectId planeId) {
    const Plane* tanker = GetPlane(tankerId);
    const Plane* plane = GetPlane(planeId);
    if (!tanker || !plane) return false;
    // The boom's contact point in the tanker's body axes (x forward, y right, z down).
    const Vector3 boom{-24.0, 0.0, 9.65};
    Vector3 offset{};
    if (plane->typeRow) SubVector(offset, boom, plane->typeRow->probeOffset);
    else offset = boom;
    Vector3 turned;
    MatrixMulVector(turned, offset, tanker->orientation);
    AddVector(out, tanker->fmPosition, turned);
    return true;
}
