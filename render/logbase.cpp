/*
 * Keeps the current drawing target in Logbase and switches it between the screen target and memory
 * bitmaps. SetLogbase installs a bitmap, builds its row table and tells the frame table.
 * PushLogbase saves the buffer, size, colour pages and bitmap flag, and PopLogbase restores them,
 * rebuilding rows or calling the frame table only when the size or the flag differs. ResetLogbase
 * returns to ScreenTarget, and the colour-page helpers pick the page for the target's kind. Two
 * restore buffers, sized from ScreenTarget by AllocScreenBuffers, back SaveScreen and
 * RestoreScreen, which copy through the second one.
 */
#include "render/logbase.h"

#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "core/ilbm.h"
#include "core/memory.h"
#include "hwacl/hwacl.h"
#include "render/coltab.h"
#include "render/services.h"

LogbaseState Logbase;
ScreenSizePair CurrentScreenSize;
ScreenTargetRecord ScreenTarget;
ScreenHandler PresentHandler = nullptr;
ScreenHandler ResetHandler = nullptr;

namespace {

// One saved target; the row table is not saved, and PopLogbase rebuilds it from screenSize.
struct LogbaseEntry {
    std::uint8_t* buffer;
    std::int32_t width, height;
    ScreenSizePair screenSize;
    std::uint8_t* colourPage;
    std::uint8_t* rasterPage;
    std::uint8_t bitmap;
};

LogbaseEntry stack[LOGBASE_STACK_DEPTH];
std::int32_t stackCount = 0;

// The two restore buffers and the bytes each holds.
std::uint8_t* restoreBuffers[2] = {nullptr, nullptr};
// Capacity of each restore buffer, 0 when none are allocated; it only grows until
// FreeScreenBuffers.
std::int32_t restoreBytes = 0;

std::int32_t targetWidth() { return Logbase.width; }
std::int32_t targetHeight() { return Logbase.height; }

// The bytes slots 53 and 54 move: the target's own size, at most what the
// restore buffer holds.
std::int32_t restoreCopyBytes() {
    // Negative sizes count as 0; a 640x480 target (307200 bytes) with 64000-byte buffers copies
    // 64000.
    std::int32_t target = Logbase.sizeBytes > 0 ? Logbase.sizeBytes : 0;
    return std::min(target, restoreBytes);
}

}  // namespace

void InitLogbase() {
    PresentHandler = PresentScreen;
    ResetHandler = ResetLogbase;
    stackCount = 0;
}

void BuildRowTable(std::int32_t width, std::int32_t rows) {
    if (rows > LOGBASE_MAX_ROWS) FatalError("Logbase too tall (%d rows, at most %d)", rows, LOGBASE_MAX_ROWS);
    // Negative rows build an empty table: the loop is skipped and both trailing entries hold
    // offset 0.
    std::int32_t count = rows > 0 ? rows : 0;
    std::int32_t offset = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        // Multiplied as unsigned so a large product wraps instead of overflowing a signed int; for
        // width 320 the offsets run 0, 320, 640.
        offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(width));
        Logbase.rowTable[i] = offset;
    }
    // The two entries past the last row repeat its offset: with 200 rows of 320 they hold 63680,
    // and sizeBytes becomes 64000.
    Logbase.rowTable[count] = offset;
    Logbase.rowTable[count + 1] = offset;
    Logbase.bytesPerRow = width;
    Logbase.sizeBytes = static_cast<std::int32_t>(static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(count));
}

void ResetLogbase(int) {
    // rowTable, bytesPerRow and sizeBytes stay as the last BuildRowTable left them.
    Logbase.buffer = ScreenTarget.buffer;
    Logbase.width = ScreenTarget.width;
    Logbase.height = ScreenTarget.height;
    CurrentScreenSize = {ScreenTarget.width, ScreenTarget.height};
    ColourPage = ColourTableBase;
    RasterColourPage = ColourTableBase;
    Logbase.bitmap = 0;
}

void SetLogbase(std::uint8_t* buffer, std::int32_t width, std::int32_t height) {
    // Checked here as well as in BuildRowTable so the fatal comes before the frame table is told
    // of the bitmap.
    if (height > LOGBASE_MAX_ROWS) FatalError("Logbase too tall (%d rows, at most %d)", height, LOGBASE_MAX_ROWS);
    // Before a drawing set is installed (a headless flight, a tool) there is no
    // frame table to tell; the bitmap still becomes the target.
    if (CurrentFrameTable && CurrentFrameTable->enterBitmap) CurrentFrameTable->enterBitmap(buffer);
    // With no colour table loaded, both pages become null rather than an offset from null.
    ColourPage = ColourTableBase ? ColourTableBase + BITMAP_COLOUR_PAGE_OFFSET : nullptr;
    RasterColourPage = ColourPage;
    Logbase.buffer = buffer;
    Logbase.bitmap = 1;
    BuildRowTable(width, height);
    Logbase.width = width;
    Logbase.height = height;
    CurrentScreenSize = {width, height};
}

void PushLogbase() {
    // The check precedes the write, so at most LOGBASE_STACK_DEPTH entries are ever stored.
    if (stackCount >= LOGBASE_STACK_DEPTH) FatalError("Logbase stack overflow");
    stack[stackCount] = {Logbase.buffer, Logbase.width,    Logbase.height, CurrentScreenSize,
                         ColourPage,     RasterColourPage, Logbase.bitmap};
    ++stackCount;
}

void PopLogbase() {
    if (stackCount <= 0) FatalError("Logbase stack underflow");
    const LogbaseEntry& entry = stack[--stackCount];
    // Both differences are taken before the entry overwrites the values they compare against.
    bool bitmapChanged = entry.bitmap != Logbase.bitmap;
    bool sizeChanged =
        entry.screenSize.width != CurrentScreenSize.width || entry.screenSize.height != CurrentScreenSize.height;
    Logbase.buffer = entry.buffer;
    Logbase.width = entry.width;
    Logbase.height = entry.height;
    CurrentScreenSize = entry.screenSize;
    ColourPage = entry.colourPage;
    RasterColourPage = entry.rasterPage;
    Logbase.bitmap = entry.bitmap;
    // Built from the restored size; popping to a target of the same size keeps the current table.
    if (sizeChanged) BuildRowTable(CurrentScreenSize.width, CurrentScreenSize.height);
    // Without a frame table the flag still changes, but no enter or leave call is made.
    if (bitmapChanged && CurrentFrameTable) {
        if (Logbase.bitmap == 1) {
            if (CurrentFrameTable->enterBitmap) CurrentFrameTable->enterBitmap(Logbase.buffer);
        } else if (CurrentFrameTable->leaveBitmap) {
            CurrentFrameTable->leaveBitmap();
        }
    }
}

int LogbaseDepth() { return stackCount; }

std::uint8_t* LastColourPage = nullptr;

std::uint8_t* TargetColourPage() {
    if (ColourTableBase == nullptr) return nullptr;
    return Logbase.bitmap ? ColourTableBase + BITMAP_COLOUR_PAGE_OFFSET : ColourTableBase;
}

void ResetColtabPage() { ColourPage = RasterColourPage = TargetColourPage(); }

void SetColtabUpperPage() {
    std::uint8_t* page = TargetColourPage();
    // Null stays null, so the offset is never applied to a missing table.
    if (page != nullptr) page += UPPER_COLOUR_PAGE_OFFSET;
    ColourPage = RasterColourPage = LastColourPage = page;
}

void PresentScreen(int) { PresentFrame(Logbase.buffer); }

void AllocScreenBuffers() {
    // Sized from the screen target, not from the current Logbase.
    std::int32_t bytes = ScreenTarget.sizeBytes > 0 ? ScreenTarget.sizeBytes : 0;
    // Buffers kept from a smaller screen would be overrun: make them anew.
    if (bytes > restoreBytes) FreeScreenBuffers();
    for (std::uint8_t*& buffer : restoreBuffers)
        if (!buffer) buffer = static_cast<std::uint8_t*>(AllocMem(static_cast<std::size_t>(bytes) + 1));
    if (!restoreBuffers[0] || !restoreBuffers[1]) FatalError("not enough memory for screen buffers");
    // max keeps the larger capacity when kept buffers outlive a smaller screen size.
    restoreBytes = std::max(restoreBytes, bytes);
    // Only the current screen size is cleared, not any extra capacity.
    for (std::uint8_t* buffer : restoreBuffers) std::memset(buffer, 0, static_cast<std::size_t>(bytes));
}

void FreeScreenBuffers() {
    for (std::uint8_t*& buffer : restoreBuffers) {
        FreeMem(buffer);
        buffer = nullptr;
    }
    restoreBytes = 0;
}

void SaveScreen() {
    // Both copies use only the second buffer, and do nothing before allocation or without a
    // target.
    if (!restoreBuffers[1] || !Logbase.buffer) return;
    std::memcpy(restoreBuffers[1], Logbase.buffer, static_cast<std::size_t>(restoreCopyBytes()));
}

void RestoreScreen() {
    if (!restoreBuffers[1] || !Logbase.buffer) return;
    std::memcpy(Logbase.buffer, restoreBuffers[1], static_cast<std::size_t>(restoreCopyBytes()));
}

// The reader gets functions rather than values, so it sees the size of whichever target is current
// when it calls them.
void InstallScreenReader() { SetScreenReader({targetWidth, targetHeight, GetPixel}); }

void ResetLogbaseState() {
    // Freed first, which also zeroes restoreBytes.
    FreeScreenBuffers();
    Logbase = {};
    CurrentScreenSize = {};
    ScreenTarget = {};
    stackCount = 0;
    PresentHandler = nullptr;
    ResetHandler = nullptr;
}
