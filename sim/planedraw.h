// Drawing the planes: which planes a view draws (near the eye and in sight),
// the player's own plane inside and outside the cockpit, the towed decoy, the
// moving parts of the player's aircraft (control surfaces, doors and nozzles
// turned from the player's control deflections by shape callbacks), and the
// 3D view's window from the current camera. Callers: the scene draw and the
// cockpit pass of the main loop, the level data load and level set-up.
// Game thread only.
#pragma once

#include <cstdint>

#include "core/fixmath.h"
#include "render/picture.h"

struct Plane;

// The player's plane as the last plane pass drew it, for the cockpit view:
// its position in the engine's units (world units x 256) and its pitch,
// heading and roll.
struct OwnPlaneDrawCopy {
    IntVector pos;
    Angle angles[3];
};
extern OwnPlaneDrawCopy OwnPlaneDrawn;

// Planes of active flights within 3145728 world units of the eye on x and z
// (inclusive) whose line of sight from the eye is clear.
void DrawPlanes(std::int32_t eyeX, std::int32_t eyeY, std::int32_t eyeZ);
// The same for the cockpit displays' sub-views: the first four members of each
// flight, sequences untouched; the own plane only from outside.
void DrawPlanesInSubView(std::int32_t eyeX, std::int32_t eyeY, std::int32_t eyeZ);
// Sets the plane's angles on its instance and draws it at its position (x 256,
// the engine's units): the player's plane as the own plane (kind 64).
void DrawPlaneShape(Plane* plane);
// The towed decoy, 3000 units behind the player's plane, while it is out.
void DrawTowedDecoy();
// The decoy's shape instance ("fzdecoy"; the shape engine stops the game when
// the template is missing).
void LoadDecoyShape();
extern std::int16_t DecoyShape;
// Writes the moving-part callbacks into shape callback slots 21-36 and 39-48.
void InstallPlanePartCallbacks();
// The smoothed angle of a part's slot (slots 41-46 share one); tests read it.
std::int16_t GetPlanePartAngle(int slot);
void ResetPlanePartAngles();
// The 3D view's projection centre, view rectangle, clip and text windows
// from the current camera (the cockpit panel keeps its rows).
void SetViewFromCamera();

// The level's palettes (256 colours of three 6-bit components each): the
// source palette the level gives, the working palette the overrides write
// into, the display palette, and the override list of 4-byte entries (index,
// red, green, blue) ended by index 255 or by the list's end.
constexpr int PALETTE_OVERRIDE_ENTRIES = 64;
constexpr std::uint8_t PALETTE_OVERRIDE_END = 255;
struct LevelPaletteSet {
    Palette source;
    Palette working;
    Palette display;
    std::uint8_t overrides[PALETTE_OVERRIDE_ENTRIES][4];
};
extern LevelPaletteSet LevelPalettes;
// At cockpit set-up: the source palette's first colour becomes black, every
// working colour (63, 0, 63), the display palette a copy of the source; then
// the overrides.
void ResetPalettes();
// Writes the override list's colours into the working palette.
void ApplyPaletteOverrides();

// Test seam: when set, the plane and decoy draws hand each instance to it
// (angles pitch, heading, roll; position in the engine's 16.16 units; own:
// the player's plane) instead of setting its angles and drawing it. Null in
// the game.
using PlaneShapeDrawFn = void (*)(std::int16_t instance, const std::int16_t angles[3], std::int32_t x,
                                  std::int32_t y, std::int32_t z, bool own);
extern PlaneShapeDrawFn PlaneShapeDrawRedirect;
