// The 3D-card back end's loader, start-up and shut-down, colour tables,
// texture-memory range, render-state cache and back-buffer lock. The library
// is found at run time (platform/glidelib.h); each entry point is looked up
// by its decorated name the first time it is called, so a library that lacks
// one is fatal only when that entry is first needed.
#pragma once

#include <cstdint>

#include "platform/glidelib.h"

// ---- loader ----
// 1 when the library is (or becomes) loaded; 0, with no message, when none is
// available. Loading registers ldglideFree as an exit function.
int ldglideLoad();
// The address of a decorated entry name; fatal when no library is loaded or
// the library lacks the name.
void* ldglideResolve(const char* name);
// Releases the library (the handle becomes null either way).
void ldglideFree();

// ---- start-up and shut-down ----
// Builds the lighting tables and the colour tables, then loads the library
// and queries the board: 1 when a board answers (board 0 selected, the exit
// shut-down registered), else 0.
int glideProbe();
// Whether board 0 has two texture units (its type neither 1 nor 2).
std::int32_t glideHasTwoTmus();
// Opens the output window at the logical screen's size (640 wide is shown at
// 640 x 400, 800 at 800 x 600), sets clipping, fog, chroma key and gamma and
// clears both buffers. Nothing when already enabled.
void GlideEnable();
// Releases the back-buffer lock and closes the window when enabled.
void glideDisable();
// Exit function: closes the window, restores the screen mode and shuts the
// library down when still enabled.
void glideExitShutdown();
// Set by GlideEnable and every end of scene; the next begin of scene does
// its once-a-frame set-up and clears it.
extern std::int32_t GlideSceneSetUp;

// ---- colour tables and controls ----
// The 6-bit to 8-bit component tables: red, green and blue words (red with
// alpha 0xFF) and the component float, for 0 to 63.
struct GlideColourTables {
    std::uint32_t red[64];
    std::uint32_t green[64];
    std::uint32_t blue[64];
    float component[64];
};
extern GlideColourTables GlideColours;
// Saturation table of shadow colours: k below 256, else 255.
extern float GlideClampTable[512];
void glideBuildColourTables();
void glideBuildClampTable();
// The game palette as the card uses it: ARGB words (entry 0 its real colour
// after the download) and red, green and blue floats (entry 0 stays 0).
extern std::uint32_t GlidePalette[256];
extern float GlidePaletteRed[256], GlidePaletteGreen[256], GlidePaletteBlue[256];
// Converts and downloads the current palette when it differs from the last
// one converted (1), else nothing (0). Entry 0 goes to the card as the key
// colour; the fog colour is entry 31.
int glideDownloadPalette();
// The 565 pixel of a palette index (from the palette floats).
std::uint16_t glideColour16(int index);
// Colour controls: sends the gamma and keeps it for the next enable.
void glideSetColourControls(float gamma);
// Sends the kept gamma.
void glideApplyGamma();

// ---- texture memory range ----
struct GlideTextureRange {
    std::uint32_t lowest = 0, highest = 0, size = 0, next = 0;
};
extern GlideTextureRange GlideTexMem;
// Reads the range from the card; the allocation point goes back to its start.
void glideTexMemBounds();
// Moves the allocation point on by bytes (effect textures); fatal when it
// would pass the highest address.
void glideTexMemReserve(std::uint32_t bytes);

// ---- texture layout ----
// Texture description and start address of a texture manager slot.
struct GlideTexRecord {
    plat::GlideTexInfo info;
    std::uint32_t start = 0;
};
constexpr int GLIDE_TEX_SLOTS = 80;
// First and last slot (inclusive) of a group of the layout.
struct GlideSlotRange {
    std::int32_t first = 0, last = -1;
};
struct GlideTexLayout {
    GlideSlotRange wrap, clamp, alpha;  // kinds 4, 1 and 3 (shared), 8
};
extern GlideTexRecord GlideTexRecords[GLIDE_TEX_SLOTS];
extern GlideTexRecord GlideLineTexture;
extern GlideTexLayout GlideSlots;
// Set once the texture memory is above 4,000,000 bytes; never cleared.
extern std::uint8_t GlideLargeMemory;
// Lays out the wrap, clamp and alpha slots and the line texture from the
// allocation point up (fatal when memory runs out) and turns mipmapping off.
void glideTexMemInit();
// Makes the slot's texture the source of later textured primitives.
void glideTexSelect(int slot);
// The texture manager's operations under Glide (hwacl/texmgr.h): select (the
// current slot's record), the fills below, the slot and group records and
// glideTexMemInit as its init, which also sets the manager's groups (their
// ranges and fills) and each slot's type, reload routine and own index.
struct TexmgrOperations;
TexmgrOperations glideTexmgrOperations();
// Fill of clamped textures (kinds 1 and 3; the reload of clamp slots): when
// the texture-page flag was set (the 512 x 512 picture page) the page halved
// to 256 x 256, else rows 0-191 of the slot's page as they are.
struct TexmgrSlot;
void glideFillClamp(TexmgrSlot& slot);
// Fill of alpha textures (kind 8): the slot's page, 256 x 192, through the
// alpha-intensity table.
void glideFillAlpha(TexmgrSlot& slot);
// Cuts the texture manager's current rectangle into a 64 x 64 texture of the
// current slot.
void glideFillRect();
// Palette index to alpha-intensity 4:4 texel.
extern const std::uint8_t GlideAlphaIntensity[256];
// The 8-texel line texture: colour where the pattern's bit (7 - j) is set,
// else 0 (the transparent index); point sampled, wrapped, made the source.
void glideSetLineTexture(std::uint8_t pattern, std::uint8_t colour);

// ---- render-state cache ----
// Selects render mode 0 to 21 (a state combination): the card's calls are
// made only when the mode differs from the one in force. Mode 10 does nothing.
void glideSetRenderMode(int mode);
// Remembers the mode in force (unless one is already remembered).
void glideSaveRenderMode();
// Selects the remembered mode again and forgets it.
void glideRestoreRenderMode();
// Texture unit 0's clamp (0 wrap, 1 clamp) and filter (0 point, 1 bilinear),
// sent only on a change.
void glideSetClampMode(std::int32_t value);
void glideSetFilterMode(std::int32_t value);
std::uint8_t glideCurrentRenderMode();

// ---- back-buffer lock ----
struct GlideLock {
    std::int32_t locked = 0;
    std::uint16_t* pixels = nullptr;
    std::int32_t stride = 0;  // in pixels
};
extern GlideLock GlideBackBuffer;
// Locks the back buffer for 565 writes (render mode 11); fatal when refused.
void glideLockBackBuffer();
void glideUnlockBackBuffer();

// ---- text ----
// Text written straight into the locked back buffer, never outside the
// window's rows and width: 6-pixel and 9-pixel text from (x + 1, y + 1),
// unclipped; 8-pixel text over rows y - 2 to y + 6, clipped to the text
// window. An empty text neither locks nor draws.
void glidePrint6(int colour, int x, int y, const char* text);
void glidePrint9(int colour, int x, int y, const char* text);
void glidePrint8Clipped(int colour, int x, int y, const char* text);
// Font glyphs at the text state's pen (row: pen y - the font's ascent) into
// the locked back buffer: bit masks in the text colour, byte maps as the byte
// plus the colour base (no palette conversion). The clipped forms leave out
// the text state's cuts. A null glyph draws nothing.
struct GlyphRecord;
void glideDrawBitGlyph(const GlyphRecord& glyph);
void glideDrawBitGlyphClipped(const GlyphRecord& glyph);
void glideDrawByteGlyph(const GlyphRecord& glyph);
void glideDrawByteGlyphClipped(const GlyphRecord& glyph);

// ---- whole-screen save, restore and screenshot ----
// The rows of the output window a logical screen shows (640 wide: 400).
int glideWindowRows();
// Copies the back buffer into the spare buffer ("zoomed in MFD memory"),
// allocated at the first save and again when the logical width changes.
void glideSaveScreen();
// Writes the spare buffer back over the back buffer; fatal before any save.
void glideRestoreScreen();
// Exit function: frees the spare buffer.
void glideFreeSpareBuffer();
// Writes the front buffer as SCRN<n>.RAW (n the run's 16-bit counter) in the
// current directory: rows top first, three bytes red, green, blue a pixel.
void glideScreenshot();
extern std::int32_t GlideScreenshotCounter;  // 0 at start
// Lost frames: the screen is kept in the spare buffer (the arguments are the
// software layer's and are not used).
void glideFreeLostFrame();
void glideStoreLostFrame(std::uint8_t* buffer, int width, int height);
void glideRestoreLostFrame(std::uint8_t* buffer, std::uint8_t* data, int width, int height);

// Tests: back to the state at load (library unloaded, every entry unbound),
// the drawing operations' and the texture manager's state with it.
void glideResetForTests();
