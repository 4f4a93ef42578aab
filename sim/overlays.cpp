#include "sim/overlays.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "avionics/level_pending.h"
#include "avionics/statustext_pending.h"
#include "avionics/views.h"
#include "cockpit/insts_pending.h"
#include "cockpit/statustext_pending.h"
#include "hwacl/tables.h"
#include "input/forcefeed.h"
#include "render/drawlist.h"
#include "render/gameprint_pending.h"
#include "input/keycmds.h"
#include "sim/debugpages.h"
#include "sim/gamemain.h"
#include "sim/gamestate.h"
#include "sim/world.h"
#include "sim/wpalien.h"

std::uint8_t GameRezHiRes = 0;
std::uint8_t GameRezMode = 0;
std::uint8_t ViewportRez = 0;

int ScreenModeForRez(int rez) {
    switch (rez) {
    case 1: return 2;
    case 2: return 6;
    case 3: return 7;
    default: return 1;
    }
}

void SetGameRez() {
    const int mode = ScreenModeForRez(GameRez);
    GameRezHiRes = mode == 1 ? 0 : 1;
    GameRezMode = mode == 1 ? 0 : GameRez;
    if (FlightWindow.setScreenMode) FlightWindow.setScreenMode(mode);
    // PENDING: while the demonstration view is up the cockpit panel split is
    // set again (SetLetterboxRows), once the smart-view rows are built.
}

void ApplyRezViewport(int force) {
    if (!force && GameRez == ViewportRez) return;
    ViewportRez = GameRez;
    ResetProjectionScale();
    // The cockpit panel takes the lower part of the screen: the view's scales halve.
    const bool panel = CurrentCameraRecord().Cockpit != 0;
    switch (GameRez) {
    case 0:
        if (panel) ShiftProjectionScale(-1, -1);
        break;
    case 1:
        if (!panel) ShiftProjectionScale(1, 1);
        break;
    case 2:
        SetProjectionScale(640, 768);
        if (panel) ShiftProjectionScale(-1, -1);
        break;
    case 3:
        ShiftProjectionScale(panel ? 1 : 2, panel ? 1 : 2);
        break;
    default:
        break;
    }
}

void UpdateForceFeedbackEffects() {
    const Plane* plane = GetPlane(PlayerPlaneId);
    if (!plane || !IsForceFeedbackAvailable()) return;
    // The stick stiffens with speed: 50 m/s and slower is slack, 850 m/s full.
    const double level = std::clamp(static_cast<double>(plane->speed) - 50.0, 0.0, 800.0) * 0.125;
    SetFFStiffness(level);
    SetFFCannon((plane->flags & PLANE_FLAG_CANNON_UNSENT) ? 1 : 0);
}

void DebugPrint(int column, int row, const char* format, ...) {
    char line[DEBUG_PRINT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (!CurrentDrawTable || !CurrentDrawTable->printText9) return;
    CurrentDrawTable->printText9(0, column * 8 + 1, row * 9 + 1, line);
    CurrentDrawTable->printText9(1, column * 8, row * 9, line);
}

std::uint8_t IsInsideWorld(std::int32_t x, std::int32_t z) {
    // Arithmetic shifts: a point west or south of the world has a negative tile.
    const std::int32_t tileX = x >> 19;
    const std::int32_t tileZ = z >> 19;
    return tileX >= 0 && tileZ >= 0 && tileX < CurrentWorldWidth && tileZ < CurrentWorldHeight ? 1 : 0;
}

void DrawStatusTexts() {
    // PENDING: in the flight recorder's viewer (mode 1) these texts go into the
    // viewer's bitmap once the viewer's windows are built; they go on the screen.
    DrawGameTextLines();
    if (!ViewSuspended && !AwacsMapShown) {
        if (DemoViewFlag) DrawDemoOverlay();
        else ShowPadlockType();
    }
    if (Paused) GamePrintf(12, 2, 100, 1, "PAUSED");
    DrawGameMessageLine();
}

void DrawCockpitReadouts() {
    if (!GetPlane(PlayerPlaneId)) return;
    // PENDING: the avionics' readout state is brought up to date first, and in
    // the flight recorder's viewer (mode 1) the readouts go into the viewer's
    // bitmap, once those are built.
    if (DemoViewFlag) {
        DrawSpeedAltText();
        return;
    }
    const CameraRecord& camera = CurrentCameraRecord();
    if (camera.Insts) camera.Insts();
}

void DrawDebugPage() {
    // Pages 0 and 7 show nothing, as does a number past 17.
    // PENDING: the debug draw origin from the camera, and pages 1 (camera and
    // frame rate), 4 (renderer), 9 (network), 11 (palette), 12 and 13 (lists),
    // 14 (sound) and 15 (music and weapons).
    if (IsWorldStorePage(DebugPage)) DrawWorldStorePage(DebugPage);
}
