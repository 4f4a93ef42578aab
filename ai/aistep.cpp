/*
 * Moves one plane between its own record and the shared GeneralFlight working record around an AI
 * decision. LoadPlaneIntoFlightModel copies the plane's state and its type's constants in. A
 * Prepare step then works out the limits for that step: mass, atmosphere, stall speed, pitch- and
 * roll-rate bounds, and the best-climb limit. The AI sets its demands, and
 * StorePlaneFromFlightModel writes them back to the plane. The Prepare steps read s.plane and
 * s.typeRow, which the load does not set. UpdateGroundTargetGeometry works out the vehicle-attack
 * geometry in the plane's body axes; it may pick a new target or drop the plane to cruising.
 */
#include "ai/aistep.h"

#include <cmath>

#include "ai/aimode.h"
#include "flight/atmosphere.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

// Standard gravity in m/s², used to turn mass into weight and load factors into turn rates.
constexpr double GRAVITY = 9.81;

}  // namespace

// Returns the type's load-factor limit, scaled by DogfightLiftScale only while
// IsDogfightingPlayerFlight holds for this plane.
double GetAILoadLimit(const Plane* plane) {
    const double limit = PlaneTypeTable[plane->type].maxLoadFactor;
    return IsDogfightingPlayerFlight(plane) ? limit * DogfightLiftScale() : limit;
}

void LoadPlaneIntoFlightModel(Plane* plane) {
    GeneralFlightState& s = GeneralFlight;
    const PlaneTypeData& row = PlaneTypeTable[plane->type];
    s.dryThrust = row.dryThrust;
    s.reheatThrust = row.reheatThrust;
    s.gearHeight = row.gearHeight;
    s.wingArea = row.wingArea;
    s.zeroLiftDrag = row.zeroLiftDrag;
    s.inducedDragFactor = row.inducedDragFactor;
    // Depends on the plane's current lift control, so the flap setting changes the stall speed and
    // pitch limits worked out later.
    s.maxLiftCoefficient = GetMaxLiftCoefficient(plane, plane->liftControl);
    s.maxLoadFactor = GetAILoadLimit(plane);
    s.position = plane->fmPosition;
    s.incomingMissile = plane->incomingMissile;
    s.bodyVelocity = plane->fmBodyVelocity;
    s.worldVelocity = plane->fmWorldVelocity;
    s.heading = plane->fmHeading;
    s.pitch = plane->fmPitch;
    s.roll = plane->fmRoll;
    // A copy of the heading as it was loaded; steps that change s.heading leave this copy alone.
    s.headingAtFrameStart = s.heading;
    // Worked out once per load; later steps that change heading, pitch or roll do not update these
    // values.
    s.sinHeading = std::sin(s.heading);
    s.cosHeading = std::cos(s.heading);
    s.sinPitch = std::sin(s.pitch);
    s.cosPitch = std::cos(s.pitch);
    s.sinRoll = std::sin(s.roll);
    s.cosRoll = std::cos(s.roll);
    s.rollRate = plane->rollRate;
    s.pitchRate = plane->pitchRate;
    s.yawRate = plane->yawRate;
    // The demands start as the plane's, so a handler that sets none keeps
    // them rather than inheriting the previous plane's.
    s.rollRateDemand = plane->rollRateDemand;
    s.pitchRateDemand = plane->pitchRateDemand;
    s.yawRateDemand = plane->yawRateDemand;
    s.angleOfAttack = plane->angleOfAttack;
    s.sideslip = plane->sideslip;
    // Speed is floored at 0.001 m/s, so a parked plane never loads a zero speed (fmSpeed 0 loads
    // 0.001).
    s.speed = plane->fmSpeed > 0.001f ? plane->fmSpeed : 0.001;
    s.requiredSpeed = s.speed;
    // No turn, the present height, and no terrain limit until a law looks ahead.
    s.trackDemand = 0.0;
    s.requiredAltitude = s.position.z;
    s.terrainSinkLimit = s.speed;
    s.groundSpeed = plane->fmGroundSpeed;
    s.track = plane->fmTrack;
    // The throttle demand starts at the current throttle, so it holds unless a handler moves it.
    s.throttleDemand = plane->throttle;
    s.liftControl = plane->liftControl;
    s.onGround = plane->onGround;
    // Sampled on the ground too: the gear upkeep measures from it.
    s.groundLevel = GetGroundHeightAt(s.position);
}

void PrepareFixedWingStep() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    // Flap demand is cleared on every step; unless a handler asks again, the store moves
    // liftControl back toward 0.
    s.flapDemand = 0.0;
    s.slowFlight[0] = s.slowFlight[1] = 0;
    // Mass is the empty mass plus the fuel and stores the plane carries now.
    s.mass = double(row.emptyMass) + plane->fuel + plane->storesMass;
    const double weight = s.mass * GRAVITY;
    const double nose = 1.0 - std::fabs(std::sin(s.angleOfAttack));
    // Roll authority falls as angle of attack rises. At 30° AoA, nose is 0.5 and the rate is a
    // quarter of the type's; the factor never drops below 0.1.
    s.maxRollRate = row.maxRollRate * std::fmax(0.1, nose * nose);
    // Runs before the terms below, which read s.airDensity, s.densityRatio and s.mach.
    UpdateAtmosphere();
    s.dynamicPressureArea = 0.5 * s.airDensity * s.speed * s.speed * s.wingArea;
    const double clMax = s.maxLiftCoefficient;
    // Vs = sqrt(W / (½ρ·S·CLmax)). For example, 100000 N, ρ 1.225, S 50 and CLmax 1.5 give about
    // 46.7 m/s.
    s.stallSpeed = std::sqrt(weight / (0.5 * s.airDensity * s.wingArea * clMax));
    s.maxThrust = GetAvailableThrust(plane, s.densityRatio, s.mach);
    // Returns before the lift terms, where c1 grows without bound as dynamic pressure tends to
    // zero. These planes get no climb or pitch authority.
    if (s.speed <= 1.0) {
        s.climbLimit = 0.0;
        s.minPitchRate = s.maxPitchRate = 0.0;
        return;
    }
    const double cd0 = s.zeroLiftDrag, k = s.inducedDragFactor;
    // c1 is the lift coefficient needed for 1 g at this speed; cn is the coefficient needed for
    // the load-factor limit.
    const double c1 = weight / s.dynamicPressureArea;
    const double cn = c1 * s.maxLoadFactor;
    const double cNeg = std::fmin(cn / 3.0, double(row.maxLift));
    const double cPos = std::fmin(cn, clMax);
    // sqrt(cd0/k) is the lift coefficient of best lift-to-drag, so the sustained turn never uses
    // more than that or cPos.
    const double cTurn = std::fmin(cPos, std::sqrt(cd0 / k));
    // The load factor is cTurn/c1, less gravityTerm, times g over speed. For example, cTurn 0.6,
    // c1 0.2 and gravityTerm 1 at 200 m/s give (3−1)·9.81/200 ≈ 0.098 rad/s.
    s.sustainedTurnRate = (cTurn / c1 - plane->gravityTerm) * GRAVITY / s.speed;

    const double flapLift = s.liftControl * row.liftPerControl;
    const double trim = plane->aoaTrim;
    // Half the angle-of-attack change still left to the lift limit, once flap lift and trim are
    // removed, is added to the current rate. For example, limit 1.2, flap lift 0.2, slope 5, AoA
    // 0.1 and trim 0 add 0.05.
    s.maxPitchRate =
        s.pitchRate + 0.5 * ((std::fmin(clMax, cPos) - flapLift) / row.liftSlope - s.angleOfAttack - trim);
    // The negative bound takes the larger of −maxLift and −cNeg, where cNeg is a third of the
    // positive requirement.
    s.minPitchRate =
        s.pitchRate + 0.5 * ((std::fmax(-double(row.maxLift), -cNeg) - flapLift) / row.liftSlope - s.angleOfAttack - trim);

    // Best climb: the lift coefficient, speed and drag of the steepest climb.
    const double thrust = (s.dryThrust + s.reheatThrust) * s.densityRatio;
    const double tw = thrust / weight;
    // The lift coefficient of steepest climb, the positive root for the given thrust-to-weight
    // ratio and drag polar.
    const double clClimb = (std::sqrt(tw * tw + 12.0 * cd0 * k) - tw) / (2.0 * k);
    const double vClimb = std::sqrt(2.0 * weight / (s.airDensity * clClimb * s.wingArea));
    const double drag = 0.5 * s.airDensity * vClimb * vClimb * s.wingArea * (cd0 + k * clClimb * clClimb);
    // Stored as the negative of the best climb rate. For example, 20000 N of excess thrust at 150
    // m/s for 100000 N of weight gives −30.
    s.climbLimit = -(thrust - drag) * vClimb / weight;
    // A positive result, where drag exceeds thrust, and a NaN both become 0.
    if (!(s.climbLimit <= 0.0)) s.climbLimit = 0.0;

    // A plane in an airborne mode still rolling below 1.2 Vs may not rotate further.
    if (plane->aiMode >= AI_CRUISING && s.onGround && s.speed < 1.2 * s.stallSpeed && s.pitch > 0.0)
        s.maxPitchRate = 0.0;
}

// Helicopters get no stall, turn or climb terms; only the mass, atmosphere and rate bounds are
// set.
void PrepareHelicopterStep() {
    GeneralFlightState& s = GeneralFlight;
    const Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    s.mass = double(row.emptyMass) + plane->fuel + plane->storesMass;
    s.flapDemand = 0.0;
    UpdateAtmosphere();
    s.dynamicPressureArea = 0.5 * s.airDensity * s.speed * s.speed * s.wingArea;
    s.maxRollRate = row.maxRollRate;
    // The pitch limits reuse the type's roll rate, giving a symmetric ± bound.
    s.maxPitchRate = row.maxRollRate;
    s.minPitchRate = -double(row.maxRollRate);
    // Can switch the plane to cruising when no attackable unit is left.
    if (plane->aiMode == AI_ATTACKING_VEHICLES) UpdateGroundTargetGeometry();
}

void StorePlaneFromFlightModel() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    plane->pitchRateDemand = float(s.pitchRateDemand);
    plane->rollRateDemand = float(s.rollRateDemand);
    plane->yawRateDemand = float(s.yawRateDemand);
    plane->throttle = float(s.throttleDemand);
    plane->requiredSpeed = float(s.requiredSpeed);
    double flap = s.flapDemand;
    ClampDouble(flap, 0.0, 1.0);
    // The flap demand is clamped to 0–1, and liftControl closes 20% of the gap per unit of
    // aiStepTime. For example, from 0 toward 1 with a step of 0.5, it reaches 0.1.
    plane->liftControl = float(plane->liftControl + (flap - plane->liftControl) * 0.2 * s.aiStepTime);
}

namespace {

// A ground unit the plane can go on attacking.
GBased* attackableUnit(ObjectId id) {
    GBased* unit = GetGBasedSlot(id);
    if (!unit || (unit->status & (GBASED_DESTROYED | GBASED_FREE)) || unit->incomingMissile) return nullptr;
    return unit;
}

}  // namespace

void UpdateGroundTargetGeometry() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    if (plane->aiMode != AI_ATTACKING_VEHICLES) return;
    GBased* unit = attackableUnit(plane->groundTarget);
    if (!unit) {
        // Tries one new pick. If that also fails, the target is cleared and the plane cruises, so
        // later calls return at the mode test.
        if (PickGroundTarget(plane->id)) unit = attackableUnit(plane->groundTarget);
        if (!unit) {
            plane->groundTarget = -1;
            SetPlaneAIMode(plane->id, AI_CRUISING);
            return;
        }
    }
    Vector3 unitPosition;
    GetObjectMetres(*unit, unitPosition);
    const double unitHeading = static_cast<std::uint16_t>(unit->heading) * ANGLE_TO_RADIANS;
    const double unitSpeed = unit->speed * WORLD_UNITS_TO_METRES * 50.0;
    const Vector3 unitVelocity = {unitSpeed * std::cos(unitHeading), unitSpeed * std::sin(unitHeading), 0.0};
    Vector3 relative, relativeVelocity;
    // The relative position and velocity are formed in world axes, then turned into body axes by
    // the transposed orientation.
    SubVector(relative, unitPosition, s.position);
    SubVector(relativeVelocity, unitVelocity, s.worldVelocity);
    TransposeMulVector(s.groundTargetBody, relative, plane->orientation);
    TransposeMulVector(s.groundTargetVelocity, relativeVelocity, plane->orientation);
    s.groundTargetDistance = VectorLength(relative);
    const double x = s.groundTargetBody.x, z = s.groundTargetBody.z;
    const double xz = x * x + z * z;
    // The rate of change of atan2(x, z) in the body x–z plane; it is 0 when the target lies on the
    // body y axis.
    s.targetElevationRate = xz != 0.0 ? (z * s.groundTargetVelocity.x - x * s.groundTargetVelocity.z) / xz : 0.0;
}
