/*
 * Loads any object into the dummy plane slot so that routines which take a Plane can work on it.
 * The object's world position, attitude and speed are converted into the slot's flight-model
 * fields, and its attitude matrix, velocities, ground speed and track are derived from them.
 */
#include "ai/dummyplane.h"

#include <cmath>

#include "core/fatal.h"
#include "sim/wpalien.h"

Plane* LoadDummyPlane(const ObjectHeader& object) {
    Plane* dummy = GetPlaneSlot(DUMMY_PLANE_ID);
    if (!dummy) {
        // A null is returned in case FatalError comes back.
        FatalError("No Dummy Plane!");
        return nullptr;
    }
    dummy->fmPosition = {object.pos.z * WORLD_UNITS_TO_METRES, object.pos.x * WORLD_UNITS_TO_METRES,
                         object.pos.y * WORLD_UNITS_TO_METRES};
    // The heading is read unsigned so it spans a full turn, while pitch and roll are read signed
    // so they range either side of level.
    const double heading = static_cast<std::uint16_t>(object.heading) * ANGLE_TO_RADIANS;
    const double pitch = -static_cast<std::int16_t>(object.pitch) * ANGLE_TO_RADIANS;
    const double roll = -static_cast<std::int16_t>(object.roll) * ANGLE_TO_RADIANS;
    const double speed = object.speed * 0.515;
    dummy->fmHeading = static_cast<float>(heading);
    dummy->fmPitch = static_cast<float>(pitch);
    dummy->fmRoll = static_cast<float>(roll);
    dummy->fmSpeed = static_cast<float>(speed);
    MakeRotationMatrix(dummy->orientation, heading, pitch, roll);
    // All the speed lies along the body x axis, with no sideslip or climb. The world velocity
    // comes from the attitude matrix, and the ground speed and track come from its horizontal
    // part.
    dummy->fmBodyVelocity = {speed, 0.0, 0.0};
    MatrixMulVector(dummy->fmWorldVelocity, dummy->fmBodyVelocity, dummy->orientation);
    dummy->fmGroundSpeed = static_cast<float>(std::hypot(dummy->fmWorldVelocity.x, dummy->fmWorldVelocity.y));
    dummy->fmTrack = static_cast<float>(std::atan2(dummy->fmWorldVelocity.y, dummy->fmWorldVelocity.x));
    dummy->airTargetScore = 0.0f;
    return dummy;
}
