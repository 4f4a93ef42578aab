/*
 * Drives force-feedback effects on the opened joystick through the platform's effect layer.
 * DIInitialiseFFJoystick fills the effect names once, loads the effect project from the data
 * files, creates the cannon effect and then the other seven, releases the project and starts the
 * spring. Callers only record stiffness and cannon requests. UpdateForceFeedback, run from each
 * joystick poll, compares those requests with the last applied values and touches the device only
 * when one changes. Effect ids stay -1 until created and go back to -1 when StopAllEffects
 * releases them.
 */
#include "input/forcefeed.h"

#include <cstdio>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "input/joystick.h"
#include "platform/joystick.h"

ForceEffectEntry ForceEffects[FF_EFFECTS];

namespace {

// The effect ids are valid once the names are filled (all -1 until then).
constexpr const char* effectNames[FF_EFFECTS] = {"Stiffness",     "Planehit",     "PayloadRelease", "Cannon",
                                                 "BombBayDoors", "Undercarraige", "TouchDown",      "GForce"};
// The largest effect project read (our project is a few hundred bytes).
constexpr std::uint32_t MAX_PROJECT_BYTES = 64 * 1024;

bool namesFilled = false;
float requestedStiffness = 0.0f;
float appliedStiffness = 0.0f;
std::uint8_t requestedCannon = 0;
std::uint8_t appliedCannon = 0;

// True only for an index 0-7 whose effect id is non-negative, and only after the names were
// filled.
bool exists(int n) { return namesFilled && n >= 0 && n < FF_EFFECTS && ForceEffects[n].effect >= 0; }

void ApplyStiffness() {
    // Does nothing until a force-feedback device exists and the spring effect was made.
    if (!Joystick.forceFeedback || !exists(FF_STIFFNESS)) return;
    plat::ConditionCoefficients conditions;
    const plat::JoyResult result = plat::joyGetCondition(Joystick.device, ForceEffects[FF_STIFFNESS].effect, &conditions);
    if (result != plat::JoyResult::Ok)
        FatalError("IDirectInputEffect GetParameters failed\n%s", DIErrorText(static_cast<std::int32_t>(0x80004005u)));
    // Truncates toward zero and writes the same coefficient to both axes, positive and negative.
    const auto level = static_cast<std::int32_t>(requestedStiffness);
    for (int axis = 0; axis < 2; ++axis) conditions.positive[axis] = conditions.negative[axis] = level;
    plat::joySetCondition(Joystick.device, ForceEffects[FF_STIFFNESS].effect, conditions, true);
}

// exists() treats any negative id returned here as an effect that was not made.
void createEffect(int n, int project) { ForceEffects[n].effect = plat::ifCreateEffect(project, ForceEffects[n].name); }

}  // namespace

// The working directory is tried first, then the base directory; the first file that is sized and
// read decides the result.
int LoadForceEffectProject(int device) {
    // The project beside the program (the current directory), else in the
    // base directory.
    char basePath[DataPathMax];
    MakeBasePath(basePath, FF_PROJECT_FILE);
    for (const char* name : {FF_PROJECT_FILE, static_cast<const char*>(basePath)}) {
        const std::uint32_t size = dosFileSize(name);
        // An empty or oversized file is skipped in favour of the next candidate; if neither loads,
        // the result is 0.
        if (size == 0 || size > MAX_PROJECT_BYTES) continue;
        std::vector<char> text(size);
        if (!dosLoadFile(name, text.data(), size)) continue;
        return plat::ifLoadProject(text.data(), text.size(), device);
    }
    return 0;
}

void DIInitialiseFFJoystick() {
    // Fatal without an opened joystick; the name table is filled on the first call only.
    if (!Joystick.joystickPresent) FatalError("DIInitialiseFFJoystick() : Force feedback device is not available");
    if (!namesFilled) {
        for (int n = 0; n < FF_EFFECTS; ++n) {
            std::snprintf(ForceEffects[n].name, sizeof ForceEffects[n].name, "%s", effectNames[n]);
            ForceEffects[n].effect = -1;
        }
        namesFilled = true;
    }
    const int project = LoadForceEffectProject(Joystick.device);
    // With no project nothing is stopped or created, so the effect ids keep their current values.
    if (project == 0) return;
    // Releases the effects of an earlier initialisation, such as after a reacquire, before they
    // are made again.
    StopAllEffects();
    createEffect(FF_CANNON, project);
    for (int n : {0, 1, 2, 4, 5, 6, 7}) createEffect(n, project);
    plat::ifReleaseProject(project);
    // Pushes the current request onto the new spring, because UpdateForceFeedback resends only a
    // changed value.
    ApplyStiffness();
    DIStartFFEffect(FF_STIFFNESS);
}

void DIStartFFEffect(int n) {
    if (!Joystick.forceFeedback || !exists(n)) return;
    plat::joyStartEffect(Joystick.device, ForceEffects[n].effect, 1);
}

void DIStartFFPlaneHit() { DIStartFFEffect(FF_PLANE_HIT); }

// Stored as level x 100: for example, 50 becomes 5000.0, which ApplyStiffness truncates to a
// coefficient of 5000.
void SetFFStiffness(double level) { requestedStiffness = static_cast<float>(level * 100.0); }

void SetFFCannon(std::uint8_t on) { requestedCannon = on; }

bool IsForceFeedbackAvailable() { return Joystick.forceFeedback != 0; }

void UpdateForceFeedback() {
    // An exact comparison, so repeating the same request on every poll causes no device call.
    if (requestedStiffness != appliedStiffness) {
        appliedStiffness = requestedStiffness;
        ApplyStiffness();
    }
    if (requestedCannon != appliedCannon) {
        appliedCannon = requestedCannon;
        // On starts the rumble effect; off stops it only when it exists.
        if (appliedCannon) DIStartFFEffect(FF_CANNON);
        else if (exists(FF_CANNON)) plat::joyStopEffect(Joystick.device, ForceEffects[FF_CANNON].effect);
    }
}

void StopAllEffects() {
    // Before the names are filled, no effect can have been made.
    if (!namesFilled) return;
    for (ForceEffectEntry& entry : ForceEffects) {
        // Skips slots that were never made or are already released.
        if (entry.effect < 0) continue;
        plat::joyStopEffect(Joystick.device, entry.effect);
        plat::joyReleaseEffect(Joystick.device, entry.effect);
        entry.effect = -1;
    }
}

// Called after a force-feedback device is reacquired; fatal when no joystick is open or the
// platform call fails.
void SetAutocentreOff() {
    if (!Joystick.joystickPresent) FatalError("Force feedback device is not available");
    const plat::JoyResult result = plat::joySetAutocentre(Joystick.device, false);
    if (result != plat::JoyResult::Ok)
        FatalError("Failed to set DirectInput AutoCenter Property \n%s", DIErrorText(static_cast<std::int32_t>(0x80004005u)));
}

void ResetForceFeedback() {
    // Only forgets the ids; unlike StopAllEffects, it makes no device call.
    for (ForceEffectEntry& entry : ForceEffects) entry.effect = -1;
    namesFilled = false;
    requestedStiffness = appliedStiffness = 0.0f;
    requestedCannon = appliedCannon = 0;
}
