/*
 * Opens and polls the joystick and the head tracker through the platform's joystick layer, keeping
 * their state in the global Joystick record. InitDirectInput runs once: a first enumeration takes
 * the device named HEAD_TRACKER_NAME, and a second takes the first other device as the joystick.
 * It reads the joystick's axis ranges into centres and half-ranges and creates the effects of a
 * force-feedback device. DIPollJoystick refreshes the raw axes, buttons and hat, applies pending
 * force-feedback requests and reacquires a lost device. DIPollStick turns raw X/Y into the
 * signed-squared StickX/StickY of -512 to 512, while the throttle, rudder and hat getters derive
 * from the last poll.
 */
#include "input/joystick.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fatal.h"
#include "gui/frontend.h"
#include "input/forcefeed.h"

// Zero-initialised; InitDirectInput sets both handles to -1 before enumerating.
JoystickDeviceState Joystick = {};
// The stick centres, which takeJoystick sets to the midpoints of the X and Y ranges.
std::int32_t JOY_X_VALUE = 0;
std::int32_t JOY_Y_VALUE = 0;
// Last stick output; a failed poll leaves the previous values in place.
std::int32_t StickX = 0;
std::int32_t StickY = 0;
// The default stick routine, which ResetJoystickState restores.
void (*StickPollRoutine)() = DIPollStick;

namespace {

// The result codes of the DirectInput-style interface and their texts.
constexpr std::int32_t code(std::uint32_t value) { return static_cast<std::int32_t>(value); }
constexpr std::int32_t DI_OK = 0;
constexpr std::int32_t E_FAIL = code(0x80004005u);
constexpr std::int32_t DIERR_NOTACQUIRED = code(0x8007000Cu);
constexpr std::int32_t DIERR_INPUTLOST = code(0x8007001Eu);

struct ErrorText {
    std::int32_t code;
    const char* text;
};
// Searched in order by DIErrorText; a code not listed yields "Unknown error".
constexpr ErrorText errorTexts[] = {
    {DI_OK, "The operation completed successfully."},
    {1, "The operation had no effect: the buffer overflowed, the device is not attached or nothing changed."},
    {2, "The device is a polled device: poll it to get fresh data."},
    {3, "The parameters of the effect were changed but the effect was not downloaded."},
    {4, "The effect was stopped, its parameters changed and it was started again."},
    {8, "A parameter was larger than the device supports and was cut to the largest it takes."},
    {12, "Equal to DI_EFFECTRESTARTED | DI_TRUNCATED."},
    {code(0x8000000Au), "The data is not yet available."},
    {code(0x80004001u), "The function is not implemented for this device."},
    {code(0x80004002u), "The interface asked for is not supported."},
    {E_FAIL, "An undetermined error occurred."},
    {code(0x80040110u), "The object cannot be created as part of an aggregate."},
    {code(0x80040154u), "The object or class is not registered."},
    {code(0x80040201u), "The device has no room left for further effects."},
    {code(0x80040202u), "Not all the data fitted into the buffer given."},
    {code(0x80040203u), "The effect is not downloaded."},
    {code(0x80040204u), "The device cannot be reset while it still has effects."},
    {code(0x80040205u), "The operation needs the device acquired exclusively."},
    {code(0x80040206u), "The effect cannot be downloaded: parameters it needs are missing."},
    {code(0x80040207u), "The device is not buffered: give it a buffer size first."},
    {code(0x80040208u), "The parameters cannot be changed while the effect plays."},
    {code(0x80070002u), "The device or object asked for was not found."},
    {code(0x80070005u), "Access to the device was refused."},
    {DIERR_NOTACQUIRED, "The device is not acquired."},
    {code(0x8007000Eu), "There is not enough memory for the operation."},
    {code(0x80070015u), "The object has not been initialised."},
    {DIERR_INPUTLOST, "Access to the device was lost: acquire it again."},
    {code(0x80070057u), "A parameter is not valid."},
    {code(0x80070077u), "The device driver is not of a supported version."},
    {code(0x800700AAu), "The operation cannot be done while the device is acquired."},
    {code(0x8007047Eu), "The application needs a newer version of the input layer."},
    {code(0x80070481u), "The application was written for an unsupported pre-release version of the input layer."},
    {code(0x800704DFu), "The object is already initialised."},
};
// Fails the build if entries are added or removed without updating the count.
static_assert(sizeof errorTexts / sizeof errorTexts[0] == 33);

// Collapses the platform's results into four codes: anything other than Ok, InputLost or
// NotAcquired reports as E_FAIL.
std::int32_t resultCode(plat::JoyResult result) {
    switch (result) {
    case plat::JoyResult::Ok: return DI_OK;
    case plat::JoyResult::InputLost: return DIERR_INPUTLOST;
    case plat::JoyResult::NotAcquired: return DIERR_NOTACQUIRED;
    default: return E_FAIL;
    }
}

// With no argument it gives the E_FAIL text, for calls that return no JoyResult.
const char* failText(plat::JoyResult result = plat::JoyResult::Failed) { return DIErrorText(resultCode(result)); }

bool readRange(int device, int axis, std::int32_t* minimum, std::int32_t* maximum) {
    return plat::joyRange(device, axis, minimum, maximum);
}

// The required X/Y/(Z) range of a device; a missing one is fatal.
void requireRange(int device, int axis, const char* name, std::int32_t* minimum, std::int32_t* maximum) {
    if (!readRange(device, axis, minimum, maximum))
        FatalError("Failed to get DirectInput Property %s\n%s", name, failText());
}

// Takes the head tracker; true when the enumeration should stop (taken or failed).
bool takeTracker(int index, const plat::JoyDeviceInfo& info) {
    // A device with another name returns false, so the enumeration goes on; a matching name ends
    // it even if opening fails.
    if (std::strcmp(info.name, HEAD_TRACKER_NAME) != 0) return false;
    // DIPollHeadTracker shifts each tracker axis right by this amount, so a raw 1000 reads as 500.
    Joystick.trackerShift = 1;  // taken by its name
    std::snprintf(Joystick.trackerName, sizeof Joystick.trackerName, "%s", info.name);
    const int device = plat::joyOpen(index);
    if (device < 0) {
        AlertOrExit("Failed to create DirectInputDevice2 interface\n%s", failText());
        return true;
    }
    Joystick.trackerDevice = device;
    Joystick.trackerPresent = 1;
    static const char* names[3] = {"DIJOFS_X", "DIJOFS_Y", "DIJOFS_Z"};
    for (int axis = 0; axis < 3; ++axis) {
        std::int32_t minimum = 0, maximum = 0;
        requireRange(device, axis, names[axis], &minimum, &maximum);
        // The midpoint and half-width come from shifts: a range of 0-65535 gives a centre of 32767
        // and a half-range of 32767.
        Joystick.trackerCentre[axis] = (minimum + maximum) >> 1;
        Joystick.trackerHalfRange[axis] = (maximum - minimum) >> 1;
    }
    return true;
}

bool takeJoystick(int index, const plat::JoyDeviceInfo& info) {
    // A tracker is never the joystick, even when it could not be opened as one.
    if (std::strcmp(info.name, HEAD_TRACKER_NAME) == 0) return false;
    const int device = plat::joyOpen(index);
    if (device < 0) {
        AlertOrExit("Failed to create DirectInputDevice2 interface\n%s", failText());
        return true;
    }
    Joystick.device = device;
    Joystick.joystickPresent = 1;
    // Starts empty; only the axes whose range can be read add their bit below.
    Joystick.axisFlags = 0;
    std::int32_t minimum = 0, maximum = 0;
    // X and Y are required, and fatal when missing; Z and RZ are optional.
    requireRange(device, plat::JOY_AXIS_X, "DIJOFS_X", &minimum, &maximum);
    // The midpoint becomes the centre: a range of -1000 to 1000 gives a centre of 0 and a
    // half-range of 1000.
    JOY_X_VALUE = (minimum + maximum) >> 1;
    Joystick.halfRangeX = (maximum - minimum) >> 1;
    requireRange(device, plat::JOY_AXIS_Y, "DIJOFS_Y", &minimum, &maximum);
    JOY_Y_VALUE = (minimum + maximum) >> 1;
    Joystick.halfRangeY = (maximum - minimum) >> 1;
    if (readRange(device, plat::JOY_AXIS_Z, &minimum, &maximum)) {
        Joystick.axisFlags |= JOY_HAS_THROTTLE;
        Joystick.throttleMinimum = minimum;
        // Kept as the full span, since GetJoystickThrottle divides by it to map the axis onto 0-1.
        Joystick.throttleRange = maximum - minimum;
    }
    if (readRange(device, plat::JOY_AXIS_RZ, &minimum, &maximum)) {
        Joystick.axisFlags |= JOY_HAS_RUDDER;
        Joystick.rudderMinimum = minimum;
        Joystick.rudderMaximum = maximum;
        // Minimum and maximum are both kept so GetJoystickRudder can scale each side of the centre
        // separately.
        Joystick.rudderCentre = (minimum + maximum) >> 1;
    }
    // A hat is both detected and enabled; polling decodes its direction only while JOY_HAT_ENABLED
    // is set.
    if (info.hats > 0) Joystick.axisFlags |= JOY_HAS_HAT | JOY_HAT_ENABLED;
    if (info.forceFeedback) {
        Joystick.forceFeedback = 1;
        // The effects are made during enumeration, after the joystick handle is stored.
        DIInitialiseFFJoystick();
    }
    // Reached only once a joystick is opened; a tracker alone does not register ReleaseDirectInput
    // here.
    AddExitFunction(ReleaseDirectInput);
    // True ends the enumeration, so only the first non-tracker device is ever taken.
    return true;
}

// Angles run 0-36000: 31500-36000 and 0-4500 give up (wrapping through 0), 4501-13499 right,
// 13500-22500 down and 22501-31499 left; any other value gives 0. For example, 9000 gives 2.
std::uint8_t hatDirection(std::int32_t angle) {
    if ((angle >= 0 && angle <= 4500) || (angle >= 31500 && angle <= 36000)) return 1;
    if (angle >= 4501 && angle <= 13499) return 2;
    if (angle >= 13500 && angle <= 22500) return 3;
    if (angle >= 22501 && angle <= 31499) return 4;
    return 0;
}

// Normalises the offset to -1..1 and then squares it, keeping the sign: raw 500 with centre 0 and
// half-range 1000 gives x = 0.5 and 512 x 0.25 = 128. halfRange must be nonzero, which DIPollStick
// checks.
std::int32_t stickResponse(std::int32_t raw, std::int32_t centre, std::int32_t halfRange) {
    const double x = std::clamp(static_cast<double>(raw - centre) / halfRange, -1.0, 1.0);
    return static_cast<std::int32_t>(512.0 * x * std::fabs(x));
}

}  // namespace

void InitDirectInput() {
    // Later calls return at once until ReleaseDirectInput clears initialised.
    if (Joystick.initialised) return;
    Joystick.joystickPresent = Joystick.trackerPresent = Joystick.forceFeedback = 0;
    Joystick.device = Joystick.trackerDevice = -1;
    const int count = plat::joyCount();
    // A negative count is a layer failure; if AlertOrExit returns, initialised stays 0 and a later
    // call tries again.
    if (count < 0) {
        AlertOrExit("Failed to create DirectInput inteface\nDirectX 5 or later is required\n%s", failText());
        return;
    }
    plat::JoyDeviceInfo info;
    // The first pass looks only for the tracker, so the joystick pass can skip it by name.
    for (int index = 0; index < count; ++index) {
        if (!plat::joyInfo(index, &info)) {
            AlertOrExit("Failed to enumerate DirectInput devices\n%s", failText());
            return;
        }
        if (takeTracker(index, info)) break;
    }
    // The second pass starts again at index 0; takeJoystick rejects the tracker and takes the
    // first other device.
    for (int index = 0; index < count; ++index) {
        if (!plat::joyInfo(index, &info)) {
            AlertOrExit("Failed to enumerate DirectInput devices\n%s", failText());
            return;
        }
        if (takeJoystick(index, info)) break;
    }
    // Set even when no device was found, so the enumeration is not repeated.
    Joystick.initialised = 1;
}

// Initialises on first use.
bool IsDirectInputJoystickPresent() {
    InitDirectInput();
    return Joystick.joystickPresent != 0;
}

bool DIPollJoystick() {
    if (!Joystick.joystickPresent) return false;
    // Pending stiffness and cannon requests reach the device before its state is read.
    if (Joystick.forceFeedback) UpdateForceFeedback();
    plat::JoyState state;
    const plat::JoyResult result = plat::joyPoll(Joystick.device, &state);
    if (result == plat::JoyResult::Ok) {
        Joystick.rawX = state.axes[plat::JOY_AXIS_X];
        Joystick.rawY = state.axes[plat::JOY_AXIS_Y];
        Joystick.rawZ = state.axes[plat::JOY_AXIS_Z];
        Joystick.rawRz = state.axes[plat::JOY_AXIS_RZ];
        // Only the high bit of each button byte counts, so the stored value is 0xFF or 0.
        for (int b = 0; b < 4; ++b) Joystick.buttons[b] = (state.buttons[b] & 0x80) ? 0xFF : 0;
        Joystick.rawHat = state.hat;
        // With the hat disabled, hatDirection keeps its last value.
        if (Joystick.axisFlags & JOY_HAT_ENABLED) Joystick.hatDirection = hatDirection(state.hat);
        return true;
    }
    if (result == plat::JoyResult::InputLost || result == plat::JoyResult::NotAcquired) {
        // An unplugged device stays lost (its last values kept) until it is
        // back; the effects go with a device, so they are made again then.
        if (plat::joyAcquire(Joystick.device) == plat::JoyResult::Ok && Joystick.forceFeedback) {
            SetAutocentreOff();
            DIInitialiseFFJoystick();
        }
        // False even after a successful reacquire: no state was read this time, so the previous
        // raw values stay.
        return false;
    }
    // Any other poll failure is fatal, reported with the text of its mapped code.
    FatalError("IDirectInputDevice2_GetDeviceState() failed\n%s", failText(result));
    return false;
}

void DIPollStick() {
    // Both half-ranges must be nonzero before dividing; when the poll fails, StickX and StickY
    // keep their previous values.
    if (Joystick.halfRangeX != 0 && Joystick.halfRangeY != 0 && DIPollJoystick()) {
        StickX = stickResponse(Joystick.rawX, JOY_X_VALUE, Joystick.halfRangeX);
        StickY = stickResponse(Joystick.rawY, JOY_Y_VALUE, Joystick.halfRangeY);
    }
    // Bounds the shared outputs whichever path last wrote them.
    StickX = std::clamp(StickX, -512, 512);
    StickY = std::clamp(StickY, -512, 512);
}

bool GetJoystickThrottle(double* value) {
    // Needs a throttle axis with a positive span, so the division below cannot be by zero.
    if (!(Joystick.axisFlags & JOY_HAS_THROTTLE) || Joystick.throttleRange <= 0) return false;
    // Inverted so the axis minimum reads as full: with minimum 0, range 1000 and raw 250, t is
    // 0.25 and the value is 0.75.
    const double t = std::clamp(static_cast<double>(Joystick.rawZ - Joystick.throttleMinimum) / Joystick.throttleRange, 0.0, 1.0);
    *value = 1.0 - t;
    return true;
}

bool GetJoystickRudder(double* value) {
    if (!(Joystick.axisFlags & JOY_HAS_RUDDER)) return false;
    const std::int32_t c = Joystick.rudderCentre;
    // Each side of the centre is measured against its own half of the range.
    const std::int32_t half = Joystick.rawRz < c ? c - Joystick.rudderMinimum : Joystick.rudderMaximum - c;
    // A zero half on the side in use, with the centre at one end of the range, reports no rudder.
    if (half <= 0) return false;
    // The sign is flipped, so raw below the centre is positive. The value is squared with its sign
    // and scaled by 1.1: d = 0.5 gives 0.275, and d = 0.96 gives about 1.01, clamped to 1.
    const double d = static_cast<double>(c - Joystick.rawRz) / half;
    *value = std::clamp(1.1 * d * std::fabs(d), -1.0, 1.0);
    return true;
}

bool GetJoystickHat(std::uint8_t* direction) {
    if (!(Joystick.axisFlags & JOY_HAS_HAT)) return false;
    *direction = Joystick.hatDirection;
    return true;
}

bool DIPollHeadTracker() {
    if (!Joystick.trackerPresent) return false;
    plat::JoyState state;
    const plat::JoyResult result = plat::joyPoll(Joystick.trackerDevice, &state);
    if (result == plat::JoyResult::Ok) {
        // Only shifted: the centres and half-ranges that takeTracker reads are not applied here.
        for (int axis = 0; axis < 3; ++axis) Joystick.trackerValues[axis] = state.axes[axis] >> Joystick.trackerShift;
        for (int b = 0; b < 4; ++b) Joystick.trackerButtons[b] = (state.buttons[b] & 0x80) ? 0xFF : 0;
        return true;
    }
    // A lost tracker is reacquired for the next poll; this poll still returns false and keeps the
    // old values.
    if (result == plat::JoyResult::InputLost || result == plat::JoyResult::NotAcquired)
        plat::joyAcquire(Joystick.trackerDevice);
    return false;
}

// A linear search in which the first matching entry wins.
const char* DIErrorText(std::int32_t resultCode) {
    for (const ErrorText& entry : errorTexts)
        if (entry.code == resultCode) return entry.text;
    return "Unknown error";
}

std::uint8_t joystickAxisFlags() { return Joystick.axisFlags; }

void ReleaseDirectInput() {
    // Does nothing before initialisation has finished, so repeated calls are harmless.
    if (!Joystick.initialised) return;
    // Effects are stopped and released before the device that owns them is closed.
    if (Joystick.forceFeedback) StopAllEffects();
    if (Joystick.trackerPresent) plat::joyClose(Joystick.trackerDevice);
    if (Joystick.joystickPresent) plat::joyClose(Joystick.device);
    Joystick.trackerPresent = Joystick.joystickPresent = 0;
    Joystick.initialised = 0;
}

void ResetJoystickState() {
    ReleaseDirectInput();
    // Value-initialising zeroes every field, then the handles go back to -1, meaning none.
    Joystick = JoystickDeviceState{};
    Joystick.device = Joystick.trackerDevice = -1;
    JOY_X_VALUE = JOY_Y_VALUE = 0;
    StickX = StickY = 0;
    StickPollRoutine = DIPollStick;
    // Also forgets the effect ids and the filled names, so the next DIInitialiseFFJoystick fills
    // them again.
    ResetForceFeedback();
}
