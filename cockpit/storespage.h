// The weapons and stores MFD page (page 4): the stores of the player's plane,
// or of the flight member that CycleWingmanSys chose, on a plan outline of
// the aircraft with the gun rounds, chaff, flares, decoys, fuel gauges, air
// brakes and the flight's names; on the player's own page also the thrust
// dials, the fuel range, the fire warning and the fire mode, and clickable
// store and gun boxes that select a station. The screen layouts call it.
// Game thread only.
#pragma once

#include <cstdint>

#include "sim/objects.h"

struct HotArea;
struct MFD;
struct Plane;

// The station shown as selected, its highlighted box (0 left or bay, 1 right,
// 2 below) and the station of the previous drawing; a drawing whose
// selected station differs from the previous one highlights box 0 again.
// Kept from level to level.
struct StationHighlightRecord {
    std::int32_t station;
    std::int32_t box;
    std::int32_t previous;
};
extern StationHighlightRecord stationHighlight;

// The FIRE box's blink: ticks counted while the page draws, and its frame
// (and fill) and text colours, swapped every 13 ticks.
struct FireWarningBlink {
    std::int32_t ticks;
    std::uint8_t frame;
    std::uint8_t text;
};
extern FireWarningBlink FireBlink;

// Page 4: nothing at detail 0 or without a player plane.
void DrawWeaponsPage(MFD* mfd);

// 13 below full / 4, 23 below full / 2, else 15 (integer division).
int GetQuarterColour(std::int32_t full, std::int32_t value);
// The counts of the plane's stations that carry the type summed; -1 when
// none does (also without a plane).
int SumWeaponCount(const Plane* plane, std::uint8_t type);
// Hot-area handlers (state: the mouse button is down). A store box's area
// holds the box as id and its station as user value.
void StoreBoxClick(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
void GunBoxClick(std::int32_t x, std::int32_t y, std::int32_t state, HotArea* area, MFD* mfd);
