#include "flight/fmeject.h"

#include <cmath>

#include "core/vecmath.h"
#include "flight/aeroest.h"
#include "flight/fmgear.h"
#include "flight/fmodel.h"
#include "flight/fmvariant.h"
#include "flight/fmhandover.h"

namespace {

FlightModelWorkspace& w = FlightModel;

constexpr double DECISION_HEIGHT = 1524.0;     // m above the ground: the canopy waits below it
constexpr double CANOPY_SPEED = 51.5;           // m/s equivalent: the canopy opens below it
constexpr double LOW_CANOPY_HEIGHT = 5.0;       // m
constexpr double STANDING_HEIGHT = 0.5;         // m: the pilot's down coordinate above the ground
// Under the canopy the seat swings back to level and its rates die away
// like a critically damped pendulum of 2 rad/s.
constexpr double CANOPY_STIFFNESS = 4.0;        // per s^2
constexpr double CANOPY_DAMPING = 4.0;          // per s
// In free fall the air damps the seat's tumbling with a time constant of 1 s.
constexpr double FREE_FALL_DAMPING = 1.0;       // per s

// Quadratic drag of an area on the air-relative velocity; never more than
// stops the seat within the sub-step (a canopy opening at 50 m/s would
// otherwise throw it backwards).
void addDrag(double area, const Vector3& velocity, double speed) {
    double k = 0.5 * w.density * speed * area;
    double limit = w.mass / w.dt;
    if (k > limit) k = limit;
    Vector3 drag;
    ScaleVector(drag, velocity, -k);
    AddVector(w.aeroForce, w.aeroForce, drag);
}

void canopyMoments() {
    const Matrix3& m = w.fm.orientation;
    const Vector3& rates = w.fm.bodyRates;
    // The earth's down in body axes is the bottom row of M; turning body z
    // onto it levels the seat.
    Vector3 moment = {-CANOPY_STIFFNESS * m.m[7] - CANOPY_DAMPING * rates.x,
                      CANOPY_STIFFNESS * m.m[6] - CANOPY_DAMPING * rates.y, -CANOPY_DAMPING * rates.z};
    moment.x *= w.inertia.x;
    moment.y *= w.inertia.y;
    moment.z *= w.inertia.z;
    AddVector(w.aeroMoment, w.aeroMoment, moment);
}

void freeFallMoments() {
    const Vector3& rates = w.fm.bodyRates;
    Vector3 moment = {-FREE_FALL_DAMPING * rates.x * w.inertia.x, -FREE_FALL_DAMPING * rates.y * w.inertia.y,
                      -FREE_FALL_DAMPING * rates.z * w.inertia.z};
    AddVector(w.aeroMoment, w.aeroMoment, moment);
}

bool timerRunOut() { return w.params.ejectionTimer <= 0.0; }

void stopRocket() {
    EngineRecord& rocket = w.fm.engines[0];
    rocket.running = 0;
    rocket.thrust = 0.0;
}

}  // namespace

void StepEjectionSeat() {
    FlightModelState& fm = w.fm;
    double& timer = w.params.ejectionTimer;
    if (timer > 0.0)
        timer -= w.dt;
    else
        timer = 0.0;
    ClearForceSums();
    UpdateFmAtmosphere();
    UpdateMassProperties();
    BuildAttitudeMatrix();
    UpdateAirData();
    BuildSeatGeometry();
    UpdateSeatFlowAngles();
    EstimateSeatDerivatives();

    fm.statusFlags &= static_cast<std::uint8_t>(~FM_STATUS_GEAR_DOWN);
    // A seat leaving an aircraft that stands on the ground counts as down,
    // though its contact point starts above the ground.
    bool down = fm.statusFlags & FM_STATUS_ON_GROUND;
    if (fm.ejectionPhase < EJECTION_LANDED) {
        RunGroundContact();
        down = down || (fm.statusFlags & FM_STATUS_ON_GROUND);
    }
    if (down && fm.ejectionPhase < EJECTION_CANOPY) {
        fm.ejectionPhase = EJECTION_GROUND_IMPACT;
        fm.statusFlags |= FM_STATUS_ON_GROUND;
        stopRocket();
    }

    const Vector3& v = fm.bodyVelocity;
    const double height = fm.groundLevel - fm.position.z;
    switch (fm.ejectionPhase) {
    case EJECTION_ROCKET: {
        EngineRecord& rocket = fm.engines[0];
        rocket.running = 1;
        rocket.throttle = 1.0;
        RunEngines();
        ApplyEngineForces();
        // Drag in the direction of flight whichever way the seat faces.
        addDrag(SEAT_DRAG_AREA, v, std::fabs(v.x));
        if (timerRunOut()) {
            timer = 3.0;
            fm.ejectionPhase = EJECTION_FREE_FALL;
            stopRocket();
        }
        break;
    }
    case EJECTION_FREE_FALL:
        addDrag(SEAT_DRAG_AREA, v, fm.trueAirspeed);
        freeFallMoments();
        if (height <= DECISION_HEIGHT && std::sqrt(w.density / 1.225) * fm.trueAirspeed < CANOPY_SPEED &&
            timerRunOut())
            fm.ejectionPhase = EJECTION_CANOPY;
        break;
    case EJECTION_CANOPY:
    case EJECTION_CANOPY_LOW:
        if (fm.statusFlags & FM_STATUS_ON_GROUND) {
            fm.ejectionPhase = EJECTION_LANDED;
            timer = 0.0;
            fm.position.z = fm.groundLevel - STANDING_HEIGHT;
            // The pilot stands: the seat's motion ends here.
            fm.bodyVelocity = {0.0, 0.0, 0.0};
            fm.bodyAcceleration = {0.0, 0.0, 0.0};
            fm.bodyRates = {0.0, 0.0, 0.0};
            fm.angularAcceleration = {0.0, 0.0, 0.0};
            fm.earthVelocity = {0.0, 0.0, 0.0};
            return;
        }
        fm.ejectionPhase = height > LOW_CANOPY_HEIGHT ? EJECTION_CANOPY : EJECTION_CANOPY_LOW;
        addDrag(CANOPY_DRAG_AREA, v, fm.trueAirspeed);
        canopyMoments();
        break;
    case 4:
    case 5:
        if (timerRunOut()) {
            timer = 0.0;
            ++fm.ejectionPhase;
        }
        break;
    case 6:
    case 7:
    case 8:
        if (timerRunOut()) {
            timer = 0.25;
            ++fm.ejectionPhase;
        }
        break;
    default: break;
    }
    if (fm.ejectionPhase < EJECTION_LANDED) {
        SumForcesAndMoments();
        IntegrateRatesAndVelocity();
        IntegratePositionAndAttitude();
    }
    if (fm.statusFlags & FM_STATUS_ON_GROUND) fm.position.z = fm.groundLevel - STANDING_HEIGHT;
}

void InitEjectionSeatModel(FlightModelState& state) {
    FlightModelParameters& p = w.params;
    // The derivatives the seat does not estimate keep the aircraft's values.
    p = {};
    w.fullAftPitchRate = 0.0;
    w.fullForwardPitchRate = 0.0;
    p.options[0] = FM_OPT0_THRUST_VECTORING;
    p.engineCount = 1;
    p.engines[0].maxDryThrust = 5000.0;
    p.engines[0].dryFuelCoefficient = 0.0005;
    p.emptyMass = 100.0;
    p.emptyInertia = {2500.0, 2500.0, 2500.0};
    // The seat and pilot as one small surface, 0.6 m wide and 0.8 m deep
    // about the centre of gravity.
    p.wing = {0.0, 0.0, -0.4, 0.4, 0.3, 0.0, -0.4, 0.4, 0.0, {}};
    p.contactCount = 1;
    p.contacts[0] = {{0.0, 0.0, STANDING_HEIGHT}, 10000.0, 2000.0};
    p.ejectionTimer = 2.0;
    state.engines[0].vectorPitch = 1.7453292;
    state.engines[0].vectorYaw = 0.0;
    state.engines[0].throttle = 1.0;
    state.engines[0].spool = 1.0;
    state.engines[0].afterburnerLocked = 0;
    state.fuelMass = 2.0;
    state.stepRoutine = StepEjectionSeat;
    state.modelNumber = 5;
    state.attitudeMode = 0;
}

void StartEjection() {
    FlightModelState& state = PlayerFlightModel;
    state.ejectionPhase = EJECTION_ROCKET;
    AddVector(state.position, state.position, state.pilotOffset);
    SelectFlightModel(5, state);
    EjectedPilotPhase = 0xFF;
    EjectedPilotGroundSeconds = 0.0;
    PlaceEjectedPilot();
}
