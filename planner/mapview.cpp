/*
 * Maps a square picture onto a map gadget, converts between map, world and gadget coordinates, and
 * turns mouse drags into a zoom box that glides the view and then zooms in. UpdateMapGadgetView
 * derives the zoom from the zoom scrollbar and the page from the zoom, while ScrollMapGadgetView
 * takes the pages from the x and y bars. Both set the centre and the visible map window that the
 * conversions and DrawMapGadgetBitmap read. Scroll units are sixteenths of a picture pixel, and
 * the window values work out to sixteenths of a map unit. HandleMapGadgetMouse, called once a
 * frame, carries its progress between calls in MapZoomBox.
 */
#include "planner/mapview.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/vecmath.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/guiwin.h"
#include "sim/world.h"

// Zoom-box progress that HandleMapGadgetMouse carries from one call to the next and that
// DrawMapZoomBox draws from; a single instance serves all map views.
MapZoomBoxState MapZoomBox;
// Event marks, with MapEventMarkCount of them in use; ClearMapEventMarks resets both.
FlightTrackPoint MapEventMarks[MAP_EVENT_MARKS];
std::int32_t MapEventMarkCount = 0;

namespace {
ScrollbarRecord campaignZoomBar, campaignXBar, campaignYBar;
}
// Points at this file's three scrollbar records, in the order zoom, x, y.
ScrollbarRecord* CampaignMapScrollBars[3] = {&campaignZoomBar, &campaignXBar, &campaignYBar};

void UpdateMapGadgetView(MapView* view) {
    // The zoom is read from the bar only when the bar's maximum is positive, since the formula
    // divides by it; otherwise the last zoom stays.
    ScrollbarRecord* zoomBar = view->zoomBar;
    if (zoomBar && zoomBar->maximum > 0) {
        std::int64_t minimum = zoomBar->minimum, maximum = zoomBar->maximum, position = zoomBar->position;
        // Zoom grows with the square of the bar position, worked in 64 bits: with minimum 0 and
        // maximum 1000, position 0 gives 256 and position 500 gives 256 + 250000 / 1000 = 506.
        view->zoom = static_cast<std::int32_t>(256 - minimum * minimum / maximum + position * position / maximum);
    }
    // Kept at 1 or more, as the page divides by it.
    if (view->zoom < 1) view->zoom = 1;
    // The page is the visible share of the scroll extent pictureSize x 16: pictureSize 800 at zoom
    // 256 gives 12800, the whole extent, and zoom 512 gives 6400, half of it.
    std::int32_t page = static_cast<std::int32_t>(static_cast<std::int64_t>(view->pictureSize) * 4096 / view->zoom);
    for (ScrollbarRecord* bar : {view->xBar, view->yBar}) {
        if (!bar) continue;
        // Shifts each bar by half the change in page so its middle stays put: a page shrinking
        // from 12800 to 6400 moves the position on by 3200.
        bar->position += (bar->page - page) >> 1;
        bar->page = page;
    }
    view->xPage = page;
    view->yPage = page;
    std::int32_t extent = view->pictureSize * 16;
    auto centreOf = [&](const ScrollbarRecord* bar, std::int32_t pageSize) {
        std::int32_t low = pageSize / 2, high = extent - pageSize / 2;
        std::int32_t centre = (bar ? bar->position : 0) + pageSize / 2;
        // The centre is held half a page from each end, and a page wider than the extent pins it
        // at page / 2. Example: extent 12800 and page 6400 allow centres from 3200 to 9600.
        return high < low ? low : std::clamp(centre, low, high);
    };
    view->centreX = centreOf(view->xBar, view->xPage);
    view->centreY = centreOf(view->yBar, view->yPage);
    // With no picture size, the map window is left as it was rather than dividing by zero.
    if (view->pictureSize == 0) return;
    // Window values are the scroll values times mapSize / pictureSize; a centreX taken from
    // MapToScrollUnits(m) comes back as 16 m, so the centre and window are in sixteenths of a map
    // unit.
    view->centreMX = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->centreX / view->pictureSize);
    view->centreMY = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->centreY / view->pictureSize);
    view->visW = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->xPage / view->pictureSize);
    view->visH = static_cast<std::int32_t>(static_cast<std::int64_t>(view->mapSize) * view->yPage / view->pictureSize);
    // Left, right, top and bottom lie half the visible size either side of the centre, in the same
    // sixteenths.
    view->left = view->centreMX - view->visW / 2;
    view->right = view->centreMX + view->visW / 2;
    view->top = view->centreMY - view->visH / 2;
    view->bottom = view->centreMY + view->visH / 2;
}

std::int32_t MapToScrollUnits(const MapView* view, std::int32_t mapUnits) {
    // A zero map size gives 0 rather than dividing.
    if (view->mapSize == 0) return 0;
    // Example: with pictureSize 800 and mapSize 400, map unit 10 becomes 10 x 800 x 16 / 400 = 320
    // scroll units.
    return static_cast<std::int32_t>(static_cast<std::int64_t>(mapUnits) * view->pictureSize * 16 / view->mapSize);
}

void ClearMapEventMarks() {
    for (FlightTrackPoint& mark : MapEventMarks) mark = FlightTrackPoint{};
    MapEventMarkCount = 0;
}

// ---- picture, conversions, zoom box ----

namespace {

// Computes the same map window as the tail of UpdateMapGadgetView, from centres and pages already
// set; nothing changes without a picture size.
void updateWindow(MapView* view) {
    if (view->pictureSize == 0) return;
    const std::int64_t mapSize = view->mapSize, picture = view->pictureSize;
    view->centreMX = static_cast<std::int32_t>(mapSize * view->centreX / picture);
    view->centreMY = static_cast<std::int32_t>(mapSize * view->centreY / picture);
    view->visW = static_cast<std::int32_t>(mapSize * view->xPage / picture);
    view->visH = static_cast<std::int32_t>(mapSize * view->yPage / picture);
    view->left = view->centreMX - view->visW / 2;
    view->right = view->centreMX + view->visW / 2;
    view->top = view->centreMY - view->visH / 2;
    view->bottom = view->centreMY + view->visH / 2;
}

std::int32_t clampCentre(const ScrollbarRecord* bar, std::int32_t page, std::int32_t extent) {
    const std::int32_t low = page / 2, high = extent - page / 2;
    const std::int32_t centre = (bar ? bar->position : 0) + page / 2;
    return high < low ? low : std::clamp(centre, low, high);
}

// Keeps the low 16 bits as a signed value, so results wrap rather than saturate: 70000 becomes
// 4464 and 40000 becomes -25536.
std::int16_t cut16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xffff)); }

}  // namespace

// Unlike UpdateMapGadgetView, takes the pages from the bars as they stand and leaves the zoom
// alone; it always returns 1.
int ScrollMapGadgetView(MapView* view) {
    const std::int32_t extent = view->pictureSize * 16;
    if (view->xBar) view->xPage = view->xBar->page;
    if (view->yBar) view->yPage = view->yBar->page;
    view->centreX = clampCentre(view->xBar, view->xPage, extent);
    view->centreY = clampCentre(view->yBar, view->yPage, extent);
    updateWindow(view);
    return 1;
}

namespace {

// The gadget columns of a draw: the picture column of each, and the runs of
// neighbouring columns that share one (start column and picture column).
struct ColumnPlan {
    // runStarts holds one entry more than there are runs, the last being the row width, so run k
    // spans from runStarts[k] up to runStarts[k + 1].
    std::vector<std::int32_t> columns, runStarts, runColumns;
    std::int32_t runs = 0;
    std::int32_t longestRun = 0;
    // Runs that start at least 8 bytes before the row's end.
    std::int32_t runsWithRoom = 0;
    // The whole-map view: every second picture column from firstColumn on,
    // none held at an edge.
    bool halving = false;
    // The clamped picture column of the first gadget column, where the halving path starts
    // reading.
    std::int32_t firstColumn = 0;
};

// One gadget row from a picture row. Magnified, neighbouring gadget columns
// share a picture column, and each run of them is filled with 8-byte stores:
// a store spilling into the next run is overwritten by it, and no store
// passes the row's end. Otherwise every column is looked up.
void sampleRow(std::uint8_t* dst, const std::uint8_t* src, const ColumnPlan& plan, std::int32_t width, bool byRuns) {
#if defined(__SSE2__)
    // Taken only when DrawMapGadgetBitmap has checked that the row holds 2 x width bytes from
    // firstColumn, so every 32-byte read stays inside the row.
    if (plan.halving) {
        // Sixteen even bytes of 32 at a time: the low byte of each 16-bit lane, packed.
        const std::uint8_t* even = src + plan.firstColumn;
        const __m128i lowBytes = _mm_set1_epi16(0x00FF);
        std::int32_t col = 0;
        for (; col + 16 <= width; col += 16) {
            // Masking each 16-bit lane to its low byte keeps bytes 0, 2, 4 and so on of the 32;
            // packus then narrows the sixteen lanes, each already at most 255, to sixteen bytes
            // unchanged.
            const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(even + 2 * col)), lowBytes);
            const __m128i b =
                _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(even + 2 * col + 16)), lowBytes);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + col), _mm_packus_epi16(a, b));
        }
        // Columns past the last full group of 16 are copied one at a time.
        for (; col < width; ++col) dst[col] = even[2 * col];
        return;
    }
#endif
    // With runs this short, each column is looked up through the plan's table.
    if (!byRuns) {
        const std::int32_t* columns = plan.columns.data();
        for (std::int32_t col = 0; col < width; ++col) dst[col] = src[columns[col]];
        return;
    }
    const std::int32_t* starts = plan.runStarts.data();
    const std::int32_t* pictureColumns = plan.runColumns.data();
    const std::int32_t runs = plan.runs;
    std::int32_t k = 0;
    // Only when no run is longer than 8 columns can a single 8-byte store fill a whole run.
    if (plan.longestRun <= 8) {
        // One store covers a run: no branch inside the row. The colours of a
        // group of runs are read before any of its stores, which could
        // otherwise hold the reads back (the row's bytes may alias anything).
        const std::int32_t withRoom = plan.runsWithRoom;
        constexpr std::uint64_t ones = 0x0101010101010101ULL;
        // Runs are stored in ascending order, so a store that spills into the next run is
        // overwritten by that run's own store: runs of 3 columns at 0 and 3 first write bytes 0-7,
        // then bytes 3-10.
        for (; k + 4 <= withRoom; k += 4) {
            const std::uint64_t a = ones * src[pictureColumns[k]], b = ones * src[pictureColumns[k + 1]];
            const std::uint64_t c = ones * src[pictureColumns[k + 2]], d = ones * src[pictureColumns[k + 3]];
            std::memcpy(dst + starts[k], &a, 8);
            std::memcpy(dst + starts[k + 1], &b, 8);
            std::memcpy(dst + starts[k + 2], &c, 8);
            std::memcpy(dst + starts[k + 3], &d, 8);
        }
        // k carries on from here, so the runs past runsWithRoom fall to the general loop below.
        for (; k < withRoom; ++k) {
            const std::uint64_t eight = ones * src[pictureColumns[k]];
            std::memcpy(dst + starts[k], &eight, 8);
        }
    }
    // The remaining runs, or all of them when some run is longer than 8, are filled with 8-byte
    // stores kept inside both the run and the row, then byte by byte.
    for (; k < runs; ++k) {
        std::int32_t col = starts[k];
        const std::int32_t end = starts[k + 1];
        const std::uint8_t colour = src[pictureColumns[k]];
        const std::uint64_t eight = 0x0101010101010101ULL * colour;
        for (; col < end && col + 8 <= width; col += 8) std::memcpy(dst + col, &eight, 8);
        for (; col < end; ++col) dst[col] = colour;
    }
}

}  // namespace

void DrawMapGadgetBitmap(MapView* view, const std::uint8_t* picture, std::int32_t width, std::int32_t height) {
    std::uint8_t* out = view->pixels;
    // Nothing is drawn for a missing picture or output buffer, an empty size, or a zoom or picture
    // size of 0 or less.
    if (!picture || !out || width <= 0 || height <= 0 || view->zoom <= 0 || view->pictureSize <= 0) return;
    // Steps are picture pixels per gadget pixel in 16.16: zoom 256 over a 400-wide gadget gives
    // 13421772800 / 102400 = 131072, two picture columns per gadget column.
    const std::int64_t stepX = 13421772800LL / (static_cast<std::int64_t>(view->zoom) * width);
    const std::int64_t stepY = 13421772800LL / (static_cast<std::int64_t>(view->zoom) * height);
    // Scroll units are sixteenths of a picture pixel, so multiplying by 4096 gives the page's left
    // edge as a 16.16 picture coordinate.
    const std::int64_t startX = static_cast<std::int64_t>(view->centreX - view->xPage / 2) * 4096;
    std::int64_t y = static_cast<std::int64_t>(view->centreY - view->yPage / 2) * 4096;
    const std::int64_t side = view->pictureSize;
    // The picture column of every gadget column, held to the picture's edge,
    // worked out once for all rows, and the runs of columns that share one.
    static ColumnPlan plan;
    const std::size_t columnCount = static_cast<std::size_t>(width);
    plan.columns.resize(columnCount);
    plan.runStarts.resize(columnCount + 1);
    plan.runColumns.resize(columnCount);
    plan.runs = plan.longestRun = plan.runsWithRoom = 0;
    std::int64_t x = startX;
    for (std::int32_t col = 0; col < width; ++col, x += stepX) {
        // Gadget columns left or right of the picture take its edge column.
        const auto pictureColumn = static_cast<std::int32_t>(std::clamp<std::int64_t>(x >> 16, 0, side - 1));
        plan.columns[static_cast<std::size_t>(col)] = pictureColumn;
        // A new run begins at column 0 and wherever the picture column changes.
        if (col == 0 || pictureColumn != plan.columns[static_cast<std::size_t>(col) - 1]) {
            plan.runStarts[static_cast<std::size_t>(plan.runs)] = col;
            plan.runColumns[static_cast<std::size_t>(plan.runs)] = pictureColumn;
            // Because run starts only rise, this leaves runsWithRoom as the count of leading runs
            // that start at least 8 bytes before the row's end.
            if (col + 8 <= width) plan.runsWithRoom = plan.runs + 1;
            ++plan.runs;
        }
    }
    // The sentinel closes the last run at the row's end.
    plan.runStarts[static_cast<std::size_t>(plan.runs)] = width;
    for (std::int32_t k = 0; k < plan.runs; ++k)
        plan.longestRun = std::max(plan.longestRun, plan.runStarts[static_cast<std::size_t>(k) + 1] -
                                                        plan.runStarts[static_cast<std::size_t>(k)]);
    // Exactly two picture columns a gadget column, all inside the picture row
    // (the 32-byte reads of the last group end at the row's last byte at most).
    plan.firstColumn = static_cast<std::int32_t>(std::clamp<std::int64_t>(startX >> 16, 0, side - 1));
    // Halving needs a step of exactly two columns, a start inside the picture, and 2 x width
    // columns available from there.
    plan.halving = stepX == 2 * 65536 && startX >= 0 && (startX >> 16) + 2LL * width <= side;
    // Runs of four columns or more on average are filled run by run.
    const bool byRuns = plan.runs * 4 <= width;
    const std::size_t rowBytes = columnCount;
    for (std::int32_t row = 0; row < height;) {
        std::uint8_t* dst = out + static_cast<std::size_t>(row) * rowBytes;
        // Rows above or below the picture take its edge row.
        const std::int64_t pictureRow = std::clamp<std::int64_t>(y >> 16, 0, side - 1);
        // The gadget rows that map to this picture row.
        std::int32_t same = 1;
        for (std::int64_t next = y + stepY;
             row + same < height && std::clamp<std::int64_t>(next >> 16, 0, side - 1) == pictureRow; next += stepY)
            ++same;
        sampleRow(dst, picture + pictureRow * side, plan, width, byRuns);
        // The copies double in size, each from the rows already written.
        for (std::int32_t done = 1; done < same;) {
            const std::int32_t chunk = std::min(done, same - done);
            std::memcpy(dst + static_cast<std::size_t>(done) * rowBytes, dst, static_cast<std::size_t>(chunk) * rowBytes);
            done += chunk;
        }
        row += same;
        // y advances past every row just filled.
        y += stepY * same;
    }
}

void DrawMapPictureInto(MapView* view, const std::uint8_t* picture, std::uint8_t* pixels, std::int32_t width,
                        std::int32_t height) {
    // Every view field changed here is restored from this copy, pixels included.
    MapView saved = *view;
    const std::int32_t larger = std::max(width, height);
    // A centre and page of 0 make the picture's top-left corner the first sample.
    view->centreX = view->centreY = 0;
    view->xPage = view->yPage = 0;
    // Up to 400 pixels the zoom is 256; above that it scales with the larger side, so 800 gives
    // 800 x 0.0025 x 256 = 512.
    view->zoom = larger <= 400 ? 256 : static_cast<std::int32_t>(larger * 0.0025 * 256);
    view->pixels = pixels;
    DrawMapGadgetBitmap(view, picture, width, height);
    *view = saved;
}

// Gives the point's distance from the view's left or top edge, in sixteenths of a map unit, times
// zoom / 4096: (32 mapX + visW - 2 centreMX) / 2 equals 16 mapX - left. At zoom 256, one map unit
// is one gadget pixel.
void MapToGadgetXY(const MapView* view, std::int16_t mapX, std::int16_t mapY, std::int16_t* outX, std::int16_t* outY) {
    *outX = cut16(((static_cast<std::int64_t>(mapX) * 32 + view->visW - 2LL * view->centreMX) * view->zoom) >> 13);
    *outY = cut16(((static_cast<std::int64_t>(mapY) * 32 + view->visH - 2LL * view->centreMY) * view->zoom) >> 13);
}

// The same with a fraction added: counted in 256ths of a map unit the point is 256 mapX + offX /
// 8, so 2048 of offX make one map unit.
void MapPosToGadgetXY(const MapView* view, std::int16_t mapX, std::int16_t mapY, std::int32_t offX, std::int32_t offY,
                      std::int16_t* outX, std::int16_t* outY) {
    *outX = cut16(((static_cast<std::int64_t>(mapX) * 256 + (offX >> 3) + 8LL * view->visW - 16LL * view->centreMX) *
                   view->zoom) >> 16);
    *outY = cut16(((static_cast<std::int64_t>(mapY) * 256 + (offY >> 3) + 8LL * view->visH - 16LL * view->centreMY) *
                   view->zoom) >> 16);
}

void WorldToGadgetXY(const MapView* view, double east, double south, std::int16_t* outX, std::int16_t* outY) {
    auto axis = [view](double metres, std::int32_t visible, std::int32_t centre) {
        std::int32_t tile = 0, offset = 0;
        // Each axis splits metres into a tile and an offset, then treats the tile as a map
        // coordinate.
        MetresToTileOffset(metres, tile, offset);
        const std::int64_t whole = ((static_cast<std::int64_t>(tile) * 256 + 8LL * visible - 16LL * centre) * view->zoom) >> 16;
        // The offset adds offset x zoom / 2^19, the same weight offX carries in MapPosToGadgetXY.
        const std::int64_t part = static_cast<std::int64_t>(offset) * 65536 * view->zoom / 34359738368LL;
        return cut16(whole + part);
    };
    *outX = axis(east, view->visW, view->centreMX);
    *outY = axis(south, view->visH, view->centreMY);
}

// Inverts MapToGadgetXY: px x 65536 / zoom is 16 times the sixteenths from the left edge, and 16
// centreMX - 8 visW is 16 x left, so the sum is 256 mapX and the shift by 8 leaves map units.
void GadgetToMapXY(const MapView* view, std::int32_t px, std::int32_t py, std::int16_t* outX, std::int16_t* outY) {
    // A zoom of 0 or less is taken as 1.
    const std::int64_t zoom = view->zoom > 0 ? view->zoom : 1;
    *outX = cut16((static_cast<std::int64_t>(px) * 65536 / zoom + 16LL * view->centreMX - 8LL * view->visW) >> 8);
    *outY = cut16((static_cast<std::int64_t>(py) * 65536 / zoom + 16LL * view->centreMY - 8LL * view->visH) >> 8);
}

std::int32_t WorldTileToMapTile(const MapView* view, std::int32_t v) {
    // worldScale is 16.16: MapWorldScale(800) is 32768, so world tile 600 maps to map tile 300.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(v) * view->worldScale) >> 16);
}

std::int32_t MapTileToWorldTile(const MapView* view, std::int32_t v) {
    // A zero scale leaves the value unchanged instead of dividing.
    if (view->worldScale == 0) return v;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 65536 / view->worldScale);
}

std::int32_t MapWorldScale(std::int32_t worldWidthTiles) {
    // With no world loaded yet (the planner map is made first) the scale is one.
    if (worldWidthTiles <= 0) return 65536;
    // Scales the world's width onto 400 map tiles: 800 tiles give 400 x 65536 / 800 = 32768.
    return static_cast<std::int32_t>(400LL * 65536 / worldWidthTiles);
}

// Converts the world height, cut to 16 bits, with TileCentreToMetres.
double MapExtentMetres() { return TileCentreToMetres(static_cast<std::int16_t>(CurrentWorldHeight)); }

namespace {

bool mouseInside(const GuiWindow* window, const BitmapRegion* region) {
    // The left and top edges count as outside; the right and bottom edges count as inside.
    return window->mouseX > region->x && window->mouseX <= region->x + region->width && window->mouseY > region->y &&
           window->mouseY <= region->y + region->height;
}

// Zero counts as positive, so a drag straight down still widens the box to the right.
int sign(std::int32_t v) { return v < 0 ? -1 : 1; }

}  // namespace

int HandleMapGadgetMouse(GuiWindow* window, BitmapRegion* region, MapView* view) {
    MapZoomBoxState& z = MapZoomBox;
    int changed = 0;
    ScrollbarRecord* xBar = view->xBar;
    ScrollbarRecord* yBar = view->yBar;
    ScrollbarRecord* zoomBar = view->zoomBar;
    const bool inside = mouseInside(window, region);
    // Outside the region, the last inside position is reused.
    const std::int32_t mx = inside ? window->mouseX - region->x : z.previousMouseX;
    const std::int32_t my = inside ? window->mouseY - region->y : z.previousMouseY;
    // The phases exclude one another and run in priority order: a glide in progress, then a
    // zoom-in, then mouse input. Only the last reads the buttons.
    if (z.gliding && xBar && yBar) {
        // Each call closes a third of the gap: moving from 0 towards 300, the bars go 100, 166,
        // 210 and so on.
        xBar->position += (z.glideX - xBar->position) / 3;
        yBar->position += (z.glideY - yBar->position) / 3;
        // Once both bars are within 10 units of their targets, the glide snaps to them and ends.
        if (std::abs(z.glideX - xBar->position) < 10 && std::abs(z.glideY - yBar->position) < 10) {
            xBar->position = z.glideX;
            yBar->position = z.glideY;
            z.gliding = 0;
            UpdateMapGadgetView(view);
            // A box more than 10 gadget pixels wide starts the zoom-in, which remembers the box's
            // centre and top-left corner in map units, converted through the view as it now
            // stands.
            if (std::abs(z.cornerX - z.anchorX) > 10) {
                z.zoomingIn = 1;
                std::int16_t cx, cy, kx, ky;
                GadgetToMapXY(view, (z.anchorX + z.cornerX) / 2, (z.anchorY + z.cornerY) / 2, &cx, &cy);
                GadgetToMapXY(view, std::min(z.anchorX, z.cornerX), std::min(z.anchorY, z.cornerY), &kx, &ky);
                z.mapCentreX = cx;
                z.mapCentreY = cy;
                z.mapCornerX = kx;
                z.mapCornerY = ky;
            }
        }
        UpdateMapGadgetView(view);
        changed = 1;
    } else if (z.zoomingIn && zoomBar) {
        std::int16_t centreX, centreY, leftX, leftY;
        // Gadget point (200, 200) is taken as the view's centre and (0, 0) as its top-left corner.
        GadgetToMapXY(view, 200, 200, &centreX, &centreY);
        GadgetToMapXY(view, 0, 0, &leftX, &leftY);
        // The left edge the box would have around the current centre: the centre less the box's
        // half-width in map units.
        const std::int32_t boxLeft = centreX - (z.mapCentreX - z.mapCornerX);
        // While the view's left edge is still left of that point, the zoom bar rises by 5 times
        // the gap each call, or 2 times when slowZoom is set.
        if (boxLeft > leftX) {
            const std::int32_t distance = boxLeft - leftX;
            zoomBar->position += z.slowZoom ? 2 * distance : 5 * distance;
            const std::int32_t top = zoomBar->maximum - zoomBar->page;
            // The zoom stops at maximum - page, which also ends the zoom-in.
            if (zoomBar->position > top) {
                zoomBar->position = top;
                z.zoomingIn = 0;
            }
            UpdateMapGadgetView(view);
        } else {
            // Once the view's left edge reaches the box's edge, the zoom-in ends and slowZoom
            // clears.
            z.zoomingIn = 0;
            z.slowZoom = 0;
        }
        changed = 1;
    } else if (inside) {
        const bool left = window->leftButton != 0, right = window->rightButton != 0;
        // A fresh press starts a box of zero size at the mouse.
        if (left && !z.previousLeft) {
            z.anchorX = z.cornerX = mx;
            z.anchorY = z.cornerY = my;
            z.boxVisible = 1;
            changed = 1;
        } else if (left && z.boxVisible) {
            const std::int32_t dx = mx - z.anchorX, dy = my - z.anchorY;
            // The box is kept square on the larger movement: anchor (10, 10) and mouse (40, 25)
            // give side 30 and corner (40, 40).
            const std::int32_t side = std::max(std::abs(dx), std::abs(dy));
            const std::int32_t cornerX = z.anchorX + sign(dx) * side, cornerY = z.anchorY + sign(dy) * side;
            if (cornerX != z.cornerX || cornerY != z.cornerY) changed = 1;
            z.cornerX = cornerX;
            z.cornerY = cornerY;
        } else if (!left && z.previousLeft && z.boxVisible) {
            // On release the corners are sorted so the anchor is top-left and the corner
            // bottom-right.
            const std::int32_t x0 = std::min(z.anchorX, z.cornerX), x1 = std::max(z.anchorX, z.cornerX);
            const std::int32_t y0 = std::min(z.anchorY, z.cornerY), y1 = std::max(z.anchorY, z.cornerY);
            z.anchorX = x0;
            z.anchorY = y0;
            z.cornerX = x1;
            z.cornerY = y1;
            std::int16_t cx, cy;
            GadgetToMapXY(view, (x0 + x1) / 2, (y0 + y1) / 2, &cx, &cy);
            z.centreX = cx;
            z.centreY = cy;
            if (xBar && yBar) {
                // Scroll units per map unit are pictureSize x 16 / mapSize, or 32 when mapSize is
                // 0; the glide target puts the box's centre in the middle of each page.
                const std::int32_t unit = view->mapSize ? view->pictureSize * 16 / view->mapSize : 32;
                z.glideX = cx * unit - xBar->page / 2;
                z.glideY = cy * unit - yBar->page / 2;
                // Without both bars no glide starts, and so no zoom-in follows.
                z.gliding = 1;
            }
            z.slowZoom = 0;
            z.boxVisible = 0;
            changed = 1;
        } else if (right && !left && zoomBar) {
            // A right press without the left button zooms out by 30 positions a call, held between
            // the minimum and maximum - page, and never below the minimum.
            zoomBar->position = std::clamp(zoomBar->position - 30, zoomBar->minimum,
                                           std::max(zoomBar->minimum, zoomBar->maximum - zoomBar->page));
            UpdateMapGadgetView(view);
            changed = 1;
        }
    }
    // Button states and position are stored on every call, whichever phase ran, so the next call
    // can detect a press or release by comparison.
    z.previousLeft = window->leftButton;
    z.previousRight = window->rightButton;
    z.previousMouseX = mx;
    z.previousMouseY = my;
    return changed;
}

void DrawMapZoomBox(BitmapRegion* region) {
    const MapZoomBoxState& z = MapZoomBox;
    // Nothing is drawn unless a box is being dragged.
    if (!z.boxVisible || !region || !region->pixels) return;
    auto rectangle = [region](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::uint8_t colour) {
        auto plot = [&](std::int32_t x, std::int32_t y) {
            // Pixels outside the region are skipped, so a box at the edge is clipped.
            if (x >= 0 && y >= 0 && x < region->width && y < region->height)
                region->pixels[static_cast<std::size_t>(y) * region->width + x] = colour;
        };
        for (std::int32_t x = x0; x <= x1; ++x) {
            plot(x, y0);
            plot(x, y1);
        }
        for (std::int32_t y = y0; y <= y1; ++y) {
            plot(x0, y);
            plot(x1, y);
        }
    };
    const std::int32_t x0 = std::min(z.anchorX, z.cornerX), x1 = std::max(z.anchorX, z.cornerX);
    const std::int32_t y0 = std::min(z.anchorY, z.cornerY), y1 = std::max(z.anchorY, z.cornerY);
    // Colour 11 goes one pixel outside the box and colour 9 on it.
    rectangle(x0 - 1, y0 - 1, x1 + 1, y1 + 1, 11);
    rectangle(x0, y0, x1, y1, 9);
}

int EdgeScrollMapView(GuiWindow* window, BitmapRegion* region, MapView* view, std::int32_t step) {
    int moved = 0;
    auto move = [&moved](ScrollbarRecord* bar, std::int32_t delta) {
        if (!bar) return;
        // Positions are held between the bar's minimum and maximum.
        const std::int32_t position = std::clamp(bar->position + delta, bar->minimum, std::max(bar->minimum, bar->maximum));
        if (position != bar->position) moved = 1;
        bar->position = position;
    };
    // Only a mouse past an edge of the region scrolls: left of it moves x by -step, right of it by
    // +step, and likewise above and below for y.
    if (window->mouseX < region->x) move(view->xBar, -step);
    else if (window->mouseX > region->x + region->width) move(view->xBar, step);
    if (window->mouseY < region->y) move(view->yBar, -step);
    else if (window->mouseY > region->y + region->height) move(view->yBar, step);
    // Returns 1 when either bar's position changed.
    return moved;
}
