// The map view record every interface map keeps (zoom, pages, centre and the
// visible window, from its three scroll bars), the zoom-box state the maps
// share, and the flight-track marks of the map drawing. Game thread.
#pragma once

#include <cstdint>

struct ScrollbarRecord;

struct MapView {
    std::int32_t xPage = 0, yPage = 0;        // visible size, position units (1/16 picture pixel)
    std::int32_t centreX = 0, centreY = 0;    // position units, clamped
    std::int32_t visW = 0, visH = 0;          // visible size, 1/16 map units
    std::int32_t centreMX = 0, centreMY = 0;  // 1/16 map units
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t zoom = 256;                  // 256 shows the whole map
    std::uint8_t* pixels = nullptr;
    ScrollbarRecord* zoomBar = nullptr;
    ScrollbarRecord* xBar = nullptr;
    ScrollbarRecord* yBar = nullptr;
    std::int32_t mapSize = 400;               // map units
    std::int32_t pictureSize = 800;           // pixels of the picture positions refer to
    std::int32_t worldScale = 65536;          // 16.16, world tiles to map units
};

// The zoom box and its glide and zoom, shared by the maps that use it.
struct MapZoomBoxState {
    std::int32_t anchorX = 0, anchorY = 0;   // gadget pixels relative to the region
    std::int32_t cornerX = 0, cornerY = 0;
    std::int32_t centreX = 0, centreY = 0;   // box centre, map units
    std::int32_t glideX = 0, glideY = 0;     // x and y bar positions to glide to
    std::int32_t mapCentreX = 0, mapCentreY = 0;
    std::int32_t mapCornerX = 0, mapCornerY = 0;
    std::int32_t box[4] = {};                // left, top, right, bottom of a zoom-to-box request, map units
    std::uint8_t previousLeft = 0, previousRight = 0;
    std::int32_t previousMouseX = 0, previousMouseY = 0;
    std::uint8_t boxVisible = 0;
    std::uint8_t gliding = 0;
    std::uint8_t zoomingIn = 0;
    std::uint8_t slowZoom = 0;
};
extern MapZoomBoxState MapZoomBox;

// Zoom from the zoom bar, both pages (bars moved so the centre stays), centre
// and visible window. A zoom bar whose maximum is not above 0, or a zoom below
// 1, is held so nothing divides by zero.
void UpdateMapGadgetView(MapView* view);
// A map coordinate (map units) as a scroll position (position units).
std::int32_t MapToScrollUnits(const MapView* view, std::int32_t mapUnits);
// The visible window from the x and y bars alone (zoom unchanged); 1.
int ScrollMapGadgetView(MapView* view);
// The map picture (pictureSize square) sampled into the view's pixels
// (width x height) at the view's zoom and scroll; rows that map to the same
// picture row are copied. Nothing without a picture or pixels.
void DrawMapGadgetBitmap(MapView* view, const std::uint8_t* picture, std::int32_t width = 400,
                         std::int32_t height = 400);
// The whole picture into another region's pixels (width x height): the view
// is moved to the picture's corner for the draw and its sizes put back.
void DrawMapPictureInto(MapView* view, const std::uint8_t* picture, std::uint8_t* pixels, std::int32_t width,
                        std::int32_t height);

// Conversions (integer, arithmetic shifts). Map units are terrain tiles, x
// east and y south; gadget pixels are those of the view's region.
void MapToGadgetXY(const MapView* view, std::int16_t mapX, std::int16_t mapY, std::int16_t* outX, std::int16_t* outY);
// Map units plus offsets inside the tile in eight-foot units (0-2047).
void MapPosToGadgetXY(const MapView* view, std::int16_t mapX, std::int16_t mapY, std::int32_t offX, std::int32_t offY,
                      std::int16_t* outX, std::int16_t* outY);
// East metres, and for y the map extent (TileCentreToMetres of the world
// height) minus the north metres.
void WorldToGadgetXY(const MapView* view, double east, double south, std::int16_t* outX, std::int16_t* outY);
void GadgetToMapXY(const MapView* view, std::int32_t px, std::int32_t py, std::int16_t* outX, std::int16_t* outY);
std::int32_t WorldTileToMapTile(const MapView* view, std::int32_t v);
std::int32_t MapTileToWorldTile(const MapView* view, std::int32_t v);
// 400 x 65536 / the world's width in tiles; 65536 with no world loaded.
std::int32_t MapWorldScale(std::int32_t worldWidthTiles);
// The map extent in metres: the centre of the world's last row.
double MapExtentMetres();

struct GuiWindow;
struct BitmapRegion;
// The zoom box, glide and zoom-in for one frame of zoom mode, from the
// window's mouse (point and buttons) over the region; 1 when the view changed.
int HandleMapGadgetMouse(GuiWindow* window, BitmapRegion* region, MapView* view);
// Draws the zoom box while it is visible into the region's pixels (clipped).
void DrawMapZoomBox(BitmapRegion* region);
// Scrolls by step when the mouse is beyond the region's edges; 1 when a bar moved.
int EdgeScrollMapView(GuiWindow* window, BitmapRegion* region, MapView* view, std::int32_t step);

// PENDING: the flight-track marks are kept by the map drawing, which is not
// built: the table stays empty unless a caller fills it.
constexpr int MAP_EVENT_MARKS = 500;
struct FlightTrackPoint {
    std::int32_t first = 0;   // world coordinates
    std::int32_t second = 0;
    std::int16_t values[3] = {};
};
extern FlightTrackPoint MapEventMarks[MAP_EVENT_MARKS];
extern std::int32_t MapEventMarkCount;
void ClearMapEventMarks();

// PENDING: the campaign map window is not built; its three scroll bar records
// (zoom, horizontal, vertical) stand here with no control behind them (slot -1).
extern ScrollbarRecord* CampaignMapScrollBars[3];
