#include "planner/mapview.h"

#include <algorithm>

#include "gui/controls.h"

MapZoomBoxState MapZoomBox;
FlightTrackPoint MapEventMarks[MAP_EVENT_MARKS];
std::int32_t MapEventMarkCount = 0;

namespace {
ScrollbarRecord campaignZoomBar, campaignXBar, campaignYBar;
}
ScrollbarRecord* CampaignMapScrollBars[3] = {&campaignZoomBar, &campaignXBar, &campaignYBar};

void UpdateMapGadgetView(MapView* view) {
    ScrollbarRecord* zoomBar = view->zoomBar;
    if (zoomBar && zoomBar->maximum > 0) {
        std::int64_t minimum = zoomBar->minimum, maximum = zoomBar->maximum, position = zoomBar->position;
        view->zoom = static_cast<std::int32_t>(256 - minimum * minimum / maximum + position * position / maximum);
    }
    if (view->zoom < 1) view->zoom = 1;
    std::int32_t page = static_cast<std::int32_t>(static_cast<std::int64_t>(view->pictureSize) * 4096 / view->zoom);
    for (ScrollbarRecord* bar : {view->xBar, view->yBar}) {
        if (!bar) continue;
        bar->position += (bar->page - page) >> 1;
        bar->page = page;
    }
    view->xPage = page;
    view->yPage = page;
    std::int32_t extent = view->pictureSize * 16;
    auto centreOf = [&](const ScrollbarRecord* bar, std::int32_t pageSize) {
        std::int32_t low = pageSize / 2, high = extent - pageSize / 2;
        std::int32_t centre = (bar ? bar->position : 0) + pageSize / 2;
        return high < low ? low : std::clamp(centre, low, high);
    };
    view->centreX = centreOf(view->xBar, view->xPage);
    view->centreY = centreOf(view->yBar, view->yPage);
    if (view->pictureSize == 0) return;
    view->centreMX = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->centreX / view->pictureSize);
    view->centreMY = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->centreY / view->pictureSize);
    view->visW = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->xPage / view->pictureSize);
    view->visH = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->yPage / view->pictureSize);
    view->left = view->centreMX - view->visW / 2;
    view->right = view->centreMX + view->visW / 2;
    view->top = view->centreMY - view->visH / 2;
    view->bottom = view->centreMY + view->visH / 2;
}

std::int32_t MapToScrollUnits(const MapView* view, std::int32_t mapUnits) {
    if (view->mapSize == 0) return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(mapUnits) * view->pictureSize * 16 / view->mapSize);
}

void ClearMapEventMarks() {
    for (FlightTrackPoint& mark : MapEventMarks) mark = FlightTrackPoint{};
    MapEventMarkCount = 0;
}
