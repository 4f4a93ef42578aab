// The named HUD displays that HUD scripts CALL (the mode displays, the fuel
// gauges, the heading bar, the shoot circle and the HUD shoot list; the
// ladder, the terrain cue, the velocity vector and the HUD preprocessing live
// in ladders.h and insts.h), the HUD cue point they are drawn around, the
// projection of world points onto the HUD and the small drawing routines of
// the mode displays. All drawing is in MFD coordinates of the HUD viewport.
// Game thread only, inside the HUD run of the frame.
#pragma once

#include <cstdint>

#include "core/fixmath.h"

struct CircleTable;

// The cue point's offset in the player plane's axes (sideways, down, ahead),
// world units; (0, 80, 16640) after ResetHUDCues.
extern std::int32_t HudCueOffset[3];
// The last HUD position GetHudCuePoint computed.
extern std::int32_t HudCuePoint[2];
// The designator box's point (HUD coordinates).
extern std::int16_t DesignatorPoint[2];
// The bombing rings, radius 80 and 74, 64 points: made once per run.
extern CircleTable* BombRingOuter;
extern CircleTable* BombRingInner;
// The last angle off the nose of the shoot target the HUD shoot list measured
// (radians), kept for the targeting.
extern double ShootTargetOffNose;

// The cue offset back to its start, the approach reset, the designator to the
// HUD origin and the bombing rings made when missing.
void ResetHUDCues();
// The boresight point: the cue offset turned by the plane's attitude,
// projected into the HUD viewport.
void GetHudCuePoint(std::int32_t& x, std::int32_t& y);
// 1 with the point when the world point (world units) lies in front of the
// camera and in the viewport; far points are projected from a sixteenth of
// their offset from the camera, keeping the 16-bit projection usable.
int ProjectWorldPoint(const IntVector& world, std::int32_t& hudX, std::int32_t& hudY);
// 1 when (x, y) lies in the HUD statement's rectangle, edges included.
int IsInHudWindow(std::int32_t x, std::int32_t y);
// The designator point := the HUD origin.
void SaveHudOrigin();
// Both windows (text and graphics clip) to the HUD statement's rectangle.
void SetHudWindows();

void DrawHudWaypointCross();
void DrawHudGunCues();
void DrawHudImpactPipper(const std::int16_t point[2], int range);
// false when the gun sight history is empty; else the last projected point.
bool DrawHudBulletTrail(std::int16_t point[2]);

// The named displays.
void A2ATrackingDisplay();
void A2GTargettingDisplay();
void HUDILSDisplay();
void HUDRefuelDisplay();
void HUDNavigationDisplay();
void HUDFuelDisplay();
void Q71hudDoHeadingBar();
void DrawShootCircle();
void DrawHUDShootList();

// Forgets the bombing rings (tests: the next reset makes them again).
void ForgetBombRings();
