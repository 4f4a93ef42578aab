/*
 * Routes the joystick calls through a replaceable table of function pointers, whose default is an
 * SDL backend holding up to four opened devices in fixed slots, and adds effect projects that name
 * force-feedback effects. joyOpen, joyClose and joyPoll also bind the handle to its calibration,
 * so each Ok poll comes back rescaled. The SDL backend opens a device as a game controller when
 * SDL recognises one, otherwise as a raw joystick. It keeps the device's GUID to reopen it after
 * unplugging, and maps effects onto SDL haptic effects through a per-slot table of sixteen ids.
 * Projects are parsed from text into two fixed slots with handles 1 and 2, and ifCreateEffect
 * looks an effect up by name and creates it on the project's device.
 */
#include "platform/joystick.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/joycalib.h"

namespace plat {

namespace {

// ---- SDL backend -------------------------------------------------------------------------------

constexpr int MAX_DEVICES = 4;
// The effect handles returned to callers are indexes 0-15 into effectIds, not SDL's own ids.
constexpr int MAX_EFFECTS = 16;

// A slot is in use while used is set. Polls return states only once sdlAcquire has set acquired,
// and lost is set when a poll finds the device detached.
struct SdlDevice {
    bool used = false;
    SDL_Joystick* joystick = nullptr;
    SDL_GameController* controller = nullptr;
    SDL_Haptic* haptic = nullptr;
    SDL_JoystickGUID guid{};
    char name[JOY_NAME_SIZE] = {};
    bool acquired = false;
    bool lost = false;
    // The spring effects' coefficients as last written (SDL cannot read them back).
    ConditionCoefficients conditions[MAX_EFFECTS];
    // sdlOpenAt fills these with -1, which marks a free entry; a created effect stores its SDL id
    // here.
    int effectIds[MAX_EFFECTS];
};
// The index into this array is the device handle.
SdlDevice sdlDevices[MAX_DEVICES];

bool sdlReady() {
    // Start-up is tried once. A failure sticks, so later calls return false without retrying.
    static int state = 0;  // 0 not tried, 1 ready, -1 failed
    if (state == 0) {
        state = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0 ? 1 : -1;
        if (state == 1) SDL_InitSubSystem(SDL_INIT_HAPTIC);  // force feedback is optional
    }
    return state == 1;
}

SdlDevice* sdlDevice(int device) {
    if (device < 0 || device >= MAX_DEVICES || !sdlDevices[device].used) return nullptr;
    return &sdlDevices[device];
}

// Shifts SDL's signed -32768..32767 onto 0..65535: -32768 gives 0, 0 gives 32768, and 32767 gives
// 65535.
std::int32_t toRange(Sint16 value) { return static_cast<std::int32_t>(value) + 32768; }

// -1 when the joystick subsystem cannot be started.
int sdlCount() { return sdlReady() ? std::max(0, SDL_NumJoysticks()) : -1; }

bool sdlInfo(int index, JoyDeviceInfo* info) {
    if (!sdlReady() || index < 0 || index >= SDL_NumJoysticks() || !info) return false;
    *info = JoyDeviceInfo{};
    const char* name = SDL_JoystickNameForIndex(index);
    // A null name becomes empty, and a long one is cut to fit JOY_NAME_SIZE.
    std::snprintf(info->name, sizeof info->name, "%s", name ? name : "");
    if (SDL_IsGameController(index)) {
        // Left stick X/Y, right stick X as Rz; face buttons; d-pad as hat.
        info->axes[JOY_AXIS_X] = info->axes[JOY_AXIS_Y] = info->axes[JOY_AXIS_RZ] = true;
        // Fixed counts that match what sdlPoll reads from a controller.
        info->buttons = 4;
        info->hats = 1;
    } else {
        // A raw joystick is opened briefly to count its controls; if it will not open, no info is
        // reported.
        SDL_Joystick* joystick = SDL_JoystickOpen(index);
        if (!joystick) return false;
        const int axes = SDL_JoystickNumAxes(joystick);
        for (int axis = 0; axis < 4; ++axis) info->axes[axis] = axis < axes;
        // Capped at four, since a state carries four buttons.
        info->buttons = std::min(4, SDL_JoystickNumButtons(joystick));
        info->hats = SDL_JoystickNumHats(joystick);
        info->forceFeedback = SDL_JoystickIsHaptic(joystick) == 1;
        SDL_JoystickClose(joystick);
        return true;
    }
    // For a controller the open only asks about force feedback. A failed open still returns true,
    // with forceFeedback left false.
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    if (joystick) {
        info->forceFeedback = SDL_JoystickIsHaptic(joystick) == 1;
        SDL_JoystickClose(joystick);
    }
    return true;
}

// Both paths leave slot.joystick set; for a controller it is the controller's own joystick, closed
// through the controller in sdlCloseSlot. A haptic open that fails leaves haptic null, and effect
// calls on the slot then fail.
bool sdlOpenAt(SdlDevice& slot, int index) {
    if (SDL_IsGameController(index)) {
        slot.controller = SDL_GameControllerOpen(index);
        if (!slot.controller) return false;
        slot.joystick = SDL_GameControllerGetJoystick(slot.controller);
    } else {
        slot.joystick = SDL_JoystickOpen(index);
        if (!slot.joystick) return false;
    }
    slot.guid = SDL_JoystickGetGUID(slot.joystick);
    if (SDL_JoystickIsHaptic(slot.joystick) == 1) slot.haptic = SDL_HapticOpenFromJoystick(slot.joystick);
    for (int& id : slot.effectIds) id = -1;
    return true;
}

void sdlCloseSlot(SdlDevice& slot) {
    if (slot.haptic) SDL_HapticClose(slot.haptic);
    if (slot.controller) SDL_GameControllerClose(slot.controller);
    else if (slot.joystick) SDL_JoystickClose(slot.joystick);
    slot.haptic = nullptr;
    slot.controller = nullptr;
    slot.joystick = nullptr;
}

int sdlOpen(int index) {
    if (!sdlReady() || index < 0 || index >= SDL_NumJoysticks()) return -1;
    for (int device = 0; device < MAX_DEVICES; ++device) {
        SdlDevice& slot = sdlDevices[device];
        if (slot.used) continue;
        // The reset clears anything left by an earlier use of the slot, so a new device starts
        // unacquired and not lost.
        slot = SdlDevice{};
        // On failure the slot stays unused.
        if (!sdlOpenAt(slot, index)) return -1;
        const char* name = SDL_JoystickName(slot.joystick);
        std::snprintf(slot.name, sizeof slot.name, "%s", name ? name : "");
        slot.used = true;
        return device;
    }
    return -1;
}

// An unused or out-of-range handle is ignored.
void sdlClose(int device) {
    if (SdlDevice* slot = sdlDevice(device)) {
        sdlCloseSlot(*slot);
        slot->used = false;
    }
}

// Hundredths of a degree clockwise from up: right-up gives 4500. Centred, or any combination not
// listed, gives -1.
std::int32_t hatAngle(Uint8 hat) {
    switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
    }
}

// The detach check comes before the acquire check, so a lost device reports InputLost even when
// unacquired. The lost flag then sticks until sdlAcquire reopens the device.
JoyResult sdlPoll(int device, JoyState* state) {
    SdlDevice* slot = sdlDevice(device);
    if (!slot || !state) return JoyResult::Failed;
    // Refreshes SDL's joystick state before it is read.
    SDL_JoystickUpdate();
    if (slot->lost || !slot->joystick || !SDL_JoystickGetAttached(slot->joystick)) {
        slot->lost = true;
        slot->acquired = false;
        return JoyResult::InputLost;
    }
    if (!slot->acquired) return JoyResult::NotAcquired;
    if (slot->controller) {
        SDL_GameController* pad = slot->controller;
        state->axes[JOY_AXIS_X] = toRange(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
        state->axes[JOY_AXIS_Y] = toRange(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
        // Controllers have no Z axis; it reads 0, and sdlRange reports it missing.
        state->axes[JOY_AXIS_Z] = 0;
        state->axes[JOY_AXIS_RZ] = toRange(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
        const SDL_GameControllerButton face[4] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                  SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y};
        // A pressed button reads 0x80, a released one 0.
        for (int b = 0; b < 4; ++b) state->buttons[b] = SDL_GameControllerGetButton(pad, face[b]) ? 0x80 : 0;
        // The d-pad bits combine like a hat, so up plus right gives SDL_HAT_RIGHTUP and 4500.
        // Opposite directions together match no case and give -1.
        Uint8 hat = 0;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP)) hat |= SDL_HAT_UP;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) hat |= SDL_HAT_RIGHT;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) hat |= SDL_HAT_DOWN;
        if (SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) hat |= SDL_HAT_LEFT;
        state->hat = hatAngle(hat);
        return JoyResult::Ok;
    }
    SDL_Joystick* joystick = slot->joystick;
    const int axes = SDL_JoystickNumAxes(joystick);
    for (int axis = 0; axis < 4; ++axis)
        state->axes[axis] = axis < axes ? toRange(SDL_JoystickGetAxis(joystick, axis)) : 0;
    const int buttons = SDL_JoystickNumButtons(joystick);
    for (int b = 0; b < 4; ++b) state->buttons[b] = b < buttons && SDL_JoystickGetButton(joystick, b) ? 0x80 : 0;
    // Only the first hat is read.
    state->hat = SDL_JoystickNumHats(joystick) > 0 ? hatAngle(SDL_JoystickGetHat(joystick, 0)) : -1;
    return JoyResult::Ok;
}

JoyResult sdlAcquire(int device) {
    SdlDevice* slot = sdlDevice(device);
    if (!slot) return JoyResult::Failed;
    // For a device that was never lost, acquiring only sets the flag.
    if (slot->lost) {
        // A device plugged in again comes back under a new index: find it by
        // its GUID and open it afresh (its effects are gone with the old one).
        SDL_JoystickUpdate();
        // The old handles are closed before the search. If no attached device has the GUID, the
        // slot stays lost with no handles, so polls keep reporting InputLost and the next acquire
        // searches again.
        sdlCloseSlot(*slot);
        for (int index = 0; index < SDL_NumJoysticks(); ++index) {
            const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(index);
            if (std::memcmp(&guid, &slot->guid, sizeof guid) != 0) continue;
            // sdlOpenAt resets every effect id to -1, so effect handles created before the loss no
            // longer work.
            if (sdlOpenAt(*slot, index)) {
                slot->lost = false;
                break;
            }
        }
        if (slot->lost) return JoyResult::InputLost;
    }
    slot->acquired = true;
    return JoyResult::Ok;
}

// Every present axis reports 0..65535, the range toRange produces; the axis is only checked for
// presence.
bool sdlRange(int device, int axis, std::int32_t* minimum, std::int32_t* maximum) {
    SdlDevice* slot = sdlDevice(device);
    if (!slot || axis < 0 || axis > 3) return false;
    bool present;
    if (slot->controller) present = axis != JOY_AXIS_Z;
    else present = axis < SDL_JoystickNumAxes(slot->joystick);
    if (!present) return false;
    *minimum = 0;
    *maximum = 65535;
    return true;
}

JoyResult sdlSetAutocentre(int device, bool on) {
    SdlDevice* slot = sdlDevice(device);
    if (!slot || !slot->haptic) return JoyResult::Failed;
    // A device without autocentre reports Ok, so callers need not tell the two cases apart.
    if (!(SDL_HapticQuery(slot->haptic) & SDL_HAPTIC_AUTOCENTER)) return JoyResult::Ok;  // nothing to switch
    // On sets full strength (100).
    return SDL_HapticSetAutocenter(slot->haptic, on ? 100 : 0) == 0 ? JoyResult::Ok : JoyResult::Failed;
}

// Maps 0-10000 onto 0-32767 after clamping; 5000 gives 16383.
Uint16 toSdlCoefficient(std::int32_t value) {
    return static_cast<Uint16>(std::clamp(value, 0, 10000) * 32767 / 10000);
}

// Takes the first free entry of the sixteen and returns its index. Returns -1 when there is no
// haptic device, no free entry, or SDL refuses the effect.
int sdlCreateEffect(int device, const EffectParams& params) {
    SdlDevice* slot = sdlDevice(device);
    if (!slot || !slot->haptic) return -1;
    int free = -1;
    for (int e = 0; e < MAX_EFFECTS; ++e)
        if (slot->effectIds[e] < 0) {
            free = e;
            break;
        }
    if (free < 0) return -1;
    SDL_HapticEffect effect{};
    const std::int32_t* p = params.parameters;
    switch (params.kind) {
    case EffectKind::Spring:
        effect.type = SDL_HAPTIC_SPRING;
        effect.condition.type = SDL_HAPTIC_SPRING;
        effect.condition.length = SDL_HAPTIC_INFINITY;
        // The one coefficient covers both directions of both axes. Saturation is doubled from the
        // 0-32767 scale, so p[1] of 10000 gives 65534.
        for (int axis = 0; axis < 2; ++axis) {
            effect.condition.right_coeff[axis] = static_cast<Sint16>(toSdlCoefficient(p[0]));
            effect.condition.left_coeff[axis] = static_cast<Sint16>(toSdlCoefficient(p[0]));
            effect.condition.right_sat[axis] = effect.condition.left_sat[axis] = toSdlCoefficient(p[1]) * 2;
            // Cached for sdlGetCondition, since SDL cannot report coefficients back.
            slot->conditions[free].positive[axis] = slot->conditions[free].negative[axis] = p[0];
        }
        break;
    case EffectKind::Constant:
        effect.type = SDL_HAPTIC_CONSTANT;
        // Signed level on the same scale; -5000 gives -16383.
        effect.constant.level = static_cast<Sint16>(std::clamp(p[0], -10000, 10000) * 32767 / 10000);
        // Negative lengths are clamped to 0.
        effect.constant.length = static_cast<Uint32>(std::max(0, p[1]));
        break;
    case EffectKind::Periodic:
        effect.type = SDL_HAPTIC_SINE;
        effect.periodic.magnitude = static_cast<Sint16>(std::clamp(p[0], 0, 10000) * 32767 / 10000);
        // The period is kept at 1 or more.
        effect.periodic.period = static_cast<Uint16>(std::clamp(p[1], 1, 65535));
        effect.periodic.length = static_cast<Uint32>(std::max(0, p[2]));
        break;
    case EffectKind::Ramp:
        effect.type = SDL_HAPTIC_RAMP;
        effect.ramp.start = static_cast<Sint16>(std::clamp(p[0], -10000, 10000) * 32767 / 10000);
        effect.ramp.end = static_cast<Sint16>(std::clamp(p[1], -10000, 10000) * 32767 / 10000);
        effect.ramp.length = static_cast<Uint32>(std::max(0, p[2]));
        break;
    }
    const int id = SDL_HapticNewEffect(slot->haptic, &effect);
    if (id < 0) return -1;
    slot->effectIds[free] = id;
    return free;
}

// Writes the slot pointer even when the check fails. It returns true only when the effect index
// names a created effect on a haptic slot.
bool sdlEffect(int device, int effect, SdlDevice** slot) {
    *slot = sdlDevice(device);
    return *slot && (*slot)->haptic && effect >= 0 && effect < MAX_EFFECTS && (*slot)->effectIds[effect] >= 0;
}

JoyResult sdlGetCondition(int device, int effect, ConditionCoefficients* coefficients) {
    SdlDevice* slot;
    if (!sdlEffect(device, effect, &slot) || !coefficients) return JoyResult::Failed;
    *coefficients = slot->conditions[effect];
    return JoyResult::Ok;
}

JoyResult sdlSetCondition(int device, int effect, const ConditionCoefficients& c, bool start) {
    SdlDevice* slot;
    if (!sdlEffect(device, effect, &slot)) return JoyResult::Failed;
    SDL_HapticEffect update{};
    update.type = SDL_HAPTIC_SPRING;
    update.condition.type = SDL_HAPTIC_SPRING;
    update.condition.length = SDL_HAPTIC_INFINITY;
    for (int axis = 0; axis < 2; ++axis) {
        update.condition.right_coeff[axis] = static_cast<Sint16>(toSdlCoefficient(c.positive[axis]));
        update.condition.left_coeff[axis] = static_cast<Sint16>(toSdlCoefficient(c.negative[axis]));
        // Saturation is left at full; only the coefficients vary, set separately for each
        // direction.
        update.condition.right_sat[axis] = update.condition.left_sat[axis] = 0xFFFF;
    }
    if (SDL_HapticUpdateEffect(slot->haptic, slot->effectIds[effect], &update) < 0) return JoyResult::Failed;
    // The cache changes only after SDL accepts the update. A failed update leaves the old
    // coefficients readable, but a failed start below leaves the new ones cached.
    slot->conditions[effect] = c;
    // When asked to start, the effect runs one iteration.
    if (start && SDL_HapticRunEffect(slot->haptic, slot->effectIds[effect], 1) < 0) return JoyResult::Failed;
    return JoyResult::Ok;
}

JoyResult sdlStartEffect(int device, int effect, int iterations) {
    SdlDevice* slot;
    if (!sdlEffect(device, effect, &slot)) return JoyResult::Failed;
    return SDL_HapticRunEffect(slot->haptic, slot->effectIds[effect], static_cast<Uint32>(iterations)) == 0
               ? JoyResult::Ok
               : JoyResult::Failed;
}

JoyResult sdlStopEffect(int device, int effect) {
    SdlDevice* slot;
    if (!sdlEffect(device, effect, &slot)) return JoyResult::Failed;
    return SDL_HapticStopEffect(slot->haptic, slot->effectIds[effect]) == 0 ? JoyResult::Ok : JoyResult::Failed;
}

void sdlReleaseEffect(int device, int effect) {
    SdlDevice* slot;
    if (!sdlEffect(device, effect, &slot)) return;
    SDL_HapticDestroyEffect(slot->haptic, slot->effectIds[effect]);
    // The entry becomes free for sdlCreateEffect to reuse.
    slot->effectIds[effect] = -1;
}

// Positional initialisation: each function goes to the field at the same position in
// JoystickBackend.
const JoystickBackend sdlBackend = {sdlCount,        sdlInfo,          sdlOpen,         sdlClose,
                                    sdlPoll,         sdlAcquire,       sdlRange,        sdlSetAutocentre,
                                    sdlCreateEffect, sdlGetCondition,  sdlSetCondition, sdlStartEffect,
                                    sdlStopEffect,   sdlReleaseEffect};

// setJoystickBackend swaps this; passing null restores the SDL backend.
const JoystickBackend* currentBackend = &sdlBackend;

// ---- effect projects ---------------------------------------------------------------------------

struct ProjectEffect {
    char name[EFFECT_NAME_SIZE];
    EffectParams params;
};
// device is the handle that effects are created on; the first count entries of effects are filled.
struct Project {
    bool used = false;
    int device = -1;
    int count = 0;
    ProjectEffect effects[EFFECT_PROJECT_MAX];
};
// The handles given out are the slot index plus one, so 0 can mean failure.
constexpr int MAX_PROJECTS = 2;
Project projects[MAX_PROJECTS];

// Commas count as blanks, so "spring,5000,10000" and "spring 5000 10000" split the same.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == ','; }

// Splits a line into at most six words (a seventh makes the line bad).
int splitWords(std::string_view line, std::string_view* words) {
    int count = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isBlank(line[at])) ++at;
        // ";" ends the line's words, whether at a word's start or inside one.
        if (at >= line.size() || line[at] == ';') break;
        std::size_t end = at;
        while (end < line.size() && !isBlank(line[end]) && line[end] != ';') ++end;
        if (count == 6) return -1;
        words[count++] = line.substr(at, end - at);
        at = end;
    }
    return count;
}

// A decimal integer of at most six digits with an optional "-"; false for anything else.
bool parseNumber(std::string_view word, std::int32_t* value) {
    bool negative = false;
    if (!word.empty() && word[0] == '-') {
        negative = true;
        word.remove_prefix(1);
    }
    // The sign is not counted, so the magnitude stays at most 999999.
    if (word.empty() || word.size() > 6) return false;
    std::int32_t result = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    *value = negative ? -result : result;
    return true;
}

// A line reads "<name> <kind> <parameters>": "bump constant -2000 250" gives name bump, kind
// Constant, and parameters -2000 and 250. Blank and comment lines have fewer than three words and
// are rejected.
bool parseEffectLine(std::string_view line, ProjectEffect* effect) {
    std::string_view words[6];
    const int count = splitWords(line, words);
    // Keeping the name below EFFECT_NAME_SIZE leaves room for the zero written after it.
    if (count < 3 || words[0].size() >= EFFECT_NAME_SIZE) return false;
    struct KindRow {
        std::string_view word;
        EffectKind kind;
        int parameters;
        std::int32_t low[3], high[3];
    };
    // Parameter count and inclusive bounds per kind; bounds past a kind's count are unused.
    static const KindRow kinds[] = {
        {"spring", EffectKind::Spring, 2, {0, 0, 0}, {10000, 10000, 0}},
        {"constant", EffectKind::Constant, 2, {-10000, 0, 0}, {10000, 60000, 0}},
        {"periodic", EffectKind::Periodic, 3, {0, 1, 0}, {10000, 60000, 60000}},
        {"ramp", EffectKind::Ramp, 3, {-10000, -10000, 0}, {10000, 10000, 60000}},
    };
    for (const KindRow& row : kinds) {
        if (words[1] != row.word) continue;
        // The word count must match exactly.
        if (count != 2 + row.parameters) return false;
        EffectParams params;
        params.kind = row.kind;
        for (int p = 0; p < row.parameters; ++p) {
            if (!parseNumber(words[2 + p], &params.parameters[p])) return false;
            if (params.parameters[p] < row.low[p] || params.parameters[p] > row.high[p]) return false;
        }
        // Nothing is written until every parameter passes, so a rejected line leaves the entry
        // untouched for the next line to reuse.
        std::memcpy(effect->name, words[0].data(), words[0].size());
        effect->name[words[0].size()] = 0;
        effect->params = params;
        return true;
    }
    return false;
}

}  // namespace

const JoystickBackend* sdlJoystickBackend() { return &sdlBackend; }
void setJoystickBackend(const JoystickBackend* backend) { currentBackend = backend ? backend : &sdlBackend; }
const JoystickBackend& joystickBackend() { return *currentBackend; }

int joyCount() { return currentBackend->count(); }
bool joyInfo(int index, JoyDeviceInfo* info) { return currentBackend->info(index, info); }
int joyOpen(int index) {
    const int device = currentBackend->open(index);
    // Calibration is noted only when the open succeeded.
    if (device >= 0) noteCalibratedDevice(device, index);
    return device;
}
void joyClose(int device) {
    forgetCalibratedDevice(device);
    currentBackend->close(device);
}
JoyResult joyPoll(int device, JoyState* state) {
    const JoyResult result = currentBackend->poll(device, state);
    // Calibration applies only to Ok results; other results leave the state as the backend left
    // it.
    if (result == JoyResult::Ok) applyDeviceCalibration(device, state);
    return result;
}
JoyResult joyAcquire(int device) { return currentBackend->acquire(device); }
bool joyRange(int device, int axis, std::int32_t* minimum, std::int32_t* maximum) {
    return currentBackend->range(device, axis, minimum, maximum);
}
JoyResult joySetAutocentre(int device, bool on) { return currentBackend->setAutocentre(device, on); }
int joyCreateEffect(int device, const EffectParams& params) { return currentBackend->createEffect(device, params); }
JoyResult joyGetCondition(int device, int effect, ConditionCoefficients* coefficients) {
    return currentBackend->getCondition(device, effect, coefficients);
}
JoyResult joySetCondition(int device, int effect, const ConditionCoefficients& coefficients, bool start) {
    return currentBackend->setCondition(device, effect, coefficients, start);
}
JoyResult joyStartEffect(int device, int effect, int iterations) {
    return currentBackend->startEffect(device, effect, iterations);
}
JoyResult joyStopEffect(int device, int effect) { return currentBackend->stopEffect(device, effect); }
void joyReleaseEffect(int device, int effect) { currentBackend->releaseEffect(device, effect); }

// Returns 1 or 2, or 0 when the text is null, both slots are used, or no line parses. Bad lines
// are skipped. A repeated name is kept too, and ifCreateEffect takes its first occurrence.
int ifLoadProject(const char* text, std::size_t size, int device) {
    if (!text) return 0;
    int handle = -1;
    for (int p = 0; p < MAX_PROJECTS; ++p)
        if (!projects[p].used) {
            handle = p;
            break;
        }
    if (handle < 0) return 0;
    Project& project = projects[handle];
    // The slot is reset before parsing but marked used only once an effect is read, so a project
    // with no effects leaves it free.
    project = Project{};
    std::string_view rest(text, size);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // Once EFFECT_PROJECT_MAX effects are held, the remaining lines are not read.
        if (project.count == EFFECT_PROJECT_MAX) break;
        if (parseEffectLine(line, &project.effects[project.count])) ++project.count;
    }
    if (project.count == 0) return 0;
    project.used = true;
    project.device = device;
    return handle + 1;
}

// Each call creates a new effect, so the same name twice gives two backend effects. Returns the
// backend's handle or -1.
int ifCreateEffect(int projectHandle, const char* name) {
    if (projectHandle < 1 || projectHandle > MAX_PROJECTS || !name) return -1;
    const Project& project = projects[projectHandle - 1];
    if (!project.used) return -1;
    for (int e = 0; e < project.count; ++e)
        if (std::strcmp(project.effects[e].name, name) == 0) return joyCreateEffect(project.device, project.effects[e].params);
    return -1;
}

// Only frees the slot; effects already created from the project are not released here.
void ifReleaseProject(int projectHandle) {
    if (projectHandle >= 1 && projectHandle <= MAX_PROJECTS) projects[projectHandle - 1].used = false;
}

// 0 for an out-of-range or released handle.
int ifProjectEffectCount(int projectHandle) {
    if (projectHandle < 1 || projectHandle > MAX_PROJECTS || !projects[projectHandle - 1].used) return 0;
    return projects[projectHandle - 1].count;
}

}  // namespace plat
