// PENDING: the view objects, padlock and browsing are not built. Here is the
// least the camera needs: the padlock state it resets and writes, and the
// per-view set-up and per-frame step, which only make the player's plane the
// subject when there is one. Fly-past and side-view randomising and the AWACS
// element watch do nothing. The padlock's state is kept for the cockpit's
// identification lines, which it draws while the display timer runs; the
// padlock keys that set it come with the view objects.
#pragma once

#include <cstdint>

#include "sim/objects.h"

// Browse category (1 aircraft), browsed object id (-1 none) and record.
extern std::uint8_t BrowseType;
extern std::int32_t BrowseId;
extern ObjectHeader* BrowseObject;
// The weapon the weapon view follows (null none) and the ticks it lingers after impact.
extern ObjectHeader* FollowedWeapon;
extern std::int16_t WeaponLingerTimer;
// The wingman the wingman views watch (null none).
extern ObjectHeader* Wingman;
// Ticks the camera message and the browse information are shown.
extern std::int16_t CameraMessageTimer;
extern std::int16_t BrowseInfoTimer;

void SetUpViewObjects();
void StepViewObjects();
void RandomiseFlyPastView();
void RandomiseSideView();
void WatchRandomAwacsElement();

// The padlock: kind 1 air, 2 ground mobile, 3 static (0 none); the object
// (null when none is in visual range); ticks its identification lines show;
// a note line and its own ticks.
constexpr int PADLOCK_NOTE_SIZE = 80;
struct PadlockRecord {
    std::uint8_t kind;
    ObjectHeader* object;
    std::int16_t displayTimer;
    char note[PADLOCK_NOTE_SIZE];
    std::int16_t noteTimer;
};
extern PadlockRecord Padlock;
