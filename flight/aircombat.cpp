/*
 * Picks and prepares the AI's dogfight manoeuvre for the plane loaded in GeneralFlight. Each pass
 * UpdateDogfight resolves the air target, falling back to cruising when it has none, and selects
 * the parameter set. MeasureTargetGeometry then fills the relative positions, angles, target
 * score, chosen station and launch range. ComputeEnergyLimits derives the angle-of-attack and
 * speed limits. When a new choice is due, ChooseDogfightManoeuvre applies its rules in a fixed
 * order (held manoeuvres, beyond visual range, support, non-fighter targets, fighters), and the
 * result runs through RunDogfightManoeuvre. The rules read only the state the earlier steps wrote,
 * so that order matters.
 */
#include "flight/aircombat.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/flightquery.h"
#include "ai/radio.h"
#include "flight/dogfight.h"
#include "flight/evasion.h"
#include "flight/genflight.h"
#include "flight/lookahead.h"
#include "flight/planetype.h"
#include "missions/gameopts.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double G = 9.81;

GeneralFlightState& S() { return GeneralFlight; }

// The element partner, alive and with its crew aboard; null otherwise.
const Plane* livePartner(const Plane* plane) {
    const Plane* partner = GetPlane(plane->elementLeader);
    if (!partner || (partner->status & (PLANE_DEAD | PLANE_CREW_EJECTED))) return nullptr;
    return partner;
}

// The av words that name a plane: callsign, callsign number, number bits.
const std::int32_t* planeAv(const Plane* plane) {
    // A missing flight gives zero callsign words. The wing number comes from the slot's
    // WING_NUMBER_MASK bits shifted down by 8.
    const Flight* flight = GetFlightSlot(plane->flight);
    return PackAvMessageData(3, std::int32_t(flight ? flight->callsign : 0),
                             std::int32_t(flight ? flight->callsignNumber : 0),
                             std::int32_t((plane->flightSlot & WING_NUMBER_MASK) >> 8));
}

void sendPairCall(int kind, const Plane* plane, const Plane* partner, ObjectId target) {
    // The five words are the plane, the partner (-1 when there is none) and the target id.
    SendRadioMessage(kind,
                     PackMessageData(5, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id),
                                     std::int32_t(OBJECT_PLANE), std::int32_t(partner ? partner->id : -1),
                                     std::int32_t(target)),
                     planeAv(plane));
}

// The figures a partner may fly for a bracket to hold: a bracket or a BVR
// climb or track.
bool fliesBracketFigure(const Plane* partner) {
    const std::uint8_t m = partner->manoeuvre;
    return m == D_BRACKET_RIGHT || m == D_BRACKET_LEFT || m == DF_BVR_CLIMB_ACCEL || m == DF_BVR_RADAR_LIMIT_TRACK;
}

// A bracket is kept while the partner is alive, flies a bracket or a BVR
// figure itself and is within half the range horizontally.
bool bracketHolds(const Plane* plane) {
    const GeneralFlightState& s = S();
    const Plane* partner = livePartner(plane);
    if (!partner || !fliesBracketFigure(partner)) return false;
    return Distance2D(plane->fmPosition, partner->fmPosition) <= 0.5 * s.range;
}

// Rule 1: the held manoeuvres. True when the present one stays.
bool keepsHeldManoeuvre(const Plane* plane) {
    // Drags are always kept. Manoeuvres from DF_BREAK_RIGHT to DF_BREAK_LOW are kept only by
    // wingmen: never by the flight's first member, nor when that member is missing.
    const std::uint8_t m = plane->manoeuvre;
    if (m == D_DRAG_RIGHT || m == D_DRAG_LEFT) return true;
    if (m < DF_BREAK_RIGHT || m > DF_BREAK_LOW) return false;
    const Flight* flight = GetFlightSlot(plane->flight);
    const ObjectId leaderId = flight ? flight->members[0] : -1;
    if (leaderId == plane->id) return false;
    const Plane* leader = GetPlane(leaderId);
    if (!leader) return false;
    // Right and left breaks are kept while more than 10 km horizontally from the leader; the other
    // breaks in that range are kept while within 1524 m vertically.
    if (m == DF_BREAK_RIGHT || m == DF_BREAK_LEFT)
        return Distance2D(plane->fmPosition, leader->fmPosition) > 10000.0;
    return std::fabs(plane->fmPosition.z - leader->fmPosition.z) <= 1524.0;
}

// Rule 2: beyond visual range.
std::uint8_t chooseBeyondVisual(Plane* plane) {
    const GeneralFlightState& s = S();
    const Plane* target = s.targetPlane;
    const bool inBracket = plane->manoeuvre == D_BRACKET_RIGHT || plane->manoeuvre == D_BRACKET_LEFT;
    if (inBracket) {
        // A bracket that no longer holds sends radio call 85 and then falls through to the
        // ordinary choice below.
        if (bracketHolds(plane)) return plane->manoeuvre;
        sendPairCall(85, plane, GetPlane(plane->elementLeader), target->id);
    } else if (const Plane* partner = livePartner(plane)) {
        // Only with a partner the bracket can hold with: else it would end
        // the next pass and start again the pass after, a call each pass.
        if (fliesBracketFigure(partner) && GetWingPosition(*partner) > GetWingPosition(*plane) &&
            s.launchRange < s.range &&
            s.range < 2.0 * s.launchRange &&
            Distance2D(plane->fmPosition, partner->fmPosition) <= 0.25 * s.range) {
            // The partner must rank above this plane in the wing, the range must lie between the
            // launch range and twice it, and the partner must be within a quarter of the range. A
            // positive wrapped bearing from heading to partner brackets left with call 46,
            // otherwise right with call 45. Stage 0 starts the figure from its beginning.
            const double bearing =
                std::atan2(partner->fmPosition.y - plane->fmPosition.y, partner->fmPosition.x - plane->fmPosition.x);
            plane->manoeuvreStage = 0;
            if (WrapAngle(bearing - s.heading) > 0.0) {
                sendPairCall(46, plane, partner, target->id);
                return D_BRACKET_LEFT;
            }
            sendPairCall(45, plane, partner, target->id);
            return D_BRACKET_RIGHT;
        }
    }
    // Keeps tracking at the radar limit while a live missile this plane launched is on the target.
    std::uint8_t choice = DF_BVR_CLIMB_ACCEL;
    const Weapon* onTarget = target->incomingMissile;
    if (onTarget && onTarget->live && onTarget->launcher == plane->id) choice = DF_BVR_RADAR_LIMIT_TRACK;
    const Weapon* incoming = plane->incomingMissile;
    if (incoming && incoming->live) {
        // The weapon's position is held in world units with its axes ordered z, x, y; this builds
        // the metre vector in the flight model's order.
        const Vector3 missile{incoming->pos.z * WORLD_UNITS_TO_METRES, incoming->pos.x * WORLD_UNITS_TO_METRES,
                              incoming->pos.y * WORLD_UNITS_TO_METRES};
        const double distance = std::sqrt(DistanceSquared3D(plane->fmPosition, missile));
        // The closing rate: the range rate with its sign turned (closing is positive).
        const double closing = distance > 0.0 ? -RangeRateProduct(plane, incoming) / distance : 0.0;
        // Escape is considered when the missile can still close the horizontal distance in its
        // remaining time, and then only one time in four. For example, closing at 400 m/s with 10
        // s left against 3000 m gives 4000 > 3000.
        if (closing * GetWeaponTimeLeft(incoming) > Distance2D(plane->fmPosition, missile) && Random15() % 4 == 0)
            choice = DF_BVR_MISSILE_ESCAPE;
    }
    return choice;
}

// Rule 3: the supporting bit; true when the plane supports its partner.
bool setSupportRole(Plane* plane) {
    // Cleared first, so every false return leaves the bit at 0. The partner must share the air
    // target, be dogfighting, be alive and not itself be supporting.
    plane->supporting = 0;
    const Plane* partner = GetPlane(plane->elementLeader);
    if (!partner || partner->airTarget != plane->airTarget || partner->aiMode != AI_DOGFIGHTING ||
        partner->supporting || (partner->status & (PLANE_DEAD | PLANE_CREW_EJECTED)))
        return false;
    const bool muchBetter = partner->airTargetScore > plane->airTargetScore + 0.1f && plane->threatScore < 0.0f;
    const bool betterAndNear =
        partner->airTargetScore > plane->airTargetScore && IsPlaneNear(plane, partner, 500.0, 300.0);
    if (muchBetter || betterAndNear) plane->supporting = 1;
    return plane->supporting != 0;
}

// The horizontal angle between a velocity and a line; 0 for either zero.
double horizontalAngle(const Vector3& velocity, double lineX, double lineY) {
    // The cosine is clamped so rounding cannot push acos outside its domain; the result lies in
    // [0, PI].
    const double a = std::hypot(velocity.x, velocity.y), b = std::hypot(lineX, lineY);
    if (a < 1e-9 || b < 1e-9) return 0.0;
    double c = (velocity.x * lineX + velocity.y * lineY) / (a * b);
    ClampDouble(c, -1.0, 1.0);
    return std::acos(c);
}

std::uint8_t trackOrPursue() {
    const GeneralFlightState& s = S();
    // With no weapon chosen the launch range is 0, so this always gives pursuit.
    return s.range < 0.75 * s.launchRange ? DF_TRACKING : DF_ACCEL_PERSUIT;
}

// Rule 5: fighters and attack planes.
std::uint8_t chooseAgainstFighter(Plane* plane, const Plane* target) {
    const GeneralFlightState& s = S();
    const DogfightParams& p = *DogfightParamsInUse;
    const double dz = s.relativePosition.z;
    const double d = s.targetDistance;
    // A target high above (more than half its horizontal distance and above belowHeight) or far
    // below (lower than its horizontal distance and below aboveHeight) is tracked or pursued.
    if ((2.0 * dz > d && dz > p.belowHeight) || (-d > dz && dz < p.aboveHeight)) return trackOrPursue();
    // Beyond 70 degrees nose up or 60 degrees nose down the plane only tracks.
    if (s.pitch > 1.22173044 || s.pitch < -1.04719752) return DF_TRACKING;
    if ((target->flags & PLANE_FLAG_CANNON_UNSENT) && GetRealismOption() != 1 && IsHumanPlane(target->id) &&
        IsInTargetGunLine(target))
        return DF_AVOIDING_CANNON;
    const Vector3& rp = s.relativePosition;
    // mine is the angle between this plane's horizontal velocity and the line to the target.
    // theirs is the angle between the target's velocity and the line back. facing is the target's
    // own angle off nose toward this plane.
    const double mine = horizontalAngle(plane->fmWorldVelocity, rp.x, rp.y);
    const double theirs = horizontalAngle(target->fmWorldVelocity, -rp.x, -rp.y);
    const double facing = PI - s.aspectAngle;
    if (mine < p.rearAngle) {
        if (theirs < p.noseAngle) return mine < p.noseAngle ? DF_HEAD_TO_HEAD : DF_CLIMBING_TURN;
        if (s.angleOffNose < p.noseAngle) return trackOrPursue();
        return (d > 0.0 && dz / d < -0.3) ? DF_CLIMBING_TURN : DF_MAX_ATTAINABLE_TURN;
    }
    // With the target's nose on this plane, the default cone is 15 degrees and the threat range
    // 5000 × theirs + 1000 m. Weapon types above 3 use their seeker limit (degrees converted to
    // rad) and 1000 × theirs + 2000 m. At theirs = 0.2 these give 2000 m and 2200 m.
    if (facing < p.noseAngle) {
        double cone = 0.2617994, threatRange = 5000.0 * theirs + 1000.0;
        const std::uint8_t station = target->selectedStation;
        const std::uint8_t type = station < PLANE_STATIONS ? target->stations[station].weaponType : 0;
        if (station < PLANE_STATIONS && type > 3) {
            const WeaponType* row = GetWeaponTypeRow(type);
            cone = row ? row->seekerLimit * 0.017453292 : cone;
            threatRange = 1000.0 * theirs + 2000.0;
        }
        if (s.range > threatRange) return DF_MAX_G_TURN;
        const double limit = std::fmin(p.threatConeMargin + cone, PI);
        // Inside the range, a nose outside the cone plus margin (capped at PI) calls for a break.
        // Otherwise the plane goes last ditch, radioing call 216 one time in ten on entry.
        if (facing >= limit) return DF_BREAK;
        if (plane->manoeuvre != DF_LAST_DITCH && Random15() % 10 == 0) {
            const Flight* flight = GetFlightSlot(plane->flight);
            SendRadioMessage(216,
                             PackMessageData(4, std::int32_t(OBJECT_PLANE), std::int32_t(plane->id),
                                             std::int32_t(OBJECT_FLIGHT), std::int32_t(flight ? flight->id : -1)),
                             planeAv(plane));
        }
        return DF_LAST_DITCH;
    }
    // Neither nose on: a target flying at this plane within the tail cone plus rear angle gets a
    // climbing turn. Otherwise the choice depends on whether the target is lower by more than 0.2
    // of its horizontal distance.
    if (theirs < p.tailConeAngle + p.rearAngle) return DF_CLIMBING_TURN;
    return (d > 0.0 && dz / d < -0.2) ? DF_CLIMBING_TURN : DF_MAX_ATTAINABLE_TURN;
}

}  // namespace

// The three sets differ only in their fifth field.
DogfightParams DogfightParamSets[3] = {
    {0.0f, 0.5235987f, 0.8726646f, 1.9198622f, 0.0f, 914.4f, -609.6f, 15000.0f, 0.03f},
    {0.0f, 0.5235987f, 0.8726646f, 1.9198622f, 0.2f, 914.4f, -609.6f, 15000.0f, 0.03f},
    {0.0f, 0.5235987f, 0.8726646f, 1.9198622f, 0.27f, 914.4f, -609.6f, 15000.0f, 0.03f},
};
const DogfightParams* DogfightParamsInUse = &DogfightParamSets[2];

// Sets 0 and 1 apply only against a plane in the player's flight at realism 1 or 2; every other
// case uses set 2.
const DogfightParams& ChooseDogfightParams(const Plane* target) {
    if (target && PlayerFlightId >= 0 && target->flight == PlayerFlightId) {
        const std::uint8_t realism = GetRealismOption();
        if (realism == 1) return DogfightParamSets[0];
        if (realism == 2) return DogfightParamSets[1];
    }
    return DogfightParamSets[2];
}

void UpdateDogfight() {
    GeneralFlightState& s = S();
    Plane* plane = s.plane;
    s.targetPlane = GetPlane(plane->airTarget);
    if (!s.targetPlane) {
        SetPlaneAIMode(plane->id, AI_CRUISING);
        return;
    }
    DogfightParamsInUse = &ChooseDogfightParams(s.targetPlane);
    MeasureTargetGeometry();
    ComputeEnergyLimits();
    // The cannon-unsent flag forces a fresh choice each pass while it is set, so the gun-line test
    // is repeated.
    if (plane->manoeuvreTimer <= 0 || plane->manoeuvre == 0 || (s.targetPlane->flags & PLANE_FLAG_CANNON_UNSENT)) {
        ChooseDogfightManoeuvre();
        plane->manoeuvreTimer = 0;
    }
    RunDogfightManoeuvre(plane->manoeuvre);
}

void MeasureTargetGeometry() {
    GeneralFlightState& s = S();
    Plane* plane = s.plane;
    MeasureRelativeGeometry();
    // The mean of the two cosines lies in [-1, 1] and is reduced with range. A target dead ahead
    // and tail-on at 2000 m scores 1 / (1 + 1) = 0.5.
    plane->airTargetScore =
        static_cast<float>(((std::cos(s.angleOffNose) + std::cos(s.aspectAngle)) * 0.5) / (1.0 + s.range * 0.0005));
    plane->selectedStation = ChooseAirToAirStation(plane->id);
    // With no usable station, launchRange stays 0 and the type -1.
    s.launchRange = 0.0;
    s.launchRangeType = -1;
    if (plane->selectedStation < PLANE_STATIONS) {
        // Kept for the pass: the release test of the law's fire reads it.
        s.launchRangeType = plane->stations[plane->selectedStation].weaponType;
        s.launchRangePlane = plane->id;
        s.launchRangeTarget = plane->airTarget;
        s.launchRange = CalcLaunchRange(plane, static_cast<std::uint8_t>(s.launchRangeType));
    }
}

void MeasureRelativeGeometry() {
    GeneralFlightState& s = S();
    const Plane* plane = s.plane;
    const Plane* target = s.targetPlane;
    SubVector(s.relativePosition, target->fmPosition, s.position);
    // Multiplying by the transposed orientation takes world vectors into the body frame.
    TransposeMulVector(s.relativePositionBody, s.relativePosition, plane->orientation);
    SubVector(s.relativeVelocity, target->fmWorldVelocity, s.worldVelocity);
    TransposeMulVector(s.relativeVelocityBody, s.relativeVelocity, plane->orientation);
    const Vector3& r = s.relativePosition;
    s.targetDistance = std::hypot(r.x, r.y);
    s.range = VectorLength(r);
    s.targetSpeed = target->fmSpeed;
    s.targetBearing = std::atan2(r.y, r.x);
    s.angleOffNose = AngleOffNose(plane, r);
    const Vector3 back{-r.x, -r.y, -r.z};
    // Gives 0 when this plane sits dead astern of the target and PI when the target's nose points
    // at it.
    s.aspectAngle = PI - AngleOffNose(target, back);
    const double x = s.relativePositionBody.x, y = s.relativePositionBody.y, z = s.relativePositionBody.z;
    const double vx = s.relativeVelocityBody.x, vy = s.relativeVelocityBody.y, vz = s.relativeVelocityBody.z;
    // The angles are measured from the body's -z and x axes. Their rates follow from d atan2(a, b)
    // = (b a' − a b') / (a² + b²), with 0 when the target lies on the axis.
    s.liftVectorAngle = std::atan2(y, -z);
    s.targetElevation = std::atan2(-z, x);
    const double yz = y * y + z * z, zx = z * z + x * x;
    s.liftVectorAngleRate = yz != 0.0 ? (y * vz - z * vy) / yz : 0.0;
    s.targetElevationRate = zx != 0.0 ? (z * vx - x * vz) / zx : 0.0;
}

void ComputeEnergyLimits() {
    GeneralFlightState& s = S();
    Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    const double m = s.mass, n = s.maxLoadFactor, V = s.speed;
    // Floored so the alpha formulas stay finite at zero dynamic pressure.
    const double qS = s.dynamicPressureArea > 1e-6 ? s.dynamicPressureArea : 1e-6;
    const double clAlpha = row.liftSlope;
    const double clc = row.liftPerControl * s.liftControl;
    // With the present lift control: the control adds lift at the same stall angle.
    const double clMax = GetMaxLiftCoefficient(plane, s.liftControl);
    const double tMax = s.maxThrust, cd0 = s.zeroLiftDrag, k = s.inducedDragFactor;
    const double rhoS = s.airDensity * s.wingArea;

    s.terrainSinkLimit = V;
    if (s.position.z > s.groundLevel - 1524.0) s.terrainSinkLimit = -V * std::sin(TerrainLookAhead(plane, DogfightTerrainMargin));

    // Each angle makes the lift (slope × alpha + control lift) × qS equal the needed force: 1 g,
    // maximum lift, or the load limit. maxAlpha is the smaller of stall and load limit.
    const double alpha1g = (m * G / qS - clc) / clAlpha;
    const double alphaStall = (clMax - clc) / clAlpha;
    const double alphaN = (n * m * G / qS - clc) / clAlpha;
    s.maxAlpha = std::fmin(alphaStall, alphaN);

    const double alpha = s.angleOfAttack;
    const double cl = clAlpha * alpha + clc;
    // Specific excess power at full thrust, in metres per second: (T cos alpha − drag) × V /
    // weight.
    s.specificExcessPower = (std::cos(alpha) * tMax - qS * (k * cl * cl + cd0)) * V / (m * G);

    // The speed at which maximum lift first reaches the load limit: V = sqrt(2 n W / (rho S
    // CLmax)).
    s.cornerSpeed = std::sqrt(2.0 * n * m * G / (rhoS * clMax));

    const double d0 = qS * cd0;
    if (0.9 * tMax > d0) {
        // The lift coefficient at which 0.94 of full thrust meets zero-lift plus induced drag,
        // turned into an angle. It is floored at 1.1 times the 1 g angle.
        s.sustainedAlpha = std::sqrt((0.94 * tMax - d0) / (qS * k)) / clAlpha;
        if (s.sustainedAlpha < 1.1 * alpha1g) s.sustainedAlpha = 1.1 * alpha1g;
    } else {
        s.sustainedAlpha = 1.1 * alpha1g;
    }

    const double nmg = n * m * G;
    // Thrust equal to drag at load n gives cd0 (qS)² − T (qS) + k (nW)² = 0. The smaller root is
    // taken, and V² = qS / (0.5 rho S). With no real root the vertex T / (2 cd0) is used, no
    // slower than the corner speed.
    const double disc = tMax * tMax - 4.0 * cd0 * k * nmg * nmg;
    if (disc > 0.0) {
        s.sustainedTurnSpeed = std::sqrt(((tMax - std::sqrt(disc)) / (2.0 * cd0)) / (0.5 * rhoS));
    } else {
        s.sustainedTurnSpeed = std::sqrt((tMax / (2.0 * cd0)) / (0.5 * rhoS));
        if (s.sustainedTurnSpeed < s.cornerSpeed) s.sustainedTurnSpeed = s.cornerSpeed;
    }

    // The factor is 0.9 at the corner speed and falls 1% per 5.15 m/s slower. Corner 200 m/s at
    // 150 m/s gives 1 − 101.5 / 515 ≈ 0.80. The negated test also floors a NaN result.
    s.attainableAlpha = s.sustainedAlpha * (1.0 - (s.cornerSpeed - V + 51.5) / 515.0);
    if (!(s.attainableAlpha > 1.1 * alpha1g)) s.attainableAlpha = 1.1 * alpha1g;
}

void ChooseDogfightManoeuvre() {
    GeneralFlightState& s = S();
    Plane* plane = s.plane;
    const Plane* target = s.targetPlane;
    if (keepsHeldManoeuvre(plane)) return;
    if (s.targetDistance > DogfightParamsInUse->bvrRange) {
        plane->manoeuvre = chooseBeyondVisual(plane);
        return;
    }
    if (setSupportRole(plane)) {
        plane->manoeuvre = D_EXTENDING;
        return;
    }
    const std::uint8_t role = target->typeRow ? target->typeRow->role : PlaneTypeTable[target->type].role;
    if (role != ROLE_FIGHTER && role != ROLE_ATTACK) {
        const bool missileOnTarget = target->incomingMissile && target->incomingMissile->live;
        // A non-fighter target is tracked only inside three quarters of launch range with no live
        // missile already on it.
        plane->manoeuvre = (0.75 * s.launchRange > s.range && !missileOnTarget) ? DF_TRACKING : DF_ACCEL_PERSUIT;
        return;
    }
    plane->manoeuvre = chooseAgainstFighter(plane, target);
}

bool IsInTargetGunLine(const Plane* target) {
    const GeneralFlightState& s = S();
    // Beyond 3 s of this time estimate the plane is taken as out of the gun line.
    const double t = s.range / (target->fmSpeed + 1025.0);
    if (t > 3.0) return false;
    Vector3 ahead = s.position;
    AddScaledVector(ahead, s.worldVelocity, t);
    Vector3 line, unit;
    SubVector(line, ahead, target->fmPosition);
    if (!NormaliseVector(unit, line)) return false;
    const double* m = target->orientation.m;
    // Compares the line from the target to this plane's predicted position with the first column
    // of the target's orientation, accepting it within acos 0.97, about 14 degrees.
    return m[0] * unit.x + m[3] * unit.y + m[6] * unit.z > 0.97;
}
