/*
 * Runs the hardware 3D back end over a graphics library loaded at run time. Each entry point is
 * reached through a named cell; the card is probed, opened in a window 640 or 800 wide, and shut
 * down at exit. Render modes, clamp and filter settings are cached, so repeated requests send
 * nothing. The palette becomes a download table and 16-bit colours, text is drawn straight into
 * the locked back buffer, and texture memory is carved into wrap, clamp and alpha slot groups that
 * reach the texture manager through an operations table. Whole-screen save, restore and screenshot
 * use linear-buffer reads and writes, and each of these first releases the back-buffer lock.
 */
#include "hwacl/glide.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/fatal.h"
#include "core/memory.h"
#include "hwacl/display.h"
#include "hwacl/glidecall.h"
#include "hwacl/glidedraw.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "hwacl/screenmode.h"
#include "hwacl/texmgr.h"
#include "platform/glidelib.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/swtext.h"
#include "render/textwin.h"
#include "render/tmd.h"

// Packed colour words and float components for each 6-bit level from 0 to 63, filled by
// glideBuildColourTables.
GlideColourTables GlideColours{};
// Maps 0 to 255 onto themselves and 256 to 511 onto 255; it is built once, on the first enable.
float GlideClampTable[512]{};
// Texture memory of unit 0: lowest and highest address, their difference, and the next free
// address, which place and glideTexMemReserve advance.
GlideTextureRange GlideTexMem{};
// Pointer, stride in pixels and flag of the current back-buffer lock; the pointer is only
// meaningful while locked is set.
GlideLock GlideBackBuffer{};
std::uint32_t GlidePalette[256]{};
// Float components from 0 to 255 for each palette index, read by glideColour16.
float GlidePaletteRed[256]{}, GlidePaletteGreen[256]{}, GlidePaletteBlue[256]{};
// Download address and texture info for each texture-manager slot, laid out by glideTexMemInit.
GlideTexRecord GlideTexRecords[GLIDE_TEX_SLOTS]{};
GlideTexRecord GlideLineTexture{};
GlideTexLayout GlideSlots{};
// Set when texture memory exceeds 4,000,000 bytes; it chooses the larger slot layout.
std::uint8_t GlideLargeMemory = 0;
std::int32_t GlideScreenshotCounter = 0;
// Set to 1 by each GlideEnable and cleared only by glideResetForTests.
std::int32_t GlideSceneSetUp = 0;

namespace glidecell {

// Each cell pairs an exported entry name with an address that starts null; glideResetForTests sets
// every address listed in all back to null.
GlideEntryCell cellGlideInit{"_grGlideInit@0", nullptr};
GlideEntryCell cellQueryHardware{"_grSstQueryHardware@4", nullptr};
GlideEntryCell cellSelect{"_grSstSelect@4", nullptr};
GlideEntryCell cellWinOpen{"_grSstWinOpen@28", nullptr};
GlideEntryCell cellWinClose{"_grSstWinClose@0", nullptr};
GlideEntryCell cellShutdown{"_grGlideShutdown@0", nullptr};
GlideEntryCell cellClipWindow{"_grClipWindow@16", nullptr};
GlideEntryCell cellFogTable{"_grFogTable@4", nullptr};
GlideEntryCell cellFogMode{"_grFogMode@4", nullptr};
GlideEntryCell cellChromakeyMode{"_grChromakeyMode@4", nullptr};
GlideEntryCell cellChromakeyValue{"_grChromakeyValue@4", nullptr};
GlideEntryCell cellBufferClear{"_grBufferClear@12", nullptr};
GlideEntryCell cellBufferSwap{"_grBufferSwap@4", nullptr};
GlideEntryCell cellGamma{"_grGammaCorrectionValue@4", nullptr};
GlideEntryCell cellColorCombine{"_grColorCombine@20", nullptr};
GlideEntryCell cellAlphaCombine{"_grAlphaCombine@20", nullptr};
GlideEntryCell cellTexCombine{"_grTexCombine@28", nullptr};
GlideEntryCell cellBlend{"_grAlphaBlendFunction@16", nullptr};
GlideEntryCell cellConstantColour{"_grConstantColorValue@4", nullptr};
GlideEntryCell cellClampMode{"_grTexClampMode@12", nullptr};
GlideEntryCell cellFilterMode{"_grTexFilterMode@12", nullptr};
GlideEntryCell cellLfbLock{"_grLfbLock@24", nullptr};
GlideEntryCell cellLfbUnlock{"_grLfbUnlock@8", nullptr};
GlideEntryCell cellTexMinAddress{"_grTexMinAddress@4", nullptr};
GlideEntryCell cellTexMaxAddress{"_grTexMaxAddress@4", nullptr};
GlideEntryCell cellDownloadTable{"_grTexDownloadTable@12", nullptr};
GlideEntryCell cellFogColour{"_grFogColorValue@4", nullptr};
GlideEntryCell cellIdle{"_grSstIdle@0", nullptr};
GlideEntryCell cellReadRegion{"_grLfbReadRegion@28", nullptr};
GlideEntryCell cellWriteRegion{"_grLfbWriteRegion@32", nullptr};
GlideEntryCell cellMipMapMode{"_grTexMipMapMode@12", nullptr};
GlideEntryCell cellMemRequired{"_grTexTextureMemRequired@8", nullptr};
GlideEntryCell cellDownloadPartial{"_grTexDownloadMipMapLevelPartial@40", nullptr};
GlideEntryCell cellTexSource{"_grTexSource@16", nullptr};
GlideEntryCell cellDrawTriangle{"_grDrawTriangle@12", nullptr};
GlideEntryCell cellDrawLine{"_grDrawLine@8", nullptr};
GlideEntryCell cellDrawPoint{"_grDrawPoint@4", nullptr};
GlideEntryCell cellAADrawLine{"_grAADrawLine@8", nullptr};
GlideEntryCell cellDrawPolygon{"_grDrawPolygonVertexList@8", nullptr};
GlideEntryCell cellDrawPlanarPolygon{"_grDrawPlanarPolygonVertexList@8", nullptr};

// Every cell above, so a reset can reach all of them in one loop.
GlideEntryCell* const all[] = {
    &cellGlideInit,
    &cellQueryHardware,
    &cellSelect,
    &cellWinOpen,
    &cellWinClose,
    &cellShutdown,
    &cellClipWindow,
    &cellFogTable,
    &cellFogMode,
    &cellChromakeyMode,
    &cellChromakeyValue,
    &cellBufferClear,
    &cellBufferSwap,
    &cellGamma,
    &cellColorCombine,
    &cellAlphaCombine,
    &cellTexCombine,
    &cellBlend,
    &cellConstantColour,
    &cellClampMode,
    &cellFilterMode,
    &cellLfbLock,
    &cellLfbUnlock,
    &cellTexMinAddress,
    &cellTexMaxAddress,
    &cellDownloadTable,
    &cellFogColour,
    &cellIdle,
    &cellReadRegion,
    &cellWriteRegion,
    &cellMipMapMode,
    &cellMemRequired,
    &cellDownloadPartial,
    &cellTexSource,
    &cellDrawTriangle,
    &cellDrawLine,
    &cellDrawPoint,
    &cellAADrawLine,
    &cellDrawPolygon,
    &cellDrawPlanarPolygon,
};

}  // namespace glidecell

using namespace glidecell;

namespace {

namespace gf = plat::glidefn;

// ---- loader state ----

const plat::GlideLibrary* libraryHandle = nullptr;

// Forwards to glideCall with the entry's function type Fn, so each call site names the signature
// it expects.
template <typename Fn, typename... Args>
auto call(GlideEntryCell& cell, Args... args) {
    return glideCall<Fn>(cell, args...);
}

// ---- back-end state ----

std::int32_t enabled = 0;
// Set once glideExitShutdown has shut the library down, so a second exit call does nothing.
std::int32_t shutDown = 0;
// 1 only when the first board reports two texture units and its type is neither 1 nor 2.
std::int32_t twoTextureUnits = 0;
// Window size code passed to the window open: 6 for 640 wide, 8 for 800 wide.
std::int32_t resolutionCode = 0;
// Kept as a float so that a gamma of 1.7 is still 1.7 at the next enable.
float keptGamma = 1.0f;
// The last working palette sent, 256 entries of three bytes each; a download is skipped while the
// palette still matches it.
std::uint8_t paletteCache[768]{};
bool clampTableBuilt = false;

// Unfogged up to entry 50, a ramp over 51 to 54, fully fogged to 61, the two
// farthest ranges unfogged.
constexpr std::uint8_t fogTable[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 63, 125, 188, 251, 255, 255, 255, 255, 255, 255, 255, 0, 0,
};
// Palette entry 0 is sent as this value, and chroma keying compares against it, so texels of index
// 0 match the key.
constexpr std::uint32_t chromaKeyColour = 0x80716253u;

// ---- texture layout ----

// The data pointer of every slot record (the fills build their textures here).
std::uint8_t stagingBuffer[49152];
// Eight texels of the line texture, rebuilt from a bit pattern by glideSetLineTexture.
std::uint8_t linePattern[8];

// An allocation point that ends between 0x1F0000 and 0x204000 moves to the
// 2 MB boundary.
void boundaryRule() {
    // Example: 0x1F8000 becomes 0x200000, while 0x1EFFFF and 0x204000 stay as they are.
    if (GlideTexMem.next >= 0x1F0000u && GlideTexMem.next < 0x204000u) GlideTexMem.next = 0x200000u;
}

// Places one texture at the allocation point and moves the point past it.
void place(GlideTexRecord& record, std::int32_t level, std::int32_t aspect, std::int32_t format, void* data) {
    // The large and small level are the same, so the record describes a single level.
    record.info = {level, level, aspect, format, data};
    record.start = GlideTexMem.next;
    // The library reports the bytes this texture needs, and the point moves past them.
    GlideTexMem.next += call<gf::TexMemRequired>(cellMemRequired, 3, &record.info);
}

// True once the point has reached or passed the top of texture memory; each caller treats this as
// fatal.
bool memoryReached() { return GlideTexMem.next >= GlideTexMem.highest; }

// ---- spare buffer and screenshots ----

std::uint16_t* spareBuffer = nullptr;
// Width the spare buffer was sized for; a different screen width forces a new block.
std::int32_t spareWidth = 0;


// A block for the logical screen's rows of the window, recorded for its width.
void allocateSpare() {
    spareWidth = ScreenTarget.width;
    // Two bytes per pixel: 800 wide by 600 rows needs 960,000 bytes.
    const std::size_t bytes = static_cast<std::size_t>(spareWidth) * glideWindowRows() * 2u;
    spareBuffer = static_cast<std::uint16_t*>(MemoryHeapAlloc(bytes));
    // A failed allocation ends the program, so spareBuffer is never left null after this call.
    if (!spareBuffer) FatalError("ERROR : Failed to allocate zoomed in MFD memory.");
}

// ---- render-state cache ----

std::uint8_t currentMode = 0;
// -1 means no mode is remembered; glideSaveRenderMode fills it and glideRestoreRenderMode empties
// it.
std::int8_t rememberedMode = -1;
// -1 matches no value the modes send, so the first clamp or filter request always reaches the
// card.
std::int32_t clampCache = -1;
std::int32_t filterCache = -1;

void colourCombine(int function, int factor, int local, int other) {
    call<gf::Combine>(cellColorCombine, function, factor, local, other, 0);
}
void alphaCombine(int function, int factor, int local, int other) {
    call<gf::Combine>(cellAlphaCombine, function, factor, local, other, 0);
}
void textureCombine() { call<gf::TexCombine>(cellTexCombine, 0, 1, 0, 1, 0, 0, 0); }
void blend(int rgbSource, int rgbDestination, int alphaSource, int alphaDestination) {
    call<gf::AlphaBlendFunction>(cellBlend, rgbSource, rgbDestination, alphaSource, alphaDestination);
}
void chromakey(int on) { call<gf::ChromakeyMode>(cellChromakeyMode, on); }
void constantWhite() { call<gf::ConstantColorValue>(cellConstantColour, 0xFFFFFFFFu); }

// The calls of each mode, in their order (modes 6 and 9 send the same).
void sendMode(int mode) {
    // Each mode sends only what it sets, so anything a mode leaves alone stays as the previous
    // mode left it. For example, modes 8, 13, 16, 17, 19, 20 and 21 leave chroma keying untouched.
    switch (mode) {
        case 1:
            colourCombine(1, 0, 1, 2), blend(4, 0, 4, 0), chromakey(0);
            break;
        case 2:
            colourCombine(1, 0, 0, 2), blend(4, 0, 4, 0), chromakey(0), constantWhite();
            break;
        case 3:
            colourCombine(1, 0, 1, 2), alphaCombine(1, 0, 1, 2), blend(1, 5, 4, 0), chromakey(0);
            break;
        case 4:
            colourCombine(3, 8, 1, 1), textureCombine(), chromakey(0), blend(4, 0, 4, 0);
            // Filter and clamp go through their caches, so they are sent only when they differ
            // from the last value sent.
            glideSetFilterMode(1), glideSetClampMode(1);
            break;
        case 5:
            colourCombine(3, 8, 1, 1), textureCombine(), chromakey(1), blend(4, 0, 4, 0);
            glideSetFilterMode(0), glideSetClampMode(1);
            break;
        case 6:
        case 9:
            colourCombine(3, 8, 1, 1), textureCombine(), chromakey(1), blend(4, 0, 4, 0);
            glideSetFilterMode(0), glideSetClampMode(0);
            break;
        case 7:
            colourCombine(3, 1, 1, 1), alphaCombine(3, 1, 1, 1), textureCombine(), chromakey(1), blend(1, 5, 4, 0);
            glideSetFilterMode(1), glideSetClampMode(1);
            break;
        case 8:
            colourCombine(1, 0, 0, 2), alphaCombine(1, 0, 0, 2), blend(1, 4, 0, 0);
            glideSetFilterMode(1), glideSetClampMode(1);
            break;
        case 12:
            colourCombine(1, 0, 1, 2), alphaCombine(1, 0, 0, 2), blend(1, 5, 4, 0), chromakey(0);
            break;
        case 13:
            colourCombine(1, 0, 0, 2), alphaCombine(1, 0, 0, 2), blend(1, 5, 4, 0);
            break;
        case 14:
            colourCombine(3, 1, 0, 1), textureCombine(), chromakey(0), blend(4, 0, 4, 0);
            glideSetFilterMode(1), glideSetClampMode(1);
            break;
        case 15:
            colourCombine(3, 1, 0, 1), textureCombine(), chromakey(1), blend(4, 0, 4, 0);
            glideSetFilterMode(0), glideSetClampMode(1);
            break;
        case 16:
            colourCombine(1, 8, 0, 2), alphaCombine(3, 1, 0, 1), textureCombine(), blend(1, 4, 4, 0);
            glideSetFilterMode(1), glideSetClampMode(1);
            break;
        case 17:
            glideSetFilterMode(1), glideSetClampMode(1);
            colourCombine(3, 8, 1, 1), alphaCombine(1, 0, 0, 2), textureCombine(), blend(1, 5, 4, 0);
            break;
        case 18:
            colourCombine(1, 0, 1, 2), alphaCombine(3, 1, 0, 1), blend(1, 5, 4, 0), chromakey(0);
            glideSetFilterMode(1), glideSetClampMode(1), constantWhite();
            break;
        case 19:
            alphaCombine(1, 0, 0, 2), blend(1, 5, 0, 0);
            break;
        case 20:
            alphaCombine(3, 1, 0, 1), blend(1, 5, 0, 0);
            break;
        case 21:
            colourCombine(1, 0, 1, 2), blend(1, 5, 4, 0), alphaCombine(1, 0, 1, 2);
            break;
        default:  // 0 and 11 are markers and send nothing
            break;
    }
}

}  // namespace

// ---- loader ----

int ldglideLoad() {
    // A second load returns at once, so only the first successful load registers the exit
    // function.
    if (libraryHandle) return 1;
    libraryHandle = plat::GlideOpen();
    if (!libraryHandle) return 0;
    AddExitFunction(ldglideFree);
    return 1;
}

void* ldglideResolve(const char* name) {
    // Resolving before the library is loaded, or resolving a name it does not export, ends the
    // program instead of returning null.
    if (!libraryHandle) FatalError("ldglide: library not loaded");
    void* address = plat::GlideLookup(libraryHandle, name);
    if (!address) FatalError("ldglide: unable to find '%s'", name);
    return address;
}

void ldglideFree() {
    if (libraryHandle) plat::GlideClose(libraryHandle);
    // Clearing the handle lets a later ldglideLoad open the library again.
    libraryHandle = nullptr;
}

// ---- start-up and shut-down ----

int glideProbe() {
    // The colour and shading tables are built even when no library or card is found.
    BuildShadeCurve();
    InitShadowBuffers();
    glideBuildColourTables();
    if (!ldglideLoad()) return 0;
    call<gf::GlideInit>(cellGlideInit);
    plat::GlideHardwareConfig config;
    // Without hardware the library is shut down again and the probe reports 0.
    if (!call<gf::SstQueryHardware>(cellQueryHardware, &config)) {
        call<gf::GlideShutdown>(cellShutdown);
        return 0;
    }
    const plat::GlideBoardInfo& board = config.boards[0];
    // Example: a board of type 3 with two texture units gives 1; a board of type 1 with two units
    // gives 0.
    twoTextureUnits = board.type != 1 && board.type != 2 && board.textureUnits == 2 ? 1 : 0;
    call<gf::SstSelect>(cellSelect, 0);
    // Registered only after a successful probe.
    AddExitFunction(glideExitShutdown);
    return 1;
}

std::int32_t glideHasTwoTmus() { return twoTextureUnits; }

void GlideEnable() {
    const plat::Hwnd window = GetGameWindow();
    // A second enable while the window is open does nothing.
    if (enabled) return;
    // Zeroing the cache makes the next glideDownloadPalette send its table, unless the working
    // palette is itself all zero.
    std::memset(paletteCache, 0, sizeof paletteCache);
    // Texture memory bounds are read again, so the allocation point restarts at the lowest
    // address.
    glideTexMemBounds();
    if (!clampTableBuilt) {
        glideBuildClampTable();
        clampTableBuilt = true;
    }
    // The card's state is new with the window: the next mode sends its full state.
    currentMode = 0;
    clampCache = -1;
    filterCache = -1;
    if (!window) FatalError("NO HWND");
    const int width = ScreenTarget.width, height = ScreenTarget.height;
    // Only widths of 640 and 800 are accepted; any other width is fatal, and the message gives the
    // size.
    if (width == 640) {
        resolutionCode = 6;
    } else if (width == 800) {
        resolutionCode = 8;
    } else {
        FatalError("ERROR : GlideEnable() - Invalid resolution (%dx%d)", width, height);
    }
    // On a failed open the library is shut down before the fatal error.
    if (!call<gf::SstWinOpen>(cellWinOpen, window, resolutionCode, 0, 0, 0, 2, 0)) {
        call<gf::GlideShutdown>(cellShutdown);
        FatalError("ERROR : unable to enable Glide.");
    }
    call<gf::ClipWindow>(cellClipWindow, 0u, 0u, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
    // Fog, chroma keying and the key colour are set once per opened window; sendMode later only
    // turns keying on or off.
    call<gf::FogTable>(cellFogTable, fogTable);
    call<gf::FogMode>(cellFogMode, 2);
    call<gf::ChromakeyMode>(cellChromakeyMode, 1);
    call<gf::ChromakeyValue>(cellChromakeyValue, chromaKeyColour);
    enabled = 1;
    GlideSceneSetUp = 1;
    // Reapplies the gamma kept from the last glideSetColourControls, which is 1.0 until one is
    // made.
    glideApplyGamma();
    // Clearing and swapping twice blanks both buffers of the new window.
    for (int i = 0; i < 2; ++i) {
        call<gf::BufferClear>(cellBufferClear, 0u, 0u, 0u);
        call<gf::BufferSwap>(cellBufferSwap, 1);
    }
}

void glideDisable() {
    if (!enabled) return;
    // The back-buffer lock is released before the window closes.
    glideUnlockBackBuffer();
    call<gf::SstWinClose>(cellWinClose);
    enabled = 0;
}

void glideExitShutdown() {
    // Only an open window that has not yet been shut down is closed; then the display mode is
    // restored and the library is shut down.
    if (shutDown || !enabled) return;
    call<gf::SstWinClose>(cellWinClose);
    SetRezRestore();
    call<gf::GlideShutdown>(cellShutdown);
    shutDown = 1;
    enabled = 0;
}

// ---- colour tables and controls ----

void glideBuildColourTables() {
    for (int i = 0; i < 64; ++i) {
        // Scales a 6-bit level to 0..255 with truncation: level 32 gives 8160 / 63 = 129, and
        // level 63 gives 255.
        const std::uint32_t d = static_cast<std::uint32_t>(i * 255 / 63);
        // Red words also carry a full alpha byte, so ORing one red, one green and one blue entry
        // yields an opaque colour word.
        GlideColours.red[i] = (d << 16) | 0xFF000000u;
        GlideColours.green[i] = d << 8;
        GlideColours.blue[i] = d;
        // Kept unrounded: level 32 gives about 129.52.
        GlideColours.component[i] = static_cast<float>(i * 255) * (1.0f / 63.0f);
    }
}

void glideBuildClampTable() {
    for (int k = 0; k < 512; ++k) GlideClampTable[k] = static_cast<float>(k < 256 ? k : 255);
}

void glideSetColourControls(float gamma) {
    // The lock is released before the gamma call, as it is in glideApplyGamma.
    glideUnlockBackBuffer();
    call<gf::GammaCorrectionValue>(cellGamma, gamma);
    // Kept for glideApplyGamma, which GlideEnable calls for each new window.
    keptGamma = gamma;
}

void glideApplyGamma() {
    glideUnlockBackBuffer();
    call<gf::GammaCorrectionValue>(cellGamma, keptGamma);
}

int glideDownloadPalette() {
    static_assert(sizeof WorkingPalette.rgb == sizeof paletteCache);
    // Returns 0 without sending anything when the working palette has not changed since the last
    // download.
    if (std::memcmp(WorkingPalette.rgb, paletteCache, sizeof paletteCache) == 0) return 0;
    std::memcpy(paletteCache, WorkingPalette.rgb, sizeof paletteCache);
    // Entries are 6-bit, so each component is masked to 0..63 before it indexes the colour tables.
    for (int i = 255; i >= 1; --i) {
        const int r = WorkingPalette.rgb[i][0] & 63, g = WorkingPalette.rgb[i][1] & 63, b = WorkingPalette.rgb[i][2] & 63;
        GlidePalette[i] = GlideColours.red[r] | GlideColours.green[g] | GlideColours.blue[b];
        GlidePaletteRed[i] = GlideColours.component[r];
        GlidePaletteGreen[i] = GlideColours.component[g];
        GlidePaletteBlue[i] = GlideColours.component[b];
    }
    // Index 0 is sent as the chroma-key colour, so texels of index 0 are keyed; right after the
    // download, GlidePalette[0] is set to the palette's own colour 0.
    GlidePalette[0] = chromaKeyColour;
    call<gf::TexDownloadTable>(cellDownloadTable, 0, 2, static_cast<const void*>(GlidePalette));
    const int r = WorkingPalette.rgb[0][0] & 63, g = WorkingPalette.rgb[0][1] & 63, b = WorkingPalette.rgb[0][2] & 63;
    GlidePalette[0] = GlideColours.red[r] | GlideColours.green[g] | GlideColours.blue[b];
    // The fog colour is taken from palette entry 31, after entry 0 is restored.
    call<gf::FogColorValue>(cellFogColour, GlidePalette[31]);
    return 1;
}

std::uint16_t glideColour16(int index) {
    // Indices wrap to 0..255, so 256 reads entry 0.
    const int i = index & 0xFF;
    const auto r = static_cast<unsigned>(GlidePaletteRed[i]), g = static_cast<unsigned>(GlidePaletteGreen[i]),
               b = static_cast<unsigned>(GlidePaletteBlue[i]);
    // Packs 5-6-5 bits: components 255, 255, 255 give (31 << 11) | (63 << 5) | 31 = 0xFFFF.
    return static_cast<std::uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

// ---- text ----

namespace {

struct PixelBox {
    int left, right, top, bottom;  // inclusive
};

// The locked buffer's own bounds: the logical width and the window's rows.
PixelBox lockedBounds() { return {0, ScreenTarget.width - 1, 0, glideWindowRows() - 1}; }

// Writes the set bits of a glyph's rows (firstBit the leftmost column) from
// (x, y), inside the box.
void drawGlyph16(const std::uint8_t* glyph, int rows, int columns, unsigned firstBit, std::uint16_t pixel, int x,
                 int y, PixelBox box) {
    // The caller's box is cut to the locked buffer, so no write lands outside it.
    const PixelBox bounds = lockedBounds();
    if (box.left < bounds.left) box.left = bounds.left;
    if (box.top < bounds.top) box.top = bounds.top;
    if (box.right > bounds.right) box.right = bounds.right;
    if (box.bottom > bounds.bottom) box.bottom = bounds.bottom;
    for (int row = 0; row < rows; ++row) {
        const int py = y + row;
        // Rows outside the box, and rows with no set bits, are skipped before the row address is
        // formed.
        if (py < box.top || py > box.bottom || glyph[row] == 0) continue;
        std::uint16_t* line = GlideBackBuffer.pixels + static_cast<std::ptrdiff_t>(py) * GlideBackBuffer.stride;
        for (int column = 0; column < columns; ++column) {
            const int px = x + column;
            // Column c tests firstBit >> c: with firstBit 0x20, a 6-wide glyph tests 0x20 for
            // column 0 down to 0x01 for column 5.
            if ((glyph[row] & (firstBit >> column)) != 0 && px >= box.left && px <= box.right) line[px] = pixel;
        }
    }
}

// Each glyph is drawn one pixel right and one pixel down from its cell and is clipped only to the
// locked buffer; advance moves x on after each character.
void printUnclipped(int colour, int x, int y, const char* text, int advance, bool nine) {
    if (!text || !*text) return;
    // Null or empty text returns before this lock, so drawing nothing leaves the render-mode cache
    // untouched.
    glideLockBackBuffer();
    const std::uint16_t pixel = glideColour16(colour);
    const PixelBox all = lockedBounds();
    for (; *text; ++text, x += advance) {
        const auto c = static_cast<unsigned char>(*text);
        if (nine)
            drawGlyph16(Font9Glyph(c), 6, 8, 0x80, pixel, x + 1, y + 1, all);
        else
            drawGlyph16(Font6Glyph(c), 5, 6, 0x20, pixel, x + 1, y + 1, all);
    }
}

// The glyph's rows and columns left after the text state's cuts (when `cuts`)
// and the locked buffer's edges; end exclusive.
struct GlyphArea {
    int firstRow, endRow, firstColumn, endColumn;
    int top, left;  // screen position of glyph row 0, column 0
};

bool glyphArea(const GlyphRecord& glyph, bool cuts, GlyphArea& area) {
    if (!glyph.pixels) return false;
    const BitmapFont* font = TextState.currentFont;
    // Glyph row 0 sits the font's ascent above the text baseline; without a current font, the
    // baseline itself is the top.
    area.top = TextState.textY - (font ? font->ascent : 0);
    area.left = TextState.textX;
    // Example: a height of 10 with clipBottom 2 leaves rows 0 to 7 (endRow 8).
    area.firstRow = cuts ? TextState.clipTop : 0;
    area.endRow = glyph.height - (cuts ? TextState.clipBottom : 0);
    area.firstColumn = cuts ? TextState.clipLeft : 0;
    area.endColumn = glyph.width - (cuts ? TextState.clipRight : 0);
    const PixelBox bounds = lockedBounds();
    // Example: a top of -3 raises firstRow to 3, so the first drawn row is screen row 0.
    if (area.top + area.firstRow < bounds.top) area.firstRow = bounds.top - area.top;
    if (area.top + area.endRow > bounds.bottom + 1) area.endRow = bounds.bottom + 1 - area.top;
    if (area.left + area.firstColumn < bounds.left) area.firstColumn = bounds.left - area.left;
    if (area.left + area.endColumn > bounds.right + 1) area.endColumn = bounds.right + 1 - area.left;
    // False when the cuts or the edges leave no row or column; also false, earlier, when the glyph
    // has no pixel data.
    return area.firstRow < area.endRow && area.firstColumn < area.endColumn;
}

std::uint16_t* lockedRow(int y) {
    return GlideBackBuffer.pixels + static_cast<std::ptrdiff_t>(y) * GlideBackBuffer.stride;
}

void drawBits16(const GlyphRecord& glyph, bool cuts) {
    GlyphArea area;
    if (!glyphArea(glyph, cuts, area)) return;
    // The lock is taken only after the area is known to be non-empty.
    glideLockBackBuffer();
    const std::uint16_t pixel = glideColour16(TextState.textColour);
    // Rows are padded to whole bytes, most significant bit first: width 10 uses 2 bytes per row,
    // and column 9 tests bit 0x40 of the second byte.
    const int rowBytes = (glyph.width + 7) / 8;
    for (int row = area.firstRow; row < area.endRow; ++row) {
        const std::uint8_t* source = glyph.pixels + static_cast<std::ptrdiff_t>(row) * rowBytes;
        std::uint16_t* target = lockedRow(area.top + row) + area.left;
        for (int column = area.firstColumn; column < area.endColumn; ++column)
            if (source[column >> 3] & (0x80u >> (column & 7))) target[column] = pixel;
    }
}

void drawBytes16(const GlyphRecord& glyph, bool cuts) {
    GlyphArea area;
    if (!glyphArea(glyph, cuts, area)) return;
    glideLockBackBuffer();
    // A zero byte is transparent; any other byte plus colourBase is written as the 16-bit pixel
    // value itself, with no palette conversion.
    const auto base = static_cast<std::uint32_t>(TextState.colourBase);
    for (int row = area.firstRow; row < area.endRow; ++row) {
        const std::uint8_t* source = glyph.pixels + static_cast<std::ptrdiff_t>(row) * glyph.width;
        std::uint16_t* target = lockedRow(area.top + row) + area.left;
        for (int column = area.firstColumn; column < area.endColumn; ++column)
            if (source[column]) target[column] = static_cast<std::uint16_t>(source[column] + base);
    }
}

}  // namespace

// The plain forms cut glyphs only at the buffer edges; the Clipped forms also apply the text
// state's clip margins.
void glideDrawBitGlyph(const GlyphRecord& glyph) { drawBits16(glyph, false); }
void glideDrawBitGlyphClipped(const GlyphRecord& glyph) { drawBits16(glyph, true); }
void glideDrawByteGlyph(const GlyphRecord& glyph) { drawBytes16(glyph, false); }
void glideDrawByteGlyphClipped(const GlyphRecord& glyph) { drawBytes16(glyph, true); }

// 6-column, 5-row glyphs, advancing 6 pixels per character.
void glidePrint6(int colour, int x, int y, const char* text) { printUnclipped(colour, x, y, text, 6, false); }

// 8-column, 6-row glyphs, advancing 9 pixels per character.
void glidePrint9(int colour, int x, int y, const char* text) { printUnclipped(colour, x, y, text, 9, true); }

void glidePrint8Clipped(int colour, int x, int y, const char* text) {
    if (!text || !*text) return;
    const TextWindowRecord& w = TextWindow;
    // Glyph rows start at y - 2; a string wholly above or below the text window draws nothing.
    if (y + 7 < w.top || y - 2 > w.bottom) return;
    glideLockBackBuffer();
    const std::uint16_t pixel = glideColour16(colour);
    // Only when every row lies inside the window may a glyph skip the window's column cut.
    const bool rowsInside = y - 2 >= w.top && y + 7 <= w.bottom;
    const PixelBox window{w.left, w.right, w.top, w.bottom};
    for (; *text; ++text, x += 8) {
        // Character codes fold onto 64 glyphs: 'A' (65) and 1 both give glyph 1.
        const std::uint8_t* glyph = Font8Glyph(static_cast<unsigned char>(*text) & 0x3F);
        // Glyphs wholly inside the window use only the buffer bounds, glyphs straddling its sides
        // use the window box, and glyphs wholly outside are skipped.
        if (rowsInside && x >= w.left && x + 6 < w.right)
            drawGlyph16(glyph, 9, 7, 0x80, pixel, x, y - 2, lockedBounds());
        else if (x + 6 > w.left && x < w.right)
            drawGlyph16(glyph, 9, 7, 0x80, pixel, x, y - 2, window);
    }
}

// ---- texture memory range ----

void glideTexMemBounds() {
    // The bounds are those of texture unit 0; the allocation point restarts at the lowest address.
    GlideTexMem.lowest = call<gf::TexAddress>(cellTexMinAddress, 0);
    GlideTexMem.highest = call<gf::TexAddress>(cellTexMaxAddress, 0);
    GlideTexMem.size = GlideTexMem.highest - GlideTexMem.lowest;
    GlideTexMem.next = GlideTexMem.lowest;
}

void glideTexMemReserve(std::uint32_t bytes) {
    // Example: with 0x1000 bytes left, reserving 0x1001 is fatal and reserving 0x1000 leaves none.
    // The test subtracts rather than adds, so a large request cannot wrap the sum.
    if (bytes > GlideTexMem.highest - GlideTexMem.next)
        FatalError("ERROR : Insufficient memory for effect textures.");
    GlideTexMem.next += bytes;
}

// ---- texture layout ----

const std::uint8_t GlideAlphaIntensity[256] = {
    0x00, 0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0x40, 0x40, 0x50, 0x50, 0x60, 0x60, 0x70, 0x70, 0x80,
    0x80, 0x90, 0x90, 0xA0, 0xA0, 0xB0, 0xB0, 0xC0, 0xC0, 0xD0, 0xD0, 0xE0, 0xE0, 0xF0, 0xF0, 0xF0,
    0x0E, 0x1E, 0x1E, 0x2E, 0x2E, 0x3E, 0x3E, 0x4E, 0x4E, 0x5E, 0x5E, 0x6E, 0x6E, 0x7E, 0x7E, 0x8E,
    0x8E, 0x9E, 0x9E, 0xAE, 0xAE, 0xBE, 0xBE, 0xCE, 0xCE, 0xDE, 0xDE, 0xEE, 0xEE, 0xFE, 0xFE, 0xFE,
};

namespace {

// Installed as the rectangle group's fill and as each wrap slot's reload; reaching either ends the
// program. std::abort keeps the [[noreturn]] promise should FatalError return.
[[noreturn]] void neverFilled(TexmgrSlot&) {
    FatalError("EF1 : This should never happen.");
    std::abort();
}
[[noreturn]] void neverReloaded(TexmgrSlot&) {
    FatalError("EF2 : This should never happen.");
    std::abort();
}

// One slot of a group as the init leaves it for the texture manager.
void prepareSlot(int slot, std::uint8_t type, TexmgrSlotFn reload) {
    // ownIndex records the slot's own number, which selectCurrent and the fills use to find its
    // GlideTexRecords entry. A null owner, key 0 and lookupIndex -1 leave the slot empty.
    TexmgrSlot& s = TexmgrSlots[slot];
    s.type = type;
    s.reload = reload;
    s.owner = nullptr;
    s.key = 0;
    s.lookupIndex = -1;
    s.ownIndex = slot;
    s.dirty = 0;
}

void setGroup(int kind, GlideSlotRange range, TexmgrSlotFn fill) {
    TexmgrGroups[kind].first = range.first;
    TexmgrGroups[kind].last = range.last;
    TexmgrGroups[kind].fill = fill;
}

// The 65,536-byte buffer the clamp fill halves a picture page into.
std::uint8_t pictureBuffer[65536];
// The 12-byte group records handed to the manager (nothing reads them).
struct GroupRecord {
    std::int32_t words[3];
} groupRecords[TEXMGR_KINDS];

void selectCurrent() {
    // Does nothing when the manager has no current slot.
    if (TexmgrCurrentSlot) glideTexSelect(TexmgrCurrentSlot->ownIndex);
}
void releaseNothing(TexmgrSlot&) {}
// Out-of-range indices give null instead of a record.
void* slotRecord(int slot) { return slot >= 0 && slot < GLIDE_TEX_SLOTS ? &GlideTexRecords[slot] : nullptr; }
void* groupRecord(int kind) { return kind >= 0 && kind < TEXMGR_KINDS ? &groupRecords[kind] : nullptr; }

void downloadLevel(std::uint32_t start, std::int32_t level, std::int32_t format, const void* data, int lastRow) {
    // The level is passed as both the large and the small level, so one level is sent, rows 0 to
    // lastRow: 191 sends 192 rows.
    call<gf::TexDownloadLevelPartial>(cellDownloadPartial, 0, start, level, level, 3, format, 3, data, 0, lastRow);
}

}  // namespace

void glideTexMemInit() {
    // Memory above 4,000,000 bytes selects the large layout; once set, the flag stays set until
    // glideResetForTests.
    if (GlideTexMem.size > 4000000u) GlideLargeMemory = 1;
    const bool large = GlideLargeMemory != 0;
    // Small layout: wrap 0-3, clamp 4-27, alpha 28-32 (33 slots). Large layout: wrap 0-7, clamp
    // 8-47, alpha 48-62 (63 slots).
    GlideSlots.wrap = large ? GlideSlotRange{0, 7} : GlideSlotRange{0, 3};
    GlideSlots.clamp = large ? GlideSlotRange{8, 47} : GlideSlotRange{4, 27};
    GlideSlots.alpha = large ? GlideSlotRange{48, 62} : GlideSlotRange{28, 32};
    HwaclLargeTextureMemory = GlideLargeMemory;
    call<gf::TexMipMapMode>(cellMipMapMode, 0, 0, 0);
    setGroup(TEXMGR_KIND_RECT, GlideSlots.wrap, neverFilled);
    for (int slot = GlideSlots.wrap.first; slot <= GlideSlots.wrap.last; ++slot) {
        prepareSlot(slot, TEXMGR_KIND_RECT, neverReloaded);
        // Wrap slots are placed at level 2 with the boundary rule after every slot; running out of
        // memory is checked only in the large layout.
        place(GlideTexRecords[slot], 2, 3, 5, stagingBuffer);
        boundaryRule();
        if (large && memoryReached()) FatalError("ERROR : Insufficient memory for wrap textures.");
    }
    setGroup(TEXMGR_KIND_CLAMPED, GlideSlots.clamp, texmgrFillKind1);
    // The clamped and keyed kinds share one slot range and differ only in their group fill.
    setGroup(TEXMGR_KIND_KEYED, GlideSlots.clamp, texmgrFillKind3);
    for (int slot = GlideSlots.clamp.first; slot <= GlideSlots.clamp.last; ++slot) {
        prepareSlot(slot, TEXMGR_KIND_CLAMPED, glideFillClamp);
        place(GlideTexRecords[slot], 0, 3, 5, stagingBuffer);
        // Clamp slots check memory before the boundary rule, and apply the rule only in the large
        // layout.
        if (memoryReached()) FatalError("ERROR : Insufficient memory for clamp textures.");
        if (large) boundaryRule();
    }
    setGroup(TEXMGR_KIND_ALPHA, GlideSlots.alpha, texmgrFillKind8);
    for (int slot = GlideSlots.alpha.first; slot <= GlideSlots.alpha.last; ++slot) {
        prepareSlot(slot, TEXMGR_KIND_ALPHA, glideFillAlpha);
        // Alpha slots use format 4 and no boundary rule.
        place(GlideTexRecords[slot], 0, 3, 4, stagingBuffer);
        if (memoryReached()) FatalError("ERROR : Insufficient memory for alpha textures.");
    }
    // The line texture is placed last, at level 5 with aspect 0, and is backed by linePattern.
    place(GlideLineTexture, 5, 0, 5, linePattern);
    if (memoryReached()) FatalError("ERROR : Insufficient memory for line texture.");
}

TexmgrOperations glideTexmgrOperations() {
    TexmgrOperations o{};
    // The clamped and keyed fills both map to glideFillClamp, and release does nothing.
    o.select = selectCurrent;
    o.fillKind8 = glideFillAlpha;
    o.release = releaseNothing;
    o.fillRect = glideFillRect;
    o.slotRecord = slotRecord;
    o.init = glideTexMemInit;
    o.fillKind3 = glideFillClamp;
    o.groupRecord = groupRecord;
    o.fillKind1 = glideFillClamp;
    return o;
}

void glideFillClamp(TexmgrSlot& slot) {
    // A slot with no owner data is left as it is.
    if (!slot.owner) return;
    const std::uint32_t start = GlideTexRecords[slot.ownIndex].start;
    // The picture page is 512 x 512: every second texel of every second row.
    if (SetTexturePageDirty(0) && slot.ownerBytes >= TMD_LARGE_SLOT_BYTES) {
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) pictureBuffer[y * 256 + x] = slot.owner[(2 * y) * 512 + 2 * x];
        // 256 rows of 256 bytes, the whole of pictureBuffer.
        downloadLevel(start, 0, 5, pictureBuffer, 255);
        return;
    }
    // Owners too small for a slot are not downloaded.
    if (slot.ownerBytes < TMD_SLOT_BYTES) return;
    downloadLevel(start, 0, 5, slot.owner, 191);
}

void glideFillAlpha(TexmgrSlot& slot) {
    if (!slot.owner || slot.ownerBytes < TMD_SLOT_BYTES) return;
    // Each owner byte is mapped through GlideAlphaIntensity into the staging buffer, which is then
    // sent as format 4 with 192 rows.
    for (std::size_t i = 0; i < TMD_SLOT_BYTES; ++i) stagingBuffer[i] = GlideAlphaIntensity[slot.owner[i]];
    downloadLevel(GlideTexRecords[slot.ownIndex].start, 0, 4, stagingBuffer, 191);
}

void glideFillRect() {
    if (!TexmgrCurrentSlot || !TexmgrCurrent.page) return;
    // Sizes come from the upper 16 bits: 0x00400000 gives 64.
    const int w1 = TexmgrCurrent.widthLess1 >> 16, h1 = TexmgrCurrent.heightLess1 >> 16;
    // A rectangle whose width or height is below 1 after the shift sends nothing.
    if (w1 < 1 || h1 < 1) return;
    // Steps of (size - 1) / 63: the rectangle's last row and column are never read.
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 64; ++c)
            stagingBuffer[r * 64 + c] = TexmgrCurrent.page[(r * (h1 - 1)) / 63 * 256 + (c * (w1 - 1)) / 63];
    // Example of the sampling above: h1 = 128 gives source row 63 * 127 / 63 = 127 at r = 63. The
    // 64 by 64 result is sent as level 2, rows 0 to 63.
    downloadLevel(GlideTexRecords[TexmgrCurrentSlot->ownIndex].start, 2, 5, stagingBuffer, 63);
}

void glideTexSelect(int slot) {
    // Out-of-range slots are ignored.
    if (slot < 0 || slot >= GLIDE_TEX_SLOTS) return;
    GlideTexRecord& record = GlideTexRecords[slot];
    call<gf::TexSource>(cellTexSource, 0, record.start, 3, &record.info);
}

void glideSetLineTexture(std::uint8_t pattern, std::uint8_t colour) {
    // Bit 7 is texel 0: pattern 0xF0 with colour 7 gives 7, 7, 7, 7, 0, 0, 0, 0.
    for (int j = 0; j < 8; ++j) linePattern[j] = (pattern >> (7 - j)) & 1 ? colour : 0;
    call<gf::TexDownloadLevelPartial>(cellDownloadPartial, 0, GlideLineTexture.start, 5, 5, 0, 5, 3,
                                      static_cast<const void*>(linePattern), 0, 0);
    // Filter and clamp go through their caches, so a mode sent later sees the change and resends
    // its own values.
    glideSetFilterMode(0);
    glideSetClampMode(0);
    call<gf::TexSource>(cellTexSource, 0, GlideLineTexture.start, 3, &GlideLineTexture.info);
}

// ---- whole-screen save, restore and screenshot ----

int glideWindowRows() {
    // A width of 640 uses 400 rows and any other width 600, capped by the screen height: 640x480
    // gives 400, and 800x500 gives 500.
    const int windowRows = ScreenTarget.width == 640 ? 400 : 600;
    return ScreenTarget.height < windowRows ? ScreenTarget.height : windowRows;
}

void glideSaveScreen() {
    // The block is made on first use, and its release is registered at exit only then; it is made
    // again whenever the screen width has changed.
    if (!spareBuffer || spareWidth != ScreenTarget.width) {
        if (!spareBuffer) {
            AddExitFunction(glideFreeSpareBuffer);
        } else {
            FreeMem(spareBuffer);
            spareBuffer = nullptr;
        }
        allocateSpare();
    }
    // The lock is released and the card idled before the read, at two bytes per pixel and a stride
    // of width * 2.
    glideUnlockBackBuffer();
    call<gf::SstIdle>(cellIdle);
    const auto width = static_cast<std::uint32_t>(ScreenTarget.width);
    if (!call<gf::LfbReadRegion>(cellReadRegion, 1, 0u, 0u, width, static_cast<std::uint32_t>(glideWindowRows()),
                                 width * 2u, static_cast<void*>(spareBuffer)))
        FatalError("ERROR : Failed to read region.");
}

void glideRestoreScreen() {
    // Restoring before any save is fatal; after a width change a fresh block is made before the
    // write.
    if (!spareBuffer) FatalError("ERROR : Spare buffer hasn't been allocated.");
    if (spareWidth != ScreenTarget.width) {
        FreeMem(spareBuffer);
        spareBuffer = nullptr;
        allocateSpare();
    }
    glideUnlockBackBuffer();
    const auto width = static_cast<std::uint32_t>(ScreenTarget.width);
    if (!call<gf::LfbWriteRegion>(cellWriteRegion, 1, 0u, 0u, 0, width, static_cast<std::uint32_t>(glideWindowRows()),
                                  width * 2u, static_cast<const void*>(spareBuffer)))
        FatalError("ERROR : Failed to write region.");
}

void glideFreeSpareBuffer() {
    FreeMem(spareBuffer);
    spareBuffer = nullptr;
}

void glideScreenshot() {
    plat::GlideLfbInfo info;
    info.size = 20;
    // The front buffer is locked for reading, and a failed lock is fatal.
    if (!call<gf::LfbLock>(cellLfbLock, 0, 0, 0, 0, 0, &info))
        FatalError("ERROR : Unable to lock front buffer for reading.");
    char name[24];
    // The counter advances even when the file cannot be created, so each call uses a new name:
    // SCRN0.RAW, SCRN1.RAW and so on.
    std::snprintf(name, sizeof name, "SCRN%hd.RAW", static_cast<short>(GlideScreenshotCounter));
    ++GlideScreenshotCounter;
    // A file that cannot be created gets nothing; the front buffer is released either way.
    if (std::FILE* file = std::fopen(name, "wb")) {
        const int width = ScreenTarget.width, rows = glideWindowRows();
        const auto* pixels = static_cast<const std::uint16_t*>(info.pointer);
        // The lock reports its stride in bytes; halving it gives pixels per row.
        const std::uint32_t stride = info.strideBytes / 2u;
        std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3u);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < width; ++x) {
                const std::uint16_t p = pixels[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x)];
                // Each 5-6-5 pixel becomes three bytes with its bits at the top: 0xFFFF gives
                // 0xF8, 0xFC, 0xF8.
                line[static_cast<std::size_t>(x) * 3u] = static_cast<std::uint8_t>((p & 0xF800u) >> 8);
                line[static_cast<std::size_t>(x) * 3u + 1] = static_cast<std::uint8_t>((p & 0x07E0u) >> 3);
                line[static_cast<std::size_t>(x) * 3u + 2] = static_cast<std::uint8_t>((p & 0x001Fu) << 3);
            }
            // Rows are written as raw RGB with no header, width * 3 bytes each.
            std::fwrite(line.data(), 1, line.size(), file);
        }
        std::fclose(file);
    }
    call<gf::LfbUnlock>(cellLfbUnlock, 0, 0);
}

// No lost frame is kept apart from the spare buffer, so there is nothing to free.
void glideFreeLostFrame() {}

// The pixel arguments are ignored; the whole screen goes through the spare buffer instead.
void glideStoreLostFrame(std::uint8_t*, int, int) {
    glideUnlockBackBuffer();
    glideSaveScreen();
}

void glideRestoreLostFrame(std::uint8_t*, std::uint8_t*, int, int) {
    glideUnlockBackBuffer();
    glideRestoreScreen();
}

// ---- render-state cache ----

void glideSetRenderMode(int mode) {
    // Modes below 0, above 21 and mode 10 are ignored; 0 and 11 are accepted and only update the
    // cache.
    if (mode < 0 || mode > 21 || mode == 10) return;
    // Example: requesting mode 4 twice sends its calls once.
    if (currentMode == mode) return;
    sendMode(mode);
    currentMode = static_cast<std::uint8_t>(mode);
}

void glideSaveRenderMode() {
    // Only the first save counts: a second save before a restore keeps the earlier mode.
    if (rememberedMode == -1) rememberedMode = static_cast<std::int8_t>(currentMode);
}

void glideRestoreRenderMode() {
    if (rememberedMode < 0) return;
    // The mode is resent through the cache, so restoring the mode that is already current sends
    // nothing.
    glideSetRenderMode(rememberedMode);
    rememberedMode = -1;
}

void glideSetClampMode(std::int32_t value) {
    // The value is sent only when it differs from the cache; the cache is updated first.
    if (value == clampCache) return;
    clampCache = value;
    call<gf::TexUnitMode>(cellClampMode, 0, value, value);
}

void glideSetFilterMode(std::int32_t value) {
    if (value == filterCache) return;
    filterCache = value;
    call<gf::TexUnitMode>(cellFilterMode, 0, value, value);
}

std::uint8_t glideCurrentRenderMode() { return currentMode; }

// ---- back-buffer lock ----

void glideLockBackBuffer() {
    // Locking an already locked buffer does nothing.
    if (GlideBackBuffer.locked) return;
    plat::GlideLfbInfo info;
    // The record's size field is set before the lock call fills in the record.
    info.size = 20;
    if (!call<gf::LfbLock>(cellLfbLock, 1, 1, 0, 0, 0, &info))
        FatalError("ERROR : Failed to lock back buffer for writing.");
    GlideBackBuffer.pixels = static_cast<std::uint16_t*>(info.pointer);
    GlideBackBuffer.stride = static_cast<std::int32_t>(info.strideBytes / 2);
    GlideBackBuffer.locked = 1;
    // Mode 11 sends nothing, but it makes the next real mode differ from the cache, so that mode
    // is sent after drawing into the buffer.
    glideSetRenderMode(11);
}

void glideUnlockBackBuffer() {
    if (!GlideBackBuffer.locked) return;
    // Only a held lock is released, so unlocking twice is harmless.
    call<gf::LfbUnlock>(cellLfbUnlock, 1, 1);
    GlideBackBuffer.locked = 0;
}

void glideResetForTests() {
    // Returns the back end's flags, caches, texture layout, palette tables and cells to their
    // start values, and frees the spare buffer, so each test starts from the same state.
    libraryHandle = nullptr;
    for (GlideEntryCell* cell : glidecell::all) cell->address = nullptr;
    enabled = shutDown = twoTextureUnits = resolutionCode = GlideSceneSetUp = 0;
    keptGamma = 1.0f;
    std::memset(paletteCache, 0, sizeof paletteCache);
    clampTableBuilt = false;
    currentMode = 0;
    rememberedMode = -1;
    clampCache = filterCache = -1;
    GlideTexMem = {};
    GlideBackBuffer = {};
    for (GlideTexRecord& record : GlideTexRecords) record = {};
    GlideLineTexture = {};
    GlideSlots = {};
    GlideLargeMemory = 0;
    HwaclLargeTextureMemory = 0;
    texmgrResetForTests();
    glideDrawResetForTests();
    glideFreeSpareBuffer();
    spareWidth = 0;
    GlideScreenshotCounter = 0;
    std::memset(GlidePalette, 0, sizeof GlidePalette);
    std::memset(GlidePaletteRed, 0, sizeof GlidePaletteRed);
    std::memset(GlidePaletteGreen, 0, sizeof GlidePaletteGreen);
    std::memset(GlidePaletteBlue, 0, sizeof GlidePaletteBlue);
}
