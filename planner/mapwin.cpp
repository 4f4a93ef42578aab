/*
 * Builds, shows and drives the planner's map window. A one-time creation registers the region, the
 * three overlay buttons, the mode text and three scroll bars, loads the map picture and renders
 * the first view. The picture is sampled through PlannerMapView into MapGadgetBuffer, which is
 * copied into the region's pixels with overlays drawn on top. MapEvent reacts to buttons, clicks
 * and bar moves, and MapFrame runs zoom mode and flushes any pending display each frame.
 * CreateMapWindow must run before events or frames arrive, because it gives the view its bars and
 * pixels; FreeMapWindow resets everything so the window can be built again.
 */
#include "planner/mapwin.h"

#include <cstdlib>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/winfo.h"
#include "planner/level_pending.h"
#include "planner/planmap_pending.h"
#include "planner/wint.h"
#include "platform/window.h"
#include "render/picture.h"
#include "sim/world.h"

GuiWindow MapWindow;
BitmapRegion PlannerMapRegion;
MapView PlannerMapView;
std::uint8_t* MapPicture = nullptr;
std::uint8_t* MapGadgetBuffer = nullptr;
std::uint8_t MapOverlayEwr = 0, MapOverlaySams = 0, MapOverlayAf = 0;
std::uint8_t MapZoomMode = 0;
std::uint8_t MapDisplayPending = 0;
std::uint8_t MapMoved = 0;

namespace {

// The view keeps pointers to these records, so their positions are what the zoom and scroll
// updates read.
ScrollbarRecord zoomBar, xBar, yBar;
OwnerDrawRecord ewrButton, samsButton, afButton;
GuiText modeText;
// Makes CreateMapWindow do nothing on a second call until FreeMapWindow clears it.
bool built = false;

// Searched in order by MapGetGagetId. WND_MAP gives 0, the window id, which is the same value as
// MAPG_BMR_MAP.
const struct {
    const char* name;
    std::int32_t id;
} gadgetNames[] = {{"WND_MAP", 0},   {"BMR_MAP", MAPG_BMR_MAP}, {"SCR_MAP_X", MAPG_SCR_MAP_X},
                   {"SCR_MAP_Y", MAPG_SCR_MAP_Y}, {"SCR_ZOOM", MAPG_SCR_ZOOM}, {"MAP_MODE", MAPG_MAP_MODE},
                   {"ewr", MAPG_EWR}, {"sams", MAPG_SAMS}, {"af", MAPG_AF}};

// The region's own size is used when it is positive; otherwise 400 square is used, the size the
// gadget buffer is allocated for.
void redrawPicture() {
    DrawMapGadgetBitmap(&PlannerMapView, MapPicture, PlannerMapRegion.width > 0 ? PlannerMapRegion.width : MAP_REGION_SIDE,
                        PlannerMapRegion.height > 0 ? PlannerMapRegion.height : MAP_REGION_SIDE);
}

// A negative key state is taken to mean shift is down.
bool shiftHeld() { return plat::GetKeyState(plat::VK_SHIFT) < 0; }

}  // namespace

// Returns the id of the first entry with this name. An unknown name is fatal, and -1 comes back
// only if FatalError returns.
std::int32_t MapGetGagetId(const char* name) {
    for (const auto& entry : gadgetNames)
        if (std::strcmp(entry.name, name) == 0) return entry.id;
    FatalError("cg_map.c: Cannot find Map Gadget %s in xlate table", name);
    return -1;
}

// Each buffer is allocated only while it is null, so a second call keeps both buffers and just
// reloads the picture. calloc zeroes them, so anything not loaded stays colour 0. A file size of 0
// is fatal before any load is tried.
void LoadMapPicture() {
    if (!MapPicture) {
        MapPicture = static_cast<std::uint8_t*>(std::calloc(MAP_PICTURE_SIDE * MAP_PICTURE_SIDE, 1));
        if (!MapPicture) FatalError("unable to alloc map mem");
    }
    if (!MapGadgetBuffer) {
        MapGadgetBuffer = static_cast<std::uint8_t*>(std::calloc(MAP_REGION_SIDE * MAP_REGION_SIDE, 1));
        if (!MapGadgetBuffer) FatalError("unable to alloc map mem");
    }
    char path[DataPathMax];
    MakeBasePath(path, "\\cgdat\\vdxmap.pcx");
    if (dosFileSize(path) == 0) FatalError("Can't find file %s", path);
    LoadPictureRegion(path, 0, 0, MAP_PICTURE_SIDE, MAP_PICTURE_SIDE, MapPicture);
}

void CreateMapWindow() {
    if (built) return;
    built = true;
    MapWindow.windowId = MAP_WINDOW_ID;
    AddWinfoWindow(&MapWindow);
    PlannerMapRegion.gadgetId = MAPG_BMR_MAP;
    PlannerMapRegion.width = PlannerMapRegion.height = MAP_REGION_SIDE;
    AddWinfoBitmapRegion(&PlannerMapRegion, &MapWindow);
    // Reserves room for up to MAP_WINTS hot areas, which the overlay drawing adds after each
    // reset.
    wintAllocForRegion(&PlannerMapRegion, MAP_WINTS);
    ewrButton.gadgetId = MAPG_EWR;
    samsButton.gadgetId = MAPG_SAMS;
    afButton.gadgetId = MAPG_AF;
    for (OwnerDrawRecord* button : {&ewrButton, &samsButton, &afButton}) AddWinfoOwnerDraw(button, &MapWindow, 10);
    modeText.gadgetId = MAPG_MAP_MODE;
    std::snprintf(modeText.text, sizeof modeText.text, "Mode");
    AddWinfoText(&modeText, &MapWindow);
    xBar.gadgetId = MAPG_SCR_MAP_X;
    yBar.gadgetId = MAPG_SCR_MAP_Y;
    zoomBar.gadgetId = MAPG_SCR_ZOOM;
    // The x and y bars span 0 to 800*16 position units with a full page, so the whole picture is
    // visible. The zoom bar runs from 256 (whole map) to 4096 and starts at 256, fully zoomed out.
    xBar.minimum = yBar.minimum = 0;
    xBar.maximum = yBar.maximum = MAP_PICTURE_SIDE * 16;
    xBar.page = yBar.page = MAP_PICTURE_SIDE * 16;
    zoomBar.minimum = 256;
    zoomBar.maximum = 4096;
    zoomBar.position = 256;
    zoomBar.page = 600;
    AddWinfoHScrollBar(&xBar, &MapWindow);
    AddWinfoVScrollBar(&yBar, &MapWindow);
    AddWinfoVScrollBar(&zoomBar, &MapWindow);
    // Must come before the view's pixels are set below, because it allocates MapGadgetBuffer.
    LoadMapPicture();
    PlannerMapView.mapSize = 400;
    PlannerMapView.pictureSize = MAP_PICTURE_SIDE;
    PlannerMapView.zoomBar = &zoomBar;
    PlannerMapView.xBar = &xBar;
    PlannerMapView.yBar = &yBar;
    PlannerMapView.pixels = MapGadgetBuffer;
    // Tiles-to-map-units factor in 16.16. For example, a world 200 tiles wide gives 400*65536/200
    // = 131072, which is two map units per tile.
    PlannerMapView.worldScale = MapWorldScale(CurrentWorldWidth);
    // The centre and visible window are derived from the bars before the first draw, so the
    // picture is sampled from them.
    UpdateMapGadgetView(&PlannerMapView);
    redrawPicture();
    CopyMapGadgetToRegion(&PlannerMapRegion);
    ShowBitmapRegion(&PlannerMapRegion);
    MapOverlayEwr = MapOverlaySams = MapOverlayAf = 0;
}

void RevealMapWindow() {
    RevealWindow(&MapWindow);
    // The region's palette is put back only when it has one, before the region is shown.
    if (PlannerMapRegion.palette) ChangeBitmapRegionPalette(&PlannerMapRegion, 0, 256, PlannerMapRegion.palette);
    ShowBitmapRegion(&PlannerMapRegion);
    ChangeCurrentFocus(&MapWindow);
}

void ConcealMapWindow() {
    ConcealWindow(&MapWindow);
    ChangeCurrentFocus(nullptr);
}

void CopyMapGadgetToRegion(BitmapRegion* region) {
    // Does nothing without both buffers. The byte count is capped at 400 x 400, the gadget
    // buffer's size.
    if (!region->pixels || !MapGadgetBuffer) return;
    const std::size_t bytes = static_cast<std::size_t>(std::min(region->width, MAP_REGION_SIDE)) *
                              static_cast<std::size_t>(std::min(region->height, MAP_REGION_SIDE));
    std::memcpy(region->pixels, MapGadgetBuffer, bytes);
}

// The clean picture is copied in first to erase the previous overlays. The hot-area list is then
// reset so the overlay drawing registers its areas again, and the display is left to MapFrame.
void RedrawMapOverlay(BitmapRegion* region, MapView* view) {
    CopyMapGadgetToRegion(region);
    wintResetList(region);
    DrawPlannerMapOverlays(region, view);
    MapDisplayPending = 1;
}

int MapEvent(GuiEvent* event) {
    switch (event->kind) {
    case DM_BUTTONPRESSED: {
        OwnerDrawRecord* button = nullptr;
        std::uint8_t* flag = nullptr;
        // Each button toggles its own overlay flag and the button's shown state. Any other id
        // leaves flag null and does nothing.
        if (event->b == MAPG_EWR) button = &ewrButton, flag = &MapOverlayEwr;
        else if (event->b == MAPG_SAMS) button = &samsButton, flag = &MapOverlaySams;
        else if (event->b == MAPG_AF) button = &afButton, flag = &MapOverlayAf;
        if (!flag) break;
        *flag = static_cast<std::uint8_t>(!*flag);
        SetOwnerDrawState(button, *flag);
        RedrawMapOverlay(&PlannerMapRegion, &PlannerMapView);
        break;
    }
    case DM_LBUTTONDOWN:
    case DM_RBUTTONDOWN:
    case DM_LBUTTONUP: {
        // The mouse is window-relative, so subtracting the region's origin gives gadget pixels.
        // For example, mouse (150,90) with the region at (100,40) gives (50,50); points outside
        // the region are ignored.
        const std::int32_t px = MapWindow.mouseX - PlannerMapRegion.x, py = MapWindow.mouseY - PlannerMapRegion.y;
        if (px < 0 || py < 0 || px >= PlannerMapRegion.width || py >= PlannerMapRegion.height) break;
        std::int16_t mx, my;
        GadgetToMapXY(&PlannerMapView, px, py, &mx, &my);
        PlannerMapClick(event->kind, mx, my);
        break;
    }
    case DM_SB_LINEUP:
    case DM_SB_LINEDOWN:
    case DM_SB_THUMBTRACK:
    case DM_SB_THUMBPOSITION:
    case DM_SB_PAGEUP:
    case DM_SB_PAGEDOWN:
        // The x or y bars only move the visible window, while the zoom bar also recomputes pages
        // and centre. Bar events from other ids skip the redraw.
        if (event->b == MAPG_SCR_MAP_X || event->b == MAPG_SCR_MAP_Y) ScrollMapGadgetView(&PlannerMapView);
        else if (event->b == MAPG_SCR_ZOOM) UpdateMapGadgetView(&PlannerMapView);
        else break;
        redrawPicture();
        // In planner modes 4 and 10, only MapMoved is set and the overlay is not redrawn here.
        if (PlannerMode == 4 || PlannerMode == 10) MapMoved = 1;
        else RedrawMapOverlay(&PlannerMapRegion, &PlannerMapView);
        break;
    case DM_EXTOOLTIPHIT: UpdateGadgetToolTip(event->b, &MapWindow); break;
    case DM_KEYFOCUSLOST: ChangeCurrentFocus(&MapWindow); break;
    default: break;
    }
    return 0;
}

void MapFrame() {
    // Zoom mode is wanted while shift is held or the zoom box is showing. Leaving it also waits
    // for any glide or zoom-in to finish, so a running animation is not cut short.
    const bool wantZoom = shiftHeld() || MapZoomBox.boxVisible;
    if (wantZoom && !MapZoomMode) {
        MapZoomMode = 1;
        RedrawMapOverlay(&PlannerMapRegion, &PlannerMapView);
        ShowBitmapRegion(&PlannerMapRegion);
    } else if (!wantZoom && MapZoomMode && !MapZoomBox.gliding && !MapZoomBox.zoomingIn) {
        MapZoomMode = 0;
        RedrawMapOverlay(&PlannerMapRegion, &PlannerMapView);
    }
    // When the mouse handling changed the view, the picture, overlays and zoom box are drawn in
    // that order so the box sits on top. It is shown at once, so the pending flag is cleared.
    if (MapZoomMode && HandleMapGadgetMouse(&MapWindow, &PlannerMapRegion, &PlannerMapView)) {
        redrawPicture();
        RedrawMapOverlay(&PlannerMapRegion, &PlannerMapView);
        DrawMapZoomBox(&PlannerMapRegion);
        ShowBitmapRegion(&PlannerMapRegion);
        MapDisplayPending = 0;
    }
    // Shows at most once per frame any display that RedrawMapOverlay requested elsewhere.
    if (MapDisplayPending) {
        MapDisplayPending = 0;
        ShowBitmapRegion(&PlannerMapRegion);
    }
}

void FreeMapWindow() {
    // Both pointers are nulled after freeing, so a later LoadMapPicture allocates fresh buffers.
    std::free(MapPicture);
    std::free(MapGadgetBuffer);
    MapPicture = MapGadgetBuffer = nullptr;
    built = false;
    MapWindow = GuiWindow{};
    PlannerMapRegion = BitmapRegion{};
    PlannerMapView = MapView{};
    MapOverlayEwr = MapOverlaySams = MapOverlayAf = MapZoomMode = MapDisplayPending = MapMoved = 0;
}
