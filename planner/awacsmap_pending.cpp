// PENDING: see awacsmap_pending.h.
#include "planner/awacsmap_pending.h"

#include <cstdio>
#include <cstring>

#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "planner/awacs.h"
#include "planner/mapview.h"
#include "planner/mapwin.h"
#include "sim/wpalien.h"

// Starts at 0, and SetAwacsDetailFromZoom puts it back to 0 for any zoom, so AddFlightWints keeps
// placing active flights at their flight position, not their lead's.
std::uint8_t AwacsMapDetail = 0;
// Sender -1 and empty text mean no message yet; ShowAwacsMessage fills both, and a null
// DrawUnitKindPicture empties them again.
std::int16_t AwacsMessagePlane = -1;
char AwacsMessageText[128] = "";
std::int16_t AwacsPicturePlane = -1;

__attribute__((weak)) void AwacsDragStep() {}
__attribute__((weak)) void AwacsRelease() {}
__attribute__((weak)) void HandleFlightTarget(GuiWindow*, BitmapRegion*, Wint*) {}

__attribute__((weak)) void InitAwacsMapView(MapView* view, ScrollbarRecord* zoomBar, ScrollbarRecord* xBar,
                                            ScrollbarRecord* yBar) {
    view->mapSize = 400;
    view->pictureSize = 400;
    view->zoomBar = zoomBar;
    view->xBar = xBar;
    view->yBar = yBar;
    // The zoom bar runs 256 to 4096 and starts at its minimum.
    zoomBar->minimum = 256;
    zoomBar->maximum = 4096;
    zoomBar->position = 256;
    zoomBar->page = 600;
    // The x and y bars count in 1/16 map units: 400 * 16 = 6400 with a page of the full 6400 at
    // position 0, so the whole 400-unit map is in view at the start (windowOf turns 6400 back into
    // 400).
    for (ScrollbarRecord* bar : {xBar, yBar}) {
        bar->minimum = 0;
        bar->maximum = 400 * 16;
        bar->position = 0;
        bar->page = 400 * 16;
    }
    UpdateMapGadgetView(view);
}

__attribute__((weak)) void AwacsMapFrame() {}
__attribute__((weak)) void SelectMapObject(void* object, std::int16_t type) {
    // The focused object and its hot-region type become the info-panel pair.
    AwacsInfoObject = object;
    AwacsInfoType = type;
}
__attribute__((weak)) void ZoomAwacsMapToRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
__attribute__((weak)) void LoadAwacsMapSymbols() {}
__attribute__((weak)) void LowerWorldSounds() {}
__attribute__((weak)) void RestoreWorldSounds() {}
__attribute__((weak)) void SetAwacsDetailFromZoom(std::int32_t) { AwacsMapDetail = 0; }

__attribute__((weak)) void DrawAwacsMap() {
    // Nothing is drawn until the map region has pixels and a map picture exists.
    if (!AwacsMapRegion.pixels || !MapPicture) return;
    // The map's own view draws the 800-pixel picture at half its scale.
    MapView view = AwacsMapView;
    // Works on a copy so AwacsMapView keeps its 400-unit scale; a centre of 200 becomes 400 on the
    // 800-pixel picture, and the pages double the same way.
    view.pictureSize = 800;
    view.centreX = AwacsMapView.centreX * 2;
    view.centreY = AwacsMapView.centreY * 2;
    view.xPage = AwacsMapView.xPage * 2;
    view.yPage = AwacsMapView.yPage * 2;
    view.pixels = AwacsMapRegion.pixels;
    DrawMapGadgetBitmap(&view, MapPicture, AwacsMapRegion.width, AwacsMapRegion.height);
    ShowBitmapRegion(&AwacsMapRegion);
}

__attribute__((weak)) void CountAwacsPlaneLoss(std::int16_t) {}

__attribute__((weak)) void DrawUnitKindPicture(const Plane* plane) {
    // A plane only records its id; a null plane clears the picture and the message panel together.
    if (plane) {
        AwacsPicturePlane = plane->id;
        return;
    }
    AwacsPicturePlane = -1;
    AwacsMessagePlane = -1;
    AwacsMessageText[0] = '\0';
}

__attribute__((weak)) void DrawAwacsStatusLine() {}

__attribute__((weak)) void ShowAwacsMessage(std::int16_t senderPlane, const char* text) {
    // If GetPlane returns null here, both panels are cleared first, and the sender and text below
    // are still stored.
    DrawUnitKindPicture(GetPlane(senderPlane));
    AwacsMessagePlane = senderPlane;
    // A null text is kept as empty, and longer texts are cut to 127 characters plus the
    // terminator.
    std::snprintf(AwacsMessageText, sizeof AwacsMessageText, "%s", text ? text : "");
}
