// Display commands: the table of the 93 named commands that MFD buttons run
// (a button's name is its command's name), the display state they set (the
// page of each screen layout, filters, overlays, horizons, fire settings),
// and the radar range and EMCON services that the commands and the automatic
// EMCON of the avionics share. A handler reads the button's state and its
// reset bit (BUTTON_IN_RESET, set while mfdResetButtons runs it). Game
// thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

constexpr int DISPLAY_COMMANDS = 93;
// The 93 rows in table order, then a null row.
extern DisplayCommandRow DisplayCommandTable[DISPLAY_COMMANDS + 1];

// Page numbers of the screen layouts.
constexpr std::int32_t PAGE_NONE = 0, PAGE_RADAR = 1, PAGE_DEFENCE = 2, PAGE_ATTACK = 3, PAGE_STORES = 4,
                       PAGE_SYSTEMS = 5, PAGE_HYDRAULIC = 6, PAGE_ELECTRICAL = 7, PAGE_FUEL = 8, PAGE_MAP = 9,
                       PAGE_AUTOCUE = 10, PAGE_AUTOPILOT = 11, PAGE_MISSILE = 12, PAGE_WAYPOINTS = 13,
                       PAGE_HORIZON = 14, PAGE_WARNING_TEXT = 15, PAGE_POD = 18, PAGE_WEAPON_IMAGE = 19,
                       PAGE_IRST = 20, PAGE_RECORDER = 21;

// The page each layout shows.
extern std::int32_t leftPage, centrePage, rightPage, bottomPage, srightPage, tcentrePage, sleftPage;
// Contact filters of the radar, attack and defence pages.
extern std::uint8_t showOwnSensorOnly, showPlanes, showGBased, showRadars, showWeaponRange;
// Range and altitude texts on the attack page.
extern std::uint8_t showRangeData, showAltitudeData;
// Every warning-text type shown (off: type 0 texts are dropped).
extern std::int32_t showDataText;
// The horizon over the left, centre, right (and sleft) and bottom layouts.
extern std::int32_t artiOnLeft, artiOnCentre, artiOnRight, artiOnBottom;
extern std::int32_t showWaypoints, overlayMap, showMapNames, showPitchLadder;
// Flight member 0-3 whose stores the weapons page shows; 1 when it is the player.
extern std::int32_t wingmanIndex, wingmanIsSelf;
// Salvo and ripple count; ripple interval in ticks (0-3000, steps of 10).
extern std::int16_t fireNumber, fireDelay;
extern std::uint8_t ilsMarkers;

// Radar ranges in nautical miles by range step 0-4 (the first is 11, not 10).
constexpr int RADAR_RANGE_STEPS = 5;
extern const std::int32_t RadarRangeTable[RADAR_RANGE_STEPS];
// The radar range step 0-4 (index into the table); callers of SetRadarRange set it.
extern std::int16_t rangeStep;
// Set by SetRadarRange: nautical miles; range x 5656 / 3 / 750 for the HUD;
// range x 2048 / 3 (8-foot units) for the pages; range x 1854.0 metres for the sweeps.
extern std::int32_t radarRange;
extern std::int32_t radarRangeHud;
extern std::int32_t radarRangeScale;
extern double radarRangeMetres;

// Looks the step up (a step outside 0-4 is taken as the nearer end) and sets
// the four range values; rangeStep is left alone.
void SetRadarRange(int step);
// With a player plane: radar emitting unless level 1, the button of the level
// ("emcon1"-"emcon5") on and the other four off (states only), and the level
// stored in the plane (a level outside 1-4 counts as 5).
void SetEmconLevel(int level);
// Presses "emcon1"-"emcon4" for levels 1-4, "emcon5" for any other.
void PressEmconButton(int level);
// The display state as at program start.
void ResetDisplayCommandState();
