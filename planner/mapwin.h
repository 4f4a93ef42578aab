// The planner's map window WND_MAP ("Map Window", window 0): the theatre map
// picture in a 400 x 400 region under three scroll bars, its overlays and the
// zoom box; the planner and the AWACS map share its picture and gadget
// buffer. Built once by the planner's creation, shown and hidden after.
#pragma once

#include <cstdint>

#include "planner/mapview.h"

struct GuiEvent;
struct GuiWindow;
struct BitmapRegion;

constexpr int MAP_WINDOW_ID = 0;
constexpr int MAP_PICTURE_SIDE = 800;
constexpr int MAP_REGION_SIDE = 400;
constexpr int MAP_WINTS = 3000;
// Gadget ids of the window (names as in its description).
enum : std::int32_t {
    MAPG_BMR_MAP = 0, MAPG_SCR_MAP_X = 1, MAPG_SCR_MAP_Y = 2, MAPG_SCR_ZOOM = 3, MAPG_MAP_MODE = 5, MAPG_EWR = 6,
    MAPG_SAMS = 7, MAPG_AF = 8,
};

extern GuiWindow MapWindow;
extern BitmapRegion PlannerMapRegion;
extern MapView PlannerMapView;
// The 800 x 800 map picture and the gadget buffer (region width x height), null before CreateMapWindow.
extern std::uint8_t* MapPicture;
extern std::uint8_t* MapGadgetBuffer;
// Overlays (all off after creation), zoom mode, display pending, and the
// map-moved flag the attack pattern and target screens read.
extern std::uint8_t MapOverlayEwr, MapOverlaySams, MapOverlayAf;
extern std::uint8_t MapZoomMode;
extern std::uint8_t MapDisplayPending;
extern std::uint8_t MapMoved;

// Gadget id of a name; fatal "cg_map.c: Cannot find Map Gadget %s in xlate table".
std::int32_t MapGetGagetId(const char* name);
// Allocates the picture and gadget buffer (fatal "unable to alloc map mem")
// and loads "\cgdat\vdxmap.pcx" below the base directory (fatal "Can't find
// file %s" when it is missing).
void LoadMapPicture();
void CreateMapWindow();
void RevealMapWindow();
void ConcealMapWindow();
int MapEvent(GuiEvent* event);
void MapFrame();
void RedrawMapOverlay(BitmapRegion* region, MapView* view);
// Copies the gadget buffer into the region's pixels.
void CopyMapGadgetToRegion(BitmapRegion* region);
// Forgets the window and frees the picture (tests, exit).
void FreeMapWindow();
