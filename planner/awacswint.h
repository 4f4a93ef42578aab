// The AWACS map's hot regions: the builders that fill the map region's pool
// with the flights, ground groups, airbases, ports and target areas the map
// shows, each object keeping a pointer back to its hot region. Rebuilt at
// every redraw of the AWACS map. Game thread.
#pragma once

#include <cstdint>

#include "planner/wint.h"

struct BitmapRegion;
struct MapView;

// Hot-region types of the AWACS map.
enum : std::int32_t {
    AWACS_WINT_GBASED = 1, AWACS_WINT_SAM = 2, AWACS_WINT_SHIP = 3, AWACS_WINT_TARGET = 4, AWACS_WINT_TRAIN = 5,
    AWACS_WINT_AIRBASE = 12, AWACS_WINT_FLIGHT = 16, AWACS_WINT_PORT = 23,
};

// Clears the back-pointer of the object of every slot of the pool (used or
// not, target areas included), then empties the pool.
void wintResetAwacsList(BitmapRegion* region);
void AddFlightWints(BitmapRegion* region, const MapView* view, WintCallback callback);
void AddAirbaseWints(BitmapRegion* region, const MapView* view, WintCallback callback);
void AddGroupWints(BitmapRegion* region, const MapView* view, WintCallback callback, std::uint8_t groupClass);
void AddPortWints(BitmapRegion* region, const MapView* view, WintCallback callback);
void AddArmyTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback);
void AddCommsTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback);
void AddCampaignTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback);
// All of them by the map's layers (nothing in zoom mode): flights, airbases,
// ships and ports, army, air defence, campaign targets, so the later layers
// win where they overlap.
void BuildAwacsWints(BitmapRegion* region, const MapView* view, WintCallback callback);
// 1 while the AWACS map is in zoom mode (no hot regions are built).
extern std::uint8_t AwacsMapZoomMode;
