// The software renderer's screen modes: SetRez makes the 8-bit screen buffer
// at a physical size through the display layer (display.h), sets the logical
// size all drawing uses, the row table and the restore buffers, clears the
// screen and presents it. Runs on the window thread for a window request
// (KBT_SETREZ) while the game thread waits, or directly in tests.
#pragma once

#include <cstdint>

// 0 none, 1 320x200, 2 640x400, 5 640x480, 6 800x600, 7 1024x768 (3 and 4 are kept as 2).
extern std::uint8_t CurrentScreenMode;
// Set when the screen buffer belongs to someone else: mode changes do not release it.
extern std::uint8_t ScreenBufferNotOwned;
// The physical size of the screen buffer (the logical size is ScreenTarget's).
extern std::int32_t ScreenBufferWidth;
extern std::int32_t ScreenBufferHeight;

// Codes of CreateScreenBuffer.
constexpr int SCREEN_CODE_640X400 = 256;
constexpr int SCREEN_CODE_640X480 = 257;
constexpr int SCREEN_CODE_800X600 = 258;
constexpr int SCREEN_CODE_1024X768 = 259;

void SetRez(int mode);
void SetRez320();
void SetRezPair(int first, int second);
void SetRezExact(int mode);
bool CreateScreenBuffer(int code);
void SetLogicalScreen(int width, int height);
void SetRezExit();
void SetRezRestore();
// Back to no mode, nothing registered (tests).
void ResetScreenModes();
