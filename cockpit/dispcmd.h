// Display commands: the table of named commands that MFD buttons run, and
// the radar range and EMCON services that the commands and the automatic
// EMCON of the avionics share. Game thread only.
// PENDING: the 93 commands are not built: the table is empty, so a button
// only changes its state and picture.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

extern DisplayCommandRow DisplayCommandTable[];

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
