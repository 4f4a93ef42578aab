// The 3D-card library the hardware back end draws through: its entry points,
// found by decorated name ("_grSstWinOpen@28") in a table, as a program finds
// them in a loaded library. The program carries its own software library
// (one board, 565 colour buffers in memory, texture memory as bytes); it is
// opened only when Q71_GLIDE=soft is set, and nothing is ever opened by name
// from a search path. Tests install a library of their own (a recording fake)
// in its place. One thread at a time calls a library. The software library
// draws as platform/softraster.h describes (fill rule, sampling, chroma key,
// fog) and its swap hands each frame to the presenter (platform/exclusive.h).
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// One board as the hardware query describes it. Types 0 and 3 describe their
// frame-buffer memory, revision and texture units; the program reads the type
// and the number of texture units.
struct GlideBoardInfo {
    std::int32_t type = 0;
    std::int32_t frameBufferMegabytes = 0;
    std::int32_t revision = 0;
    std::int32_t textureUnits = 0;
};

// What the hardware query fills: the number of boards, then each board.
struct GlideHardwareConfig {
    std::int32_t boardCount = 0;
    GlideBoardInfo boards[4]{};
};

// The frame-buffer description a lock fills: size (20, set by the caller),
// pixel pointer, stride in bytes, write mode and origin.
struct GlideLfbInfo {
    std::uint32_t size = 0;
    void* pointer = nullptr;
    std::uint32_t strideBytes = 0;
    std::int32_t writeMode = 0;
    std::int32_t origin = 0;
};

// A texture's description: smallest and largest level (0 = 256 texels along
// the longer side, each next level half), aspect (3 square, 2 and 1 twice and
// four times as wide, 0 eight times; 4 to 6 as tall), texel format (2 alpha,
// 4 alpha-intensity 4:4, 5 palette index, 10 RGB 565) and texel data.
struct GlideTexInfo {
    std::int32_t smallLevel = 0;
    std::int32_t largeLevel = 0;
    std::int32_t aspect = 3;
    std::int32_t format = 5;
    void* data = nullptr;
};

// A vertex as the drawing calls take it: 15 floats. x and y in pixels; r, g,
// b and a from 0 to 255; oow is 1/w (perspective and fog); sow and tow are s/w
// and t/w in texel space (0-256 across the texture's larger side). z, ooz and
// the second unit's coordinates are carried but not read.
struct GlideVertex {
    float x = 0, y = 0, z = 0;
    float r = 0, g = 0, b = 0;
    float ooz = 0, a = 0, oow = 0;
    float sow0 = 0, tow0 = 0, oow0 = 0;
    float sow1 = 0, tow1 = 0, oow1 = 0;
};
static_assert(sizeof(GlideVertex) == 15 * sizeof(float));

// The entry points' types, by their undecorated names.
namespace glidefn {
using GlideInit = void (*)();
using SstQueryHardware = std::int32_t (*)(GlideHardwareConfig* config);
using SstSelect = void (*)(std::int32_t board);
using SstWinOpen = std::int32_t (*)(std::uint32_t window, std::int32_t resolution, std::int32_t refresh,
                                    std::int32_t colourFormat, std::int32_t origin, std::int32_t colourBuffers,
                                    std::int32_t auxBuffers);
using SstWinClose = void (*)();
using GlideShutdown = void (*)();
using ClipWindow = void (*)(std::uint32_t minX, std::uint32_t minY, std::uint32_t maxX, std::uint32_t maxY);
using FogTable = void (*)(const std::uint8_t* table);
using FogMode = void (*)(std::int32_t mode);
using ChromakeyMode = void (*)(std::int32_t mode);
using ChromakeyValue = void (*)(std::uint32_t colour);
using BufferClear = void (*)(std::uint32_t colour, std::uint32_t alpha, std::uint32_t depth);
using BufferSwap = void (*)(std::int32_t interval);
using GammaCorrectionValue = void (*)(float gamma);
using Combine = void (*)(std::int32_t function, std::int32_t factor, std::int32_t local, std::int32_t other,
                         std::int32_t invert);
using TexCombine = void (*)(std::int32_t unit, std::int32_t rgbFunction, std::int32_t rgbFactor,
                            std::int32_t alphaFunction, std::int32_t alphaFactor, std::int32_t rgbInvert,
                            std::int32_t alphaInvert);
using AlphaBlendFunction = void (*)(std::int32_t rgbSource, std::int32_t rgbDestination, std::int32_t alphaSource,
                                    std::int32_t alphaDestination);
using ConstantColorValue = void (*)(std::uint32_t colour);
using TexUnitMode = void (*)(std::int32_t unit, std::int32_t s, std::int32_t t);
using LfbLock = std::int32_t (*)(std::int32_t type, std::int32_t buffer, std::int32_t writeMode,
                                 std::int32_t origin, std::int32_t pixelPipeline, GlideLfbInfo* info);
using LfbUnlock = std::int32_t (*)(std::int32_t type, std::int32_t buffer);
using TexAddress = std::uint32_t (*)(std::int32_t unit);
using SstIdle = void (*)();
using TexDownloadTable = void (*)(std::int32_t unit, std::int32_t type, const void* table);
using FogColorValue = void (*)(std::uint32_t colour);
using LfbReadRegion = std::int32_t (*)(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                                       std::uint32_t height, std::uint32_t strideBytes, void* destination);
using LfbWriteRegion = std::int32_t (*)(std::int32_t buffer, std::uint32_t x, std::uint32_t y, std::int32_t format,
                                        std::uint32_t width, std::uint32_t height, std::uint32_t strideBytes,
                                        const void* source);
using TexMipMapMode = void (*)(std::int32_t unit, std::int32_t mode, std::int32_t levelBlend);
using TexMemRequired = std::uint32_t (*)(std::int32_t evenOdd, GlideTexInfo* info);
using TexDownloadLevelPartial = void (*)(std::int32_t unit, std::uint32_t start, std::int32_t level,
                                         std::int32_t largeLevel, std::int32_t aspect, std::int32_t format,
                                         std::int32_t evenOdd, const void* data, std::int32_t firstRow,
                                         std::int32_t lastRow);
using TexSource = void (*)(std::int32_t unit, std::uint32_t start, std::int32_t evenOdd, GlideTexInfo* info);
using DrawTriangle = void (*)(const GlideVertex* a, const GlideVertex* b, const GlideVertex* c);
using DrawLine = void (*)(const GlideVertex* a, const GlideVertex* b);
using DrawPoint = void (*)(const GlideVertex* a);
using DrawPolygonVertexList = void (*)(std::int32_t count, const GlideVertex* vertices);
}  // namespace glidefn

// One entry point: its decorated name and its address.
struct GlideEntry {
    const char* name;
    void* address;
};

struct GlideLibrary {
    const GlideEntry* entries;
    std::size_t count;
    void (*onLookup)(const char* name);  // told of every lookup (a recording library), or null
};

// The library to use: an installed override (tests) wins; else the software
// library when the environment's Q71_GLIDE is "soft"; else none (null).
const GlideLibrary* GlideOpen();
// Releases an opened library (the software one keeps its state until its
// next window opens).
void GlideClose(const GlideLibrary* library);
// The address of the decorated name, or null when the library lacks it.
void* GlideLookup(const GlideLibrary* library, const char* name);
// Tests: the library GlideOpen answers (null: back to the rule above).
void SetGlideLibraryOverride(const GlideLibrary* library);

// The software library itself, for tests and benchmarks.
const GlideLibrary* SoftGlideLibrary();

// The software board's state that tests read.
struct SoftGlideView {
    bool initialised = false;
    bool windowOpen = false;
    std::int32_t resolution = 0;   // 6 (640 x 400) or 8 (800 x 600)
    std::int32_t width = 0, height = 0;
    const std::uint16_t* back = nullptr;    // the buffer drawn into
    const std::uint16_t* front = nullptr;   // the buffer shown
    std::int32_t swaps = 0;
    std::int32_t clipMinX = 0, clipMinY = 0, clipMaxX = 0, clipMaxY = 0;
    std::uint8_t fogTable[64]{};
    std::int32_t fogMode = 0;
    std::int32_t chromakeyMode = 0;
    std::uint32_t chromakeyValue = 0;
    float gamma = 1.0f;
    bool locked = false;
    const std::uint8_t* textureMemory = nullptr;  // SOFT_GLIDE_TEXTURE_BYTES
    std::uint32_t texturePalette[256]{};           // ARGB words of the P8 palette
    std::uint32_t fogColour = 0;
    std::uint32_t sourceStart = 0;                 // the texture source's start
    GlideTexInfo source{};
};
SoftGlideView SoftGlideState();

// Texels along each side of a level of an aspect, and the bytes of a texel
// of a format (0 for a format the library does not know).
void GlideLevelSize(std::int32_t level, std::int32_t aspect, std::int32_t* width, std::int32_t* height);
std::int32_t GlideTexelBytes(std::int32_t format);

// Size of the software board's texture memory in bytes.
constexpr std::uint32_t SOFT_GLIDE_TEXTURE_BYTES = 4194304;

}  // namespace plat
