// The smart view: an automatic camera director. While it runs it chooses an
// aircraft flight or a ground group worth watching (the subject), finds the
// objects around it (its weapon in flight, its targets, a threat, a missile
// aimed at it, a wingman, a scenery camera position) and cuts between camera
// shots of them from the "aid4.dat" tables (avionics/aid.h), with a fly-to
// shot whenever the subject changes. It never moves the camera itself: it
// sets the current camera's subject and target and selects views by number.
// The smart-view key, the demonstration frame step, the loss of the player's
// plane and the recorder start and stop it. Game thread only.
#pragma once

#include <cstdint>

#include "avionics/views.h"
#include "sim/objects.h"

constexpr int DIRECTOR_TEXT_SIZE = 50;

struct DirectorState {
    std::uint8_t Active = 0;            // 1 while the director runs
    std::uint8_t ObjectFilter = 0;      // 0 all, 1 aircraft, 2 ground based, 3 your mission, 4 your flight
    std::uint8_t AllegianceFilter = 0;  // 0 all, 1 ally, 2 enemy, 3 neutral
    std::int16_t FilterTextTimer = 0;   // ticks the filter texts stay up; negative hidden
    std::uint16_t ST = 0;               // ticks since the shot began
    std::uint16_t ET = 0;               // ticks since the subject was chosen
    std::uint8_t FlyToPending = 0;      // the subject changed: the fly-to shot is due
    std::uint8_t Hold = 0;              // keep the subject
    std::uint8_t BrowseDirection = 0;   // 0 none, 2 next, other previous
    ObjectHeader* ShotObject1 = nullptr;
    ObjectHeader* ShotObject2 = nullptr;
    char FocusText[DIRECTOR_TEXT_SIZE] = {};
    char SecondText[DIRECTOR_TEXT_SIZE] = {};
    std::uint8_t ParentIsGroup = 0;     // the subject is a unit of a ground group
    std::uint8_t Block = 0;             // 0 aircraft tables, 1 ground tables
    ObjectId ParentId = -1;
    // The role objects (SHOT_ROLE_PARENT .. SHOT_ROLE_SSPOS); null none.
    ObjectHeader* Parent = nullptr;
    ObjectHeader* Child = nullptr;
    ObjectHeader* Target = nullptr;
    ObjectHeader* GTarget = nullptr;
    ObjectHeader* Threat = nullptr;
    ObjectHeader* MThreat = nullptr;
    ObjectHeader* Wingman = nullptr;
    ObjectHeader* SSPos = nullptr;
    std::uint8_t ShotRole1 = 0, ShotRole2 = 0;
    std::uint8_t Priority = 0;
    std::uint8_t Activity = 255;        // ACTIVITY_NONE: nothing to watch
    std::int16_t UnitIndex = 0;         // the subject's flight or group
    ObjectId MemberId = -1;             // the watched member
    std::uint8_t Set = 0;               // role set, 255 a special event
    std::uint8_t Option = 0;
    std::uint8_t EventIndex = 255;
    std::uint8_t StepIndex = 0;         // 255 the fly-to shot
    std::uint16_t StepTime = 0;
    std::uint32_t Budget = 0;           // ticks the subject stays chosen
};

extern DirectorState Director;
// The option RechooseOption drew last (255 at start).
extern std::uint8_t LastOption;
// 1 during a demonstration flight (no player at the controls).
extern std::uint8_t DemoRunning;
// Ticks the text "NO OBJECT OF THAT FILTER TYPE" stays up.
extern std::int16_t NoObjectTimer;
// The handle of the "logo" supershape, created by the director's first start
// (fatal "Bad handle on Logo" when it cannot be); 0 until then and after the
// level's objects are released.
extern std::int16_t LogoShape;
// The records that stand in for a static ground target and a scenery camera
// position (a track keeps its second point in SceneTrackPoint).
extern ObjectHeader GroundTargetPosition;
extern ObjectHeader ScenePosition;
extern IntVector SceneTrackPoint;

// sqrt(dx^2 + dy^2 + dz^2) truncated, 1 below 1, at most 0xFFFFFFFF.
std::uint32_t ExactDistance(std::int64_t dx, std::int64_t dy, std::int64_t dz);
std::uint32_t ExactDistance(const ObjectHeader& a, const ObjectHeader& b);
// Activity codes of a flight, a dogfight manoeuvre state and a ground group.
std::uint8_t FlightActivityCode(const struct Flight& flight);
std::uint8_t ManoeuvreActivityCode(int state);
std::uint8_t GroupActivityCode(const struct Group& group);

void ResetSmartView();
// Forgets every object pointer and stops the director (store release, level set-up).
void ReleaseDirectorObjects();
void ToggleSmartView();
void UpdateSmartView();
int IsSmartViewActive();
// The object id hit: the director cuts to a dramatic shot of its subject
// (at most once a second).
void WatchSubjectHit(ObjectId id);

// The keys while the director runs: hold the subject (F9), step the object
// filter (F10) and the allegiance filter (F11; the padlock's browse category
// while the director is off). A first filter press only shows the menu.
void ToggleHoldObject();
void CycleObjectFilter();
void CycleAllegianceFilter();
// The browse keys while the director runs. A member step (+1 next, -1
// previous; not in a demonstration) holds the next or previous live plane of
// the subject's flight (by wing position, wrapping) or the next or previous
// unit of its group (the group's first past either end). A flight step
// (2 next, 1 previous) holds and lets the next subject choice walk the
// flights or groups, both filters back to ALL.
void DirectorBrowseMember(int step);
void DirectorBrowseFlight(int direction);
// The classes of the objects the AWACS map hands LookAtObject.
constexpr int LOOK_AT_PLANE = 0;         // a Plane
constexpr int LOOK_AT_GROUND_UNIT = 1;   // a GBased unit
constexpr int LOOK_AT_TARGET_AREA = 4;   // an SSTarget
constexpr int LOOK_AT_AIRBASE = 12;      // an Airbase: its target area
constexpr int LOOK_AT_PORT = 23;         // a Port: its target area
// The AWACS map looks at a plane or ground unit (held, the director started
// on it) or one element of a target area (the director off, a randomised
// watch camera on an element that is no special point where one can be
// drawn). Any other class is fatal "Unkown Object Class: %d".
void LookAtObject(int objectClass, void* object);
// The demonstration's caption (three blanks before "Demo").
constexpr const char* DEMO_CAPTION = "Vardex   Demo Mode";
// Each status-text frame while the director runs (not over the AWACS map):
// the letterbox bands, the filter texts, then the demonstration caption or
// the smart view's lines: what happens, what is watched and its relation,
// and in a network game the name of the player flying it.
void DrawDemoOverlay();
// Each overlay frame: the hold text, the no-object text, and the filter menu;
// when the menu's time runs out the filters choose the subject again.
void DrawFilterTexts();

// The steps of the director, exposed for the demonstration and the tests.
void ChooseSubject();
void ChooseGroupSubject();
void PickFlightMember(std::int16_t flight);
int CheckActivityChange();
int RefreshRoleObjects();
void ChooseSet();
void ChooseStep();
void RechooseOption();
void FlyToSubject();
