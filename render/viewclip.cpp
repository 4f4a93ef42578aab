// PENDING: of the view clipping only the stores of the window and the centre
// exist; the five view planes, their rebuilding and the polygon, line and
// sphere clippers against them are not built (RebuildClipPlanes does nothing).
#include "render/viewclip.h"

#include "render/logbase.h"

ClipWindowRecord ClipWindow;
ProjectionCentreRecord ProjectionCentre;

namespace {

std::int32_t fixedEdge(std::int32_t pixel, std::int32_t inset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pixel) * 65536u + static_cast<std::uint32_t>(inset));
}

std::int32_t fixedCentre(std::int32_t pixel) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pixel) * 65536u + 0x8000u);
}

struct ViewClipStart {
    ViewClipStart() { ResetViewClip(); }
} viewClipStart;

}  // namespace

void SetClipWindow(std::int32_t x0, std::int32_t x1, std::int32_t y0, std::int32_t y1) {
    ClipWindow.left = x0;
    ClipWindow.right = x1;
    ClipWindow.top = y0;
    ClipWindow.bottom = y1;
    ClipWindow.fixedLeft = fixedEdge(x0, 0x4000);
    ClipWindow.fixedRight = fixedEdge(x1, -0x4000);
    ClipWindow.fixedTop = fixedEdge(y0, 0x4000);
    ClipWindow.fixedBottom = fixedEdge(y1, -0x4000);
    ClipWindow.targetWidth = Logbase.width;
    ClipWindow.targetHeight = Logbase.height;
    RebuildClipPlanes();
}

void SetProjectionCentre(std::int32_t x, std::int32_t y) {
    ProjectionCentre.x = x;
    ProjectionCentre.y = y;
    ProjectionCentre.fixedX = fixedCentre(x);
    ProjectionCentre.fixedY = fixedCentre(y);
}

void RebuildClipPlanes() {}

void ResetViewClip() {
    ClipWindow = {};
    ClipWindow.left = 0;
    ClipWindow.right = 319;
    ClipWindow.top = 0;
    ClipWindow.bottom = 199;
    ClipWindow.fixedLeft = fixedEdge(0, 0x4000);
    ClipWindow.fixedRight = fixedEdge(319, -0x4000);
    ClipWindow.fixedTop = fixedEdge(0, 0x4000);
    ClipWindow.fixedBottom = fixedEdge(199, -0x4000);
    ClipWindow.targetWidth = 320;
    ClipWindow.targetHeight = 200;
    SetProjectionCentre(159, 99);
}
