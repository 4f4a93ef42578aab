/*
 * Moves every live weapon once per pass. UpdateWeapons walks the live list; remote weapons of a
 * network game are carried forward in a straight line, and local weapons run their current phase
 * routine. Each phase routine sets motorSwitch, which decides thrust, and calls FlyWeapon.
 * FlyWeapon advances the weapon's programme when a step runs out and loads the shared working set
 * W from the type row and the weapon. It then integrates speed, guides or flies ballistic, and
 * writes the integer state back together with an exact double copy. The next step resumes from
 * that copy while the integers are unchanged, so no rounding builds up from step to step.
 */
#include "sim/weaponflight.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ai/zones.h"
#include "avionics/rwr.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "flight/evasion.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/level_pending.h"
#include "net/netweapon.h"
#include "render/ss.h"
#include "sim/countermeasures.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/terrain.h"
#include "sim/weaponimpact.h"
#include "sim/smoke.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Cleared at the start of every pass and set only for a weapon closing on the player's own plane.
std::uint8_t MissileWarning = 0;
std::uint8_t RadarMissileWarning = 0;
std::uint8_t InfraRedMissileWarning = 0;

namespace {

constexpr double TWO_PI = 6.283185307179586;
// A full turn is 65536 angle units, so 16384 is 90 degrees.
constexpr double ANGLE_UNITS_TO_RAD = TWO_PI / 65536.0;
constexpr double KNOTS_TO_MPS = 0.515;
constexpr double GRAVITY = 9.81;
constexpr double STRAIGHT_AT_TARGET = 8.726646e-05;  // rad: closer than this flies straight at it
// A tiny starting cap. guide replaces it with the real angle to the line of sight before any
// steering.
constexpr double INITIAL_ANGLE_TO_GO = 8.7266e-06;
constexpr double MIN_GUIDED_SPEED = 20.0;            // m/s
constexpr double GUN_MUZZLE_KNOTS = 1990.55;
constexpr double SHELL_MUZZLE_KNOTS = 1650.7;
constexpr std::int32_t CLUSTER_OPEN_HEIGHT = 28800;  // world units (900 ft) above the ground
// A target whose y holds the lowest 32-bit value has no known height yet.
constexpr std::int32_t HEIGHT_UNKNOWN = static_cast<std::int32_t>(0x80000000u);
constexpr int SEQUENCE_MOTOR = 3;
constexpr int CLUSTER_BOMBLETS = 25;
constexpr std::uint8_t TYPE_AGM86 = 19, TYPE_SEA_EAGLE = 27, TYPE_DURANDAL = 42, TYPE_MK20 = 46, TYPE_MK20P = 47;
constexpr std::uint8_t TYPE_TOMAHAWK1 = 50, TYPE_TOMAHAWK2 = 51, TYPE_SHELL = 78;

struct V3 {
    double x, y, z;  // north, east, down
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
// The angle between two unit vectors, the cosine held to [-1, 1].
double angleBetween(V3 a, V3 b) { return std::acos(std::clamp(dot(a, b), -1.0, 1.0)); }
double safeAsin(double x) { return std::asin(std::clamp(x, -1.0, 1.0)); }
// Heading is measured from north toward east, and gamma is positive nose up, so climbing gives a
// negative down component: heading 0 and gamma 0 give (1, 0, 0).
V3 direction(double heading, double gamma) {
    return {std::cos(gamma) * std::cos(heading), std::cos(gamma) * std::sin(heading), -std::sin(gamma)};
}
// A world IntVector holds east in x, down in y and north in z. This reorders them to metres as
// (north, east, down).
V3 metresOf(const IntVector& p) {
    return {p.z * WORLD_UNITS_TO_METRES, p.x * WORLD_UNITS_TO_METRES, p.y * WORLD_UNITS_TO_METRES};
}
// Truncates toward zero, so -2.7 becomes -2.
std::int32_t truncInt(double v) { return static_cast<std::int32_t>(v); }
// Goes through a 32-bit integer so the result wraps into the angle type's range.
Angle toAngle(double radians) { return static_cast<Angle>(static_cast<std::int32_t>(radians * RADIANS_TO_ANGLE)); }

// The one flight working set, loaded for each weapon's step.
struct FlightWork {
    double dt;
    double mass, thrust, dragArea, inducedDrag, loadFactor, liftArea, seekerLimit;
    V3 p, q;            // position and target point, metres
    double heading, gamma, speed, turnRate;
    double density, gravity;
    int motor;          // set by the phase routine
    double angleToGo;
    V3 lineOfSight, unitLineOfSight, velocity, dir;
    double keptRoll;    // roll of the turn plane, kept across steps
} W;
// Set by every phase routine before it flies the weapon: 1 with thrust, 0 coasting.
// loadFlightState copies it into W.motor, which multiplies the thrust.
int motorSwitch = 0;

// True for an id of the plane class that has no plane record.
bool isPlaneFreeOrGone(ObjectId id) { return GetObjectClass(id) == OBJECT_PLANE && !GetPlane(id); }

// The target point; with no target (or a height not yet known) (0, 0, 0)
// and the weapon unguided.
V3 targetPoint(Weapon* weapon) {
    // The intercept point is stored in cells of 16 × eight feet, with [1] north, [0] east and [2]
    // height up. A height of 10 cells becomes a down coordinate of -10 cells.
    if (weapon->modeFlags & WEAPON_MODE_INTERCEPT) {
        const double cell = 16.0 * EIGHT_FEET_IN_METRES;
        return {weapon->interceptPoint[1] * cell, weapon->interceptPoint[0] * cell,
                -static_cast<double>(weapon->interceptPoint[2]) * cell};
    }
    // The towed decoy's aim point comes from its own flight step.
    if (weapon->type == WEAPON_TYPE_DECOY) return {0, 0, 0};
    const IntVector* target = weapon->target >= 0 ? GetObject(weapon->target) : nullptr;
    // The unguided mark set here is lifted again after the step for static targets, so an unknown
    // height costs one step of guidance.
    if (!target || target->y == HEIGHT_UNKNOWN) {
        weapon->flags |= WEAPON_UNGUIDED;
        return {0, 0, 0};
    }
    V3 q = metresOf(*target);
    const ObjectClass c = GetObjectClass(weapon->target);
    // Ground units are aimed 1.5 m above their reported point.
    if (c == OBJECT_GBASED) q.z -= 1.5;
    return q;
}

// The exact doubles are used only while every integer field still equals what FlyWeapon last
// wrote. Any outside change, such as a network update or added muzzle speed, makes the integer
// fields win.
void loadFlightState(Weapon* weapon, const WeaponType& row) {
    W.dt = FrameSeconds;
    W.mass = row.mass;
    W.thrust = row.thrust;
    W.dragArea = row.dragArea;
    W.inducedDrag = row.inducedDrag;
    W.loadFactor = row.maxLoadFactor;
    W.liftArea = row.liftArea;
    // Degrees to radians.
    W.seekerLimit = row.seekerLimit * 0.017453292519943295;
    const Weapon::ExactFlight& e = weapon->exact;
    if (e.valid && e.pos.x == weapon->pos.x && e.pos.y == weapon->pos.y && e.pos.z == weapon->pos.z &&
        e.speed16 == weapon->speed && e.pitch == weapon->pitch && e.heading16 == weapon->heading) {
        W.p = {e.north, e.east, e.down};
        W.heading = e.heading;
        W.gamma = e.gamma;
        W.speed = e.speed;
    } else {
        W.p = metresOf(weapon->pos);
        W.heading = static_cast<Angle>(weapon->heading) * ANGLE_UNITS_TO_RAD;
        // The stored pitch is positive nose down, which is why it is negated into gamma.
        W.gamma = -static_cast<std::int16_t>(weapon->pitch) * ANGLE_UNITS_TO_RAD;
        W.speed = weapon->speed * KNOTS_TO_MPS;
    }
    W.q = targetPoint(weapon);
    W.turnRate = weapon->turnRate * ANGLE_UNITS_TO_RAD;
    W.density = GetAirDensity(W.p.z);
    W.angleToGo = INITIAL_ANGLE_TO_GO;
    const std::uint8_t t = weapon->type;
    // These types fly without gravity unless they were jettisoned.
    const bool noDrop = (t >= 1 && t <= 3) || (t >= 43 && t <= 45) || t == TYPE_SHELL;
    W.gravity = noDrop && !(weapon->flags & WEAPON_JETTISONED) ? 0.0 : GRAVITY;
    W.motor = motorSwitch;
}

// Gravity bends the path by g·cosγ/v per second. At 100 m/s, level, over a 0.02 s frame, the path
// angle drops by 0.00196 rad. At zero or negative speed the path cannot bend, so gravity goes
// straight into the down velocity. Heading is left unchanged, and the zero turn rate means no
// induced drag on the next step.
void flyBallistic() {
    const double v = W.speed, g = W.gravity, psi = W.heading, gm = W.gamma;
    if (v <= 0) {
        W.velocity = {v * std::cos(gm) * std::cos(psi), v * std::cos(gm) * std::sin(psi), -v * std::sin(gm) + g * W.dt};
    } else {
        const double g2 = gm - W.dt * g * std::cos(gm) / v;
        W.velocity = {v * std::cos(g2) * std::cos(psi), v * std::cos(g2) * std::sin(psi), -v * std::sin(g2)};
    }
    W.turnRate = 0;
}

// Flies along the line of sight at the current speed. FlyWeapon derives the new gamma from this
// velocity.
void flyStraightAtTarget() {
    W.velocity = W.unitLineOfSight * W.speed;
    W.heading = std::atan2(W.velocity.y, W.velocity.x);
    W.turnRate = 0;
}

// Adopts an aim point when its direction lies inside the seeker's cone.
void adoptAimPoint(V3 aim) {
    const V3 l = aim - W.p;
    const double len = length(l);
    if (len < 1e-6) return;
    const V3 unit = l * (1.0 / len);
    const double angle = angleBetween(W.dir, unit);
    if (angle < W.seekerLimit) {
        W.lineOfSight = l;
        W.unitLineOfSight = unit;
        W.angleToGo = angle;
    }
}

// Time to go is |L|² divided by the closing speed along L, capped at 5 s and zeroed when under one
// frame. With a 1000 m line of sight and 500 m/s of closing, c is 500000 and t is 2 s, so the aim
// moves 2 s along the target's velocity. When the weapon is not closing, the target itself is the
// aim.
void leadAirTarget(const Plane& target) {
    const V3 tv{target.fmWorldVelocity.x, target.fmWorldVelocity.y, target.fmWorldVelocity.z};
    const V3 relative = W.dir * W.speed - tv;
    const double c = dot(relative, W.lineOfSight);
    double t = 0;
    if (c > 0) {
        t = std::min(dot(W.lineOfSight, W.lineOfSight) / c, 5.0);
        if (t < W.dt) t = 0;
    }
    adoptAimPoint(W.q + tv * t);
}

// Leads by the range divided by the magnitude of the relative velocity. guide calls this only for
// units moving faster than 100 knots.
void leadGroundTarget(const GBased& unit) {
    const V3 tv = direction(static_cast<Angle>(unit.heading) * ANGLE_UNITS_TO_RAD,
                            -static_cast<std::int16_t>(unit.pitch) * ANGLE_UNITS_TO_RAD) *
                  (unit.speed * KNOTS_TO_MPS);
    const double closing = length(W.dir * W.speed - tv);
    if (closing <= 0) return;
    adoptAimPoint(W.q + tv * (length(W.lineOfSight) / closing));
}

// Turns within the plane that holds the flight direction and the line of sight. A zero axis means
// the two are parallel, so the weapon flies straight. The rate is the aerodynamic ½ρvS/m unless
// the load-factor rate n·g/v is lower: n = 20 at 300 m/s gives 0.654 rad/s. The turn is clamped to
// angleToGo so it cannot overshoot, and the turn rate is stored as the rate actually flown, which
// feeds the next step's induced drag.
void steerWeapon(const WeaponType& row) {
    const V3 d = W.dir, l = W.unitLineOfSight;
    V3 axis = cross(d, l);
    const double axisLength = length(axis);
    if (axisLength <= 0) {
        flyStraightAtTarget();
        return;
    }
    axis = axis * (1.0 / axisLength);
    const V3 normal = cross(axis, d);
    W.keptRoll = std::atan2(axis.z, normal.z);
    const double side = dot(l, normal) < 0 ? -1.0 : 1.0;
    const double halfRho = 0.5 * W.density;
    double omega = halfRho * W.speed * W.liftArea / W.mass;
    if (W.loadFactor * W.gravity * W.mass <= W.speed * W.speed * halfRho * W.liftArea)
        omega = W.loadFactor * W.gravity / W.speed;
    double turn = std::min(omega * W.dt, W.angleToGo);
    if (W.dt > 0) omega = turn / W.dt;
    W.turnRate = omega;
    W.velocity = d * (W.speed * std::cos(turn)) + normal * (side * W.speed * std::sin(turn));
    if (row.seeker == SEEKER_LASER) W.velocity.z += W.gravity * W.dt;
    W.heading = std::atan2(W.velocity.y, W.velocity.x);
}

// A plane target leaving the seeker's cone is lost for good.
void checkSeekerLock(Weapon* weapon) {
    Plane* plane = GetPlane(weapon->target);
    if (!plane || (plane->status & PLANE_DEAD)) return;
    const V3 to = metresOf(plane->pos) - W.p;
    const double len = length(to);
    if (len < 1e-6) return;
    if (angleBetween(W.dir, to * (1.0 / len)) >= W.seekerLimit) {
        ClearIncomingMissile(weapon->launchTarget, weapon);
        ClearPlaneIncomingMissile(weapon->target, weapon);
        weapon->target = -1;
        weapon->launchTarget = -1;
        weapon->flags |= WEAPON_UNGUIDED;
    }
}

// A decoy needs no target to guide.
bool canGuide(const Weapon* weapon, const WeaponType& row) {
    if (weapon->flags & (WEAPON_UNGUIDED | WEAPON_JETTISONED)) return false;
    if (W.speed < MIN_GUIDED_SPEED || row.seeker == SEEKER_NONE) return false;
    if (weapon->type == WEAPON_TYPE_DECOY) return true;
    if (weapon->target < 0 || !GetObject(weapon->target)) return false;
    if (isPlaneFreeOrGone(weapon->target)) return false;
    if (GetObjectClass(weapon->target) == OBJECT_GBASED) {
        const GBased* unit = GetGBased(weapon->target);
        if (!unit || unit->status & GBASED_FREE) return false;
    }
    return true;
}

// Cruise missiles hold 1000 ft above the ground until 1000 m from the target.
void aimCruiseMissile() {
    const double dx = W.q.x - W.p.x, dy = W.q.y - W.p.y;
    const double horizontal = std::sqrt(dx * dx + dy * dy);
    if (horizontal < 1000.0) return;
    V3 aim{W.p.x + dx / horizontal * 1000.0, W.p.y + dy / horizontal * 1000.0, 0};
    aim.z = GetGroundHeightAt(Vector3{aim.x, aim.y, 0}) - 304.8;
    W.q = aim;
}

// The step's guided part; false when the weapon flies ballistic this step.
bool guide(Weapon* weapon, const WeaponType& row) {
    W.dir = direction(W.heading, W.gamma);
    W.lineOfSight = W.q - W.p;
    const double len = length(W.lineOfSight);
    if (len < 1e-6) {
        W.unitLineOfSight = W.dir;
        flyStraightAtTarget();
        return true;
    }
    W.unitLineOfSight = W.lineOfSight * (1.0 / len);
    const double angle = angleBetween(W.dir, W.unitLineOfSight);
    if (angle < STRAIGHT_AT_TARGET) {
        flyStraightAtTarget();
        return true;
    }
    if (angle > W.seekerLimit && !(weapon->modeFlags & WEAPON_MODE_INTERCEPT)) {
        // Outside the cone this step flies unguided; a plane target there is lost.
        if (!(weapon->flags & WEAPON_DECOYED)) checkSeekerLock(weapon);
        return false;
    }
    // The turn may take at most the angle to the line of sight (or to the
    // lead point adopted below) in one step.
    W.angleToGo = angle;
    // Lead is used only by air and heavy weapons against planes when not decoyed, and against
    // ground units faster than 100 knots.
    const ObjectClass c = weapon->target >= 0 ? GetObjectClass(weapon->target) : ObjectClass{OBJECT_INVALID};
    if (c == OBJECT_PLANE && (row.weaponClass == WEAPON_CLASS_AIR || row.weaponClass == WEAPON_CLASS_HEAVY) &&
        !(weapon->flags & WEAPON_DECOYED)) {
        if (const Plane* plane = GetPlane(weapon->target)) leadAirTarget(*plane);
    } else if (c == OBJECT_GBASED) {
        const GBased* unit = GetGBased(weapon->target);
        if (unit && unit->speed > 100) leadGroundTarget(*unit);
    }
    steerWeapon(row);
    // A decoyed missile reports its position and direction to the decoy check instead of testing
    // its lock.
    if (weapon->flags & WEAPON_DECOYED)
        CheckDecoyedMissile(weapon, Vector3{W.p.x, W.p.y, W.p.z}, Vector3{W.dir.x, W.dir.y, W.dir.z});
    else
        checkSeekerLock(weapon);
    return true;
}

// Each shown angle closes dt·2 of its gap each frame, measured as a signed 16-bit difference so it
// takes the short way round: at 0.02 s a 1000-unit gap closes by 40. Unpowered ground-class
// weapons instead spin their roll at 4096 units, a sixteenth of a turn, per second.
void updateDisplayAngles(Weapon* weapon, const WeaponType& row) {
    if (weapon->type >= WEAPON_TYPE_FIRST_SHRAPNEL) {
        // Debris shows its flight angles.
        weapon->displayPitch = weapon->pitch;
        weapon->displayHeading = weapon->heading;
        return;
    }
    const double k = W.dt * 2.0;
    auto follow = [k](Angle& shown, Angle flight) {
        const auto diff = static_cast<std::int16_t>(static_cast<Angle>(flight - shown));
        shown = static_cast<Angle>(shown + static_cast<std::int32_t>(k * diff));
    };
    follow(weapon->displayPitch, weapon->pitch);
    follow(weapon->displayHeading, weapon->heading);
    if (row.weaponClass == WEAPON_CLASS_GROUND && row.thrust == 0.0f)
        weapon->displayRoll = static_cast<Angle>(weapon->displayRoll + static_cast<std::int32_t>(W.dt * 4096.0));
    else
        follow(weapon->displayRoll, weapon->roll);
}

// The flame sequence starts once per weapon. The flag is set even when the trails option or the
// predictor suppresses the sequence, so it is not tried again later.
void runPoweredMotor(Weapon* weapon) {
    motorSwitch = 1;
    const WeaponType* row = GetWeaponTypeRow(weapon->type);
    if (row && row->motor == 1 && !(weapon->flags & WEAPON_MOTOR_SHOWN)) {
        if (GetMissileTrailsOption() && !WeaponPredictorFlag) ssRunSequence(weapon->shape, SEQUENCE_MOTOR);
        weapon->flags |= WEAPON_MOTOR_SHOWN;
    }
}

// Runs the flight step unguided, the flag restored afterwards.
void flyUnguidedOnce(Weapon* weapon) {
    const std::uint8_t before = weapon->flags & WEAPON_UNGUIDED;
    weapon->flags |= WEAPON_UNGUIDED;
    FlyWeapon(weapon);
    weapon->flags = static_cast<std::uint8_t>((weapon->flags & ~WEAPON_UNGUIDED) | before);
}

// Any change to the speed makes the exact copy stale, so the next step starts from the integers.
void addMuzzleSpeed(Weapon* weapon, double knots) {
    weapon->speed = truncInt(weapon->speed + knots);
}

// The only routines that CheckWeaponMovement accepts; anything else is fatal.
bool isPhaseRoutine(PhaseRoutine r) {
    return r == FlyUnguidedPhase || r == FlyGuidedPhase || r == FlyPoweredPhase || r == FlyBoostPhase ||
           r == FireCannonRoundPhase || r == FireSabotPhase || r == FireShellPhase || r == DispenseClusterPhase ||
           r == ConvertClusterPhase || r == FlyBallisticMissilePhase || r == FlyShrapnelPhase;
}

}  // namespace

// ---- phase routines -------------------------------------------------------------------------

void FlyUnguidedPhase(Weapon* weapon) {
    // Coasts with no thrust and without guidance.
    motorSwitch = 0;
    flyUnguidedOnce(weapon);
}

// Coasts with guidance.
void FlyGuidedPhase(Weapon* weapon) {
    motorSwitch = 0;
    FlyWeapon(weapon);
}

// Thrust and guidance together.
void FlyPoweredPhase(Weapon* weapon) {
    runPoweredMotor(weapon);
    FlyWeapon(weapon);
}

// Thrust without guidance.
void FlyBoostPhase(Weapon* weapon) {
    runPoweredMotor(weapon);
    // This type's flame sequence is started again at every pass.
    if (weapon->type == TYPE_SEA_EAGLE) weapon->flags &= static_cast<std::uint8_t>(~WEAPON_MOTOR_SHOWN);
    flyUnguidedOnce(weapon);
}

// Guided with thrust while guided and level or nose down (a pitch of 0 or more means gamma is 0 or
// less); otherwise it boosts unguided.
void FlyBallisticMissilePhase(Weapon* weapon) {
    if (!(weapon->flags & WEAPON_UNGUIDED) && static_cast<std::int16_t>(weapon->pitch) >= 0)
        FlyPoweredPhase(weapon);
    else
        FlyBoostPhase(weapon);
}

// Adds the muzzle speed in knots to the weapon's speed, then coasts.
void FireCannonRoundPhase(Weapon* weapon) {
    addMuzzleSpeed(weapon, GUN_MUZZLE_KNOTS);
    FlyUnguidedPhase(weapon);
}

void FireSabotPhase(Weapon* weapon) {
    addMuzzleSpeed(weapon, SHELL_MUZZLE_KNOTS);
    FlyUnguidedPhase(weapon);
}

void FireShellPhase(Weapon* weapon) {
    addMuzzleSpeed(weapon, SHELL_MUZZLE_KNOTS);
    FlyUnguidedPhase(weapon);
}

// The parent's programme moves to its next step first. Each of the 25 mini bombs starts at the
// parent's position with the parent's horizontal velocity plus -40 to 39 m/s on each of the north
// and east axes. Each bomb's pitch is spread by up to ±2000 units.
void DispenseClusterPhase(Weapon* weapon) {
    StartWeaponPhase(weapon);
    const double h = static_cast<Angle>(weapon->heading) * ANGLE_UNITS_TO_RAD;
    const double v = weapon->speed * KNOTS_TO_MPS;
    for (int i = 0; i < CLUSTER_BOMBLETS; ++i) {
        const double north = v * std::cos(h) + (Random15() % 80) - 40;
        const double east = v * std::sin(h) + (Random15() % 80) - 40;
        const Angle heading = toAngle(std::atan2(east, north));
        const std::int32_t speed = truncInt(std::sqrt(north * north + east * east) * MPS_TO_KNOTS);
        const Angle pitch = static_cast<Angle>(weapon->pitch + (Random15() % 4000) - 2000);
        CreateWeapon(weapon->pos.x, weapon->pos.y, weapon->pos.z, pitch, heading, 0, speed, WEAPON_TYPE_MINI_BOMB, -1,
                     weapon->launcher, 0);
    }
}

// The new step's routine runs at once, so the converted weapon still moves in this frame. A null
// routine leaves it unmoved.
void ConvertClusterPhase(Weapon* weapon) {
    StartWeaponPhase(weapon);
    weapon->type = WEAPON_TYPE_MINI_BOMB;
    if (weapon->phaseRoutine) weapon->phaseRoutine(weapon);
}

// The motor flag is set before the sequence, so the shown-once test elsewhere treats debris as
// already lit.
void FlyShrapnelPhase(Weapon* weapon) {
    motorSwitch = 0;
    weapon->flags |= WEAPON_MOTOR_SHOWN;
    if (GetExplosionsDetailOption() && !WeaponPredictorFlag) ssRunSequence(weapon->shape, SEQUENCE_MOTOR);
    flyUnguidedOnce(weapon);
}

// ---- programme steps ------------------------------------------------------------------------

void StartWeaponPhase(Weapon* weapon) {
    // The programme ends at a step with a null routine. There the phase index stops advancing and
    // the ticks drop to 0, and UpdateLocalWeapon deletes a weapon with no routine. A non-null
    // routine is checked before the index moves on.
    const PhaseStep& step = weapon->programme[weapon->phaseIndex];
    weapon->phaseRoutine = step.routine;
    if (!step.routine) {
        weapon->phaseTicks = 0;
        return;
    }
    weapon->phaseTicks = step.ticks;
    CheckWeaponMovement(weapon);
    ++weapon->phaseIndex;
}

int CheckWeaponMovement(const Weapon* weapon) {
    if (!isPhaseRoutine(weapon->phaseRoutine)) FatalError("Missile has no valid movement");
    return 1;
}

double GetWeaponTimeLeft(const Weapon* weapon) {
    // Ticks are 0.02 s each. With 30 ticks left and later steps of 100 and 50, the total is 180
    // ticks, or 3.6 s.
    int ticks = weapon->phaseTicks;
    if (weapon->programme)
        for (const PhaseStep* s = weapon->programme + weapon->phaseIndex; s->routine; ++s) ticks += s->ticks;
    return ticks * 0.02;
}

// ---- the flight step ------------------------------------------------------------------------

void FlyWeapon(Weapon* weapon) {
    const WeaponType* rowPtr = GetWeaponTypeRow(weapon->type);
    // A type with no row flies on row 0.
    const WeaponType& row = rowPtr ? *rowPtr : WeaponTypeTable[0];
    weapon->phaseTicks = static_cast<std::int16_t>(weapon->phaseTicks - FrameTicks);
    // A step that runs out moves the programme on. Cluster bombs still 900 ft or more above the
    // ground are held at 1 tick instead, so they retry every frame.
    if (weapon->phaseTicks <= 0) {
        bool keep = false;
        if (weapon->type == TYPE_MK20 || weapon->type == TYPE_MK20P) {
            // Cluster bombs open only below 900 ft over the ground.
            const Vector3 at{weapon->pos.z * WORLD_UNITS_TO_METRES, weapon->pos.x * WORLD_UNITS_TO_METRES, 0};
            const double groundDown = GetGroundHeightAt(at) * METRES_TO_WORLD_UNITS;
            // The ground's down coordinate minus the weapon's down coordinate is the weapon's
            // height above the ground.
            keep = groundDown - weapon->pos.y >= CLUSTER_OPEN_HEIGHT;
        }
        if (keep) weapon->phaseTicks = 1;
        else StartWeaponPhase(weapon);
    }
    // Intercept-point mode ends within the type's intercept range of the point.
    if (weapon->modeFlags & WEAPON_MODE_INTERCEPT) {
        const double cell = 16.0 * EIGHT_FEET_IN_METRES;
        const V3 point{weapon->interceptPoint[1] * cell, weapon->interceptPoint[0] * cell,
                       -static_cast<double>(weapon->interceptPoint[2]) * cell};
        if (length(point - metresOf(weapon->pos)) < row.interceptRange * EIGHT_FEET_IN_METRES)
            weapon->modeFlags &= static_cast<std::uint8_t>(~WEAPON_MODE_INTERCEPT);
    }

    loadFlightState(weapon, row);

    // The braked drop skips the drag and thrust model entirely; below 15 m/s the speed no longer
    // drops.
    if (weapon->type == TYPE_DURANDAL && W.gamma > -1.48352982) {
        // The braked drop: 10 m/s less each pass until steeper than 85 degrees.
        weapon->flags &= static_cast<std::uint8_t>(~WEAPON_MOTOR_SHOWN);
        if (W.speed > 15.0) W.speed -= 10.0;
    } else {
        // Thrust (when the motor is on) minus ½ρv²S drag, over the mass, then minus induced drag
        // from the previous step's turn rate and gravity along the path. This uses the full
        // gravity even for types flown without it. Level, coasting and not turning, this is just
        // -½ρv²S/m.
        const double a = (W.motor * W.thrust - 0.5 * W.density * W.speed * W.speed * W.dragArea) / W.mass -
                         W.turnRate * W.turnRate * W.mass * W.inducedDrag / (0.5 * W.density) -
                         GRAVITY * std::sin(W.gamma);
        W.speed += a * W.dt;
    }
    if (weapon->type == TYPE_AGM86 || weapon->type == TYPE_TOMAHAWK1 || weapon->type == TYPE_TOMAHAWK2)
        aimCruiseMissile();
    if (weapon->type == WEAPON_TYPE_DECOY) {
        const Vector3 aim = LureMissilesToDecoy(weapon, Vector3{W.p.x, W.p.y, W.p.z}, W.speed, W.gamma, W.heading);
        W.q = {aim.x, aim.y, aim.z};
    }

    // The weapon flies ballistic when it cannot guide or when guide declines for this step.
    if (!(canGuide(weapon, row) && guide(weapon, row))) flyBallistic();

    const double v = length(W.velocity);
    // Gamma is taken from the new velocity, so both guided and ballistic steps update the path
    // angle.
    if (v != 0) W.gamma = safeAsin(-W.velocity.z / v);
    W.p = W.p + W.velocity * W.dt;
    weapon->pos.z = truncInt(W.p.x * METRES_TO_WORLD_UNITS);
    weapon->pos.x = truncInt(W.p.y * METRES_TO_WORLD_UNITS);
    weapon->pos.y = truncInt(W.p.z * METRES_TO_WORLD_UNITS);
    weapon->pitch = toAngle(-W.gamma);
    weapon->speed = truncInt(v * MPS_TO_KNOTS);
    weapon->heading = toAngle(W.heading);
    weapon->turnRate = static_cast<std::int16_t>(truncInt(W.turnRate * RADIANS_TO_ANGLE));
    Weapon::ExactFlight& e = weapon->exact;
    // The integer copies stored here are what loadFlightState compares against on the next step.
    e = {W.p.x, W.p.y, W.p.z, v, W.gamma, W.heading, weapon->pos, weapon->speed, weapon->pitch, weapon->heading, 1};
    updateDisplayAngles(weapon, row);

    // A static target whose height is not known yet was unguided for this step only.
    if (weapon->target >= 0 && GetObjectClass(weapon->target) == OBJECT_STATIC) {
        const IntVector* target = GetObject(weapon->target);
        if (target && target->y == HEIGHT_UNKNOWN) weapon->flags &= static_cast<std::uint8_t>(~WEAPON_UNGUIDED);
    }
}

// ---- the pass -------------------------------------------------------------------------------

int IsOnWorldMap(std::int32_t x, std::int32_t z) {
    // Negative coordinates are off the map. Each tile spans 2^19 world units, so x = 3·2^19 + 5 is
    // in tile 3. A negative TerrainWorld is read as world 0.
    if (x < 0 || z < 0) return 0;
    const int world = TerrainWorld >= 0 ? TerrainWorld : 0;
    if (!Worlds || world >= WorldCount) return 0;
    return (x >> 19) < Worlds[world].width && (z >> 19) < Worlds[world].height ? 1 : 0;
}

void UpdateLocalWeapon(Weapon* weapon) {
    // A weapon that is flagged dead, has no routine or has overrun its ticks is deleted before it
    // moves.
    if (weapon->phaseTicks < 0 || (weapon->flags & WEAPON_DEAD) || !weapon->phaseRoutine) {
        DeleteWeapon(weapon);
        return;
    }
    // Updates are throttled to one per NetUpdateInterval milliseconds, and a weapon marked as not
    // announced sends none.
    if (NetGameActive && !(weapon->flags & WEAPON_NOT_ANNOUNCED)) {
        const auto now = static_cast<std::int32_t>(GetMsClock());
        if (now - weapon->lastNetSend >= static_cast<std::int32_t>(NetUpdateInterval)) {
            weapon->lastNetSend = now;
            SendNetMissile(weapon);
        }
    }
    weapon->previousPos = weapon->pos;
    CheckWeaponMovement(weapon);
    weapon->phaseRoutine(weapon);
    // The phase routine may already have deleted the weapon.
    if (!weapon->live) return;
    // A weapon that leaves the map is deleted instead of being tested for impact.
    if (IsOnWorldMap(weapon->pos.x, weapon->pos.z)) CheckWeaponImpact(weapon);
    else DeleteWeapon(weapon);
}

void ExtrapolateNetWeapon(Weapon* weapon) {
    if (Paused) return;
    // The synchronised network clock, in which the senders stamp their packets.
    const std::int32_t now = CommsInfo.comms_time;
    // A clock step backwards counts nothing; a long silence counts 3 s. The
    // stamp is the sender's, any 32-bit value: the age is taken in 64 bits.
    const std::int64_t elapsed =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(now) - weapon->lastNetUpdate, 0, 3000);
    weapon->lastNetUpdate = now;
    // The extrapolated time keeps adding up here; once past 999 ms the weapon is deleted. A single
    // silence of 3 s therefore removes the weapon at once.
    weapon->extrapolatedTime += static_cast<std::int32_t>(elapsed);
    if (weapon->extrapolatedTime > 999) {
        weapon->extrapolatedTime = 1000;
        DeleteWeapon(weapon);
        return;
    }
    weapon->previousPos = weapon->pos;
    // The speed is the sender's too: the new position is found in doubles
    // (exact for whole numbers this size), and a weapon carried past what a
    // coordinate holds is far off every map: it is gone.
    const double distance = weapon->speed * KNOTS_TO_MPS * static_cast<double>(elapsed) / 1000.0;
    const V3 step = direction(static_cast<Angle>(weapon->heading) * ANGLE_UNITS_TO_RAD,
                              -static_cast<std::int16_t>(weapon->pitch) * ANGLE_UNITS_TO_RAD) *
                    (distance * METRES_TO_WORLD_UNITS);
    // Each axis is moved by the truncated step, so movements under one world unit are lost.
    const double z = weapon->pos.z + std::trunc(step.x);
    const double x = weapon->pos.x + std::trunc(step.y);
    const double y = weapon->pos.y + std::trunc(step.z);
    constexpr double LOWEST = std::numeric_limits<std::int32_t>::min();
    constexpr double HIGHEST = std::numeric_limits<std::int32_t>::max();
    for (const double v : {x, y, z})
        if (!(v >= LOWEST && v <= HIGHEST)) {
            DeleteWeapon(weapon);
            return;
        }
    weapon->pos = IntVector{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)};
}

void ClearMissileWarnings() { MissileWarning = RadarMissileWarning = InfraRedMissileWarning = 0; }

// A negative range-rate product means the weapon is closing on the plane.
int WeaponClosesOnPlane(const Weapon* weapon, const Plane* plane) {
    return RangeRateProduct(plane, weapon) < 0.0 ? 1 : 0;
}

// A plane's incoming-missile slot takes the first guided seeker weapon that is closing on it. The
// player is warned only when that slot is filled, this weapon targets the player, it is not
// decoyed and it is closing, and only when the line to a point 3 m above the player is clear. IR
// and radar seekers each set their own flag and RWR entry; other seekers set no warning.
void CheckMissileWarning(Weapon* weapon) {
    if (weapon->target < 0 || GetObjectClass(weapon->target) != OBJECT_PLANE) return;
    const WeaponType* row = GetWeaponTypeRow(weapon->type);
    const std::uint8_t seeker = row ? row->seeker : std::uint8_t{SEEKER_NONE};
    Plane* plane = GetPlane(weapon->target);
    if (plane && !(weapon->flags & WEAPON_UNGUIDED) && !plane->incomingMissile && seeker != SEEKER_NONE &&
        seeker != SEEKER_SHELL && WeaponClosesOnPlane(weapon, plane))
        plane->incomingMissile = weapon;
    Plane* player = GetPlane(PlayerPlaneId);
    if (!player || !player->incomingMissile || weapon->target != PlayerPlaneId) return;
    if (weapon->flags & WEAPON_DECOYED) return;
    const Vector3 from{weapon->pos.z * WORLD_UNITS_TO_METRES, weapon->pos.x * WORLD_UNITS_TO_METRES,
                       weapon->pos.y * WORLD_UNITS_TO_METRES};
    const Vector3 above{player->fmPosition.x, player->fmPosition.y, player->fmPosition.z - 3.0};
    if (!WeaponClosesOnPlane(weapon, player) || IsLineOfSightBlockedBetween(from, above)) return;
    if (seeker == SEEKER_IR) {
        MissileWarning = InfraRedMissileWarning = 1;
        AddToRWR(RWR_IR_MISSILE, weapon->permanentId, 0);
    } else if (seeker == SEEKER_RADAR) {
        MissileWarning = RadarMissileWarning = 1;
        AddToRWR(RWR_RADAR_MISSILE, weapon->permanentId, 0);
    }
}

// A link whose weapon is no longer closing is dropped, so another weapon can fill the slot on a
// later pass.
void CheckIncomingMissileLink(Weapon* weapon) {
    if (weapon->target < 0 || GetObjectClass(weapon->target) != OBJECT_PLANE) return;
    Plane* plane = GetPlane(weapon->target);
    if (plane && plane->incomingMissile == weapon && !WeaponClosesOnPlane(weapon, plane))
        plane->incomingMissile = nullptr;
}

void UpdateWeapons() {
    // Warnings are cleared first so that each pass sets them fresh, and the link checks see each
    // weapon's position before it moves.
    ClearMissileWarnings();
    for (Weapon* weapon = FirstLiveWeapon(); weapon; weapon = WeaponWalkNext) {
        // The successor is saved first: this weapon may be deleted in its own
        // pass, and a launch may not recycle the saved one.
        WeaponWalkNext = NextLiveWeapon(weapon);
        CheckMissileWarning(weapon);
        CheckIncomingMissileLink(weapon);
        if (NetGameActive && weapon->owner != CommsInfo.localId) ExtrapolateNetWeapon(weapon);
        else UpdateLocalWeapon(weapon);
        if (!weapon->live || (weapon->flags & WEAPON_DEAD)) continue;
        UpdateObjectSmoke(weapon->permanentId);
        const WeaponType* row = GetWeaponTypeRow(weapon->type);
        // Only seeker missiles are zoned. The zones are swapped once, after every weapon has been
        // handled.
        if (row && row->seeker != SEEKER_NONE && row->seeker != SEEKER_SHELL) ZoneMissile(weapon);
    }
    SwapMissileZones();
    WeaponWalkNext = nullptr;
}
