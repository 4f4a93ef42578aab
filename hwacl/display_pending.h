// PENDING: the display layer's screen modes, minimise flags, icon and
// full-screen window are not built. These stand-ins keep the names the
// interface calls and do the least it needs: they record what was asked.
#pragma once

#include <cstdint>

// Set while the desktop interface, not the full-screen 3D window, owns the display.
extern std::uint8_t DesktopInterfaceShowing;
// Game flags forced to 1 while the program is minimised (up to 9; a tenth is
// fatal "Too many game flags registered with minimizing/maximizing.").
void RegisterMinimiseFlag(std::uint8_t* flag);
// 1 (when not on yet): saves each registered flag and sets it to 1; 0: restores them.
void ApplyMinimiseFlags(int minimised);
// Applies a desktop size (0, 0: the size asked last); 1 on success.
int SetDesktopRezOrRecorded(int width, int height);
// Restores the display mode recorded at start.
void RestoreRecordedMode();
// Leaves the full-screen 3D window (window 0: at the interface's tear-down).
void Leave3DView(std::uint32_t window);
// Restores the display settings recorded at start.
void DDFinaliseDisplaySettings();
// Sets the icon file recorded by SetIconFile on the game window.
void SetWindowIconFile();

// What the stand-ins were asked (tests).
struct DisplayPendingLog {
    int lastWidth = 800;
    int lastHeight = 600;
    int sizeCalls = 0;
    int restoreCalls = 0;
    int leaveCalls = 0;
    int finaliseCalls = 0;
    int iconCalls = 0;
};
extern DisplayPendingLog DisplayPending;
void ResetDisplayPending();
