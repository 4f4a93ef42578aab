// The current drawing target of the software drawing set (the Logbase): an
// 8-bit buffer with its size, row-offset table, colour-table page and bitmap
// flag; the stack of 10 targets that off-screen drawing pushes and pops; the
// screen target the screen modes set; and the two screen-sized restore
// buffers behind DrawTable slots 53 and 54. Game thread only.
#pragma once

#include <cstdint>

// Rows a drawing target may have: the row table's capacity, two entries more.
constexpr std::int32_t LOGBASE_MAX_ROWS = 2048;
constexpr int LOGBASE_STACK_DEPTH = 10;
// Byte offset of the bitmap page in the colour table (rows 64-127).
constexpr std::int32_t BITMAP_COLOUR_PAGE_OFFSET = 0x4000;

struct LogbaseState {
    std::uint8_t* buffer;        // one byte per pixel
    std::int32_t width, height;  // pixels
    // rowTable[i] = i x width for every row, then two copies of the last
    // row's offset; written by BuildRowTable.
    std::int32_t rowTable[LOGBASE_MAX_ROWS + 2];
    std::int32_t bytesPerRow;
    std::int32_t sizeBytes;      // width x rows of the last BuildRowTable
    std::uint8_t bitmap;         // 0 the screen buffer, 1 a memory bitmap
};
extern LogbaseState Logbase;

// The size of the current target as the rest of the system reads it (the
// hardware enable routine takes it as the resolution).
struct ScreenSizePair {
    std::int32_t width, height;
};
extern ScreenSizePair CurrentScreenSize;

// The screen buffer and its size, set by the screen modes.
struct ScreenTargetRecord {
    std::uint8_t* buffer;
    std::int32_t width, height;
    std::int32_t sizeBytes;
};
extern ScreenTargetRecord ScreenTarget;

// The show-frame handlers (installed by InitLogbase): present hands the
// current target to the display layer; reset makes the screen the target.
// Both take the buffer index of the show-frame operations, and ignore it.
using ScreenHandler = void (*)(int index);
extern ScreenHandler PresentHandler;
extern ScreenHandler ResetHandler;

// Installs the present and reset handlers; the stack is emptied.
void InitLogbase();
// Row table for rows of `width` bytes; fatal "Logbase too tall (%d rows,
// at most %d)" beyond LOGBASE_MAX_ROWS rows, before anything changes.
void BuildRowTable(std::int32_t width, std::int32_t rows);
// The screen buffer becomes the target (no row table, no FrameTable call).
void ResetLogbase(int index = 0);
// A memory bitmap becomes the target: FrameTable slot 3 with the buffer (when a
// drawing set is installed), the bitmap colour page, the row table and both
// size copies. Callers push first.
void SetLogbase(std::uint8_t* buffer, std::int32_t width, std::int32_t height);
// Fatal "Logbase stack overflow" with 10 entries already.
void PushLogbase();
// Fatal "Logbase stack underflow" when empty. Rebuilds the row table when
// the size changes and calls FrameTable slot 3 or 4 when the bitmap flag does.
void PopLogbase();
// Entries on the stack.
int LogbaseDepth();
// The present handler: the current target to the display layer.
void PresentScreen(int index);

// The restore buffers: allocated (screen size) and cleared; fatal "not enough
// memory for screen buffers" when either is missing.
void AllocScreenBuffers();
void FreeScreenBuffers();
// DrawTable slots 53 and 54 of the software set: the target into the second
// restore buffer and back, as many bytes as both hold.
void SaveScreen();
void RestoreScreen();

// The colour-table page of the current target: the base page for the
// screen, the base + BITMAP_COLOUR_PAGE_OFFSET for a memory bitmap; null
// before the colour table is loaded.
std::uint8_t* TargetColourPage();
// The current page (and the rasteriser's copy) back to the target's page.
void ResetColtabPage();
// The target's page + 0x8000 (its unfaded copy in rows 128-255) becomes the
// current page, and is remembered in LastColourPage.
void SetColtabUpperPage();
constexpr std::int32_t UPPER_COLOUR_PAGE_OFFSET = 0x8000;
extern std::uint8_t* LastColourPage;

// Points the screenshot writer (core/ilbm.h) at the current target.
void InstallScreenReader();
// Empty target, empty stack, no screen target, no restore buffers (tests).
void ResetLogbaseState();
