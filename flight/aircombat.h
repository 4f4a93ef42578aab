// Air combat of computer-flown planes: each AI pass a DOGFIGHTING plane
// measures its air target, works out its energy-manoeuvre figures, chooses one
// of the air-combat manoeuvres (the plane's manoeuvre byte, 19-40) and flies
// that manoeuvre's law. Also the missile evasion of AVOIDING MISSILE and the
// pilot's visual envelope. Everything works on the plane loaded in
// GeneralFlight during the AI's pass. Game thread only.
#pragma once

#include <cstdint>

#include "core/vecmath.h"
#include "sim/objects.h"

struct Plane;
struct Weapon;

// Air-combat manoeuvres (the plane's manoeuvre byte).
enum : std::uint8_t {
    D_EXTENDING = 19,
    D_DRAG_RIGHT = 20,
    D_DRAG_LEFT = 21,
    D_BRACKET_RIGHT = 22,
    D_BRACKET_LEFT = 23,
    DF_CLIMBING_TURN = 24,
    DF_ACCEL_PERSUIT = 25,
    DF_MAX_G_TURN = 26,
    DF_MAX_ATTAINABLE_TURN = 27,
    DF_ESCAPING = 28,
    DF_TRACKING = 29,
    DF_HEAD_TO_HEAD = 30,
    DF_LAST_DITCH = 31,
    DF_BREAK = 32,
    DF_BREAK_RIGHT = 33,
    DF_BREAK_LEFT = 34,
    DF_BREAK_HIGH = 35,
    DF_BREAK_LOW = 36,
    DF_BVR_CLIMB_ACCEL = 37,
    DF_BVR_RADAR_LIMIT_TRACK = 38,
    DF_BVR_MISSILE_ESCAPE = 39,
    DF_AVOIDING_CANNON = 40,
};

// The tuning of the manoeuvre choice and the climb laws.
struct DogfightParams {
    float threatConeMargin;  // rad added to a threat's weapon cone
    float tailConeAngle;     // rad
    float noseAngle;         // rad
    float rearAngle;         // rad
    float energyGain;        // gain of the speed term of the climb laws
    float belowHeight;       // m
    float aboveHeight;       // m (down)
    float bvrRange;          // m
    float closureGain;       // 1/s
};
// Sets A, B and C; C unless the target is of the player's flight, when the
// realism level picks A (1), B (2) or C (3 and any other value).
extern DogfightParams DogfightParamSets[3];
// The set of this pass.
extern const DogfightParams* DogfightParamsInUse;
const DogfightParams& ChooseDogfightParams(const Plane* target);

// The manoeuvre laws' gains (tunable globals at their first values).
extern double PursueTrackGain;      // 0.6
extern double PursueClimbGain;      // 0.0003
extern double PursueSpeedTradeGain; // 0.05
extern double PursueBankGain;       // 0.15
extern double BvrTrackGain;         // 0.2
extern double BvrTrackLimit;        // 0.17453292 rad/s
extern double BvrSpeed;             // 309 m/s equivalent
extern double HeadToHeadPassOffset; // 15 m abeam
extern double HeadToHeadSpeedMargin;// 103 m/s above the corner speed
extern double HeadToHeadClimbGain;  // 0.00075
extern double TrackRollGain;        // 0.85
extern double BulletSpeed;          // 950 m/s
extern double BreakRollGain;        // 2.5
extern double AvoidCannonRollGain;  // -5.0
// The look-ahead margin of the energy figures' terrain limit (m, negative: above).
extern double DogfightTerrainMargin;  // -304.8
// How far ahead (s) the tracking law looks for the ground.
extern double TrackTerrainTime;     // 4.0

// The DOGFIGHTING handler: target, parameter set, geometry, energy figures,
// choice and law. Without a target the plane goes CRUISING.
void UpdateDogfight();
// The geometry fields of GeneralFlight against targetPlane; the plane's
// airTargetScore, selectedStation and the launch range.
void MeasureTargetGeometry();
// The geometry part alone (relative position and velocity, distances,
// bearing, angles and their rates) against targetPlane.
void MeasureRelativeGeometry();
// The energy-manoeuvre figures of GeneralFlight.
void ComputeEnergyLimits();
// Sets the plane's manoeuvre by the rules (radio calls included).
void ChooseDogfightManoeuvre();
// The plane sits in the target's gun line within the bullets' time of flight.
bool IsInTargetGunLine(const Plane* target);
// Runs the law of the plane's manoeuvre.
void RunDogfightManoeuvre(std::uint8_t manoeuvre);

// The laws (each on GeneralFlight).
void Pursue();
void HeadToHead();
void ClimbingTurn();
void MaxAttainableTurn();
void MaxGTurn();
void LastDitch();
void Break();
void AvoidCannon();
void Track();
void BvrClimbAccelerate();
void BvrRadarLimitTrack();
void Bracket(bool right);
void BvrMissileEscape();
void Drag(bool right);
void DirectedBreak(std::uint8_t kind);
void Extend();
// The plane's straight path over t seconds meets the terrain.
bool WillHitTerrain(const Plane* plane, double t);
// The common terms: the bank whose lift holds the wanted vertical speed
// (gain k), held in the valid range when the lift cannot; the turn side is
// that of the required heading against `reference` (heading or track).
double VerticalForceBank(double k, double reference);

// ---- Missile evasion and the visual envelope ----

// The AVOIDING MISSILE handler for the plane's incoming missile.
void EvadeMissile(Weapon* missile);
// Stage 3 for an infra-red seeker, otherwise 1.
void StartMissileEvasion(Plane* plane, const Weapon* missile);
void BeamMissile();
void LastDitchEvasion();
void InfraRedEvasion();
// The missile closes on the loaded plane with less than 10 s to go.
bool IsMissileClosingFast(const Weapon* missile);
// The plane's pilot can see the point (m: north, east, down) within radius:
// 1 yes, 0 no (or no plane).
int IsInViewEnvelope(ObjectId plane, const Vector3& point, double radius);
