// Missile evasion (AI mode AVOIDING MISSILE), the closing test that starts it
// and the pilot's visual envelope.
#include <cmath>

#include "ai/aimode.h"
#include "ai/dummyplane.h"
#include "ai/commsmenu.h"
#include "ai/steering.h"
#include "flight/aircombat.h"
#include "flight/ailaws.h"
#include "flight/dogfight.h"
#include "flight/evasion.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "sim/planequery.h"
#include "sim/planestate.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double G = 9.81;
constexpr double BEAM_OFFSET = 1.57079628;
// These are the stage values held in Plane::manoeuvreStage; 0 means no stage has been chosen, and
// EvadeMissile picks one on its first pass.
constexpr std::uint8_t STAGE_BEAM = 1;
constexpr std::uint8_t STAGE_LAST_DITCH = 2;
constexpr std::uint8_t STAGE_INFRA_RED = 3;

// This is the missile's bearing from the plane, taken from the geometry EvadeMissile measures
// against the missile dummy; atan2(east, north) grows clockwise.
double missileBearing() {
    const GeneralFlightState& s = GeneralFlight;
    return std::atan2(s.relativePosition.y, s.relativePosition.x);
}

// A positive wrapped difference from the heading puts the missile clockwise of the nose, on the
// right.
bool missileToRight() { return WrapAngle(missileBearing() - GeneralFlight.heading) > 0.0; }

// The evasion is over: back on the launcher when it is a plane the flight may
// fight, otherwise cruising; the incoming link goes.
void endEvasion(Plane* plane, Weapon* missile) {
    const Plane* launcher = GetPlane(missile->launcher);
    // Engaging is allowed for any flight but the player's, for every flight when there is no
    // player flight, and for the player's flight once it is engaged.
    const bool mayEngage = plane->flight != PlayerFlightId || PlayerFlightId < 0 || PlayerFlightEngaged;
    bool fighting = false;
    if (launcher && mayEngage) {
        plane->airTarget = launcher->id;
        fighting = SetPlaneAIMode(plane->id, AI_DOGFIGHTING) != 0;
    }
    // Cruising covers a launcher that is gone or may not be fought, and also a dogfight mode that
    // was refused.
    if (!fighting) SetPlaneAIMode(plane->id, AI_CRUISING);
    ClearIncomingMissile(plane->id, missile);
}

}  // namespace

void StartMissileEvasion(Plane* plane, const Weapon* missile) {
    const WeaponType* row = GetWeaponTypeRow(missile->type);
    // An infra-red seeker starts with the turn into the missile; any other seeker, or a type with
    // no row, starts by beaming.
    plane->manoeuvreStage = (row && row->seeker == SEEKER_IR) ? STAGE_INFRA_RED : STAGE_BEAM;
}

void EvadeMissile(Weapon* missile) {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    // A lost or dead missile ends the evasion without clearing the incoming link; GeneralFlight's
    // plane must be set.
    if (!missile || !missile->live) {
        SetPlaneAIMode(plane->id, AI_CRUISING);
        return;
    }
    s.targetPlane = LoadDummyPlane(*missile);
    if (!s.targetPlane) return;
    MeasureRelativeGeometry();
    if (plane->manoeuvreStage == 0) StartMissileEvasion(plane, missile);
    switch (plane->manoeuvreStage) {
    case STAGE_LAST_DITCH: LastDitchEvasion(); break;
    case STAGE_INFRA_RED: InfraRedEvasion(); break;
    // Beaming is also the fallback for any unknown stage value.
    default: BeamMissile(); break;
    }
    s.throttleDemand = 1.0;
    // The range is tested after steering, so this pass's demands still stand; once the range
    // opens, the plane goes back to its launcher or to cruising.
    if (IsRangeOpening(plane, missile)) endEvasion(plane, missile);
}

void BeamMissile() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const double b = missileBearing();
    // For example, with heading 0 and the missile at bearing 30 degrees (on the right), the
    // required heading is about -60 degrees, which puts the missile 90 degrees off the right wing.
    s.requiredHeading = missileToRight() ? b - BEAM_OFFSET : b + BEAM_OFFSET;
    // The smaller z is kept: with z down, the plane holds its height or climbs to 1000 m above the
    // missile, and never descends.
    s.requiredAltitude = std::fmin(s.position.z, s.targetPlane->fmPosition.z - 1000.0);
    s.requiredSpeed = 1000.0;
    SteerToHeadingAndAltitude(1.0, 1.0, 12.0, 2500.0, 25.0, -304.8);
    // Inside 1500 m a combat-capable type breaks hard; any other type keeps beaming.
    if (VectorLengthSquared(s.relativePosition) < 1500.0 * 1500.0 && IsAirCombatCapable(plane->type))
        plane->manoeuvreStage = STAGE_LAST_DITCH;
}

void LastDitchEvasion() {
    GeneralFlightState& s = GeneralFlight;
    if (s.position.z < s.groundLevel - 1000.0)
        s.requiredBank = missileToRight() ? 2.35619442 : -2.35619442;
    else
        s.requiredBank = 0.0;
    BankToHeading(2.0);
    s.pitchRateDemand = s.maxPitchRate;
    s.yawRateDemand = s.sideslip;
    // 9,000,000 is 3000 squared, so the break lasts until the missile is beyond 3000 m; this gap
    // above the 1500 m entry stops the stage flipping on every pass.
    if (VectorLengthSquared(s.relativePosition) > 9000000.0) s.plane->manoeuvreStage = STAGE_BEAM;
}

void InfraRedEvasion() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    // Corner speed is sqrt(2 m n g / (CL rho S)), with CL = maxLift + liftPerControl: the speed at
    // which maximum lift just reaches the maximum load factor.
    s.cornerSpeed = std::sqrt(2.0 * s.mass * s.maxLoadFactor * G /
                              ((double(row.maxLift) + row.liftPerControl) * s.airDensity * s.wingArea));
    s.requiredHeading = missileBearing();
    s.flapDemand = 1.0;
    s.requiredAltitude = s.targetPlane->fmPosition.z - 250.0;
    s.requiredSpeed = s.cornerSpeed;
    SteerToHeadingAndAltitude(1.0, 1.0, 20.0, 5000.0, 25.0, -304.8);
    const Weapon* missile = plane->incomingMissile;
    // A decoyed missile sends the plane back to beaming; otherwise the break starts inside 2000 m.
    if (missile && (missile->flags & WEAPON_DECOYED))
        plane->manoeuvreStage = STAGE_BEAM;
    else if (VectorLengthSquared(s.relativePosition) < 2000.0 * 2000.0)
        plane->manoeuvreStage = STAGE_LAST_DITCH;
}

bool IsMissileClosingFast(const Weapon* missile) {
    const GeneralFlightState& s = GeneralFlight;
    const Plane* plane = s.plane;
    if (!plane || !missile) return false;
    const Plane* dummy = LoadDummyPlane(*missile);
    if (!dummy) return false;
    Vector3 d, v;
    SubVector(d, plane->fmPosition, dummy->fmPosition);
    SubVector(v, dummy->fmWorldVelocity, plane->fmWorldVelocity);
    // d . v is the range times the closing speed, so |d|^2 / (d . v) is the time to go; a range
    // that is not closing, or a NaN, gives false.
    const double dv = DotProduct(d, v);
    if (!(dv > 0.0)) return false;
    // For example, 3000 m apart and closing head-on at 400 m/s gives 9,000,000 / 1,200,000 = 7.5
    // s, which is under 10.
    return VectorLengthSquared(d) / dv < 10.0;
}

int IsInViewEnvelope(ObjectId id, const Vector3& point, double radius) {
    const Plane* plane = GetPlane(id);
    if (!plane) return 0;
    if (DistanceSquared2D(point, plane->fmPosition) > radius * radius) return 0;
    GeneralFlightState& s = GeneralFlight;
    // This leaves relativePosition, relativePositionBody and angleOffNose in GeneralFlight for the
    // caller; the range test above returns before any of them is written.
    SubVector(s.relativePosition, point, plane->fmPosition);
    TransposeMulVector(s.relativePositionBody, s.relativePosition, plane->orientation);
    const double a = AngleOffNose(plane, s.relativePosition);
    s.angleOffNose = a;
    const Vector3& b = s.relativePositionBody;
    // With body z down, e is the angle below the nose's horizontal plane, so a point above that
    // plane always passes.
    const double e = std::atan2(b.z, std::hypot(b.x, b.y));
    const PlaneTypeData& row = PlaneTypeTable[plane->type];
    double limit;
    // The limit blends the forward and side view-down angles ahead of the wing line, and the aft
    // and side angles behind it, converted from degrees; for example, a = 0 gives viewDownForward,
    // pi/2 gives viewDownSide and pi gives viewDownAft.
    if (a < 1.57079628)
        limit = (row.viewDownForward * std::cos(a) + row.viewDownSide * std::sin(a)) * 0.01745329252;
    else
        limit = (row.viewDownAft * std::cos(PI - a) + row.viewDownSide * std::sin(a)) * 0.01745329252;
    return e <= limit ? 1 : 0;
}
