/*
 * Implements in software the Glide entry points that callers look up by their decorated names, and
 * chooses which library GlideOpen hands out. Every entry point acts on one static SoftBoard.
 * softInit and softWinOpen make it ready with two 5-6-5 colour buffers, and the setters record
 * combine, blend, fog, key and texture state in its SoftRasterState. The draw calls pass that
 * state with the current back buffer to the rasteriser, and softBufferSwap exchanges the buffers
 * and hands the finished one to displayPresentCard. Texture bytes live in a lazily made byte array
 * addressed by start offsets; updateTextureSource re-points the rasteriser at them whenever the
 * source or the window changes.
 */
#include "platform/glidelib.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/exclusive.h"
#include "platform/softraster.h"

namespace plat {

namespace {

// Set by SetGlideLibraryOverride; when non-null, GlideOpen returns it before looking at the
// environment.
const GlideLibrary* libraryOverride = nullptr;

struct SoftBoard {
    // softInit sets initialised and softShutdown clears it; softWinOpen refuses while it is false
    // or while windowOpen is already set.
    bool initialised = false;
    bool selected = false;
    bool windowOpen = false;
    std::uint32_t window = 0;
    std::int32_t resolution = 0;
    std::int32_t width = 0, height = 0;
    // Two width x height pixel arrays; backIndex names the one being drawn, and the other is the
    // front buffer last presented.
    std::vector<std::uint16_t> buffers[2];
    int backIndex = 0;
    std::int32_t swaps = 0;
    // The clip window is half-open (minimum included, maximum excluded) and is always kept within
    // 0..width and 0..height.
    std::int32_t clipMinX = 0, clipMinY = 0, clipMaxX = 0, clipMaxY = 0;
    // Kept as given for SoftGlideState; the rasteriser only sees whether it equals 1.
    std::int32_t chromakeyMode = 0;
    float gamma = 1.0f;
    // Combine, blend, texture, key and fog state as the setters leave it.
    SoftRasterState raster;
    std::int32_t alphaBlend[2] = {4, 0};  // kept: there is no alpha buffer for them to act on
    // Set by a successful softLfbLock and cleared by unlock, close and shutdown; drawing is not
    // blocked while it is set.
    bool locked = false;
    std::int32_t mipMapMode = 0;
    std::uint32_t texturePalette[256]{};
    std::uint32_t fogColour = 0;
    // Byte offset into texture memory at which the source's largest level begins.
    std::uint32_t sourceStart = 0;
    GlideTexInfo source{};
    // SOFT_GLIDE_TEXTURE_BYTES zeroed bytes, made at their first use
    // (boardTextureMemory): most runs never draw through this board, and
    // every run would pay for touching 4 MB at its start.
    std::vector<std::uint8_t> textureMemory;
};

SoftBoard board;

std::vector<std::uint8_t>& boardTextureMemory() {
    // assign runs only while the vector is empty, so the zeroed allocation happens once and later
    // calls return the same bytes.
    if (board.textureMemory.empty()) board.textureMemory.assign(SOFT_GLIDE_TEXTURE_BYTES, 0);
    return board.textureMemory;
}

// Points the rasteriser at the texture source's largest level: nothing when
// its description is unknown or its texels would pass the end of texture memory.
void updateTextureSource() {
    SoftRasterState& r = board.raster;
    r.palette = board.texturePalette;
    // Texels are cleared first, so a rejected description leaves the rasteriser with no texture
    // rather than the previous one.
    r.texels = nullptr;
    const GlideTexInfo& info = board.source;
    const std::int32_t texel = GlideTexelBytes(info.format);
    // Levels outside 0..8, aspects outside 0..6 and formats of unknown size are rejected here,
    // before GlideLevelSize would clamp them.
    if (texel == 0 || info.largeLevel < 0 || info.largeLevel > 8 || info.aspect < 0 || info.aspect > 6) return;
    std::int32_t width = 0, height = 0;
    GlideLevelSize(info.largeLevel, info.aspect, &width, &height);
    // Size and end are worked in 64 bits, so a start near the top of the 32-bit range cannot wrap
    // past the check. Example: level 0, aspect 3, format 10 is 256 x 256 x 2 = 131072 bytes, so
    // sourceStart + 131072 must stay within memory.
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
                                static_cast<std::uint64_t>(texel);
    std::vector<std::uint8_t>& memory = boardTextureMemory();
    if (static_cast<std::uint64_t>(board.sourceStart) + bytes > memory.size()) return;
    r.texels = memory.data() + board.sourceStart;
    r.texFormat = info.format;
    r.texWidth = width;
    r.texHeight = height;
}

void softInit() { board.initialised = true; }

std::int32_t softQueryHardware(GlideHardwareConfig* config) {
    if (!config) return 0;
    *config = GlideHardwareConfig{};
    config->boardCount = 1;
    config->boards[0].type = 0;
    config->boards[0].frameBufferMegabytes = 4;
    config->boards[0].revision = 2;
    config->boards[0].textureUnits = 2;
    return 1;
}

// Only board 0 exists; any other number clears selected.
void softSelect(std::int32_t board_) { board.selected = board_ == 0; }

std::int32_t softWinOpen(std::uint32_t window, std::int32_t resolution, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t colourBuffers, std::int32_t) {
    // Exactly two colour buffers are supported, and an open window must be closed before another
    // opens.
    if (!board.initialised || board.windowOpen || colourBuffers != 2) return 0;
    int width = 0, height = 0;
    // Resolution codes 6 and 8 are the only ones this board draws at; any other code fails without
    // changing the board.
    if (resolution == 6) {
        width = 640;
        height = 400;
    } else if (resolution == 8) {
        width = 800;
        height = 600;
    } else {
        return 0;
    }
    board.resolution = resolution;
    board.width = width;
    board.height = height;
    // Both buffers are zeroed, which is black in 5-6-5, and the clip window opens to the full
    // screen.
    for (auto& buffer : board.buffers) buffer.assign(static_cast<std::size_t>(width) * height, 0);
    board.backIndex = 0;
    board.swaps = 0;
    board.clipMinX = board.clipMinY = 0;
    board.clipMaxX = width;
    board.clipMaxY = height;
    board.locked = false;
    board.window = window;
    // A new window starts from the card's initial drawing state and gamma;
    // texture memory keeps its bytes.
    board.raster = SoftRasterState{};
    board.chromakeyMode = 0;
    board.gamma = 1.0f;
    board.alphaBlend[0] = 4;
    board.alphaBlend[1] = 0;
    // Texture memory and the source description survive a new window, so the reset raster state is
    // pointed back at them and at the palette.
    updateTextureSource();
    board.windowOpen = true;
    return 1;
}

void softWinClose() {
    // displayCloseCard runs only while a window is open, so a second close, or a shutdown after a
    // close, does not call it again.
    if (board.windowOpen) displayCloseCard();
    board.windowOpen = false;
    board.locked = false;
}

void softShutdown() {
    if (board.windowOpen) displayCloseCard();
    board.windowOpen = false;
    // After shutdown, softInit must run again before softWinOpen can succeed; texture memory and
    // the buffers keep their contents.
    board.initialised = false;
    board.selected = false;
    board.locked = false;
}

// The clip window is kept inside the screen whatever the caller asks.
void softClipWindow(std::uint32_t minX, std::uint32_t minY, std::uint32_t maxX, std::uint32_t maxY) {
    // Each bound is capped at the screen size, and each maximum is raised to at least its minimum.
    // Example: 640 wide, minX 700 and maxX 100 give clipMinX 640 and clipMaxX 640, an empty
    // window.
    const auto clamp = [](std::uint32_t v, std::int32_t limit) {
        return static_cast<std::int32_t>(std::min<std::uint32_t>(v, static_cast<std::uint32_t>(limit)));
    };
    board.clipMinX = clamp(minX, board.width);
    board.clipMinY = clamp(minY, board.height);
    board.clipMaxX = std::max(board.clipMinX, clamp(maxX, board.width));
    board.clipMaxY = std::max(board.clipMinY, clamp(maxY, board.height));
}

void softFogTable(const std::uint8_t* table) {
    if (table) std::memcpy(board.raster.fogTable, table, sizeof board.raster.fogTable);
}
void softFogMode(std::int32_t mode) { board.raster.fogMode = mode; }
void softChromakeyMode(std::int32_t mode) {
    board.chromakeyMode = mode;
    board.raster.chromakey = mode == 1;
}
void softChromakeyValue(std::uint32_t colour) { board.raster.chromakeyValue = colour; }

// 32-bit ARGB to 5-6-5.
std::uint16_t to565(std::uint32_t argb) {
    // Keeps the top 5, 6 and 5 bits of red, green and blue and drops alpha. Example: 0x00FF8040
    // gives 0xF800 | 0x0400 | 0x0008 = 0xFC08.
    return static_cast<std::uint16_t>(((argb >> 8) & 0xF800u) | ((argb >> 5) & 0x07E0u) | ((argb >> 3) & 0x001Fu));
}

// Clears the clip window of the back buffer (no depth buffer exists).
void softBufferClear(std::uint32_t colour, std::uint32_t, std::uint32_t) {
    if (!board.windowOpen) return;
    const std::uint16_t pixel = to565(colour);
    auto& back = board.buffers[board.backIndex];
    // Only the rows and columns inside the clip window are filled; the rest of the back buffer
    // keeps its pixels.
    for (std::int32_t y = board.clipMinY; y < board.clipMaxY; ++y)
        std::fill_n(back.begin() + static_cast<std::ptrdiff_t>(y) * board.width + board.clipMinX,
                    board.clipMaxX - board.clipMinX, pixel);
}

// The swap never waits: the drawn buffer becomes the front one at once and
// goes to the presenter, shown at the gamma in force.
void softBufferSwap(std::int32_t) {
    if (!board.windowOpen) return;
    // Example: while drawing into buffer 0, the swap sets backIndex to 1 and presents buffer 0,
    // which stays untouched until the next swap makes it the back buffer again.
    board.backIndex ^= 1;
    ++board.swaps;
    displayPresentCard(board.window, board.buffers[board.backIndex ^ 1].data(), board.width, board.height, board.gamma);
}

void softGamma(float gamma) { board.gamma = gamma; }

void softColorCombine(std::int32_t function, std::int32_t factor, std::int32_t local, std::int32_t other,
                      std::int32_t invert) {
    // The invert flag is stored as a bool, so any non-zero value inverts.
    board.raster.colour = {function, factor, local, other, invert != 0};
}
void softAlphaCombine(std::int32_t function, std::int32_t factor, std::int32_t local, std::int32_t other,
                      std::int32_t invert) {
    board.raster.alpha = {function, factor, local, other, invert != 0};
}
void softTexCombine(std::int32_t unit, std::int32_t rgbFunction, std::int32_t rgbFactor, std::int32_t alphaFunction,
                    std::int32_t alphaFactor, std::int32_t rgbInvert, std::int32_t alphaInvert) {
    // Unit 0 alone is sampled (the board draws with one texture); its
    // functions pass the texel (1) or nothing (0); the factors serve the
    // functions that mix with a unit upstream, which unit 0 does not have.
    (void)rgbFactor;
    (void)alphaFactor;
    if (unit != 0) return;
    board.raster.texRgbFunction = rgbFunction;
    board.raster.texAlphaFunction = alphaFunction;
    board.raster.texRgbInvert = rgbInvert != 0;
    board.raster.texAlphaInvert = alphaInvert != 0;
}
void softBlend(std::int32_t rgbSource, std::int32_t rgbDestination, std::int32_t alphaSource,
               std::int32_t alphaDestination) {
    board.raster.blendSource = rgbSource;
    board.raster.blendDestination = rgbDestination;
    board.alphaBlend[0] = alphaSource;
    // The alpha factors go to alphaBlend, outside the raster state, so they do not change drawing.
    board.alphaBlend[1] = alphaDestination;
}
void softConstantColour(std::uint32_t colour) { board.raster.constantColour = colour; }
void softClampMode(std::int32_t, std::int32_t s, std::int32_t t) {
    board.raster.clampS = s;
    board.raster.clampT = t;
}
void softFilterMode(std::int32_t, std::int32_t minify, std::int32_t magnify) {
    board.raster.filterMin = minify;
    board.raster.filterMag = magnify;
}

// The back buffer (1) or the front buffer (0), as 565 pixels from the top left.
std::int32_t softLfbLock(std::int32_t, std::int32_t buffer, std::int32_t writeMode, std::int32_t origin,
                         std::int32_t, GlideLfbInfo* info) {
    // Only write mode 0 and origin 0 are accepted, so the caller always sees 5-6-5 pixels with
    // rows running down from the top left.
    if (!board.windowOpen || !info || (buffer != 0 && buffer != 1) || writeMode != 0 || origin != 0) return 0;
    info->pointer = board.buffers[buffer == 1 ? board.backIndex : board.backIndex ^ 1].data();
    // Rows are packed at two bytes a pixel: 1280 bytes a row at 640 wide.
    info->strideBytes = static_cast<std::uint32_t>(board.width) * 2u;
    info->writeMode = 0;
    info->origin = 0;
    board.locked = true;
    return 1;
}

std::int32_t softLfbUnlock(std::int32_t, std::int32_t) {
    const bool was = board.locked;
    board.locked = false;
    // Returns 1 only when a lock was in force, so a second unlock returns 0.
    return was ? 1 : 0;
}

void softIdle() {}

// Type 2 is the 256-entry palette of 8-bit textures.
void softDownloadTable(std::int32_t, std::int32_t type, const void* table) {
    if (type == 2 && table) std::memcpy(board.texturePalette, table, sizeof board.texturePalette);
}
void softFogColour(std::uint32_t colour) { board.raster.fogColour = colour; }

// A region wholly inside the back buffer, else nothing and 0.
bool regionFits(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::uint32_t width, std::uint32_t height,
                std::uint32_t strideBytes) {
    // Only the back buffer (1) is accepted. x and y are checked first, so the subtractions cannot
    // wrap, and the stride must hold width two-byte pixels. Example: 640 wide, x 600 and width 50
    // fail because 50 > 40.
    return board.windowOpen && buffer == 1 && x <= static_cast<std::uint32_t>(board.width) &&
           y <= static_cast<std::uint32_t>(board.height) && width <= static_cast<std::uint32_t>(board.width) - x &&
           height <= static_cast<std::uint32_t>(board.height) - y && strideBytes >= width * 2u;
}

std::int32_t softReadRegion(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height, std::uint32_t strideBytes, void* destination) {
    if (!destination || !regionFits(buffer, x, y, width, height, strideBytes)) return 0;
    const auto& back = board.buffers[board.backIndex];
    auto* out = static_cast<std::uint8_t*>(destination);
    for (std::uint32_t row = 0; row < height; ++row)
        std::memcpy(out + row * strideBytes, back.data() + (y + row) * board.width + x, width * 2u);
    return 1;
}

std::int32_t softWriteRegion(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::int32_t format,
                             std::uint32_t width, std::uint32_t height, std::uint32_t strideBytes,
                             const void* source) {
    // Only source format 0 is accepted; its rows are copied unchanged as two-byte pixels.
    if (!source || format != 0 || !regionFits(buffer, x, y, width, height, strideBytes)) return 0;
    auto& back = board.buffers[board.backIndex];
    const auto* in = static_cast<const std::uint8_t*>(source);
    for (std::uint32_t row = 0; row < height; ++row)
        std::memcpy(back.data() + (y + row) * board.width + x, in + row * strideBytes, width * 2u);
    return 1;
}

std::uint32_t softTexMinAddress(std::int32_t) { return 0; }
// Texture addresses are offsets into the board's own memory, from 0 up to its size.
std::uint32_t softTexMaxAddress(std::int32_t) { return SOFT_GLIDE_TEXTURE_BYTES; }

void softMipMapMode(std::int32_t, std::int32_t mode, std::int32_t) { board.mipMapMode = mode; }

// Bytes of one level (the largest), rounded up to 8.
std::uint32_t levelBytes(std::int32_t level, std::int32_t aspect, std::int32_t format) {
    std::int32_t width = 0, height = 0;
    GlideLevelSize(level, aspect, &width, &height);
    // GlideLevelSize clamps the level and aspect, and unknown formats give 0 bytes. Example: level
    // 8, aspect 0, format 5 is a 1 x 1 one-byte level, rounded up to 8.
    const auto bytes = static_cast<std::uint32_t>(width * height * GlideTexelBytes(format));
    return (bytes + 7u) & ~7u;
}

std::uint32_t softTexMemRequired(std::int32_t, GlideTexInfo* info) {
    if (!info) return 0;
    return levelBytes(info->largeLevel, info->aspect, info->format);
}

// Writes rows first to last of a level at its start address; rows that would
// pass the end of texture memory are not written.
void softDownloadPartial(std::int32_t, std::uint32_t start, std::int32_t level, std::int32_t, std::int32_t aspect,
                         std::int32_t format, std::int32_t, const void* data, std::int32_t firstRow,
                         std::int32_t lastRow) {
    std::int32_t width = 0, height = 0;
    GlideLevelSize(level, aspect, &width, &height);
    const std::int32_t texel = GlideTexelBytes(format);
    // The rows asked for must lie inside the level; data holds them from firstRow on, packed at
    // width x texel bytes a row.
    if (!data || texel == 0 || firstRow < 0 || lastRow >= height || firstRow > lastRow) return;
    const std::uint64_t rowBytes = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(texel);
    const auto* source = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t>& memory = boardTextureMemory();
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        const std::uint64_t at = start + static_cast<std::uint64_t>(row) * rowBytes;
        // Stops at the first row that would pass the end, so the rows before it are still written.
        if (at + rowBytes > memory.size()) break;
        std::memcpy(memory.data() + at, source + static_cast<std::uint64_t>(row - firstRow) * rowBytes,
                    rowBytes);
    }
}

// A null info changes only the start offset and keeps the previous description.
void softTexSource(std::int32_t, std::uint32_t start, std::int32_t, GlideTexInfo* info) {
    board.sourceStart = start;
    if (info) board.source = *info;
    updateTextureSource();
}

// ---- drawing ----------------------------------------------------------------

SoftRasterTarget backTarget() {
    // Built again for every draw call, so it always names the current back buffer and clip window.
    SoftRasterTarget target;
    target.pixels = board.buffers[board.backIndex].data();
    target.width = board.width;
    target.height = board.height;
    target.clipMinX = board.clipMinX;
    target.clipMinY = board.clipMinY;
    target.clipMaxX = board.clipMaxX;
    target.clipMaxY = board.clipMaxY;
    return target;
}

void softDrawTriangle(const GlideVertex* a, const GlideVertex* b, const GlideVertex* c) {
    if (!board.windowOpen || !a || !b || !c) return;
    softRasterTriangle(backTarget(), board.raster, *a, *b, *c);
}

void softDrawLine(const GlideVertex* a, const GlideVertex* b) {
    if (!board.windowOpen || !a || !b) return;
    softRasterLine(backTarget(), board.raster, *a, *b);
}

void softAADrawLine(const GlideVertex* a, const GlideVertex* b) {
    if (!board.windowOpen || !a || !b) return;
    softRasterAALine(backTarget(), board.raster, *a, *b);
}

void softDrawPoint(const GlideVertex* a) {
    if (!board.windowOpen || !a) return;
    softRasterPoint(backTarget(), board.raster, *a);
}

void softDrawPolygon(std::int32_t count, const GlideVertex* vertices) {
    if (!board.windowOpen) return;
    // Passes false for the last argument here; softDrawPlanarPolygon passes true.
    softRasterPolygon(backTarget(), board.raster, count, vertices, false);
}

// One colour and alpha over the area: the first vertex's.
void softDrawPlanarPolygon(std::int32_t count, const GlideVertex* vertices) {
    if (!board.windowOpen) return;
    softRasterPolygon(backTarget(), board.raster, count, vertices, true);
}

template <typename Fn>
void* address(Fn fn) {
    // Turns each entry function into the untyped address the table stores; a caller must cast it
    // back to the matching signature before calling it.
    return reinterpret_cast<void*>(fn);
}

// Each name keeps the leading underscore and the @ byte count, and GlideLookup compares names
// exactly; the search is linear, so the order of entries does not matter.
const GlideEntry softEntries[] = {
    {"_grAADrawLine@8", address(&softAADrawLine)},
    {"_grAlphaBlendFunction@16", address(&softBlend)},
    {"_grAlphaCombine@20", address(&softAlphaCombine)},
    {"_grBufferClear@12", address(&softBufferClear)},
    {"_grBufferSwap@4", address(&softBufferSwap)},
    {"_grChromakeyMode@4", address(&softChromakeyMode)},
    {"_grChromakeyValue@4", address(&softChromakeyValue)},
    {"_grClipWindow@16", address(&softClipWindow)},
    {"_grColorCombine@20", address(&softColorCombine)},
    {"_grConstantColorValue@4", address(&softConstantColour)},
    {"_grDrawLine@8", address(&softDrawLine)},
    {"_grDrawPlanarPolygonVertexList@8", address(&softDrawPlanarPolygon)},
    {"_grDrawPoint@4", address(&softDrawPoint)},
    {"_grDrawPolygonVertexList@8", address(&softDrawPolygon)},
    {"_grDrawTriangle@12", address(&softDrawTriangle)},
    {"_grFogColorValue@4", address(&softFogColour)},
    {"_grFogMode@4", address(&softFogMode)},
    {"_grFogTable@4", address(&softFogTable)},
    {"_grGammaCorrectionValue@4", address(&softGamma)},
    {"_grGlideInit@0", address(&softInit)},
    {"_grGlideShutdown@0", address(&softShutdown)},
    {"_grLfbLock@24", address(&softLfbLock)},
    {"_grLfbReadRegion@28", address(&softReadRegion)},
    {"_grLfbUnlock@8", address(&softLfbUnlock)},
    {"_grLfbWriteRegion@32", address(&softWriteRegion)},
    {"_grSstIdle@0", address(&softIdle)},
    {"_grSstQueryHardware@4", address(&softQueryHardware)},
    {"_grSstSelect@4", address(&softSelect)},
    {"_grSstWinClose@0", address(&softWinClose)},
    {"_grSstWinOpen@28", address(&softWinOpen)},
    {"_grTexClampMode@12", address(&softClampMode)},
    {"_grTexCombine@28", address(&softTexCombine)},
    {"_grTexDownloadTable@12", address(&softDownloadTable)},
    {"_grTexFilterMode@12", address(&softFilterMode)},
    {"_grTexDownloadMipMapLevelPartial@40", address(&softDownloadPartial)},
    {"_grTexMaxAddress@4", address(&softTexMaxAddress)},
    {"_grTexMinAddress@4", address(&softTexMinAddress)},
    {"_grTexMipMapMode@12", address(&softMipMapMode)},
    {"_grTexSource@16", address(&softTexSource)},
    {"_grTexTextureMemRequired@8", address(&softTexMemRequired)},
};

// No lookup hook is set, so GlideLookup only searches the table.
const GlideLibrary softLibrary{softEntries, sizeof softEntries / sizeof softEntries[0], nullptr};

}  // namespace

const GlideLibrary* SoftGlideLibrary() { return &softLibrary; }

void GlideLevelSize(std::int32_t level, std::int32_t aspect, std::int32_t* width, std::int32_t* height) {
    // Level 0 has a longer side of 256, and each level halves it down to 1 at level 8; levels
    // outside 0..8 are clamped. Example: level 2, aspect 1 is 64 wide and 16 tall.
    const std::int32_t longer = 256 >> std::clamp(level, 0, 8);
    // Aspect 3 is square; 2, 1, 0 are 2, 4, 8 times as wide; 4, 5, 6 as tall.
    const std::int32_t a = std::clamp(aspect, 0, 6);
    // The shorter side never drops below 1: level 7, aspect 0 is 2 x 1 rather than 2 x 0.
    const std::int32_t shorter = std::max(1, longer >> (a < 3 ? 3 - a : a - 3));
    *width = a <= 3 ? longer : shorter;
    *height = a <= 3 ? shorter : longer;
}

std::int32_t GlideTexelBytes(std::int32_t format) {
    switch (format) {
        case 2:   // alpha
        case 4:   // alpha-intensity 4:4
        case 5:   // palette index
            return 1;
        case 10:  // RGB 565
            return 2;
        // Any other format reports 0, which updateTextureSource and softDownloadPartial reject.
        default:
            return 0;
    }
}

const GlideLibrary* GlideOpen() {
    // The override wins over the environment; with neither set, GlideOpen returns null.
    if (libraryOverride) return libraryOverride;
    const char* choice = std::getenv("Q71_GLIDE");
    // Only the exact value "soft" selects the software board.
    if (choice && std::strcmp(choice, "soft") == 0) return &softLibrary;
    return nullptr;
}

void GlideClose(const GlideLibrary*) {}

void* GlideLookup(const GlideLibrary* library, const char* name) {
    if (!library || !name) return nullptr;
    // The hook sees every name asked for, whether it is found or not.
    if (library->onLookup) library->onLookup(name);
    for (std::size_t i = 0; i < library->count; ++i)
        if (std::strcmp(library->entries[i].name, name) == 0) return library->entries[i].address;
    return nullptr;
}

void SetGlideLibraryOverride(const GlideLibrary* library) { libraryOverride = library; }

SoftGlideView SoftGlideState() {
    SoftGlideView view;
    view.initialised = board.initialised;
    view.windowOpen = board.windowOpen;
    view.resolution = board.resolution;
    view.width = board.width;
    view.height = board.height;
    if (board.windowOpen) {
        view.back = board.buffers[board.backIndex].data();
        view.front = board.buffers[board.backIndex ^ 1].data();
    }
    view.swaps = board.swaps;
    view.clipMinX = board.clipMinX;
    view.clipMinY = board.clipMinY;
    view.clipMaxX = board.clipMaxX;
    view.clipMaxY = board.clipMaxY;
    std::memcpy(view.fogTable, board.raster.fogTable, sizeof view.fogTable);
    view.fogMode = board.raster.fogMode;
    view.chromakeyMode = board.chromakeyMode;
    view.chromakeyValue = board.raster.chromakeyValue;
    view.gamma = board.gamma;
    view.locked = board.locked;
    // Creates the zeroed texture memory if no earlier call has.
    view.textureMemory = boardTextureMemory().data();
    view.sourceStart = board.sourceStart;
    std::memcpy(view.texturePalette, board.texturePalette, sizeof view.texturePalette);
    view.fogColour = board.raster.fogColour;
    view.source = board.source;
    return view;
}

}  // namespace plat
