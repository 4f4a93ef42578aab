/*
 * Carries the player's plane record to and from the player's flight-model record and turns the
 * model's results into game events. Each frame SetFlightModelInputs (or the lighter
 * UpdateGroundLevel) copies controls, flags, the one-shot external force and the ground level into
 * the model before it steps. CopyFlightModelToPlane then writes the pose, rates, engine figures,
 * surface deflections and vapour flags back and runs groundEvents for touchdown damage, scraping
 * and engine sequences. ResetPlayerFlightModel rebuilds the record from the plane and selects
 * variant 3, and PlaceEjectedPilot keeps the parachute figure on the seat after an ejection.
 * File-scope counters carry state between frames.
 */
#include "flight/fmhandover.h"

#include <cmath>

#include "avionics/director.h"
#include "avionics/viewobjects.h"
#include "core/gametime.h"
#include "core/vecmath.h"
#include "flight/damage.h"
#include "flight/fmeject.h"
#include "flight/fmodel.h"
#include "flight/fmshape.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "input/keycmds.h"
#include "missions/gameopts.h"
#include "net/netplane_pending.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/craters.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/parachute.h"
#include "sim/planestate.h"
#include "sim/smoke.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// Counts frame ticks; while the plane is on a paved surface above 5 m/s the landing-light sequence
// runs each time it reaches 100. It keeps counting off pavement, so the first paved frame can fire
// at once. ResetPlayerFlightModel clears it.
std::int32_t LandingLightTicks = 0;
// The ejection phase whose sequence last ran on the parachute figure. 0xFF equals none of the
// phase values, so the first PlaceEjectedPilot after StartEjection always runs one.
std::uint8_t EjectedPilotPhase = 0xFF;
// Seconds the ejected pilot has spent on the ground; cleared on every airborne frame.
double EjectedPilotGroundSeconds = 0.0;

namespace {

constexpr double START_THROTTLE = 0.9409722;
constexpr double STEEP_BANK = 0.52359876;            // rad: a wing on the ground
constexpr double GEAR_RETRACT_SPEED = 150.0;         // m/s
constexpr double SCRAPE_SPEED = 20.0;                // m/s
constexpr double FAST_SCRAPE_SPEED = 50.0;           // m/s: three puffs of dust
constexpr double SCRAPE_PUFF_SPACING = 5.0;          // m along the fuselage
constexpr std::int32_t SCRAPE_DUST_LIFE = 50;        // ticks
constexpr double PI = 3.141592653589793;
constexpr double RADIANS_TO_DEGREES = 57.29577951308232;
constexpr double SINK_DAMAGE_FACTOR = 10.0;          // damage per m/s of sink at touchdown
constexpr std::int32_t LANDING_LIGHT_PERIOD = 100;   // ticks
constexpr std::int32_t SCRAPE_PERIOD = 30;           // ticks
constexpr double EJECTED_MENU_SECONDS = 2.3125;      // on the ground before the end-of-mission menu

// The engine sequence last run, so that groundEvents runs one only when the choice changes;
// ResetPlayerFlightModel sets it back to -1.
int lastEngineSequence = -1;

// A negative shape index means the plane has no shape to animate.
void runSequence(const Plane& plane, int sequence) {
    if (plane.shape >= 0) ssRunSequence(plane.shape, sequence);
}

// Terrain colours 176 to 223 are paved.
bool pavedColour(int colour) { return colour >= 176 && colour <= 223; }

// Paved if the plane is on either runway of the nearest airbase, otherwise by the ground colour at
// its world position. It always asks about PlayerPlaneId, so it is meant for the player's plane
// only.
bool onPavedSurface(const Plane& plane) {
    const std::uint8_t base = FindNearestAirbase(plane.fmPosition);
    if (base != AIRBASE_NONE && (IsPlaneOnRunway(PlayerPlaneId, base, 0) || IsPlaneOnRunway(PlayerPlaneId, base, 1)))
        return true;
    return pavedColour(GetGroundColour(plane.pos.x, plane.pos.y, plane.pos.z));
}

// The rudder comes from the control state; the stick, flaps, trim and brakes come from the player
// state.
void copyControls(FlightModelState& m) {
    const PlayerStateRecord& s = PlayerState;
    m.pitchStick = s.pitchStick;
    m.rollStick = s.rollStick;
    m.rudderPedals = PlayerControlState.rudder;
    m.flapLever = s.flapLever;
    m.pitchTrim = s.pitchTrim;
    m.leftBrake = s.leftBrake;
    m.rightBrake = s.rightBrake;
}

void setFlag(std::uint8_t& flags, std::uint8_t bit, bool on) {
    if (on)
        flags |= bit;
    else
        flags &= static_cast<std::uint8_t>(~bit);
}

// The model's position-frozen bit and the external force, then cleared.
void copyExternal(FlightModelState& m) {
    // The force and moment are zeroed after copying, so a value written once acts on exactly one
    // model step.
    PlayerStateRecord& s = PlayerState;
    setFlag(m.systemFlags, FM_SYSTEM_POSITION_FROZEN, s.controlFlags & PLAYER_CONTROL_POSITION_FROZEN);
    m.externalForce = {s.externalForce[0], s.externalForce[1], s.externalForce[2]};
    m.externalMoment = {s.externalMoment[0], s.externalMoment[1], s.externalMoment[2]};
    for (int i = 0; i < 3; ++i) s.externalForce[i] = s.externalMoment[i] = 0.0;
}

// Each engine adds half its throttle: for example, throttles 0.8 and 0.6 give 0.7.
void updateThrottleSum() {
    PlayerState.throttleSum = 0.0;
    for (const EngineControlState& e : PlayerControlState.engines) PlayerState.throttleSum += e.throttle * 0.5;
}

// Roll folded so that a plane on its back counts as level for the touchdown.
double foldedRollDegrees(double roll) {
    // Example: a roll of 170 degrees (2.967 rad) folds to pi - 2.967 = 10 degrees; a roll of -30
    // degrees gives 30.
    double r = std::fabs(roll);
    if (r > 0.5 * PI) r = PI - r;
    return r * RADIANS_TO_DEGREES;
}

// The world point (world units) of a flight-model position in metres.
IntVector worldPoint(const Vector3& metres) {
    // Model x, y, z become world z, x, y. PlaceEjectedPilot and UpdatePlaneWorldPosition use the
    // same axis swap.
    return {metresToWorldUnits(metres.y), metresToWorldUnits(metres.z), metresToWorldUnits(metres.x)};
}

// The dust a belly scrape throws up: one puff under the plane, three (nose,
// middle, tail) above 50 m/s. Nothing when the level's smoke has no dust.
void scrapeDust(const FlightModelState& m) {
    const int dust = FindSmokeDef("DUST");
    if (dust < 0) return;
    const int puffs = m.trueAirspeed > FAST_SCRAPE_SPEED ? 3 : 1;
    for (int i = 0; i < puffs; ++i) {
        // With three puffs, i = 0, 1 and 2 give +5, 0 and -5 m along the heading: nose, middle and
        // tail. All of them sit at ground level.
        const double along = puffs == 1 ? 0.0 : (1 - i) * SCRAPE_PUFF_SPACING;
        const Vector3 at = {m.position.x + along * std::cos(m.heading), m.position.y + along * std::sin(m.heading),
                            m.groundLevel};
        const IntVector point = worldPoint(at);
        StartSmoker(-1, point.x, point.y, point.z, dust, SCRAPE_DUST_LIFE);
    }
}

// Works on the model's on-ground bit against plane.onGround, so the touchdown branch runs once per
// change. The sink rate it uses was stored on the previous call.
void groundEvents(Plane& plane, const FlightModelState& m) {
    const bool onGround = (m.statusFlags & FM_STATUS_ON_GROUND) != 0;
    const bool gearDown = (plane.status & PLANE_GEAR_WANTED) != 0;
    // Any change, landing or lifting off, is sent to the network.
    if (onGround != (plane.onGround != 0)) {
        plane.onGround = onGround ? 1 : 0;
        SendNetPlaneStatus(PlayerPlaneId);
        if (onGround) {
            // The external view looks down on the plane from its usual angle again.
            ResetView8Pitch();
            runSequence(plane, SEQ_TOUCHDOWN);
            runSequence(plane, SEQ_ON_GROUND);
            if (!gearDown && !GameOptions[OPTION_INVULNERABLE]) {
                // Example: a belly landing rolled 10 degrees at 3 m/s of sink gives 10 + 3 x 10 =
                // 40 damage.
                const double damage = foldedRollDegrees(m.roll) + PlayerState.sinkRate * SINK_DAMAGE_FACTOR;
                DamagePlane(PlayerPlaneId, truncToInt32(damage), 0);
                // A belly landing leaves the furrow of a plane meeting the ground.
                const IntVector point = worldPoint(m.position);
                AddGroundCrater(point.x, point.y, point.z);
            }
        }
    }
    if (onGround) {
        // Applied on every ground frame with more than STEEP_BANK of roll, so the total grows with
        // the frame rate.
        if (std::fabs(m.roll) > STEEP_BANK) DamagePlane(PlayerPlaneId, 5, 0);
        if (!gearDown && m.trueAirspeed > SCRAPE_SPEED) {
            // Gear up above 20 m/s: ticks build up, and each time they reach 30 the plane takes
            // airspeed x 0.142857, truncated, as damage. At 70 m/s that is 9.99999, which
            // truncates to 9.
            PlayerState.scrapeTicks = static_cast<std::int16_t>(PlayerState.scrapeTicks + FrameTicks);
            if (PlayerState.scrapeTicks >= SCRAPE_PERIOD) {
                PlayerState.scrapeTicks = 0;
                DamagePlane(PlayerPlaneId, truncToInt32(m.trueAirspeed * 0.142857), 0);
                scrapeDust(m);
            }
        }
    }
    // Above 150 m/s the gear-wanted bit clears, and the next SetFlightModelInputs drops the
    // model's gear-down bit.
    if (m.trueAirspeed > GEAR_RETRACT_SPEED && gearDown) plane.status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
    const int engine = onGround && (m.trueAirspeed > 1.0 || PlayerState.throttleSum > 1.5) ? SEQ_ENGINE_GROUND
                                                                                           : SEQ_ENGINE_AIR;
    if (engine != lastEngineSequence) {
        lastEngineSequence = engine;
        runSequence(plane, engine);
    }
    // Stored last, so the next touchdown check sees the sink from before that step's ground
    // contact.
    PlayerState.sinkRate = m.earthVelocity.z;
}

// The shape's moving parts from the model's surfaces (PlayerState.deflections
// 1-10: flaperons, leading edges, rudders, stabilators, ailerons, left and
// right).
void copyDeflections(const Plane& plane, const FlightModelState& m) {
    double* d = PlayerState.deflections;
    d[0] = m.flaps - m.flaperonDifferential;
    d[1] = m.flaps + m.flaperonDifferential;
    d[2] = m.leadingEdgeDifferential - m.leadingEdgeFlaps;
    d[3] = -m.leadingEdgeDifferential - m.leadingEdgeFlaps;
    double split = 0.0;
    // Parked on the ground, the two rudders split in opposite directions by twice the heading
    // rate. plane.onGround here is last frame's value, because groundEvents updates it after this.
    if (plane.onGround && (PlayerState.controlFlags & PLAYER_CONTROL_PARKED)) split = plane.headingRate * 2.0;
    d[4] = m.rudder - split;
    d[5] = m.rudder + split;
    d[6] = m.stabilator - m.stabilatorDifferential;
    d[7] = m.stabilator + m.stabilatorDifferential;
    d[8] = -m.aileron;
    d[9] = m.aileron;
}

}  // namespace

// AI modes 2, 4, 7 and 8 start with both engines off at zero throttle. Otherwise the engines run
// at zero throttle on the ground and START_THROTTLE in the air. The same values go to both the
// control state and the model.
void SetEngineStartState() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    const int mode = plane->aiMode;
    const bool stopped = mode == 2 || mode == 7 || mode == 8 || mode == 4;
    for (int i = 0; i < 2; ++i) {
        EngineControlState& e = PlayerControlState.engines[i];
        e.on = stopped ? 0 : 1;
        e.throttle = stopped ? 0.0 : (plane->onGround ? 0.0 : START_THROTTLE);
        PlayerFlightModel.engines[i].running = e.on;
        PlayerFlightModel.engines[i].throttle = e.throttle;
    }
    updateThrottleSum();
    // Parked (AI mode 4): the plane's engine-wanted flag clears, as the AI
    // mode's own change does, and the player state's parked bit sets.
    const bool parked = mode == 4;
    if (parked)
        plane->flags &= static_cast<std::uint16_t>(~PLANE_FLAG_ENGINE_WANTED);
    else
        plane->flags |= PLANE_FLAG_ENGINE_WANTED;
    setFlag(PlayerState.controlFlags, PLAYER_CONTROL_PARKED, parked);
}

// Copies only the pose; LoadPlaneVelocities supplies the motion.
void CopyPlaneToFlightModel(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return;
    FlightModelState& m = PlayerFlightModel;
    m.position = plane->fmPosition;
    m.heading = plane->fmHeading;
    m.pitch = plane->fmPitch;
    m.roll = plane->fmRoll;
}

void LoadPlaneVelocities(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!plane) return;
    FlightModelState& m = PlayerFlightModel;
    m.bodyVelocity = plane->fmBodyVelocity;
    m.bodyRates = {plane->rollRate, plane->pitchRate, plane->yawRate};
    m.bodyAcceleration = {0.0, 0.0, 0.0};
    m.angularAcceleration = {0.0, 0.0, 0.0};
    for (int i = 0; i < 2; ++i) {
        m.engines[i].running = PlayerControlState.engines[i].on;
        m.engines[i].throttle = PlayerControlState.engines[i].throttle;
    }
}

// Order matters. SetEngineStartState fills the control state's engines before SetFlightModelInputs
// copies them into the model. With the record just cleared, CopyFlightModelToPlane copies nothing
// unless SelectFlightModel has set a step routine. Setting lastEngineSequence to -1 makes the next
// groundEvents run an engine sequence.
void ResetPlayerFlightModel() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane) return;
    FlightModelState& m = PlayerFlightModel;
    m = FlightModelState{};
    CopyPlaneToFlightModel(PlayerPlaneId);
    LoadPlaneVelocities(PlayerPlaneId);
    m.fuelMass = plane->fuel;
    if (plane->onGround) m.statusFlags |= FM_STATUS_ON_GROUND;
    lastEngineSequence = -1;
    LandingLightTicks = 0;
    SetEngineStartState();
    SetFlightModelInputs();
    SelectFlightModel(3, m);
    CopyFlightModelToPlane();
    UpdateCanopy();
}

// Runs before each model step. The controls are copied even with no plane; everything after the
// plane check needs one.
void SetFlightModelInputs() {
    ShapePlayerControls();
    Plane* plane = GetPlane(PlayerPlaneId);
    FlightModelState& m = PlayerFlightModel;
    copyControls(m);
    m.storesDrag = PlayerState.storesDrag;
    if (!plane) return;
    setFlag(m.statusFlags, FM_STATUS_GEAR_DOWN, plane->status & PLANE_GEAR_WANTED);
    m.statusFlags |= FM_STATUS_AUTO_FLAPS;
    setFlag(m.statusFlags, FM_STATUS_AUTOPILOT, PlayerControlState.flags & CONTROL_AUTOPILOT);
    setFlag(m.statusFlags, FM_STATUS_ON_GROUND, plane->onGround);
    setFlag(m.systemFlags, FM_SYSTEM_WHEEL_BRAKES, PlayerControlState.flags & CONTROL_WHEEL_BRAKES);
    setFlag(m.systemFlags, FM_SYSTEM_REVERSION, PlayerState.controlFlags & PLAYER_CONTROL_REVERSION);
    const PlayerControlStateRecord& c = PlayerControlState;
    m.autopilotMode = c.autopilotMode;
    m.commandedTrack = c.targetHeading;
    m.commandedAltitude = c.targetSecond;
    m.selectedSpeed = c.targetSpeed;
    m.targetPoint = {c.steerPoint[0], c.steerPoint[1], c.steerPoint[2]};
    // -1.0 by default; the shallower limit applies only under autopilot during manoeuvres 6 to 8.
    m.minimumClimbAngle = -1.0;
    if ((c.flags & CONTROL_AUTOPILOT) && plane->manoeuvre >= 6 && plane->manoeuvre <= 8) m.minimumClimbAngle = -0.17453292;
    for (int i = 0; i < 2; ++i) {
        m.engines[i].running = c.engines[i].on;
        m.engines[i].throttle = c.engines[i].throttle;
    }
    m.wind = WindVector;
    m.fuelMass = plane->fuel;
    m.groundLevel = GetGroundHeightAt(m.position);
    PlayerState.groundLevel = m.groundLevel;
    copyExternal(m);
    m.storesMass = plane->storesMass;
    const bool paved = onPavedSurface(*plane);
    setFlag(m.systemFlags, FM_SYSTEM_PAVED, paved);
    // A negative FrameTicks adds nothing, so the counter never runs backwards.
    LandingLightTicks += FrameTicks > 0 ? FrameTicks : 0;
    if (paved && plane->fmSpeed > 5.0f) {
        if (LandingLightTicks >= LANDING_LIGHT_PERIOD) {
            LandingLightTicks = 0;
            runSequence(*plane, SEQ_LANDING_LIGHT);
        }
    }
}

// A lighter refresh than SetFlightModelInputs: external force, controls and ground level only,
// without flags, engines or the landing light.
void UpdateGroundLevel() {
    ShapePlayerControls();
    FlightModelState& m = PlayerFlightModel;
    copyExternal(m);
    copyControls(m);
    m.groundLevel = GetGroundHeightAt(m.position);
    PlayerState.groundLevel = m.groundLevel;
}

// The eye is the model position plus the pilot offset, scaled to world units with the same axis
// swap as worldPoint.
void UpdatePlaneWorldPosition(ObjectId id) {
    SyncPlanePosition(id);
    if (id != PlayerPlaneId) return;
    const FlightModelState& m = PlayerFlightModel;
    PlayerEyePosition[0] = (m.position.y + m.pilotOffset.y) * METRES_TO_EIGHT_FEET;
    PlayerEyePosition[1] = (m.position.z + m.pilotOffset.z) * METRES_TO_EIGHT_FEET;
    PlayerEyePosition[2] = (m.position.x + m.pilotOffset.x) * METRES_TO_EIGHT_FEET;
}

// Writes the stepped model back into the plane and the control state, then runs groundEvents and
// places the plane in the world, in that order.
void CopyFlightModelToPlane() {
    Plane* plane = GetPlane(PlayerPlaneId);
    // Before a variant is selected the record holds nothing of the plane's.
    if (!plane || !PlayerFlightModel.stepRoutine) return;
    const FlightModelState& m = PlayerFlightModel;
    plane->fmPosition = m.position;
    plane->fmHeading = static_cast<float>(m.heading);
    plane->fmPitch = static_cast<float>(m.pitch);
    plane->fmRoll = static_cast<float>(m.roll);
    plane->fmBodyVelocity = m.bodyVelocity;
    plane->fmWorldVelocity = m.earthVelocity;
    plane->rollRate = static_cast<float>(m.bodyRates.x);
    plane->pitchRate = static_cast<float>(m.bodyRates.y);
    plane->yawRate = static_cast<float>(m.bodyRates.z);
    // Heading rate from the body rates: (q sin(roll) + r cos(roll)) / cos(pitch). Near vertical
    // pitch the division is skipped and the previous value stays.
    const double cosPitch = std::cos(m.pitch);
    if (std::fabs(cosPitch) > 1e-6)
        plane->headingRate = static_cast<float>(
            (m.bodyRates.y * std::sin(m.roll) + m.bodyRates.z * std::cos(m.roll)) / cosPitch);
    plane->fmSpeed = static_cast<float>(m.trueAirspeed);
    plane->fmGroundSpeed = static_cast<float>(m.groundSpeed);
    plane->fmTrack = static_cast<float>(m.track);
    plane->angleOfAttack = static_cast<float>(m.angleOfAttack);
    plane->sideslip = static_cast<float>(m.sideslip);
    plane->orientation = m.orientation;
    plane->fuel = static_cast<float>(m.fuelMass);
    PlayerControlState.fuelRate = m.fuelFlow;
    for (int i = 0; i < 2; ++i) {
        EngineControlState& e = PlayerControlState.engines[i];
        e.on = m.engines[i].running;
        e.throttle = m.engines[i].throttle;  // the auto-throttle's, while it flies
        // The cockpit's two engine figures, both fractions: the reheat in use
        // and the engine speed (the HUD's RPM and the stores page's thrust
        // dials weigh them 40:100 and 100:40).
        e.values[0] = m.engines[i].afterburnerFraction;
        e.values[1] = m.engines[i].spool;
    }
    copyDeflections(*plane, m);
    updateThrottleSum();
    // The player state keeps the attitude matrix as 16-bit fixed point scaled by FIXED_ONE,
    // truncated toward zero.
    for (int i = 0; i < 9; ++i)
        PlayerState.orientation[i] = static_cast<std::int16_t>(truncToInt32(m.orientation.m[i] * FIXED_ONE));
    // Both vapour bits are cleared first, so the plane shows only the trails the model set this
    // step.
    plane->flags &= static_cast<std::uint16_t>(~(PLANE_FLAG_VAPOUR_LEFT | PLANE_FLAG_VAPOUR_RIGHT));
    if (m.vapourFlags & FM_VAPOUR_LEFT) plane->flags |= PLANE_FLAG_VAPOUR_LEFT;
    if (m.vapourFlags & FM_VAPOUR_RIGHT) plane->flags |= PLANE_FLAG_VAPOUR_RIGHT;
    groundEvents(*plane, m);
    UpdatePlaneWorldPosition(PlayerPlaneId);
}

// The shape's CANOPY_VAL block holds a little-endian 16-bit local index; the local's value is
// nonzero while the canopy is open. A closed canopy opens on the ground when the flight mode is 6
// or below, and an open one closes when the mode is above 6.
void UpdateCanopy() {
    Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || plane->type != PLAYER_PLANE_TYPE || plane->shape < 0) return;
    // No block: the shape has no canopy to move.
    std::size_t size = 0;
    const std::uint8_t* block = ssFindNamedBlock("CANOPY_VAL", plane->shape, &size);
    if (!block || size < 2) return;
    const int local = static_cast<std::int16_t>(block[0] | (block[1] << 8));
    const std::int16_t* value = ssGetLocalPtr(plane->shape, local);
    if (!value) return;
    const bool open = *value != 0;
    const Flight* flight = GetFlightSlot(plane->flight);
    const int mode = flight ? flight->mode : 0;
    if (mode <= 6 && plane->onGround && !open) {
        ssRunSequence(plane->shape, SEQ_CANOPY_OPEN);
        PlayerControlState.flags2 |= CONTROL2_CANOPY_OPEN;
    } else if (open && mode > 6) {
        ssRunSequence(plane->shape, SEQ_CANOPY_CLOSE);
        PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_CANOPY_OPEN);
    }
}

// Follows the ejection-seat model: places the parachute figure, runs a sequence when the phase
// changes, and counts ground time toward the end-of-mission menu.
void PlaceEjectedPilot() {
    const std::int16_t index = PlayerState.parachute;
    if (index < 0 || index >= PARACHUTES) return;
    Parachute& figure = Parachutes[index];
    const FlightModelState& m = PlayerFlightModel;
    figure.x = metresToWorldUnits(m.position.y);
    figure.y = metresToWorldUnits(m.position.z);
    figure.z = metresToWorldUnits(m.position.x);
    const bool onGround = (m.statusFlags & FM_STATUS_ON_GROUND) != 0;
    figure.heading = radiansToAngle(m.heading);
    const Angle* slope = nullptr;
    // The slope lookup takes the figure's world coordinates shifted down by 8 bits.
    if (onGround) slope = GetTerrainSlope(IntVector{figure.x >> 8, figure.y >> 8, figure.z >> 8});
    if (slope) {
        // Standing on the slope: tilted by it toward its downhill direction.
        const double tilt = slope[0] * ANGLE_TO_RADIANS;
        // The angle between the slope's direction and the pilot's heading. At 0 the whole tilt
        // becomes pitch; at 90 degrees it becomes negative bank.
        const double across = (static_cast<std::int16_t>(slope[1]) * ANGLE_TO_RADIANS) - m.heading;
        figure.pitch = radiansToAngle(tilt * std::cos(across));
        figure.bank = radiansToAngle(-tilt * std::sin(across));
    } else {
        figure.pitch = radiansToAngle(-m.pitch);
        figure.bank = radiansToAngle(-m.roll);
    }
    const int colour = GetGroundColour(figure.x, figure.y, figure.z);
    const bool water = colour >= 112 && colour <= 127;
    if (m.ejectionPhase != EjectedPilotPhase) {
        EjectedPilotPhase = m.ejectionPhase;
        int sequence;
        // Ground impact runs its own phase value as the sequence, one lower in water. Other phases
        // run phase + 3, plus 11 on the ground in water: landed phase 4 gives 7 on land and 18 in
        // water.
        if (m.ejectionPhase == EJECTION_GROUND_IMPACT)
            sequence = m.ejectionPhase - (water ? 1 : 0);
        else
            sequence = m.ejectionPhase + 3 + (onGround && water ? 11 : 0);
        if (figure.shape >= 0) ssRunSequence(figure.shape, sequence);
    }
    if (!onGround) {
        EjectedPilotGroundSeconds = 0.0;
        return;
    }
    const double before = EjectedPilotGroundSeconds;
    EjectedPilotGroundSeconds += FrameSeconds;
    // Fires only on the frame that crosses 2.3125 s. Example: 2.0 s plus a 0.5 s frame reaches 2.5
    // s and opens the menu once; later frames are already past it.
    if (before < EJECTED_MENU_SECONDS && EjectedPilotGroundSeconds >= EJECTED_MENU_SECONDS) {
        RunEndMissionMenu(0);
        // The camera leaves the pilot standing on the ground for the smart view.
        if (!IsSmartViewActive()) ToggleSmartView();
    }
}
