/*
 * Steps a plane's general flight model for one frame through the shared GeneralFlight work area.
 * StepGeneralFlightModelFor binds a plane, loads its stored state, sets mass and thrust limit, and
 * splits the frame into sub-steps by how fast the velocity turns. Each sub-step computes rotor or
 * engine and wing forces, integrates body velocity, rates and attitude, then moves the plane and
 * tests ground contact; the state is then stored back and the position synced. World z points
 * down, so a higher plane has a more negative z.
 */
#include "flight/genflight.h"

#include <cmath>

#include "ai/aimode.h"
#include "ai/planeai.h"
#include "core/gametime.h"
#include "core/windebug.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "net/commain.h"
#include "net/netplane_pending.h"
#include "render/ss.h"
#include "sim/planestate.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// One work area for every plane: each function here reads and writes it for the plane
// StepGeneralFlightModelFor bound last.
GeneralFlightState GeneralFlight = {};

namespace {

constexpr double PI = WRAP_PI;
constexpr double HALF_PI = WRAP_PI / 2.0;
constexpr double RAD_TO_DEG = 57.29577951308232;
constexpr double GRAVITY = 9.81;
constexpr double RATE_LAG_TIME = 0.15;  // s: the body-rate lag's time constant

void runSequence(std::int16_t instance, int sequence) { ssRunSequence(instance, sequence); }
void sendStatus(std::int16_t planeId) { SendNetPlaneStatus(planeId); }
void hitGround(std::int16_t planeId) { CrashPlane(planeId); }

const char* modeName(const Plane* plane) { return AiModeName(plane->aiMode); }
const char* manoeuvreName(const Plane* plane) { return ManoeuvreName(plane->manoeuvre); }

// Holds a component to [-limit, limit] with a trace when it was outside.
void clampVelocity(double& value, double limit, const char* format) {
    if (value >= -limit && value <= limit) return;
    const GeneralFlightState& s = GeneralFlight;
    DebugTrace(format, s.planeId, value, modeName(s.plane), manoeuvreName(s.plane));
    ClampDouble(value, -limit, limit);
}

// One axis of the body-rate lag: returns the rate that advances the attitude
// this sub-step and moves the lagged rate toward the demand.
double lagRate(double demand, double& lagged, double lagFactor, double dt) {
    // With demand 1, lagged 0, lagFactor 0.1 and dt 0.02 the lagged rate moves to 0.1 and the
    // attitude advances at 1 - 0.15 x 0.1 / 0.02 = 0.25.
    const double step = demand - RATE_LAG_TIME * (lagFactor * (demand - lagged)) / dt;
    lagged += lagFactor * (demand - lagged);
    return step;
}

}  // namespace

// The game's defaults; GenFlightCalls is a replaceable copy, and MoveAndTestGround calls through
// it.
const GenFlightHooks GenFlightGameCalls = {runSequence, sendStatus, hitGround};
GenFlightHooks GenFlightCalls = GenFlightGameCalls;

void LoadGeneralFlightState() {
    GeneralFlightState& s = GeneralFlight;
    const Plane* plane = s.plane;
    const PlaneTypeData& row = *s.typeRow;
    s.position = plane->fmPosition;
    s.bodyVelocity = plane->fmBodyVelocity;
    s.worldVelocity = plane->fmWorldVelocity;
    s.heading = plane->fmHeading;
    s.pitch = plane->fmPitch;
    s.roll = plane->fmRoll;
    s.headingAtFrameStart = s.heading;
    s.angleOfAttack = plane->angleOfAttack;
    s.sideslip = plane->sideslip;
    s.pitchRate = plane->pitchRate;
    s.rollRate = plane->rollRate;
    s.yawRate = plane->yawRate;
    s.pitchRateDemand = plane->pitchRateDemand;
    s.rollRateDemand = plane->rollRateDemand;
    s.yawRateDemand = plane->yawRateDemand;
    // Speed is floored at 0.001 so the divisions by speed that follow stay finite.
    s.speed = plane->fmSpeed > 0.001f ? plane->fmSpeed : 0.001;
    s.groundSpeed = plane->fmGroundSpeed;
    s.track = plane->fmTrack;
    s.requiredSpeed = plane->requiredSpeed;
    s.onGround = plane->onGround;
    s.liftControl = plane->liftControl;
    // These sines and cosines are taken once a frame; every sub-step's attitude rates use them,
    // not the sub-step's own angles.
    s.sinHeading = std::sin(s.heading);
    s.cosHeading = std::cos(s.heading);
    s.sinPitch = std::sin(s.pitch);
    s.cosPitch = std::cos(s.pitch);
    s.sinRoll = std::sin(s.roll);
    s.cosRoll = std::cos(s.roll);
    s.dryThrust = row.dryThrust;
    s.reheatThrust = row.reheatThrust;
    s.gearHeight = row.gearHeight;
    s.wingArea = row.wingArea;
    s.zeroLiftDrag = row.zeroLiftDrag;
    s.inducedDragFactor = row.inducedDragFactor;
    // Ground height is looked up once, at the frame's starting position, and serves every
    // sub-step.
    s.groundLevel = GetGroundHeightAt(s.position);
    s.maxLiftCoefficient = GetMaxLiftCoefficient(plane, plane->liftControl);
}

void UpdateMassAndThrustLimit() {
    GeneralFlightState& s = GeneralFlight;
    const Plane* plane = s.plane;
    s.mass = double(s.typeRow->emptyMass) + plane->fuel + plane->storesMass;
    // Called before the thrust lookup, which reads s.densityRatio and s.mach.
    UpdateAtmosphere();
    s.maxThrust = GetAvailableThrust(plane, s.densityRatio, s.mach);
}

int CountFlightModelSubSteps(const Vector3& velocity, const Vector3& rates, double frameTime) {
    Vector3 turn;
    CrossProduct(turn, velocity, rates);
    const double turnLength = VectorLength(turn);
    // Sub-steps are counted so that the velocity turns by at most 0.2 rad in each, the cross
    // product's length being turn rate times speed: at 200 m/s turning at 5 rad/s at right angles
    // over 0.1 s, n = ceil(0.1 x 1000 / 40) = 3. No turn, or a NaN length, gives one step.
    if (!(turnLength > 0.0)) return 1;
    const std::int32_t n = truncToInt32(std::ceil(frameTime * turnLength / (0.2 * VectorLength(velocity))));
    // The count is a byte: a count that would wrap to 0 would divide the frame
    // by zero, so it is held within 1-255.
    if (n < 1) return 1;
    if (n > 255) return 255;
    return n;
}

void ApplyGroundReaction(Vector3& force) {
    const Matrix3& m = GeneralFlight.plane->orientation;
    Vector3 world;
    MatrixMulVector(world, force, m);
    // A positive world z is a net push into the ground; only that part is cancelled, by an upward
    // reaction turned back into body axes, so 5,000 N down becomes 0 while an upward net force is
    // left alone.
    const double reaction = world.z > 0.0 ? -world.z : 0.0;
    Vector3 body;
    TransposeMulVector(body, Vector3{0.0, 0.0, reaction}, m);
    AddVector(force, force, body);
}

void IntegrateFlightModelStep() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const double dt = s.timeStep;
    const double m = s.mass;
    const Matrix3& orientation = plane->orientation;

    // Forces: aerodynamic, thrust and gravity in body axes.
    const double weight = m * GRAVITY;
    // Gravity's body components are the weight times the orientation's last three entries.
    s.forceSum.x = s.aeroForce.x + s.thrustForce.x + weight * orientation.m[6];
    s.forceSum.y = s.aeroForce.y + s.thrustForce.y + weight * orientation.m[7];
    s.forceSum.z = s.aeroForce.z + s.thrustForce.z + weight * orientation.m[8];
    if (s.onGround) ApplyGroundReaction(s.forceSum);
    if (dt > 0.0) {
        // No sub-step changes u by more than 10, v by 2, w by 20 m/s.
        ClampDouble(s.forceSum.x, -10.0 * m / dt, 10.0 * m / dt);
        ClampDouble(s.forceSum.y, -2.0 * m / dt, 2.0 * m / dt);
        ClampDouble(s.forceSum.z, -20.0 * m / dt, 20.0 * m / dt);
    }

    const double p = s.rollRate, q = s.pitchRate, r = s.yawRate;
    double& u = s.bodyVelocity.x;
    double& v = s.bodyVelocity.y;
    double& w = s.bodyVelocity.z;
    Vector3& a = s.bodyAcceleration;
    // Force over mass minus the body rates crossed with the velocity, the share of the turning
    // axes.
    a.x = s.forceSum.x / m - (q * w - r * v);
    a.y = s.forceSum.y / m - (r * u - p * w);
    a.z = s.forceSum.z / m - (p * v - q * u);

    u += a.x * dt;
    v += a.y * dt;
    w += a.z * dt;
    clampVelocity(u, 1000.0, "Plane %d X Vel %4.1f m/s \n%s, %s");
    clampVelocity(v, 500.0, "Plane %d Y Vel %4.1f m/s \n%s, %s");
    clampVelocity(w, 500.0, "Plane %d Z vel %4.1f m/s \n%s, %s");
    if (s.onGround && u < 0.0) u = 0.0;  // no rolling backwards

    s.speed = VectorLength(s.bodyVelocity);
    if (!(s.speed > 0.001)) s.speed = 0.001;
    // acceleration is the acceleration's component along the velocity, the rate of change of
    // speed; alphaRate is the derivative of atan2(w, u).
    plane->acceleration = float((u * a.x + v * a.y + w * a.z) / s.speed);
    s.angleOfAttack = std::atan2(w, u);
    s.sideslip = s.speed > 0.0 ? std::asin(v / s.speed) : 0.0;
    const double uw = u * u + w * w;
    plane->alphaRate = uw != 0.0 ? float((u * a.z - w * a.x) / uw) : 0.0f;

    // The world velocity from the mid-step body velocity, wind included.
    const Vector3 mid = {u - 0.5 * a.x * dt, v - 0.5 * a.y * dt, w - 0.5 * a.z * dt};
    MatrixMulVector(s.worldVelocity, mid, orientation);
    AddVector(s.worldVelocity, s.worldVelocity, WindVector);
    // Ground speed and track use only the horizontal world x and y.
    s.groundSpeed = std::sqrt(s.worldVelocity.x * s.worldVelocity.x + s.worldVelocity.y * s.worldVelocity.y);
    s.track = std::atan2(s.worldVelocity.y, s.worldVelocity.x);

    // Each lagged rate moves by lagFactor toward its demand; the attitude uses the step rate that
    // lagRate returns.
    s.stepRollRate = lagRate(s.rollRateDemand, s.rollRate, s.lagFactor, dt);
    s.stepPitchRate = lagRate(s.pitchRateDemand, s.pitchRate, s.lagFactor, dt);
    s.stepYawRate = lagRate(s.yawRateDemand, s.yawRate, s.lagFactor, dt);

    // Attitude from the step rates and the frame's sines and cosines.
    const double P = s.stepRollRate, Q = s.stepPitchRate, R = s.stepYawRate;
    // Euler-angle rates from body rates; at a pitch whose cosine is exactly 0 the heading and roll
    // rates stay 0.
    const double pitchDot = Q * s.cosRoll - R * s.sinRoll;
    double headingDot = 0.0, rollDot = 0.0;
    if (s.cosPitch != 0.0) {
        const double turn = Q * s.sinRoll + R * s.cosRoll;
        headingDot = turn / s.cosPitch;
        rollDot = P + turn * s.sinPitch / s.cosPitch;
    }
    plane->headingRate = float(headingDot);
    s.heading += headingDot * dt;
    s.pitch += pitchDot * dt;
    s.roll += rollDot * dt;

    // Through the vertical the pitch folds back and heading and roll turn by pi.
    ClampDouble(s.pitch, -PI, PI);
    // A pitch of 1.7 rad becomes pi - 1.7, about 1.44, with roll and heading each turned by pi and
    // then wrapped.
    if (s.pitch > HALF_PI) {
        s.pitch = PI - s.pitch;
        s.roll += PI;
        s.heading += PI;
    } else if (s.pitch < -HALF_PI) {
        s.pitch = -PI - s.pitch;
        s.roll += PI;
        s.heading += PI;
    }
    WrapDouble(s.roll, -PI, PI);
    WrapDouble(s.heading, -PI, PI);

    MakeRotationMatrix(plane->orientation, s.heading, s.pitch, s.roll);
}

void MoveAndTestGround() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    const double gearLevel = s.groundLevel + s.gearHeight;
    if (s.position.z > s.groundLevel) {
        // Below the ground: the plane stays where it is; a live one crashes.
        if (!(plane->status & (PLANE_DEAD | PLANE_FREE))) GenFlightCalls.hitGround(s.planeId);
    } else {
        // Above the ground the plane moves by its world velocity, is held inside the world edges,
        // and is held no higher than FM_CEILING_DOWN, which a trace reports.
        AddScaledVector(s.position, s.worldVelocity, s.timeStep);
        ClampDouble(s.position.x, 0.0, FM_WORLD_EDGE);
        ClampDouble(s.position.y, 0.0, FM_WORLD_EDGE);
        if (s.position.z < FM_CEILING_DOWN) {
            s.position.z = FM_CEILING_DOWN;
            DebugTrace("Plane %d altitude %7.0f ft\n%s, %s", s.planeId, -s.position.z * 3.2808, modeName(plane),
                       manoeuvreName(plane));
        }
    }
    // Touching needs the gear wanted, a z between gearLevel and the ground level, and a world z
    // velocity from 0 up to under 10 m/s downward; with z growing downward this band exists only
    // when gearHeight is 0 or negative.
    const bool touching = (plane->status & PLANE_GEAR_WANTED) && s.position.z >= gearLevel &&
                          s.position.z <= s.groundLevel && s.worldVelocity.z >= 0.0 && s.worldVelocity.z < 10.0;
    // Status goes out only on a change of contact; the touch-down sequence runs only for
    // fixed-wing types.
    if (touching && !s.onGround) {
        if (s.typeRow->modelKind == MODEL_FIXED_WING) GenFlightCalls.runSequence(plane->shape, 125);
        s.onGround = 1;
        GenFlightCalls.sendPlaneStatus(s.planeId);
    } else if (!touching && s.onGround) {
        s.onGround = 0;
        GenFlightCalls.sendPlaneStatus(s.planeId);
    }
    // On the ground the height is pinned 0.05 past gearLevel on every sub-step.
    if (s.onGround) s.position.z = gearLevel + 0.05;
}

void StoreGeneralFlightState() {
    GeneralFlightState& s = GeneralFlight;
    Plane* plane = s.plane;
    plane->fmPosition = s.position;
    plane->fmWorldVelocity = s.worldVelocity;
    plane->fmBodyVelocity = s.bodyVelocity;
    plane->fmSpeed = float(s.speed);
    plane->fmGroundSpeed = float(s.groundSpeed);
    plane->fmTrack = float(s.track);
    // Out-of-range angles are traced and reset to 0 before storing; the negated tests also catch
    // NaN.
    if (!(s.heading >= -PI && s.heading <= PI)) {
        DebugTrace("Plane heading of %f exceeds Limits", s.heading * RAD_TO_DEG);
        s.heading = 0.0;
    }
    if (!(s.pitch >= -HALF_PI && s.pitch <= HALF_PI)) {
        DebugTrace("Plane %d pitch of %f exceeds Limits\n%s, %s", s.planeId, s.pitch * RAD_TO_DEG, modeName(plane),
                   manoeuvreName(plane));
        s.pitch = 0.0;
    }
    if (!(s.roll >= -PI && s.roll <= PI)) {
        DebugTrace("Plane bank angle of %f exceeds Limits", s.roll * RAD_TO_DEG);
        s.roll = 0.0;
    }
    plane->fmHeading = float(s.heading);
    plane->fmPitch = float(s.pitch);
    plane->fmRoll = float(s.roll);
    plane->onGround = s.onGround;
    plane->angleOfAttack = float(s.angleOfAttack);
    plane->sideslip = float(s.sideslip);
    // The stored rates are the lagged rates, not the demands.
    plane->pitchRate = float(s.pitchRate);
    plane->rollRate = float(s.rollRate);
    plane->yawRate = float(s.yawRate);
}

void StepGeneralFlightModelFor(std::int16_t planeId, double frameLagFactor, double frameTime) {
    Plane* plane = GetPlane(planeId);
    // A frame of no time leaves the plane as it is (the wheel law divides by the step).
    if (!plane || !(frameTime > 0.0) || plane->type >= PLANE_TYPE_COUNT) return;
    GeneralFlightState& s = GeneralFlight;
    s.plane = plane;
    s.planeId = planeId;
    s.typeRow = &PlaneTypeTable[plane->type];
    s.timeStep = frameTime;
    LoadGeneralFlightState();
    UpdateMassAndThrustLimit();
    const Vector3 rates = {s.rollRate, s.pitchRate, s.yawRate};
    // The count uses the velocity and rates as loaded, once a frame.
    const int n = CountFlightModelSubSteps(s.bodyVelocity, rates, frameTime);
    s.timeStep = frameTime / n;
    // A single step keeps the caller's lag factor; sub-steps use 1 - exp(-dt / 0.15), the lag time
    // constant over the sub-step: at dt = 0.02 s that is about 0.125.
    if (n < 2) {
        s.lagFactor = frameLagFactor;
    } else {
        DebugTrace("Plane %d needs %d iterations \n%s, %s", planeId, n, modeName(plane), manoeuvreName(plane));
        s.lagFactor = 1.0 - std::exp(-6.666667 * s.timeStep);
    }
    const bool rotor = s.typeRow->modelKind == MODEL_ROTOR;
    for (int i = 0; i < n; ++i) {
        // Dynamic pressure times wing area uses the frame's air density and the speed the previous
        // sub-step left.
        s.dynamicPressureArea = 0.5 * s.airDensity * s.speed * s.speed * s.wingArea;
        if (rotor) {
            ComputeRotorThrust();
            ComputeRotorBodyDrag();
        } else {
            ComputeEngineThrust();
            ComputeWingForces();
        }
        IntegrateFlightModelStep();
        MoveAndTestGround();
    }
    StoreGeneralFlightState();
    SyncPlanePosition(planeId);
}

void StepGeneralFlightModel(std::int16_t planeId, double frameLagFactor) {
    StepGeneralFlightModelFor(planeId, frameLagFactor, FrameSeconds);
}

void ExtrapolateRemotePlane(std::int16_t planeId, Plane* plane) {
    // Nothing is extrapolated once the level has ended.
    if (!plane || LevelEnd) return;
    const std::int32_t now = CommsInfo.comms_time;
    const std::int64_t elapsed = std::int64_t(now) - plane->lastNetUpdate;
    if (elapsed <= 0) return;
    // The time stamp advances even for free planes, which then do not move.
    plane->lastNetUpdate = now;
    if (plane->status & PLANE_FREE) return;
    // Elapsed comms time, scaled by 0.001 and PassCount, moves the plane along its stored world
    // velocity: 50 with PassCount 1 at 200 in x moves it 10 units.
    const double t = double(elapsed) * 0.001 * PassCount;
    plane->fmPosition.x += plane->fmWorldVelocity.x * t;
    plane->fmPosition.y += plane->fmWorldVelocity.y * t;
    // Height changes only once the AI mode is past AI_TAKING_OFF.
    if (plane->aiMode > AI_TAKING_OFF) plane->fmPosition.z += plane->fmWorldVelocity.z * t;
    SyncPlanePosition(planeId);
}
