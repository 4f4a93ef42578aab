// The head-up display's code-drawn elements and the cockpit's instrument
// layouts: the per-frame HUD variables (PreprocessHud), the terrain cue and
// the velocity vector, the HUD's resets and per-frame updates, the layouts
// the view table attaches to views ("FullViewHUD", "InternalFullHUD",
// "BottomInfoBar"), and the range ring, target range and projection helpers
// of the named displays. Game thread only.
#pragma once

#include <cstdint>

// 1 while the HUD is shown (1 at level start; its key toggles it).
extern std::uint8_t HudDisplayFlag;
// The velocity-vector key's flag (toggled; kept for the cockpit's options).
extern std::uint8_t VelocityVectorFlag;
// 1 once sequence 35 of the cockpit shape ran (the HUD-view MFD panel shown).
extern std::uint8_t HudViewPanelShown;
// The cockpit panel offset: (28, 0) at level start, (0, 0) while the full-view
// HUD draws.
extern std::int16_t CockpitPanelOffset[2];

void PreprocessHud();
void DoTerprom();
void DoVVector();
// Runs sequence 35 of the plane's shape when the setting turns 1, 36 when it
// leaves 1.
void UpdateHudViewPanel(int setting);
// hudmode 3 and its texts, no targeting display, the impact predictor reset.
void ResetHudToAirToAir();
// Level set-up: the panel offset, the HUD on, no pull-up, no instrument, no
// trigger latch, the view name and padlock notice timers at 0, the zoom reset
// full out.
void ResetCockpitState();

// The instrument layouts, once a frame for the current view.
void FullViewHUD();
void InternalFullHUD();
void DrawSpeedAltText();

// The 20-segment range ring at (x, y), lit clockwise from the top to percent.
void DrawSegmentBar(std::int32_t x, std::int32_t y, int percent);
// The current target plane's range as a percentage of 800 units (6400 feet,
// 100 beyond) and its aiming point ((-1, -1) when it does not show); nothing
// written without the player's plane or a target plane.
void GetTargetRangeAndHudPos(std::int16_t point[2], int& percent);
// A world point (8-foot units) projected for the HUD; far points from a
// sixteenth of their offset until it fits 16 bits.
bool ProjectHudPoint(std::int16_t point[2], std::int32_t x, std::int32_t y, std::int32_t z);
