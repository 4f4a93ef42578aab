// PENDING: see viewobjects_pending.h.
#include "avionics/viewobjects_pending.h"

#include "avionics/views.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

// The browse starts in category 1 (aircraft) with nothing browsed; the followed weapon, wingman,
// padlock and all timers start empty or zero.
__attribute__((weak)) std::uint8_t BrowseType = 1;
std::int32_t BrowseId = -1;
ObjectHeader* BrowseObject = nullptr;
ObjectHeader* FollowedWeapon = nullptr;
std::int16_t WeaponLingerTimer = 0;
ObjectHeader* Wingman = nullptr;
std::int16_t CameraMessageTimer = 0;
std::int16_t BrowseInfoTimer = 0;
PadlockRecord Padlock = {};

// Makes the player's plane the current camera's subject when that plane exists; with no player
// plane the subject and its validity flag are left as they were.
__attribute__((weak)) void SetUpViewObjects() {
    if (Plane* plane = GetPlane(PlayerPlaneId)) {
        CameraRecord& camera = CurrentCameraRecord();
        camera.Subject = plane;
        camera.SubjectValid = 1;
    }
}
// The per-frame step and the fly-past, side-view and AWACS randomising calls do nothing here.
__attribute__((weak)) void StepViewObjects() {}
__attribute__((weak)) void RandomiseFlyPastView() {}
__attribute__((weak)) void RandomiseSideView() {}
__attribute__((weak)) void WatchRandomAwacsElement() {}
