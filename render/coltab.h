// The colour table that all software shading looks colours up in (256 rows
// of 256 palette indices), the depth-to-row ramp of depth shading, and the
// pointers into the table that the drawing-target stack moves. Game thread.
#pragma once

#include <cstdint>

constexpr int COLTAB_ROW_BYTES = 256;
constexpr int COLTAB_ROWS = 256;
constexpr int COLTAB_FILE_ROWS = 64;
constexpr std::int32_t COLTAB_FILE_MAX = COLTAB_FILE_ROWS * COLTAB_ROW_BYTES;  // 16,384 bytes
constexpr std::int32_t COLTAB_BYTES = COLTAB_ROWS * COLTAB_ROW_BYTES;          // 65,536
// Rows 0-127 are the working page that fades rewrite; 128-255 keep them unfaded.
constexpr std::int32_t COLTAB_WORKING_BYTES = COLTAB_BYTES / 2;
constexpr int COLTAB_NAME_MAX = 39;  // characters of the colour-table file name

// Row 0 of the table (256-byte aligned); null until LoadColourTable first runs.
extern std::uint8_t* ColourTableBase;
// The current page that shading indexes (page + 256 row + colour): the base
// for the screen, the base + 0x4000 for a memory bitmap; the rasteriser reads
// its own copy.
extern std::uint8_t* ColourPage;
extern std::uint8_t* RasterColourPage;
// The colour-table file, "coltab.dat" at start; a level's coltab statement
// names "dat\<name>.dat".
extern char ColourTableFileName[COLTAB_NAME_MAX + 1];

// (Re)loads rows 0-63 from the file (rows it does not cover, or all of them
// when it is missing, are the identity) and copies them to rows 64-127 and
// 0-127 to 128-255. Fatal "coltab is too big" above 16,384 bytes.
void LoadColourTable();
// Frees the table: no table and every page null, as before the first load
// (the exit function; tests that loaded one).
void FreeColourTable();

// Depth shading: entry d is the colour row (0-63) for depth value d.
extern std::uint8_t DepthFadeRamp[256];
extern std::int32_t DepthFadeStart;  // 0 at start
extern std::int32_t DepthFadeEnd;    // 255 at start
// Sets the bounds and builds the ramp: 1; 0 for start < 0, end > 255 or
// start > end, changing nothing.
int SetDepthFade(std::int32_t start, std::int32_t end);
// Every entry 0; the bounds stay.
void ClearDepthFade();
// The ramp of the stored bounds again.
void RestoreDepthFade();
// Bounds 0 and 255 and an all-zero ramp: the state at start (tests).
void ResetDepthFade();

// For its lifetime every depth takes row 0 (ClearDepthFade); the ramp as it
// was comes back afterwards, also when a draw aborts. The ramp is copied
// rather than rebuilt from the bounds: before any accepted bounds it is all
// zero, which a rebuild would not give back.
class DepthFadeSuspended {
public:
    DepthFadeSuspended();
    ~DepthFadeSuspended();
    DepthFadeSuspended(const DepthFadeSuspended&) = delete;
    DepthFadeSuspended& operator=(const DepthFadeSuspended&) = delete;

private:
    std::uint8_t saved_[256];
};
