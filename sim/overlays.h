// The game's display mode during a flight, chosen from the REZ option.
#pragma once

#include <cstdint>

#include "render/textwin.h"
#include "render/viewclip.h"

struct BitmapRegion;

// The REZ option (0 normal, 1-3 the higher resolutions) lives in sim/gamemain.h
// as GameRez. SetGameRez derives these two from it.
extern std::uint8_t GameRezHiRes;  // 1 for REZ 1-3
extern std::uint8_t GameRezMode;   // the REZ value last applied (0-3)

// The screen mode a REZ value asks for: 1 gives 2, 2 gives 6, 3 gives 7,
// anything else 1.
int ScreenModeForRez(int rez);
// Sets the 3D screen mode from GameRez through the flight window's hook
// (the window thread's request in the program).
void SetGameRez();

// The REZ value the 3D viewport was last set for.
extern std::uint8_t ViewportRez;
// Sets the 3D projection scales for GameRez and the current camera's cockpit
// panel when GameRez changed since the last call, or when forced: REZ 0
// 256 (128 with the panel), 1 512 (256), 2 640 x 768 (320 x 384), 3 1024
// (512); above 3 256.
void ApplyRezViewport(int force);
// Once a frame: the stick's stiffness from the player plane's speed
// ((speed - 50) within 0-800, x 0.125) and the cannon's rumble from its
// cannon-fired flag, while force feedback is available.
void UpdateForceFeedbackEffects();
// Prints a formatted line (cut to 79 characters) at a character cell of the
// debug pages: a shadow in colour 0 one pixel down and right, then the text
// in colour 1, through the draw table's 9-pixel print.
constexpr int DEBUG_PRINT_SIZE = 80;
void DebugPrint(int column, int row, const char* format, ...) __attribute__((format(printf, 3, 4)));
// 1 when the world point lies on a tile of the current world: x and z
// shifted right by 19 are its tile, which must be inside the world's width
// and height in tiles.
std::uint8_t IsInsideWorld(std::int32_t x, std::int32_t z);
// The clip and text windows a bitmap target replaced, put back when the
// previous target is current again.
struct SavedDrawWindows {
    ClipWindowRecord clip;
    TextWindowRecord text;
};
// Makes the region's pixels the drawing target, with the clip and text
// windows on its whole size. False, with nothing changed, when the region has
// no pixels yet (its window was not built): the caller then draws on the
// current target.
bool EnterBitmapRegion(BitmapRegion* region, SavedDrawWindows& saved);
// Shows what was drawn into the region and makes the previous target current
// again with its windows.
void LeaveBitmapRegion(BitmapRegion* region, const SavedDrawWindows& saved);
// The picture-in-picture bitmaps the overlays draw into: the AWACS window's
// view and the flight recorder viewer's. Their windows set them; while one
// is null (its window not made) the overlays draw on the current target.
extern BitmapRegion* AwacsViewBitmap;
extern BitmapRegion* RecorderViewBitmap;
// 1 while the AWACS view shows its picture as a poor video signal.
extern std::uint8_t AwacsVideoInterference;
// Once a frame after the scene, unless the view is suspended or the AWACS map
// covers it, and not while the cockpit zoom shows one instrument (phase 4 on):
// the flak shake and the terrain window; in AWACS command the draw list (or
// the video interference) into the AWACS view with the game time and the
// AWACS texts; in the recorder viewer the draw list into the viewer's
// bitmap; otherwise the draw list on the screen (no cloud fog without MMX).
// Clears the slow-tick flag; at zoom phase 3 the screen is saved.
void DrawOverlays();
// Shows "loading.pcx" over the screen with its palette and flips the page.
void ShowLoadingPicture();
// The AWACS command's score for the debrief from its loss tallies: 15 per
// enemy plane lost, 10 per enemy ground unit, 5 per enemy building, the
// same taken off for allied losses; never below 0.
int ComputeAwacsScore();
// Width in pixels of a text in the cockpit's small font: 3 for a space,
// the glyph's width plus 1 for a character with a glyph, nothing for one
// without.
int TextWidthSmallFont(const char* text);
// Once a frame after the scene: the cockpit's texts (DrawCockpitTexts: game
// and network messages, clocks, indicators); unless the view is suspended or
// the AWACS map is up, the demonstration's status text (while the smart view
// runs) or the padlock view's; "PAUSED" centred on line 100 while the game is
// paused.
void DrawStatusTexts();
// Once a frame with a player plane: the current camera's readouts (its view's
// instrument routine), or the speed and altitude text while the smart view runs.
void DrawCockpitReadouts();
// Once a frame: the debug page that the debug-page keys selected (DebugPage),
// drawn over the whole screen with the 3D view set back to the camera's for
// scene markers: 1 the camera and frame rate, 4 the renderer's page, 9 the
// network's, 11 the palette, 12 the weapons in flight, 13 the planes (both
// down to the screen's last row), 14 the player's control mode and the sound
// page, 15 music and weapon locks; the world-store pages (sim/debugpages.h).
void DrawDebugPage();
// No debug page (every flight starts so).
void ResetDebugPage();
