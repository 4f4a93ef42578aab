// Force feedback: the eight named effects of the effect project "ffkbt.ifr"
// made on a force-feedback joystick, the "Stiffness" spring that follows the
// player's speed and the cannon's rumble while it fires. A thin layer over
// the platform's effect interface. Game thread only.
#pragma once

#include <cstdint>

constexpr int FF_EFFECTS = 8;
constexpr int FF_STIFFNESS = 0, FF_PLANE_HIT = 1, FF_PAYLOAD_RELEASE = 2, FF_CANNON = 3, FF_BOMB_BAY_DOORS = 4,
              FF_UNDERCARRIAGE = 5, FF_TOUCH_DOWN = 6, FF_G_FORCE = 7;
constexpr const char* FF_PROJECT_FILE = "ffkbt.ifr";

struct ForceEffectEntry {
    char name[80];
    int effect;  // the platform's effect id, -1 when it was not made
};
extern ForceEffectEntry ForceEffects[FF_EFFECTS];

// Loads the effect project and (re)creates the effects; fatal without a joystick.
void DIInitialiseFFJoystick();
// Starts effect n once when force feedback is available and the effect exists.
void DIStartFFEffect(int n);
void DIStartFFPlaneHit();
// The requested stiffness (level x 100: 0-100 gives a coefficient of 0-10000)
// and the requested cannon state, applied by the next UpdateForceFeedback.
void SetFFStiffness(double level);
void SetFFCannon(std::uint8_t on);
bool IsForceFeedbackAvailable();
// Each poll: applies a changed stiffness or cannon request.
void UpdateForceFeedback();
// Stops and releases every made effect.
void StopAllEffects();
// Switches the joystick's autocentre off; fatal without a joystick or on failure.
void SetAutocentreOff();
// Back to the start (tests).
void ResetForceFeedback();
// Reads the effect project from the data files into a project of the
// platform's effect layer for the joystick: its handle, 0 when the file is
// absent or holds no effect.
int LoadForceEffectProject(int device);
