// The joystick and head-tracker devices: at most one head tracker and the
// first other joystick-class device, opened once at start-up through the
// platform's joystick layer; the stick as two values of -512 to 512 with a
// squared response, the throttle, the rudder, four buttons and a hat; the
// tracker's three axes and four buttons for the views. Game thread only.
#pragma once

#include <cstdint>

#include "platform/joystick.h"

// The name that alone marks a head tracker (the joystick layer has no device
// type for trackers).
constexpr const char* HEAD_TRACKER_NAME = "Union Reality Gear";

// Axis flag bits.
constexpr std::uint8_t JOY_HAS_THROTTLE = 0x01;
constexpr std::uint8_t JOY_HAS_HAT = 0x02;
constexpr std::uint8_t JOY_HAS_RUDDER = 0x04;
constexpr std::uint8_t JOY_HAT_ENABLED = 0x20;

struct JoystickDeviceState {
    std::uint8_t initialised;
    std::uint8_t joystickPresent;
    std::uint8_t trackerPresent;
    std::uint8_t forceFeedback;
    std::uint8_t axisFlags;   // JOY_HAS_*
    int device;               // the joystick's platform handle, -1 none
    int trackerDevice;        // the tracker's, -1 none
    std::int32_t halfRangeX, halfRangeY;
    std::int32_t throttleMinimum, throttleRange;
    std::int32_t rudderMinimum, rudderMaximum, rudderCentre;
    // Raw state of the last poll.
    std::int32_t rawX, rawY, rawZ, rawRz;
    std::uint8_t buttons[4];  // 0xFF while down
    std::uint8_t hatDirection;  // 0 centred, 1 up, 2 right, 3 down, 4 left
    std::int32_t rawHat;
    // Head tracker.
    std::uint8_t trackerShift;
    char trackerName[plat::JOY_NAME_SIZE];
    std::int32_t trackerCentre[3], trackerHalfRange[3];
    std::int32_t trackerValues[3];
    std::uint8_t trackerButtons[4];
};
extern JoystickDeviceState Joystick;

// The stick centres (GAME.CFG's values override the range centres).
extern std::int32_t JOY_X_VALUE;
extern std::int32_t JOY_Y_VALUE;
// Stick output, -512 to 512, read by the flight controls.
extern std::int32_t StickX;
extern std::int32_t StickY;

// Once (later calls return): opens the tracker and the joystick.
void InitDirectInput();
// InitDirectInput, then whether a joystick device was opened.
bool IsDirectInputJoystickPresent();
// Reads the joystick; true when a state was read. A lost device is
// reacquired (its effects recreated) and the previous values stay.
bool DIPollJoystick();
// The stick step of the controls pass (CONTROL 1): poll, then the response.
void DIPollStick();
// The routine the controls pass calls for the stick (DIPollStick).
extern void (*StickPollRoutine)();
// Throttle 0-1 (full at the axis minimum), rudder -1 to 1, hat direction;
// false when the device has no such axis or hat.
bool GetJoystickThrottle(double* value);
bool GetJoystickRudder(double* value);
bool GetJoystickHat(std::uint8_t* direction);
// Reads the head tracker; true when its state was read.
bool DIPollHeadTracker();
// The text of a result code of the joystick layer's DirectInput-style codes.
const char* DIErrorText(std::int32_t code);
// The axis flags (JOY_HAS_*) for the options' readers.
std::uint8_t joystickAxisFlags();
// Exit function: stops the effects, closes the devices.
void ReleaseDirectInput();
// Back to the start (tests): devices closed, flags and values cleared.
void ResetJoystickState();
