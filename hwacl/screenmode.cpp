/*
 * Switches the software renderer's screen mode. SetRez maps the request, and on the first real
 * mode it initialises colour and registers SetRezExit. It then either builds a 320x200 screen or
 * asks the display layer for a physical buffer and sets the logical size. CurrentScreenMode, the
 * ScreenTarget buffer and the physical sizes are shared by all the functions here.
 * SetLogicalScreen rebuilds the logbase, row table, palette and restore buffers, then clears and
 * presents.
 */
#include "hwacl/screenmode.h"

#include "core/fatal.h"
#include "hwacl/display.h"
#include "hwacl/hwacl.h"
#include "render/logbase.h"
#include "render/palette.h"

std::uint8_t CurrentScreenMode = 0;
std::uint8_t ScreenBufferNotOwned = 0;
std::int32_t ScreenBufferWidth = 0;
std::int32_t ScreenBufferHeight = 0;

namespace {

// Makes InitColour and the exit registration happen once, until ResetScreenModes clears it.
bool firstModeDone = false;

// The display layer owns the memory; releasing only forgets it.
void releaseScreenBuffer() {
    // A buffer marked not owned is kept across mode changes, together with its recorded size.
    if (ScreenBufferNotOwned) return;
    ScreenTarget.buffer = nullptr;
    ScreenBufferWidth = ScreenBufferHeight = 0;
}

void clearAndPresent() {
    // Each handler is optional and skipped when null.
    if (ResetHandler) ResetHandler(0);
    if (CurrentDrawTable && CurrentDrawTable->clearScreen) CurrentDrawTable->clearScreen();
    if (PresentHandler) PresentHandler(0);
}

}  // namespace

void SetRez(int mode) {
    // Modes 3 and 4 are recorded as 2, so after any of 2, 3 or 4, a request for another of them
    // returns here unchanged.
    int mapped = (mode == 3 || mode == 4) ? 2 : mode;
    if (mapped == CurrentScreenMode) return;
    // Mode 0 only records that no mode is set; the buffers stay in place.
    if (mapped == 0) {
        CurrentScreenMode = 0;
        return;
    }
    if (!firstModeDone) {
        firstModeDone = true;
        InitColour();
        AddExitFunction(SetRezExit);
    }
    // Switches on the requested mode, not the mapped one, so 3 and 4 keep their own order of sizes
    // to try.
    switch (mode) {
    case 1:
        FreeScreenBuffers();
        releaseScreenBuffer();
        SetRez320();
        SetPalette(WorkingPalette);
        break;
    case 2:
    case 3: SetRezPair(SCREEN_CODE_640X400, SCREEN_CODE_640X480); break;
    case 4: SetRezPair(SCREEN_CODE_640X480, SCREEN_CODE_640X400); break;
    case 5:
    case 6:
    case 7: SetRezExact(mode); break;
    // If FatalError returns, CurrentScreenMode keeps its old value.
    default: FatalError("%s", "SetRez: unknown mode"); return;
    }
    CurrentScreenMode = static_cast<std::uint8_t>(mapped);
}

void SetRez320() {
    hwaclInit();
    ScreenTarget.width = 320;
    ScreenTarget.height = 200;
    ScreenTarget.sizeBytes = 320 * 200;
    BuildRowTable(320, 200);
    InitLogbase();
    // A buffer is made only when none is held; SetRez releases the old one first, so mode 1
    // normally gets a fresh buffer.
    if (!ScreenTarget.buffer) {
        ScreenTarget.buffer = SetDisplayModeSize(320, 200, WorkingPalette);
        if (!ScreenTarget.buffer) FatalError("%s", "no memory for screen");
        ScreenBufferWidth = 320;
        ScreenBufferHeight = 200;
    }
    AllocScreenBuffers();
    clearAndPresent();
}

void SetRezPair(int first, int second) {
    // The second code is tried only when the first fails; the logical screen is 640x400 whichever
    // physical size was made.
    if (!CreateScreenBuffer(first) && !CreateScreenBuffer(second)) FatalError("%s", "SetRez: unable to set video mode");
    SetLogicalScreen(640, 400);
}

void SetRezExact(int mode) {
    int code = 0, width = 0, height = 0;
    switch (mode) {
    case 5: code = SCREEN_CODE_640X480, width = 640, height = 480; break;
    case 6: code = SCREEN_CODE_800X600, width = 800, height = 600; break;
    case 7: code = SCREEN_CODE_1024X768, width = 1024, height = 768; break;
    default: FatalError("%s", "SetRez: unknown setExact mode"); return;
    }
    if (!CreateScreenBuffer(code)) FatalError("%s", "SetRez: unable to set video mode");
    SetLogicalScreen(width, height);
}

bool CreateScreenBuffer(int code) {
    releaseScreenBuffer();
    int width = 640, height = 480;
    switch (code) {
    case SCREEN_CODE_640X400: height = 400; break;
    case SCREEN_CODE_800X600: width = 800, height = 600; break;
    case SCREEN_CODE_1024X768: width = 1024, height = 768; break;
    default: break;
    }
    std::uint8_t* buffer = SetDisplayModeSize(width, height, WorkingPalette);
    // A size the display layer refuses falls back to 640x480. For example, a 1024x768 code that
    // fails, followed by a 640x480 that succeeds, returns true with sizes 640x480.
    if (!buffer && (width != 640 || height != 480)) {
        width = 640;
        height = 480;
        buffer = SetDisplayModeSize(width, height, WorkingPalette);
    }
    ScreenTarget.buffer = buffer;
    ScreenBufferWidth = buffer ? width : 0;
    ScreenBufferHeight = buffer ? height : 0;
    return buffer != nullptr;
}

void SetLogicalScreen(int width, int height) {
    ScreenTarget.width = width;
    ScreenTarget.height = height;
    // One byte per pixel: 800x600 gives 480000 bytes.
    ScreenTarget.sizeBytes = width * height;
    InitLogbase();
    BuildRowTable(width, height);
    SetPalette(WorkingPalette);
    // The restore buffers are reallocated after the new size is set, so they match it.
    FreeScreenBuffers();
    AllocScreenBuffers();
    clearAndPresent();
}

void SetRezExit() {
    // SetRez(0) only records no mode; the teardown is done by the lines below.
    SetRez(0);
    RestoreSystemPalette();
    FreeScreenBuffers();
    releaseScreenBuffer();
}

void SetRezRestore() {
    int mode = CurrentScreenMode;
    // Zeroing first defeats SetRez's same-mode early return, so the stored mode is rebuilt; a
    // stored 2 is rebuilt as mode 2.
    CurrentScreenMode = 0;
    SetRez(mode);
}

void ResetScreenModes() {
    CurrentScreenMode = 0;
    ScreenBufferNotOwned = 0;
    ScreenBufferWidth = ScreenBufferHeight = 0;
    // The next SetRez will initialise colour and register the exit function again.
    firstModeDone = false;
}
