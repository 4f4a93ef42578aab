/*
 * Reduces waypoints or the map's event marks to a bounding box in map units and passes it to
 * ZoomMapToRect. ZoomMapToRect squares and pads the box, then writes it into MapZoomBox together
 * with a glide target and the flags that start the glide and the zoom-in. The scroll bar helpers
 * reveal or hide each campaign map bar that has a gadget slot.
 */
#include "gui/mapzoom.h"

#include <algorithm>
#include <utility>

#include "gui/controls.h"
#include "gui/gadgets.h"
#include "planner/mapview.h"
#include "sim/flights.h"

namespace {

// Map height in map units; y is this height minus the shifted z, so a larger z lands higher on the
// map.
constexpr std::int32_t MAP_HEIGHT_UNITS = 400;
constexpr std::int32_t ZOOM_MARGIN = 10;

void revealBars(int flag) {
    for (ScrollbarRecord* bar : CampaignMapScrollBars)
        if (bar && bar->slot >= 0) RevealGadget(bar->slot, GADGET_SCROLLBAR, flag);
}

struct Bounds {
    // Starts inverted so the first add sets all four edges. With no points it stays at 400,400 to
    // 0,0, and ZoomMapToRect's corner swaps turn that into the whole 0..400 square.
    std::int32_t minX = MAP_HEIGHT_UNITS, minY = MAP_HEIGHT_UNITS, maxX = 0, maxY = 0;
    void add(std::int32_t x, std::int32_t y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    }
};

}  // namespace

void ShowMapScrollBars() { revealBars(1); }
void HideMapScrollBars() { revealBars(0); }

void ZoomMapToPoints(const Waypoint* points, std::int16_t count, MapView* view) {
    Bounds bounds;
    // World x and z shifted right by 11 give map units: z = 65536 gives 32, so y = 368.
    for (int i = 0; i < count; ++i)
        bounds.add(points[i].x >> 11, MAP_HEIGHT_UNITS - (points[i].z >> 11));
    ZoomMapToRect(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, view);
}

void ZoomMapToEventMarks(MapView* view) {
    Bounds bounds;
    // A negative or too large mark count is clamped, so at most MAP_EVENT_MARKS entries are read;
    // mark coordinates are shifted by 19 instead of 11.
    int count = std::clamp(MapEventMarkCount, 0, MAP_EVENT_MARKS);
    for (int i = 0; i < count; ++i)
        bounds.add(MapEventMarks[i].first >> 19, MAP_HEIGHT_UNITS - (MapEventMarks[i].second >> 19));
    ZoomMapToRect(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY, view);
}

void ZoomMapToRect(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, MapView* view) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    std::int32_t width = x1 - x0, height = y1 - y0;
    // Squares the box by growing its short side about the centre. For x 100..140 and y 50..70, d =
    // 10 gives y 40..80, and the margin then makes 90..150 by 30..90.
    if (height >= width) {
        std::int32_t d = (height - width) >> 1;
        x0 -= d;
        x1 += d;
    } else {
        std::int32_t d = (width - height) >> 1;
        y0 -= d;
        y1 += d;
    }
    x0 -= ZOOM_MARGIN;
    y0 -= ZOOM_MARGIN;
    x1 += ZOOM_MARGIN;
    y1 += ZOOM_MARGIN;
    MapZoomBox.box[0] = x0;
    MapZoomBox.box[1] = y0;
    MapZoomBox.box[2] = x1;
    MapZoomBox.box[3] = y1;
    // The zoom bar goes to its minimum and the view is updated before the pages are read for the
    // glide below.
    if (view->zoomBar) view->zoomBar->position = view->zoomBar->minimum;
    UpdateMapGadgetView(view);
    MapZoomBox.centreX = x0 + (x1 - x0) / 2;
    MapZoomBox.centreY = y0 + (y1 - y0) / 2;
    // Glide target in scroll units is the centre times 32, less half a page, so the centre lands
    // mid-page: centreX 120 with a 640 page gives 3520. The bar's page is used when the view has a
    // bar, else the view's own page.
    MapZoomBox.glideX = MapZoomBox.centreX * 32 - (view->xBar ? view->xBar->page : view->xPage) / 2;
    MapZoomBox.glideY = MapZoomBox.centreY * 32 - (view->yBar ? view->yBar->page : view->yPage) / 2;
    // The request: glide, then zoom in (slowly, as for a box the player drew),
    // with no box on screen and no button press carried over.
    MapZoomBox.gliding = 1;
    MapZoomBox.zoomingIn = 1;
    MapZoomBox.slowZoom = 1;
    MapZoomBox.boxVisible = 0;
    MapZoomBox.previousLeft = 0;
}
