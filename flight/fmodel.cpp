/*
 * Holds the player's flight-model record and the one workspace, and moves data between them
 * through a table that gives each record field its name, byte offset, size and class. Loading
 * copies the in and state fields into the workspace's copy, and storing copies the state and out
 * fields back, so the setup fields are never moved by a step. SelectFlightModel clears the
 * workspace copy and runs a variant's initialisation on the record. StepFlightModel sets dt,
 * loads, runs the record's stepRoutine and stores. RunPlayerFlightModel cuts each frame into equal
 * sub-steps of at most 0.1 s.
 */
#include "flight/fmodel.h"

#include <cmath>
#include <cstring>

#include "core/fatal.h"
#include "core/gametime.h"
#include "flight/fmvariant.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

FlightModelState PlayerFlightModel = {};
FlightModelWorkspace FlightModel = {};

#define FM_FIELD(field, kind) \
    {#field, offsetof(FlightModelState, field), sizeof(FlightModelState::field), FieldClass::kind}

const FlightModelField FlightModelFields[] = {
    FM_FIELD(stepRoutine, Setup),
    FM_FIELD(modelNumber, Setup),
    FM_FIELD(attitudeMode, State),
    FM_FIELD(statusFlags, State),
    FM_FIELD(systemFlags, State),
    FM_FIELD(vapourFlags, State),
    FM_FIELD(autopilotMode, In),
    FM_FIELD(commandedTrack, In),
    FM_FIELD(commandedAltitude, In),
    FM_FIELD(selectedSpeed, In),
    FM_FIELD(targetPoint, In),
    FM_FIELD(minimumClimbAngle, In),
    FM_FIELD(rollStick, In),
    FM_FIELD(pitchStick, In),
    FM_FIELD(rudderPedals, In),
    FM_FIELD(flapLever, In),
    FM_FIELD(pitchTrim, In),
    FM_FIELD(leftBrake, In),
    FM_FIELD(rightBrake, In),
    FM_FIELD(groundSteeringCommand, In),
    FM_FIELD(aileron, Out),
    FM_FIELD(stabilator, Out),
    FM_FIELD(stabilatorDifferential, Out),
    FM_FIELD(rudder, Out),
    FM_FIELD(flaps, State),
    FM_FIELD(flaperonDifferential, Out),
    FM_FIELD(leadingEdgeFlaps, Out),
    FM_FIELD(leadingEdgeDifferential, Out),
    FM_FIELD(noseWheelAngle, Out),
    FM_FIELD(speedBrake, State),
    FM_FIELD(position, State),
    FM_FIELD(heading, State),
    FM_FIELD(pitch, State),
    FM_FIELD(roll, State),
    FM_FIELD(orientation, Out),
    FM_FIELD(angleOfAttack, Out),
    FM_FIELD(sideslip, Out),
    FM_FIELD(earthVelocity, Out),
    FM_FIELD(bodyVelocity, State),
    FM_FIELD(bodyAcceleration, State),
    FM_FIELD(bodyRates, State),
    FM_FIELD(angularAcceleration, State),
    FM_FIELD(trueAirspeed, Out),
    FM_FIELD(equivalentAirspeed, Out),
    FM_FIELD(mach, Out),
    FM_FIELD(groundSpeed, Out),
    FM_FIELD(track, Out),
    FM_FIELD(dynamicPressure, Out),
    FM_FIELD(externalForce, In),
    FM_FIELD(externalMoment, In),
    FM_FIELD(storesDrag, In),
    FM_FIELD(engines, State),
    FM_FIELD(groundLevel, In),
    FM_FIELD(wind, In),
    FM_FIELD(fuelMass, State),
    FM_FIELD(storesMass, In),
    FM_FIELD(pilotLoadFactor, Out),
    FM_FIELD(pilotOffset, Out),
    FM_FIELD(fuelFlow, Out),
    FM_FIELD(ejectionPhase, State),
};
const int FlightModelFieldCount = sizeof(FlightModelFields) / sizeof(FlightModelFields[0]);

#undef FM_FIELD

namespace {

// Copies, byte for byte at the same offset, every field whose class is a or b; both pointers must
// address a FlightModelState, and a field of any other class keeps its old bytes in the
// destination.
void copyFields(void* to, const void* from, FieldClass a, FieldClass b) {
    for (const FlightModelField& f : FlightModelFields) {
        if (f.fieldClass != a && f.fieldClass != b) continue;
        std::memcpy(static_cast<char*>(to) + f.offset, static_cast<const char*>(from) + f.offset, f.size);
    }
}

}  // namespace

void LoadFlightModelState(const FlightModelState& state) {
    // Out fields are not loaded, so the workspace keeps its own last out values from one step to
    // the next.
    copyFields(&FlightModel.fm, &state, FieldClass::In, FieldClass::State);
}

void StoreFlightModelState(FlightModelState& state) {
    copyFields(&state, &FlightModel.fm, FieldClass::State, FieldClass::Out);
}

void SelectFlightModel(long modelNumber, FlightModelState& state) {
    // The working copy starts afresh: the fields a step only writes out (the
    // leading-edge flaps lag from their own last value) must not carry the
    // former model's or plane's values into the new one.
    FlightModel.fm = FlightModelState{};
    switch (modelNumber) {
    case 3: InitPlayerAircraftModel(state); break;
    case 5: InitEjectionSeatModel(state); break;
    default: FatalError("Bad model (%ld)\n", modelNumber); return;
    }
}

void StepFlightModel(double dt, FlightModelState& state) {
    FlightModel.dt = dt;
    LoadFlightModelState(state);
    // With no step routine set, the load and store still run, so the record's out fields take
    // whatever the workspace last held.
    if (state.stepRoutine) state.stepRoutine();
    StoreFlightModelState(state);
}

void RunPlayerFlightModel() {
    // The previous eye position is saved even on a frame that then runs no step.
    for (int i = 0; i < 3; ++i) PlayerEyePositionPrevious[i] = PlayerEyePosition[i];
    double frame = FrameSeconds;
    // Example: a frame of 0.25 s gives ceil(2.5) = 3 steps of about 0.083 s, and a frame of 0.03 s
    // gives one step; a zero or negative frame time returns with no step.
    std::int64_t steps = truncToInt32(std::ceil(frame * 10.0));
    if (steps <= 0) return;
    // Within 10 m of the ground the sub-steps are halved to 0.05 s at most.
    const Plane* player = GetPlane(PlayerPlaneId);
    // z is down, so this holds when the plane is less than 10 m above the terrain level or below
    // it: groundLevel 0 and z = -5 is within the band, and 3 steps become 6 of about 0.042 s.
    if (player && player->fmPosition.z > PlayerFlightModel.groundLevel - 10.0) steps *= 2;
    double dt = frame / double(steps);
    for (std::int64_t i = 0; i < steps; ++i) StepFlightModel(dt, PlayerFlightModel);
}
