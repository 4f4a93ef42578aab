/*
 * Owns the colour table and the depth-fade ramp. LoadColourTable allocates a 256-aligned block on
 * first use, writes the identity into rows 0-63, reads the file over them and mirrors them up to
 * row 255; FreeColourTable releases the block and also runs at exit. The ramp follows
 * DepthFadeStart and DepthFadeEnd; the other calls zero, rebuild, or save and restore it.
 */
#include "render/coltab.h"

#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/memory.h"

std::uint8_t* ColourTableBase = nullptr;
std::uint8_t* ColourPage = nullptr;
std::uint8_t* RasterColourPage = nullptr;
char ColourTableFileName[COLTAB_NAME_MAX + 1] = "coltab.dat";
std::uint8_t DepthFadeRamp[256] = {};
std::int32_t DepthFadeStart = 0;
std::int32_t DepthFadeEnd = 255;

namespace {

// The block the table lives in, 256 bytes larger so that row 0 can start on
// a multiple of 256.
void* colourTableBlock = nullptr;
// The exit function that frees it is pushed once a process: a table freed and
// loaded again is freed by the same entry.
bool exitFunctionAdded = false;

// Depths below the start take row 0, from the end on row 63, and between them a linear rise: start
// 0, end 128 gives depth 64 row 32 (64 x 64 / 128). When start equals end the middle loop is
// empty, so nothing divides by zero.
void buildRamp() {
    std::memset(DepthFadeRamp, 0, sizeof DepthFadeRamp);
    for (int i = DepthFadeEnd; i < 256; ++i) DepthFadeRamp[i] = 63;
    for (int i = DepthFadeStart; i < DepthFadeEnd; ++i)
        DepthFadeRamp[i] = static_cast<std::uint8_t>(64 * (i - DepthFadeStart) / (DepthFadeEnd - DepthFadeStart));
}

}  // namespace

void LoadColourTable() {
    if (!colourTableBlock) {
        colourTableBlock = AllocMem(COLTAB_BYTES + COLTAB_ROW_BYTES);
        if (!colourTableBlock) FatalError("no memory for coltab");
        if (!exitFunctionAdded) {
            exitFunctionAdded = true;
            AddExitFunction(FreeColourTable);
        }
        auto address = reinterpret_cast<std::uintptr_t>(colourTableBlock);
        // Moves forward to the next multiple of 256, which the extra 256 bytes leave room for: an
        // address ending in 0x10 moves 240 bytes, an aligned one 0.
        ColourTableBase = static_cast<std::uint8_t*>(colourTableBlock) + ((COLTAB_ROW_BYTES - address % COLTAB_ROW_BYTES) % COLTAB_ROW_BYTES);
    }
    ColourPage = ColourTableBase;
    RasterColourPage = ColourTableBase;
    // Identity first, so the rows a short or missing file leaves map each colour to itself.
    for (int row = 0; row < COLTAB_FILE_ROWS; ++row)
        for (int c = 0; c < COLTAB_ROW_BYTES; ++c) ColourTableBase[row * COLTAB_ROW_BYTES + c] = static_cast<std::uint8_t>(c);
    char path[DataPathMax];
    MakeBasePath(path, ColourTableFileName);
    if (dosFileSize(path) > static_cast<std::uint32_t>(COLTAB_FILE_MAX)) FatalError("coltab is too big");
    dosLoadFile(path, ColourTableBase, COLTAB_FILE_MAX);
    // Rows 0-63 into 64-127 must come before the copy of 0-127 into 128-255, which includes them.
    std::memcpy(ColourTableBase + COLTAB_FILE_MAX, ColourTableBase, COLTAB_FILE_MAX);
    std::memcpy(ColourTableBase + COLTAB_WORKING_BYTES, ColourTableBase, COLTAB_WORKING_BYTES);
}

void FreeColourTable() {
    FreeMem(colourTableBlock);
    colourTableBlock = nullptr;
    ColourTableBase = ColourPage = RasterColourPage = nullptr;
}

int SetDepthFade(std::int32_t start, std::int32_t end) {
    if (start < 0 || end > 255 || start > end) return 0;
    DepthFadeStart = start;
    DepthFadeEnd = end;
    buildRamp();
    return 1;
}

void ClearDepthFade() { std::memset(DepthFadeRamp, 0, sizeof DepthFadeRamp); }

void RestoreDepthFade() { buildRamp(); }

DepthFadeSuspended::DepthFadeSuspended() {
    std::memcpy(saved_, DepthFadeRamp, sizeof saved_);
    ClearDepthFade();
}

DepthFadeSuspended::~DepthFadeSuspended() { std::memcpy(DepthFadeRamp, saved_, sizeof saved_); }

void ResetDepthFade() {
    DepthFadeStart = 0;
    DepthFadeEnd = 255;
    std::memset(DepthFadeRamp, 0, sizeof DepthFadeRamp);
}
