// Joysticks, gamepads and their force feedback, as the game's input layer
// uses them: devices found by index with their names, a joystick state of
// four axes (0-65535), four buttons and a hat in hundredths of a degree, and
// condition (spring) and short effects on a haptic device. The real backend
// is SDL's joystick, game-controller and haptic interfaces; tests install the
// fake backend of joystick_fake.h. Game thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

enum class JoyResult { Ok, InputLost, NotAcquired, Failed };

constexpr int JOY_NAME_SIZE = 64;
constexpr int JOY_AXIS_X = 0, JOY_AXIS_Y = 1, JOY_AXIS_Z = 2, JOY_AXIS_RZ = 3;

struct JoyDeviceInfo {
    char name[JOY_NAME_SIZE] = {};
    bool axes[4] = {};        // X, Y, Z, Rz present
    int buttons = 0;
    int hats = 0;
    bool forceFeedback = false;
};

struct JoyState {
    std::int32_t axes[4] = {};  // X, Y, Z, Rz: 0-65535
    std::uint8_t buttons[4] = {};  // 0x80 while down
    std::int32_t hat = -1;         // hundredths of a degree clockwise from up, -1 centred
};

// The kinds of effect our effect project describes.
enum class EffectKind { Spring, Constant, Periodic, Ramp };
struct EffectParams {
    EffectKind kind = EffectKind::Spring;
    // Spring: coefficient and saturation (0-10000); constant: level (-10000
    // to 10000) and length (ms); periodic: magnitude (0-10000), period (ms)
    // and length (ms); ramp: start and end level and length (ms).
    std::int32_t parameters[3] = {};
};
// A condition effect's coefficients, per axis (X, Y): positive and negative, 0-10000.
struct ConditionCoefficients {
    std::int32_t positive[2] = {};
    std::int32_t negative[2] = {};
};

// The backend: each operation has the meaning of the wrapper below it.
struct JoystickBackend {
    int (*count)();
    bool (*info)(int index, JoyDeviceInfo* info);
    int (*open)(int index);  // device handle, -1 on failure
    void (*close)(int device);
    JoyResult (*poll)(int device, JoyState* state);
    JoyResult (*acquire)(int device);
    bool (*range)(int device, int axis, std::int32_t* minimum, std::int32_t* maximum);
    JoyResult (*setAutocentre)(int device, bool on);
    int (*createEffect)(int device, const EffectParams& params);  // effect id, -1 on failure
    JoyResult (*getCondition)(int device, int effect, ConditionCoefficients* coefficients);
    JoyResult (*setCondition)(int device, int effect, const ConditionCoefficients& coefficients, bool start);
    JoyResult (*startEffect)(int device, int effect, int iterations);
    JoyResult (*stopEffect)(int device, int effect);
    void (*releaseEffect)(int device, int effect);
};

// The SDL backend (the default) and the one in use; null puts SDL back.
const JoystickBackend* sdlJoystickBackend();
void setJoystickBackend(const JoystickBackend* backend);
const JoystickBackend& joystickBackend();

// Attached joystick-class devices (joysticks and gamepads); -1 when the
// joystick layer cannot be started.
int joyCount();
bool joyInfo(int index, JoyDeviceInfo* info);
int joyOpen(int index);
void joyClose(int device);
// Reads the state, each axis through the device's stored calibration when it
// has one (platform/joycalib.h); InputLost when the device was removed (its last state is
// kept by the caller), NotAcquired until it is acquired again.
JoyResult joyPoll(int device, JoyState* state);
JoyResult joyAcquire(int device);
// An axis's range (0-65535 for every present axis); false when absent.
bool joyRange(int device, int axis, std::int32_t* minimum, std::int32_t* maximum);
JoyResult joySetAutocentre(int device, bool on);
int joyCreateEffect(int device, const EffectParams& params);
JoyResult joyGetCondition(int device, int effect, ConditionCoefficients* coefficients);
JoyResult joySetCondition(int device, int effect, const ConditionCoefficients& coefficients, bool start);
JoyResult joyStartEffect(int device, int effect, int iterations);
JoyResult joyStopEffect(int device, int effect);
void joyReleaseEffect(int device, int effect);

// The effect project: our own text file of named effects, one a line:
//   <name> <kind> <p1> [<p2> [<p3>]]
// kind "spring", "constant", "periodic" or "ramp" with the parameters of
// EffectParams; ";" starts a comment. Bad lines are skipped.
constexpr int EFFECT_NAME_SIZE = 80;
constexpr int EFFECT_PROJECT_MAX = 32;
// Loads a project from the file's bytes for a device; 0 when nothing of it
// could be read (no effects), else a project handle.
int ifLoadProject(const char* text, std::size_t size, int device);
// Creates the named effect of the project on its device: the effect id, or
// -1 when the project has no effect of that name or the device refused it.
int ifCreateEffect(int project, const char* name);
void ifReleaseProject(int project);
// Number of effects a loaded project holds (tests).
int ifProjectEffectCount(int project);

}  // namespace plat
