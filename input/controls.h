// The player's controls: the control record that the key commands, the
// controls pass and the autopilot write and the flight model reads; the
// per-pass control-key flags and look bits; the controls pass run by the
// world update, the autopilot step and the per-flight reset. Game thread.
#pragma once

#include <cstdint>

// PlayerControlState.flags (the control flags).
constexpr std::uint8_t CONTROL_FLIGHT_START = 0x01;   // cleared at the start of a flight
constexpr std::uint8_t CONTROL_AUTOPILOT = 0x02;      // the autopilot is engaged
constexpr std::uint8_t CONTROL_WHEEL_BRAKES = 0x04;
constexpr std::uint8_t CONTROL_FLAG5 = 0x20;          // toggled by a cheat key
constexpr std::uint8_t CONTROL_TANKER_IN_RANGE = 0x40;
constexpr std::uint8_t CONTROL_ILS = 0x80;
// PlayerControlState.flags2.
constexpr std::uint8_t CONTROL2_DECOY_SPOOLED = 0x01;  // the towed decoy is out; reeled in at level start
constexpr std::uint8_t CONTROL2_CANOPY_OPEN = 0x02;
constexpr std::uint8_t CONTROL2_BACKQUOTE = 0x10;
constexpr std::uint8_t CONTROL2_RELEASE = 0x20;       // weapon release requested
constexpr std::uint8_t CONTROL2_GEAR_CALL_MADE = 0x40; // the undercarriage radio call was made
constexpr std::uint8_t CONTROL2_BRAKE_MIRROR = 0x80;

// Autopilot states.
enum : std::uint8_t {
    AUTOPILOT_WAYPOINT = 0, AUTOPILOT_HEADING = 1, AUTOPILOT_FOLLOW = 2, AUTOPILOT_SPEED = 3,
    AUTOPILOT_LEVEL_OFF = 4, AUTOPILOT_TANKER = 5, AUTOPILOT_TAKE_OFF = 6, AUTOPILOT_LANDING = 7,
};

struct EngineControlState {
    std::uint8_t on;       // engine running
    double values[2];      // engine state copied from the flight model; zeroed when the engine stops
    double throttle;       // 0-1
};

// The player mode (7 flying, 9 ejected, ...) is PlayerState.controlMode (sim/gamestate.h).
struct PlayerControlStateRecord {
    std::uint8_t flags;          // CONTROL_* bits; the flight model reloads it each frame
    std::uint8_t flags2;         // CONTROL2_* bits
    std::uint8_t ejectCount;     // presses of the eject key; the controls pass ejects at 2
    std::uint8_t autopilotMode;  // AUTOPILOT_* state
    std::uint8_t autopilotThrottleOverride;  // 0: disengaging hands autopilotThrottle to the engines
    double autopilotThrottle;    // 0-1
    EngineControlState engines[2];  // left, right
    double rudder;               // -1 to 1, from the joystick
    std::uint8_t rudderSource;   // 3 when the joystick's rudder axis set the rudder
    double targetHeading;        // rad
    double targetSecond;         // pitch or altitude
    double targetSpeed;          // m/s
    double steerPoint[3];        // target position, metres, the flight model's axis order
    double fuelRate;             // kg/s the engines burn, from the flight model every frame
};
extern PlayerControlStateRecord PlayerControlState;

// The time-warp toggle of the time-warp key (1 requested).
extern std::uint8_t TimeWarpRequest;

// Control-key flags of this pass (1 while held, all 0 with Shift, Alt or Ctrl
// down; the wheel brakes only with Shift): read by the flight model.
struct ControlKeyFlags {
    std::uint16_t down, up, left, right, throttleUp, throttleDown, backquote, rudderLeft, rudderRight;
    std::uint16_t brakeLeft, brakeRight;
};
extern ControlKeyFlags ControlKeys;
// Look bits of the current camera, read by the views: A (LookControls: the
// arrows, the extra look keys and the hat) and B (the keypad with Ctrl).
extern std::uint8_t LookControls;
extern std::uint8_t LookControlsB;
// Whether the camera allows the extra look keys (keypad 7 and 1).
extern std::uint8_t CameraExtraLook;
// Time-warp state of this pass and of the previous one.
extern std::uint8_t PassTimeWarp;
extern std::uint8_t PreviousTimeWarp;
// Passes run since the program started.
extern std::uint32_t ControlsPassCount;
// The trigger latch (Space pressed once) and the Space repeat countdown.
extern std::uint16_t TriggerLatch;
extern std::int16_t TriggerRepeat;

// The joystick button table entry: command, repeat delay, countdown, held.
struct JoystickCommand {
    void (*command)();
    std::int16_t delay;
    std::int16_t countdown;
    std::uint8_t held;
};
extern JoystickCommand JoystickCommands[16];
// Set to the entry's held flag while its command runs (0 on the first run of a hold).
extern std::uint8_t JoystickRepeat;

// The controls pass, once per world update (the argument is not used).
void UpdatePlayerControls();
// The autopilot step (while the autopilot is engaged).
void UpdatePlayerAutopilot();
// At the start of each flight.
void ResetPlayerControls();
// Engages (true) or disengages the autopilot: the control flag and the player
// state's autopilot flag (PLAYER_FLAG_AUTOPILOT, which the world update reads)
// change together.
void setAutopilotEngaged(bool engaged);
// The pass's pieces (tests run them alone).
void UpdateLookKeys();
// The targeting pod's slew keys: while the cockpit zoom is fully in (on an
// MFD) and Shift is held, each held cursor key counts the designated point's
// slew accumulators by one a call (Up and Down the look pitch, Left and Right
// the heading; the pod empties them each frame). Otherwise nothing.
void SlewPodByKeys();
void UpdateKeyFlightControls();
void UpdateJoystickButtons();
void RepeatTrigger();
void TriggerButton();
void UpdateHudBrightnessKeys();
