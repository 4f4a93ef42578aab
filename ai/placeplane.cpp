/*
 * Puts planes into a consistent flight-model state and answers formation and motion-prediction
 * geometry. PlacePlane sets the AI mode and its ground state, fuel and stores mass, then height,
 * trim angle of attack, attitude, zeroed rates and a velocity in body and world axes, and syncs
 * the plane last. GetFormationSlotPosition turns a FlightFormations row into a world point around
 * the leader. PredictPlanePosition extrapolates a plane along a straight line or a circular arc.
 */
#include "ai/placeplane.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/formation.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"

// Slot 0 of every row has zero offsets on all three axes, so it is the followed plane's own place;
// slots 1 to 3 are the wing stations. Example: DEUCE TIGHT puts slot 2 2000 m behind and 600 m
// higher (down -600).
const FlightFormation FlightFormations[FLIGHT_FORMATION_COUNT] = {
    {1, 60, {0, 0, -7500, -7500}, {0, 2500, 0, 2500}, {0, 0, 0, 0}, "CARD"},
    {0, 0, {0, -60, -120, -180}, {0, 100, 200, 300}, {0, 0, 0, 0}, "FINGERTIPS R"},
    {0, 0, {0, -60, -120, -180}, {0, -100, -200, -300}, {0, 0, 0, 0}, "FINGERTIPS L"},
    {1, 60, {0, -100, -2000, -2100}, {0, 400, 0, 400}, {0, 0, -600, -600}, "DEUCE TIGHT"},
    {1, 120, {0, -1000, -7500, -8500}, {0, 1000, 0, 1000}, {0, 0, -1200, -1200}, "DEUCE LOOSE"},
    {1, 60, {0, 0, 0, 0}, {0, 1500, 3000, 4500}, {0, 0, 0, 0}, "SWEEP TIGHT"},
    {1, 180, {0, 0, 0, 0}, {0, 4500, 9000, 13500}, {0, 0, 0, 0}, "SWEEP LOOSE"},
    {1, 60, {0, -1000, -2000, -3000}, {0, 0, 0, 0}, {0, 0, 0, 0}, "STRIKE TIGHT"},
    {1, 120, {0, -3000, -6000, -9000}, {0, 0, 0, 0}, {0, 0, 0, 0}, "STRIKE LOOSE"},
    {0, 0, {0, -60, -60, -120}, {0, 100, -100, 200}, {0, 0, 0, 0}, "VIC"},
    {1, 10, {0, -50, -100, -150}, {0, 0, 0, 0}, {0, 0, 0, 0}, "LINE ASTERN"},
    {0, 0, {0, -20, -20, -40}, {0, 40, -40, 80}, {0, 0, 0, 0}, "CLOSE HELI"},
    {0, 10, {0, -150, -300, -450}, {0, 30, -30, 0}, {0, -20, -20, -40}, "SUPPLY DROP"},
    {0, 10, {0, -100, -200, -300}, {0, 0, 0, 0}, {0, 20, 40, 60}, "ASTERN - REF"},
    {0, 10, {0, -300, -350, -400}, {0, 300, 400, 500}, {0, -20, -20, -20}, "REF RIGHT"},
    {0, 10, {0, -300, -350, -400}, {0, -300, -400, -500}, {0, 20, 20, 20}, "REF LEFT"},
    {0, 10, {0, 30, 60, 90}, {0, -20, 0, -20}, {0, 0, 0, 0}, "TAKE OFF"},
};

namespace {

constexpr double GRAVITY = 9.81;
constexpr float PLACED_THROTTLE = 0.6f;

// Sets or clears the gear-wanted status bit and the engine-wanted flag bit; the casts keep the
// complemented masks 16 bits wide.
void setGroundState(Plane& plane, bool onGround, float throttle, bool gearDown, bool engineRunning) {
    plane.onGround = onGround ? 1 : 0;
    plane.throttle = throttle;
    if (gearDown) plane.status |= PLANE_GEAR_WANTED;
    else plane.status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
    if (engineRunning) plane.flags |= PLANE_FLAG_ENGINE_WANTED;
    else plane.flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_WANTED);
}

// The angle of attack at which the wing carries the plane's weight at this
// speed and height, never beyond the type's largest lift coefficient; 0 for
// rotor-craft. A type without lift slope, or a plane without speed, takes the
// limit (the division would have no finite result).
double trimmedAngleOfAttack(const Plane& plane, const PlaneTypeData& type, double speed, double down) {
    if (type.modelKind == MODEL_ROTOR) return 0.0;
    if (!(type.liftSlope > 0.0f)) return 0.0;
    // Under a linear lift curve the lift coefficient reaches maxLift here: maxLift 1.2 with a
    // slope of 4 per radian gives a 0.3 rad limit.
    const double limit = type.maxLift / type.liftSlope;
    const double mass = type.emptyMass + plane.fuel + plane.storesMass;
    const double lift = type.liftSlope * 0.5 * GetAirDensity(down) * speed * speed * type.wingArea;
    if (!(lift > 0.0)) return limit;
    // Angle whose lift equals the weight: 10000 kg (98100 N) against 981000 N of lift per radian
    // trims at 0.1 rad.
    const double alpha = mass * GRAVITY / lift;
    return alpha < limit ? alpha : limit;
}

}  // namespace

void PlacePlane(ObjectId id, const Vector3& position, double heading, double pitch, double roll, double speed,
                double fuel, std::uint8_t mode, std::uint8_t subroutePoint) {
    Plane* plane = GetPlane(id);
    if (!plane) return;
    // Mode 0 leaves the mode and every ground-state field alone, so the onGround test below
    // follows the plane's previous state.
    if (mode != 0) {
        SetPlaneAIMode(id, mode);
        switch (mode) {
        case AI_TAXIING:
        case AI_WAITING_ON_RUNWAY: setGroundState(*plane, true, 0.0f, true, true); break;
        case AI_WAITING_IN_HANGAR: setGroundState(*plane, true, 0.0f, true, false); break;
        case AI_TAKING_OFF: setGroundState(*plane, true, PLACED_THROTTLE, true, true); break;
        default: setGroundState(*plane, false, PLACED_THROTTLE, false, true); break;
        }
    }
    plane->manoeuvre = 0;

    // Fuel and stores mass are written before the trim below, which reads both.
    plane->fuel = static_cast<float>(fuel);
    CalcStoresMass(plane);

    // The plane's own type pointer comes first, then the table row of its type index; with
    // neither, gear height and trim angle are 0.
    const PlaneTypeData* type = plane->typeRow ? plane->typeRow
                                               : plane->type < PLANE_TYPE_COUNT ? &PlaneTypeTable[plane->type]
                                                                                : nullptr;
    Vector3 where = position;
    // A grounded plane is put exactly at this gear level, whatever height was asked.
    const double gearLevel = GetGroundHeightAt(where) + (type ? type->gearHeight : 0.0);
    double alpha = 0.0;
    if (plane->onGround) {
        where.z = gearLevel;
    } else {
        // Down coordinates, so larger z is lower. With gearLevel -100 and a requested z of -300
        // the ceiling is -404.8, so the plane is lifted to -404.8; higher requests stay.
        if (where.z > gearLevel - PLACE_MIN_HEIGHT) where.z = gearLevel - PLACE_MIN_HEIGHT;
        if (type) alpha = trimmedAngleOfAttack(*plane, *type, speed, where.z);
    }
    plane->angleOfAttack = static_cast<float>(alpha);
    plane->sideslip = 0.0f;

    // Except when refuelling, the nose is raised by the trim angle, so the flight path keeps the
    // given pitch while the wing carries the weight. This reads the plane's mode after any change
    // above.
    const double bodyPitch = plane->aiMode == AI_REFUELLING ? pitch : pitch + alpha;
    plane->fmPosition = where;
    plane->fmHeading = static_cast<float>(heading);
    plane->fmPitch = static_cast<float>(bodyPitch);
    plane->fmRoll = static_cast<float>(roll);
    plane->fmSpeed = static_cast<float>(speed);
    MakeRotationMatrix(plane->orientation, heading, bodyPitch, roll);
    plane->pitchRate = plane->rollRate = plane->yawRate = 0.0f;
    plane->pitchRateDemand = plane->rollRateDemand = plane->yawRateDemand = 0.0f;
    plane->headingRate = 0.0f;
    plane->acceleration = 0.0f;
    plane->alphaRate = 0.0f;

    // On the ground the velocity is horizontal along the heading, set in world axes and carried
    // into body axes through the transposed orientation.
    if (plane->onGround) {
        const Vector3 world = {speed * std::cos(heading), speed * std::sin(heading), 0.0};
        plane->fmWorldVelocity = world;
        TransposeMulVector(plane->fmBodyVelocity, world, plane->orientation);
        plane->fmGroundSpeed = static_cast<float>(speed);
        plane->fmTrack = static_cast<float>(heading);
    } else {
        // In the air the velocity sits the trim angle below the nose in body axes, so the world
        // velocity lies along the requested pitch; ground speed and track come from its horizontal
        // part.
        const Vector3 body = {speed * std::cos(alpha), 0.0, speed * std::sin(alpha)};
        plane->fmBodyVelocity = body;
        MatrixMulVector(plane->fmWorldVelocity, body, plane->orientation);
        plane->fmGroundSpeed = static_cast<float>(Hypot(plane->fmWorldVelocity.x, plane->fmWorldVelocity.y));
        plane->fmTrack = static_cast<float>(std::atan2(plane->fmWorldVelocity.y, plane->fmWorldVelocity.x));
    }

    plane->subroutePoint = subroutePoint;
    SyncPlanePosition(id);
}

const FlightFormation& FormationRow(std::uint8_t formation) {
    return FlightFormations[formation < FLIGHT_FORMATION_COUNT ? formation : 0];
}

// Only the placed plane's existence is checked; the point depends on the leader alone. Offsets
// turn with the leader's heading: at heading pi/2, 100 m ahead lands 100 m east and 100 m right
// lands 100 m south. The down offset is added unrotated.
bool GetFormationSlotPosition(Vector3& out, ObjectId id, ObjectId leaderId, std::uint8_t formation, int slot) {
    const Plane* plane = GetPlane(id);
    const Plane* leader = GetPlane(leaderId);
    if (!plane || !leader || slot < 0 || slot > 3) return false;
    const FlightFormation& f = FormationRow(formation);
    const double h = leader->fmHeading;
    const double ahead = f.ahead[slot];
    const double right = f.right[slot];
    out.x = leader->fmPosition.x + std::cos(h) * ahead - std::sin(h) * right;
    out.y = leader->fmPosition.y + std::sin(h) * ahead + std::cos(h) * right;
    out.z = leader->fmPosition.z + f.down[slot];
    FormationState.leaderRoll = leader->fmRoll;
    FormationState.leaderPitch = leader->fmPitch;
    FormationState.leaderHeading = leader->fmHeading;
    return true;
}

void PredictPlanePosition(ObjectId id, double seconds, Vector3& out) {
    const Plane* plane = GetPlane(id);
    if (!plane) return;
    const Vector3& position = plane->fmPosition;
    const Vector3& velocity = plane->fmWorldVelocity;
    out = position;
    if (VectorLengthSquared(velocity) == 0.0) return;
    Vector3 turn;
    MatrixMulVector(turn, Vector3{plane->rollRate, plane->pitchRate, plane->yawRate}, plane->orientation);
    const double rate = VectorLength(turn);
    Vector3 along{}, across = velocity;
    double acrossSpeed = 0.0;
    // The threshold is 0.01 degree a second; above it the velocity splits into parts along and
    // across the turn axis.
    if (rate >= PREDICT_MIN_TURN_RATE) {
        Vector3 axis;
        ScaleVector(axis, turn, 1.0 / rate);
        ScaleVector(along, axis, DotProduct(velocity, axis));
        SubVector(across, velocity, along);
        acrossSpeed = VectorLength(across);
    }
    // No turn, or a velocity along the turn axis alone: a straight line.
    if (rate < PREDICT_MIN_TURN_RATE || acrossSpeed == 0.0) {
        AddScaledVector(out, velocity, seconds);
        return;
    }
    Vector3 direction, centre;
    ScaleVector(direction, across, 1.0 / acrossSpeed);
    // The turn bends the velocity toward turn x velocity: the centre side.
    Vector3 axis;
    ScaleVector(axis, turn, 1.0 / rate);
    CrossProduct(centre, axis, direction);
    // Example: 200 m/s across the axis at 0.1 rad/s gives a 2000 m radius; after 5 s (0.5 rad) the
    // plane is about 959 m along its first direction and 245 m toward the centre.
    const double radius = acrossSpeed / rate;
    const double angle = rate * seconds;
    AddScaledVector(out, along, seconds);
    AddScaledVector(out, direction, radius * std::sin(angle));
    AddScaledVector(out, centre, radius * (1.0 - std::cos(angle)));
}
