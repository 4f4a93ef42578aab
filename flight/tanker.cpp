#include "flight/tanker.h"

#include <algorithm>

#include "ai/placeplane.h"
#include "ai/tanker.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/fmhandover.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

void AttachPlaneToTanker(ObjectId id) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    const Plane* tanker = GetPlane(plane->refueller);
    if (!tanker) return;
    Vector3 contact;
    if (!GetContactTarget(contact, tanker->id, id)) return;
    const double dt = FrameTicks * 0.02;
    // The tank stops at its capacity: the tanker lets go only at 97 per
    // cent, which can take a while after the tank is full.
    double fuel = plane->fuel + TANKER_FUEL_RATE * dt;
    const double capacity = CalcFuelCapacity(plane);
    if (fuel > capacity) fuel = std::max<double>(capacity, plane->fuel);
    PlacePlane(id, contact, tanker->fmHeading, plane->fmPitch, tanker->fmRoll, tanker->fmSpeed, fuel, 0,
               plane->subroutePoint);
    if (id != PlayerPlaneId) return;
    MakeRotationMatrix(plane->orientation, plane->fmHeading, plane->fmPitch, plane->fmRoll);
    UpdatePlaneWorldPosition(id);
    CopyPlaneToFlightModel(id);
    LoadPlaneVelocities(id);
}

int IdentityStub(int value, int, int) { return value; }
