/*
 * Runs the closing wipe after resetting the clip window to the whole drawing target and centring
 * the projection. A full-width band shrinks to a line, the line shrinks to a dot, then the dot
 * fades over 15 frames. Each frame shows, clears, draws one clipped rectangle and calls
 * FadeStepHook. Mode 0 fades by changing palette entry 1's grey; other modes step the colour index
 * down.
 */
#include "render/wipe.h"

#include <climits>

#include "avionics/views.h"
#include "hwacl/tables.h"
#include "render/logbase.h"
#include "render/palette.h"
#include "render/viewclip.h"

namespace {

void setGrey(int level) {
    WorkingPalette.rgb[1][0] = WorkingPalette.rgb[1][1] = WorkingPalette.rgb[1][2] = static_cast<std::uint8_t>(level);
    SetPalette(WorkingPalette);
}

void step(int colour, int x0, int y0, int x1, int y1) {
    CurrentDrawTable->showFrameTriple();
    CurrentDrawTable->clearScreen();
    CurrentDrawTable->fillRectClipped(colour, x0, y0, x1, y1);
    FadeStepHook();
}

}  // namespace

void FadeStepHook() {}

void ScreenWipeOut(int mode, int colour) {
    SetClipWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    SetProjectionCentre(Logbase.width / 2, Logbase.height / 2);
    // The centre is read back after SetProjectionCentre, e.g. a 320×200 target gives (160, 100).
    const int cx = ProjectionCentre.x, cy = ProjectionCentre.y;
    if (mode == 0) {
        colour = 1;
        setGrey(63);
    }
    const int x0 = ClipWindow.left, x1 = ClipWindow.right, y0 = ClipWindow.top, y1 = ClipWindow.bottom;
    // Steps of 0 (windows under 10 pixels) become 1, so the wipe ends.
    const int rowStep = (y1 - y0) / 10 > 0 ? (y1 - y0) / 10 : 1;
    const int columnStep = (x1 - x0) / 10 > 0 ? (x1 - x0) / 10 : 1;
    // A 0..199 window steps h by 19: 199, 180, ..., 9, each band centred on cy.
    for (int h = y1 - y0; h > 0; h -= rowStep) step(colour, x0, cy - h / 2, x1, cy + h / 2);
    for (int l = x1 - x0; l > 0; l -= columnStep) step(colour, cx - l / 2, cy, cx + l / 2, cy + 1);
    for (int i = 0; i < 15; ++i) {
        CurrentDrawTable->showFrameTriple();
        // Greys run from 0 to 58 (14 × 63 / 15); other modes end 15 below the colour they were
        // given.
        if (mode == 0)
            setGrey(i * 63 / 15);
        else
            --colour;
        CurrentDrawTable->clearScreen();
        CurrentDrawTable->fillRectClipped(colour, cx, cy, cx + 1, cy + 1);
        FadeStepHook();
    }
}

std::int32_t ViewerDistance(const IntVector& point) {
    const std::int32_t d = ApproxDistance3D((point.x >> 8) - (CameraEye.x >> 8), (point.y >> 8) - (CameraEye.y >> 8),
                                            (point.z >> 8) - (CameraEye.z >> 8));
    return d > (INT32_MAX >> 8) ? INT32_MAX : d * 256;
}
