// The palette of the frame: once a frame, after the scene, the main loop asks
// for it. It starts from the height-and-heading palette (render/palette.h)
// and lays over it the sun's glare, a white flash when the viewed aircraft is
// hit and the pilot's red-out or black-out under g; under the hardware layer
// the flash and the g-effects become tints. On the way it draws the lens flare
// of the level's sun description. Game thread.
#pragma once

#include <cstdint>

#include "render/picture.h"

// ---- the lens flare (filled by the level colour file) ------------------------------------

constexpr int FLARE_MAX_VERTICES = 10;
constexpr int SUN_TEXTURES = 20;
constexpr std::uint16_t FLARE_POLYGON = 0;
constexpr std::uint16_t FLARE_TEXTURED = 1;

struct FlareElement {
    std::uint8_t colour;
    std::int8_t vertexCount;
    std::uint8_t position;  // percent of the way from the sun through the screen centre
    std::uint8_t size;
    std::int16_t minDistance, maxDistance;
    std::uint16_t kind;
    std::int16_t textureIndex;
    FlareElement* next;
    std::int8_t vertices[FLARE_MAX_VERTICES][2];
};
// The elements, the newest first (so in reverse file order).
extern FlareElement* FlareList;

struct SunTexture {
    std::int16_t left, top, right, bottom;
    std::int16_t slot;
};
extern SunTexture SunTextures[SUN_TEXTURES];
extern int SunTextureCount;
// The run-time texture slot of the polygon elements' block (-1 until first use).
extern std::int16_t FlareTextureSlot;

// ---- the frame palette -----------------------------------------------------------------

// The palette of the frame, set through SetPalette when it changed; a null
// palette means the engine's frame palette.
const std::uint8_t* UpdateFramePalette(const std::uint8_t* palette);
// The overlays' palette and whether it is in use this frame.
extern Palette FramePalette;
extern Palette OverlayPalette;
extern std::uint8_t GlareActive;
extern std::uint8_t ForcePaletteSet;

// out = in moved percent / 100 of the way to (r, g, b), 6-bit components.
void TintPalette(int percent, Palette& out, const Palette& in, int r, int g, int b);

// Hit flash: 100 for a missile hit on the viewed plane, 40 for other hits.
void SetHitFlash(int level);
void ResetHitFlash();
extern std::int16_t FlashLevel;
// G-effects: negative stress is red-out, positive black-out (-200..200).
extern float GStress;
// One step of the g model for the load factor over n ticks: the red-out
// percent (negative) or black-out percent (positive), 0 none; *report is
// set when the palette must be set again.
int GEffectStep(float g, int ticks, bool viewingPlayer, bool* report);
// The hit flash's percent for n ticks; *report as for the g model.
int HitFlashStep(int ticks, bool viewingPlayer, bool* report);

// The glare percentage 0-75 for the sun seen from the camera, drawing the
// lens flare on the way.
int SunGlare(const std::int32_t camera[3], const std::int16_t sunOffset[3]);
// Draws the flare elements for a sun at the screen point.
void DrawLensFlare(int sunX, int sunY, const FlareElement* list, std::uint8_t* texturePixels);

// Frees the flare elements (the level colour reset, the game's exit).
void FreeFlareElements();
// The state at program start (tests).
void ResetFramePalette();
