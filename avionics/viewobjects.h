// What each view watches: the per-view objects SetView sets up and UpdateView
// steps (the player's plane, the current target, the nearest threat, the
// padlocked object, a wingman, the player's missiles, the home runway, the
// recorder viewer's orbit), the padlock browse over aircraft, ground units and
// static targets, the fly-by and fly-past placements and the padlock texts.
// The cameras (avionics/views.cpp) call the set-up and step; the view keys
// call the browse commands. Game thread only.
//
// Units: world units of 1/32 foot (y down) unless named; ticks of 1/50 s.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct Plane;
struct Weapon;

constexpr std::uint8_t BROWSE_AIRCRAFT = 1;
constexpr std::uint8_t BROWSE_GROUND = 2;
constexpr std::uint8_t BROWSE_STATIC = 3;
constexpr int CAMERA_MESSAGE_SIZE = 80;

// Padlock browse: the category (BROWSE_*), the browsed id (plane, ground
// unit or static element; -1 none) and its record (null none). A static
// element is watched through BrowseStaticRecord, a header holding its position.
extern std::uint8_t BrowseType;
extern std::int32_t BrowseId;
extern ObjectHeader* BrowseObject;
// Element ids of the first and last element of the browsed target area.
extern std::int32_t BrowseAreaFirst, BrowseAreaLast;
extern ObjectHeader BrowseStaticRecord;
// Ticks the category text (150), the browse information (250) and the
// camera message (250) stay up; the message itself.
extern std::int16_t BrowseTypeTimer;
extern std::int16_t BrowseInfoTimer;
extern std::int16_t CameraMessageTimer;
extern char CameraMessage[CAMERA_MESSAGE_SIZE];
// The nearest threat: a plane id or a weapon's permanent id (-1 none) and
// its kind (0 plane, 18 weapon in flight).
extern ObjectId ThreatId;
extern std::uint8_t ThreatKind;
// The player's missile the weapon views follow (null none), the header that
// keeps its last position after impact and the ticks the camera lingers there.
extern Weapon* FollowedWeapon;
extern ObjectHeader WeaponGhost;
extern std::int16_t WeaponLingerTimer;
// The wingman views' plane (null none) and its member index (255 none).
extern Plane* Wingman;
extern std::uint8_t WingmanIndex;
// The home runway's point the ILS views look at or from.
extern ObjectHeader RunwayPoint;

// The largest of three values.
std::int64_t Max3(std::int64_t a, std::int64_t b, std::int64_t c);

// Per-view set-up (SetView) and per-frame step (UpdateView) of the current camera.
void SetUpViewObjects();
void StepViewObjects();
// Forgets every object pointer kept here (store release, level set-up).
void ReleaseViewObjects();

// Key commands: the browse category (player's plane only), the next and
// previous object of the category and the first object of the next and
// previous flight or group.
void CycleBrowseType();
void BrowseNext();
void BrowsePrevious();
void BrowseNextFlight();
void BrowsePreviousFlight();
// Each frame: the view and sequence names and the browse category text.
void ShowPadlockType();

void FindNearestThreat();
void NextWingman();
void PreviousWingman();
void FollowPlayerMissile();
void BrowseCurrentTarget();
void PickStaticNearScreenCentre();
// AWACS map: watch a random element of the selected target area.
void WatchRandomAwacsElement();
// SetView's randomised placements of views 31 and 54.
void RandomiseFlyPastView();
void RandomiseSideView();
// The current camera watches from a random pitch (2048-10239), distance
// (64000-191968) and for a random time (300-499 ticks).
void RandomiseWatchCamera();
// A header holding the position of the first element of target area 0;
// null when there is none (the camera's subject when no plane exists).
ObjectHeader* FirstAreaElementRecord();
// View 8 looks down at 1280 again (the stored view and, in view 8, the camera).
void ResetView8Pitch();
