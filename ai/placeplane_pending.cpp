/*
 * Puts a plane at a position by copying position, attitude, speed and fuel into its flight-model
 * fields, setting its AI mode unless 0, then syncing; the subroute point is ignored.
 */
#include "ai/placeplane_pending.h"

#include "sim/wpalien.h"

void PlacePlane(ObjectId id, const Vector3& position, double heading, double pitch, double roll, double speed,
                double fuel, std::uint8_t mode, std::uint8_t) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    plane->fmPosition = position;
    plane->fmHeading = static_cast<float>(heading);
    plane->fmPitch = static_cast<float>(pitch);
    plane->fmRoll = static_cast<float>(roll);
    plane->fmSpeed = static_cast<float>(speed);
    plane->fuel = static_cast<float>(fuel);
    if (mode != 0) plane->aiMode = mode;
    SyncPlanePosition(id);
}
