/*
 * Flies a scratch weapon record through the real weapon phase routines, with a coarse prediction
 * step swapped in, to work out where and when a release ends for the cockpit displays and the AI.
 * Each predictor builds a launch with launchFromStation and installs a PredictionStep guard so
 * that FrameSeconds, FrameTicks and WeaponPredictorFlag hold the prediction's step. It then fills
 * Scratch through initScratch and calls stepScratch in a loop bounded by MAX_PREDICTION_STEPS
 * until its own stop test, and converts the end position. The gun sight also keeps a ring of its
 * end points in GunSight, with a running mean of shell steps per pass. All this state is global
 * and shared with the real weapon code, so the guard must cover every step.
 */
#include "sim/predict.h"

#include <climits>
#include <cmath>
#include <cstdlib>

#include "ai/placeplane.h"
#include "avionics/pod.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/mfdview.h"
#include "cockpit/huddisp.h"
#include "cockpit/targetpoint.h"
#include "core/fatal.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/fmodel.h"
#include "render/shaperend.h"
#include "sim/gamestate.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/terrain.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"

// Emptied by ResetImpactPredictor; each PredictGunImpact call adds one point and recomputes
// leadSteps.
GunSightHistory GunSight;

namespace {

// The scratch weapon: outside the store, never on a list.
Weapon Scratch;
// Safety bound of a prediction's steps; the longest programme (30000 + 3000
// ticks) takes 3300 steps of 10 ticks, a cluster bomb held above 900 ft a
// step a tick at most a few thousand more.
constexpr int MAX_PREDICTION_STEPS = 100000;
// Written into HitPoint[1] before the terrain test, so stepHitsGround can tell whether
// SegmentHitsTerrain filled in a hit point.
constexpr std::int32_t NO_HIT_POINT = INT32_MIN;
// Caps the target's squared distance in PredictGunImpact: 640000 is 800 units squared, so an
// air-to-air shell stops within 800 eight-foot units even when the target is farther away.
constexpr std::int32_t GUN_TARGET_DISTANCE_CAP = 640000;  // squared 8-foot units
constexpr double FEET_PER_METRE_8 = 1.0 / 2.4384;          // 8-foot units per metre

// A negative TerrainWorld falls back to world 0 for every terrain query here.
int terrainWorld() { return TerrainWorld >= 0 ? TerrainWorld : 0; }

// Swaps the frame's step for a prediction's and the store's predictor flag
// on; restores all three on every way out.
class PredictionStep {
public:
    // Saves the frame's values before overwriting them, so the destructor puts back exactly what
    // the frame had even when a predictor returns early.
    PredictionStep(double seconds, std::int16_t ticks)
        : seconds_(FrameSeconds), ticks_(FrameTicks), flag_(WeaponPredictorFlag) {
        FrameSeconds = seconds;
        FrameTicks = ticks;
        WeaponPredictorFlag = 1;
    }
    ~PredictionStep() {
        FrameSeconds = seconds_;
        FrameTicks = ticks_;
        WeaponPredictorFlag = flag_;
    }
    PredictionStep(const PredictionStep&) = delete;
    PredictionStep& operator=(const PredictionStep&) = delete;
    // The frame's own tick count, which PredictGunImpact uses to turn shell steps into steps per
    // pass.
    std::int16_t savedTicks() const { return ticks_; }

private:
    double seconds_;
    std::int16_t ticks_;
    std::int16_t flag_;
};

// Fills the scratch weapon through InitWeapon with the predictor flag set.
// It takes no shape instance: the type's instance cursor is left where the
// real weapons' launches put it, and the scratch draws nothing.
void initScratch(std::int32_t x, std::int32_t y, std::int32_t z, Angle pitch, Angle heading, std::int32_t speed,
                 std::uint8_t type, ObjectId target, ObjectId launcher) {
    // Both the row lookup and InitWeapon use the mapped type, so a caller may pass the unmapped
    // type.
    const std::uint8_t predicted = PredictedWeaponType(type);
    // The caller's flag is put back at the end because initScratch also runs without a
    // PredictionStep of its own (SetUpPredictedRelease installs none).
    const std::int16_t flag = WeaponPredictorFlag;
    WeaponPredictorFlag = 1;
    // A mapped type out of range borrows row 0 only for saving and restoring the cursor;
    // InitWeapon still gets the mapped type.
    WeaponType* row = predicted < WEAPON_TYPE_ROWS ? &WeaponTypeTable[predicted] : &WeaponTypeTable[0];
    const std::int16_t cursor = row->nextInstance;
    // Flags, links, owner and ids are cleared before InitWeapon, so values left by the previous
    // prediction do not carry over.
    Scratch.flags = 0;
    Scratch.releaseFlags = 0;
    Scratch.modeFlags = 0;
    Scratch.live = 0;
    Scratch.next = Scratch.previous = nullptr;
    Scratch.smokeTrail = nullptr;
    Scratch.owner = -1;
    Scratch.id = -1;
    Scratch.permanentId = -1;
    InitWeapon(&Scratch, x, y, z, pitch, heading, 0, speed, predicted, target, launcher, 0);
    // Undoes any advance InitWeapon made to the type's instance cursor.
    row->nextInstance = cursor;
    // Set after InitWeapon, so these override whatever it assigned.
    Scratch.shape = -1;
    Scratch.exact.valid = 0;
    WeaponPredictorFlag = flag;
}

// One step of the scratch weapon's programme; false when it has none left.
bool stepScratch() {
    // A null phase routine marks the end of the programme, which is the loops' natural end.
    if (!Scratch.phaseRoutine) return false;
    CheckWeaponMovement(&Scratch);
    // previousPos is taken after the movement check and before the phase routine moves the weapon,
    // so stepHitsGround sees exactly this step's segment.
    Scratch.previousPos = Scratch.pos;
    Scratch.phaseRoutine(&Scratch);
    return true;
}

// The step's segment against the buildings of the tile and the terrain; a
// terrain hit moves the weapon to the hit point, one through the sea surface
// to where the segment crosses sea level.
bool stepHitsGround() {
    const IntVector& a = Scratch.previousPos;
    const IntVector& b = Scratch.pos;
    // Shifting right by 8 gives the coarse units the segment tests take; the segment must be set
    // before either test.
    SetCurrentSegment(a.x >> 8, a.y >> 8, a.z >> 8, b.x >> 8, b.y >> 8, b.z >> 8);
    // A building hit returns at once, with the weapon left at the step's end.
    if (SegmentHitsTileObjects(terrainWorld(), b.x >> 8, b.y >> 8, b.z >> 8)) return true;
    HitPoint[1] = NO_HIT_POINT;
    // The terrain test gets the end point's x and z with y 0.
    if (!SegmentHitsTerrain(terrainWorld(), b.x >> 8, 0, b.z >> 8)) return false;
    // A filled hit point is scaled back to world units by 256.
    if (HitPoint[1] != NO_HIT_POINT) {
        Scratch.pos = IntVector{HitPoint[0] * 256, HitPoint[1] * 256, HitPoint[2] * 256};
    } else if (b.y >= 0 && a.y < 0) {
        const double k = static_cast<double>(-a.y) / (static_cast<double>(b.y) - a.y);
        Scratch.pos = IntVector{static_cast<std::int32_t>(a.x + (static_cast<double>(b.x) - a.x) * k), 0,
                                static_cast<std::int32_t>(a.z + (static_cast<double>(b.z) - a.z) * k)};
    }
    // A terrain hit that is neither a filled point nor a sea crossing still ends the step, with
    // the weapon left where it moved.
    return true;
}

// At or below the ground under it (world units, y down).
bool atOrBelowGround(const Weapon& w) {
    // Ground height grows upward while y grows downward, hence the negation; for ground at 1000
    // the test is y >= -1000. The 64-bit widening keeps the negation from overflowing.
    return static_cast<std::int64_t>(w.pos.y) >= -static_cast<std::int64_t>(GetGroundHeightFine(terrainWorld(), w.pos.x, w.pos.z));
}

// Metre vectors are (north, east, down) and world vectors (east, down, north): world x comes from
// metre y, world y from z, and world z from x.
IntVector worldOfMetres(const Vector3& m) {
    return IntVector{static_cast<std::int32_t>(m.y * METRES_TO_WORLD_UNITS),
                     static_cast<std::int32_t>(m.z * METRES_TO_WORLD_UNITS),
                     static_cast<std::int32_t>(m.x * METRES_TO_WORLD_UNITS)};
}

// World units to the 16.16 eight-foot units of the long projection, wrapping
// as the view transform does.
std::int32_t toLong(std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) << 8); }

// Returns the projector's result, which the predictors pass on as 1 or 0.
bool projectWorld(std::int16_t* point, const IntVector& p) {
    return mfdProjectPointLong(point, toLong(p.x), toLong(p.y), toLong(p.z));
}

// Stations 6 to 18 inclusive count as the main bay.
bool isMainBayStation(int station) { return station >= 6 && station <= 18; }

}  // namespace

std::uint8_t PredictedWeaponType(std::uint8_t type) {
    if (type == 46) return 47;
    if (type == 48) return 49;
    return type;
}

// Holds whatever the last prediction left, so its position is that run's end point.
const Weapon& PredictionWeapon() { return Scratch; }

void ResetImpactPredictor() {
    GunSight = GunSightHistory{};
    // Starting the slots at 1 keeps the five-frame mean from being pulled toward 0 while fewer
    // than five frames have been predicted.
    for (std::int16_t& steps : GunSight.frameSteps) steps = 1;
    GunSight.leadSteps = 1;
}

void CalcBombImpact(double* out, ObjectId id, std::uint8_t type) {
    const Plane* plane = GetPlane(id);
    if (!plane) {
        // The return after FatalError leaves out untouched if the call comes back.
        FatalError("invalid PLANE in CalcBombImpact");
        return;
    }
    // Launched from the selected station with no minimum speed; the mapped type decides whether
    // the weapon leaves along the flight path.
    const ReleaseLaunch l = launchFromStation(*plane, plane->selectedStation, PredictedWeaponType(type), false);
    // The guard must be in place before initScratch, so that InitWeapon and every step see the
    // prediction's step.
    PredictionStep step(PREDICTION_SECONDS, PREDICTION_TICKS);
    initScratch(l.point.x, l.point.y, l.point.z, l.pitch, l.heading, l.speed, type, -1, id);
    // Stops at the first building or terrain hit, at the end of the programme or at the step
    // bound; out then holds the last position.
    for (int n = 0; n < MAX_PREDICTION_STEPS && stepScratch(); ++n)
        if (stepHitsGround()) break;
    // World z, x and y become north, east and down in metres.
    out[0] = Scratch.pos.z * WORLD_UNITS_TO_METRES;
    out[1] = Scratch.pos.x * WORLD_UNITS_TO_METRES;
    out[2] = Scratch.pos.y * WORLD_UNITS_TO_METRES;
}

int SetUpPredictedRelease(std::uint8_t type, ObjectId target) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return 0;
    // A copy of the plane carries the possibly advanced position into launchFromStation; the real
    // plane is not changed.
    Plane from = *plane;
    const int station = plane->selectedStation;
    Vector3 start = plane->fmPosition;
    // For a main-bay station whose bay flag is clear, the release is predicted from where the
    // plane will be after BAY_DOOR_SECONDS.
    if (isMainBayStation(station) && !(plane->flags & PLANE_FLAG_MAIN_BAY))
        PredictPlanePosition(plane->id, BAY_DOOR_SECONDS, start);
    from.pos = worldOfMetres(start);
    // PENDING: the HUD's aim (its pitch and heading for a weapon whose first
    // step is guided) is not built; such a release leaves along the plane's attitude.
    const ReleaseLaunch l = launchFromStation(from, station, PredictedWeaponType(type), false);
    // The scratch weapon is filled but not stepped; the caller must hold a PredictionStep around
    // both this call and its loop.
    initScratch(l.point.x, l.point.y, l.point.z, l.pitch, l.heading, l.speed, type, target, plane->id);
    return 1;
}

int PredictBombImpactPoint(std::uint8_t type, std::int16_t* point) {
    // Zeroed first, so a missing plane leaves (0, 0).
    point[0] = point[1] = 0;
    // The guard is installed before the set-up, so InitWeapon runs under the prediction step.
    PredictionStep step(PREDICTION_SECONDS, PREDICTION_TICKS);
    if (!SetUpPredictedRelease(type, -1)) return 0;
    for (int n = 0; n < MAX_PREDICTION_STEPS && stepScratch(); ++n)
        if (atOrBelowGround(Scratch)) break;
    return projectWorld(point, Scratch.pos) ? 1 : 0;
}

DesignatedPointRecord* PredictWeaponPathToPoint(std::uint8_t type, IntVector& point) {
    // The designated point moves to the aim point for the flight, so a weapon targeting
    // POD_POINT_ID flies toward it; the old position is restored afterwards.
    const IntVector saved = PodState.pos;
    PodState.pos = point;
    {
        // The inner block ends the guard before PodState is restored.
        PredictionStep step(PREDICTION_SECONDS, PREDICTION_TICKS);
        if (SetUpPredictedRelease(type, POD_POINT_ID)) {
            for (int n = 0; n < MAX_PREDICTION_STEPS && stepScratch(); ++n) {
                // The weapon's speed value serves directly as the capture distance per axis in
                // world units, so a faster weapon stops farther from the point.
                const std::int64_t d = Scratch.speed;
                // 64-bit differences keep far-apart coordinates from overflowing.
                if (std::llabs(std::int64_t{Scratch.pos.x} - point.x) < d &&
                    std::llabs(std::int64_t{Scratch.pos.y} - point.y) < d &&
                    std::llabs(std::int64_t{Scratch.pos.z} - point.z) < d)
                    break;
                if (Scratch.pos.y > point.y) break;  // fallen below the point (y down)
            }
            // Whatever ended the loop, the point becomes the weapon's last position; without the
            // player's plane it keeps its value.
            point = Scratch.pos;
        }
    }
    PodState.pos = saved;
    // The record is returned whatever the outcome.
    return &PodState;
}

void PredictWeaponPathToAssignedPoint(std::uint8_t type, IntVector& point) {
    // The same save-aim-restore pattern as PredictWeaponPathToPoint, here on the assigned-target
    // point.
    const IntVector saved = AssignedTargetPoint.point;
    AssignedTargetPoint.point = point;
    {
        PredictionStep step(PREDICTION_SECONDS, PREDICTION_TICKS);
        if (SetUpPredictedRelease(type, ASSIGNED_POINT_ID)) {
            bool reached = false;
            for (int n = 0; n < MAX_PREDICTION_STEPS && stepScratch(); ++n) {
                // y grows downward, so reaching the point's height means a y at or beyond point.y.
                if (Scratch.pos.y >= point.y) {
                    reached = true;
                    break;
                }
            }
            // Without reaching that height, whether the programme ended or the bound was hit, y is
            // set to 500 and x and z are kept.
            if (reached) point = Scratch.pos;
            else point.y = 500;
        }
    }
    AssignedTargetPoint.point = saved;
}

int PredictTimeOfFlight(const Weapon* weapon) {
    if (!weapon) return 0;
    PredictionStep step(PREDICTION_SECONDS, PREDICTION_TICKS);
    // The copy starts from the live weapon's own position, attitude, speed, type, target and
    // launcher, so only the rest of its flight is predicted.
    initScratch(weapon->pos.x, weapon->pos.y, weapon->pos.z, weapon->pitch, weapon->heading, weapon->speed,
                weapon->type, weapon->target, weapon->launcher);
    double seconds = 0;
    for (int n = 0; n < MAX_PREDICTION_STEPS && stepScratch(); ++n) {
        // Time is added before the ground test, so the step that reaches the ground counts: 12
        // steps give 2.4 s, which rounds to 2, and 14.5 steps' worth (2.9 s) rounds to 3.
        seconds += PREDICTION_SECONDS;
        if (atOrBelowGround(Scratch)) break;
    }
    return static_cast<int>(seconds + 0.5);
}

int PredictGunImpact(ObjectId targetId, std::int16_t* point) {
    point[0] = point[1] = 0;
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return 0;
    // A negative id means no target; an air-to-air shell then runs on until its programme ends or
    // the bound is hit.
    const Plane* target = targetId >= 0 ? GetPlane(targetId) : nullptr;
    // The gun sight uses the fine step of 0.02 s and one tick.
    PredictionStep step(GUN_PREDICTION_SECONDS, GUN_PREDICTION_TICKS);
    const ReleaseLaunch l = launchFromStation(*plane, GUN_STATION, WEAPON_TYPE_CANNON, false);
    initScratch(l.point.x, l.point.y, l.point.z, l.pitch, l.heading, l.speed, WEAPON_TYPE_CANNON, -1, plane->id);
    // The cannon type's class picks the stop test: distance to the target for air-to-air, sea
    // level otherwise.
    const bool airToAir = WeaponTypeTable[WEAPON_TYPE_CANNON].weaponClass == WEAPON_CLASS_AIR;
    // Squared distances from the shooter in 8-foot units (64 bits).
    auto squared = [](const IntVector& a, const IntVector& b) {
        const std::int64_t dx = (std::int64_t{a.x} - b.x) >> 8, dy = (std::int64_t{a.y} - b.y) >> 8,
                           dz = (std::int64_t{a.z} - b.z) >> 8;
        return dx * dx + dy * dy + dz * dz;
    };
    // Distances are measured from the plane's position at the call, not from the muzzle.
    const IntVector shooter = plane->pos;
    // The target's position in metres, advanced one gun step at a time alongside the shell.
    Vector3 targetAt = target ? target->fmPosition : Vector3{};
    // The target moves along its velocity with every step of the shell.
    auto moveTarget = [&]() {
        if (!target) return;
        targetAt.x += target->fmWorldVelocity.x * GUN_PREDICTION_SECONDS;
        targetAt.y += target->fmWorldVelocity.y * GUN_PREDICTION_SECONDS;
        targetAt.z += target->fmWorldVelocity.z * GUN_PREDICTION_SECONDS;
    };
    int steps = 1;
    // FireCannonRoundPhase runs directly as the first step, without stepScratch's movement check;
    // steps already counts it, and the target moves once to match.
    FireCannonRoundPhase(&Scratch);
    moveTarget();
    while (Scratch.phaseRoutine && steps < MAX_PREDICTION_STEPS) {
        if (airToAir) {
            if (target) {
                // Compared squared, so no square root is needed.
                std::int64_t targetDistance = squared(worldOfMetres(targetAt), shooter);
                if (targetDistance > GUN_TARGET_DISTANCE_CAP) targetDistance = GUN_TARGET_DISTANCE_CAP;
                if (squared(Scratch.pos, shooter) >= targetDistance) break;
            }
        } else if (Scratch.pos.y >= 0) {
            break;
        }
        // previousPos is updated by hand because FlyUnguidedPhase is called directly instead of
        // through stepScratch.
        Scratch.previousPos = Scratch.pos;
        FlyUnguidedPhase(&Scratch);
        ++steps;
        moveTarget();
    }
    // A ring of GUN_SIGHT_POINTS entries indexed by frame count; after 200 frames the oldest point
    // is overwritten.
    GunSight.points[GunSight.frame % GUN_SIGHT_POINTS] = Scratch.pos;
    ++GunSight.frame;
    if (GunSight.validFrames < GUN_SIGHT_POINTS) ++GunSight.validFrames;
    // The ticks this frame really passes, five times as many under TimeWarp.
    int passTicks = step.savedTicks();
    if (TimeWarp) passTicks *= 5;
    // Steps per pass: 300 steps in a 10-tick frame give 30, while 5 steps give 0, which is raised
    // to 1; a frame with zero or negative ticks uses all the steps.
    int perPass = passTicks > 0 ? steps / passTicks : steps;
    if (perPass < 1) perPass = 1;
    // frame has just been incremented, so frame - 1 is this frame's slot; the value is clamped to
    // int16.
    GunSight.frameSteps[(GunSight.frame - 1) % GUN_SIGHT_FRAMES] = static_cast<std::int16_t>(perPass > 32767 ? 32767 : perPass);
    int sum = 0;
    for (std::int16_t s : GunSight.frameSteps) sum += s;
    // The mean of the five slots is held to 1..200 and to the points stored, so leadSteps never
    // reaches past the ring's contents: slots 30, 30, 30, 1, 1 give 18, which is cut to 3 when
    // only 3 frames exist.
    int lead = sum / GUN_SIGHT_FRAMES;
    if (lead < 1) lead = 1;
    if (lead > GUN_SIGHT_POINTS) lead = GUN_SIGHT_POINTS;
    if (lead > GunSight.validFrames) lead = GunSight.validFrames;
    GunSight.leadSteps = lead;
    return projectWorld(point, Scratch.pos) ? 1 : 0;
}

int PredictWeaponImpact(std::uint8_t type, std::int16_t* point, int steps) {
    point[0] = point[1] = 0;
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return 0;
    const CameraRecord& camera = CurrentCameraRecord();
    // The launch is built from the camera's eye and angles instead of the plane's, so the path
    // starts where the viewer sees it.
    Plane from = *plane;
    from.pos = camera.Eye;
    from.pitch = camera.Angles[0];
    from.heading = camera.Angles[1];
    from.roll = camera.Angles[2];
    PredictionStep step(PREDICTION_SECONDS, PREDICTION_TICKS);
    const ReleaseLaunch l = launchFromStation(from, plane->selectedStation, PredictedWeaponType(type), false);
    // Pitch and heading are the camera's, replacing the launch's, while the speed still comes from
    // the flight velocity.
    initScratch(l.point.x, l.point.y, l.point.z, from.pitch, from.heading, l.speed, type, -1, plane->id);
    bool held = false;
    IntVector impact{};
    // The loop keeps stepping after the first hit, so the path runs on past the impact to give the
    // last point.
    for (int n = 0; n < 5 * steps && stepScratch(); ++n) {
        // Only the first ground hit is held; stepHitsGround is not called again after it.
        if (!held && stepHitsGround()) {
            held = true;
            impact = Scratch.pos;
        }
    }
    const IntVector last = Scratch.pos;
    // With no hit, the impact and the last point coincide and the ratio below comes out at 100.
    if (!held) impact = last;
    if (!projectWorld(point, impact)) point[0] = point[1] = 0;
    // Depth in front of the camera of both points.
    std::int32_t a[3], b[3];
    TransformOrigin(a, toLong(impact.x), toLong(impact.y), toLong(impact.z));
    TransformOrigin(b, toLong(last.x), toLong(last.y), toLong(last.z));
    // A last point at or behind the camera plane returns 100, avoiding a zero or negative divisor.
    if (b[2] <= 0) return 100;
    // Impact depth 300 against a last depth of 1200 gives 25.
    return static_cast<int>(100.0 * a[2] / b[2]);
}

int SearchTargetLead(const Vector3& shooter, const Vector3& target, const Vector3& velocity, IntVector& world) {
    Vector3 interceptor = shooter;
    Vector3 t = target;
    auto distance = [](const Vector3& a, const Vector3& b) {
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    // At most 1000 steps of 0.2 s, which is 200 s of chase.
    for (int n = 0; n < 1000; ++n) {
        // The target advances first, then the interceptor closes on the target's new position.
        t.x += velocity.x * PREDICTION_SECONDS;
        t.y += velocity.y * PREDICTION_SECONDS;
        t.z += velocity.z * PREDICTION_SECONDS;
        double dx = t.x - interceptor.x, dy = t.y - interceptor.y, dz = t.z - interceptor.z;
        if (std::fabs(dx) > 1000 || std::fabs(dy) > 1000 || std::fabs(dz) > 1000) {
            dx *= 0.002;
            dy *= 0.002;
            dz *= 0.002;
        }
        const double length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // An interceptor already on the target has reached it.
        if (length > 0) {
            // 200 m per step is 1000 m/s at 0.2 s.
            interceptor.x += dx / length * 200.0;
            interceptor.y += dy / length * 200.0;
            interceptor.z += dz / length * 200.0;
        }
        // Counted as caught once the interceptor is as far from the start as the target, whether
        // or not it is near it.
        if (length == 0 || distance(interceptor, shooter) >= distance(t, shooter)) {
            // Converts metres to 8-foot units and then, at 256 per unit, to world units; the axes
            // reorder as in worldOfMetres.
            const double k = FEET_PER_METRE_8 * 256.0;
            world = IntVector{static_cast<std::int32_t>(t.y * k), static_cast<std::int32_t>(t.z * k),
                              static_cast<std::int32_t>(t.x * k)};
            return 1;
        }
    }
    // No catch within 1000 steps leaves world unchanged.
    return 0;
}

int FindTargetLeadPoint(std::int16_t* point) {
    point[0] = point[1] = 0;
    const Plane* plane = GetPlane(PlayerPlaneId);
    const Plane* target = CurrentTarget >= 0 ? GetPlane(CurrentTarget) : nullptr;
    // Both the player's plane and a current target plane are needed; either missing gives 0 and
    // (0, 0).
    if (!plane || !target) return 0;
    IntVector world{};
    if (!SearchTargetLead(plane->fmPosition, target->fmPosition, target->fmWorldVelocity, world)) return 0;
    std::int32_t x = 0, y = 0;
    // Projected through ProjectWorldPoint, not the long projection, and truncated to 16 bits.
    ProjectWorldPoint(world, x, y);
    point[0] = static_cast<std::int16_t>(x);
    point[1] = static_cast<std::int16_t>(y);
    return 1;
}

void GetFlightPathMarkerPoint(std::int16_t* point) {
    const Plane* plane = GetPlane(PlayerPlaneId);
    // Without the player's plane, point is left untouched.
    if (!plane) return;
    const CameraRecord& camera = CurrentCameraRecord();
    std::int32_t o = 0;
    // View 0 offsets the marker by minus a quarter of the sine of 0.8 times the signed look pitch.
    // Views 1 and 2 and the fixed cameras use no offset, and every other view uses the pitch of
    // the look from eye to target.
    if (camera.ViewNumber == 0) {
        o = -(sineOf(static_cast<Angle>(static_cast<std::int32_t>(0.8 * static_cast<std::int16_t>(camera.LookPitch)))) >> 2);
    } else if (camera.ViewNumber == 1 || camera.ViewNumber == 2 || camera.Kind == FIXED_REL_CAM ||
               camera.Kind == FIXED_DYNAMIC_CAM) {
        o = 0;
    } else {
        Angle look[2];
        GetLookAngles(camera.Eye, camera.Angles, camera.EyeTarget, look);
        o = -(sineOf(look[0]) >> 2);
    }
    // The offset lies on the body x axis; turning it by the plane's attitude puts it into world
    // axes.
    SetCurrentMatrix(1, plane->pitch, plane->heading, plane->roll);
    IntVector turned{};
    TransformByCurrentMatrix64(turned, o, 0, 0);
    // 64-bit sums keep the offset and the velocity lead from overflowing before the final cast.
    std::int64_t x = std::int64_t{plane->pos.x} + turned.x;
    std::int64_t y = std::int64_t{plane->pos.y} + turned.y;
    std::int64_t z = std::int64_t{plane->pos.z} + turned.z;
    // Above 10 of true airspeed the marker leads along the world velocity scaled by 800, with the
    // axes reordered as in worldOfMetres; slower, it sits a fixed 10000 units along the heading in
    // the horizontal plane.
    if (PlayerFlightModel.trueAirspeed > 10.0) {
        x += static_cast<std::int64_t>(plane->fmWorldVelocity.y * 800.0);
        y += static_cast<std::int64_t>(plane->fmWorldVelocity.z * 800.0);
        z += static_cast<std::int64_t>(plane->fmWorldVelocity.x * 800.0);
    } else {
        // Converts the heading from 65536 units per turn to radians; the sine feeds world x (east)
        // and the cosine world z (north).
        const double psi = static_cast<Angle>(plane->heading) * (6.283185307179586 / 65536.0);
        x += static_cast<std::int64_t>(10000.0 * std::sin(psi));
        z += static_cast<std::int64_t>(10000.0 * std::cos(psi));
    }
    // The projector's return value is not passed on.
    projectWorld(point, IntVector{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::int32_t>(z)});
}
