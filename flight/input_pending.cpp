#include "flight/input_pending.h"

#include "flight/fmodel.h"
#include "input/controls.h"
#include "input/joystick.h"
#include "sim/gamestate.h"

__attribute__((weak)) void UpdateGroundLevel() {}

__attribute__((weak)) void SetFlightModelInputs() {
    FlightModelState& model = PlayerFlightModel;
    model.rollStick = StickX / 512.0;
    model.pitchStick = StickY / 512.0;
    model.rudderPedals = PlayerControlState.rudder;
    for (int e = 0; e < 2; ++e) model.engines[e].throttle = PlayerControlState.engines[e].throttle;
    const double brake = (PlayerControlState.flags & CONTROL_WHEEL_BRAKES) ? 1.0 : 0.0;
    model.leftBrake = model.rightBrake = brake;
    model.storesDrag = PlayerState.storesDrag;
}

__attribute__((weak)) void UpdateEjectedPilotPosition() {}
__attribute__((weak)) void PlaceEjectedPilot() {}
