/*
 * Builds the AWACS map's hot regions (wints). For each shown flight, ground group, airbase, port
 * or target area inside the view's window, it adds a square hit rectangle centred on the object's
 * gadget position and stores the wint in the object's wint field; objects outside the window get a
 * null wint. BuildAwacsWints is the entry point: it clears the region's list, which also nulls the
 * wint pointer of every object the old wints referred to, then adds flights and the other kinds by
 * the window's toggles. A full wint pool is fatal.
 */
#include "planner/awacswint.h"

#include "campaign/warstate.h"
#include "core/fatal.h"
#include "core/vecmath.h"
#include "gui/bitmaps.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "planner/mapview.h"
#include "planner/visibility_pending.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/world.h"

// While nonzero, BuildAwacsWints leaves the current list as it is.
std::uint8_t AwacsMapZoomMode = 0;

namespace {

// The view window in map units, inclusive.
struct MapWindowRect {
    std::int32_t left, top, right, bottom;
};

MapWindowRect windowOf(const MapView* view) {
    // View bounds are in 1/16 map units, so a shift by 4 gives map tiles; for example, left 3200
    // becomes tile 200.
    return {view->left >> 4, view->top >> 4, view->right >> 4, view->bottom >> 4};
}

// Falls back to 400 tiles while the world height is unset or not positive.
std::int32_t worldHeightTiles() { return CurrentWorldHeight > 0 ? CurrentWorldHeight : 400; }

bool inside(const MapWindowRect& w, std::int32_t x, std::int32_t y) {
    // Inclusive on all four edges.
    return x >= w.left && x <= w.right && y >= w.top && y <= w.bottom;
}

// The map tile of a position in metres (north, east).
void mapTileOf(double north, double east, std::int32_t& x, std::int32_t& y) {
    x = MetresToTile(east);
    // Rows count from the north edge: north tile 100 in a 400-tile world lands on row 300.
    y = worldHeightTiles() - MetresToTile(north);
}

Wint* addAt(BitmapRegion* region, const MapView* view, double north, double east, std::int16_t half,
            std::int32_t type, void* data, WintCallback callback, const char* exhausted) {
    std::int16_t px, py;
    // The same north-down flip in metres: gadget y comes from the map extent minus north.
    WorldToGadgetXY(view, east, MapExtentMetres() - north, &px, &py);
    // The rectangle spans half on each side of the point: 10 for flights and groups, 5 for
    // airbases, ports and targets.
    const std::int16_t rect[4] = {static_cast<std::int16_t>(px - half), static_cast<std::int16_t>(py - half),
                                  static_cast<std::int16_t>(px + half), static_cast<std::int16_t>(py + half)};
    Wint* hot = wintAdd(type, rect, data, callback, region);
    // A null result means the region's pool is full; the caller's message is the fatal text.
    if (!hot) FatalError("%s", exhausted);
    return hot;
}

bool areaDestroyed(const SSTarget& area) {
    // An empty area, a missing element table or an element index outside StaticCount all count as
    // not destroyed.
    if (area.elementCount == 0 || !StaticElements) return false;
    for (int i = 0; i < area.elementCount; ++i) {
        const std::int32_t e = area.firstElement + i;
        if (e < 0 || e >= StaticCount) return false;
        // Every element must have damage 100 or more.
        if (StaticElements[e].damage < 100) return false;
    }
    return true;
}

// The shared loop for the three target-area kinds. Areas the selector rejects keep their wint
// pointer untouched.
template <typename Select>
void addTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback, const char* exhausted,
                    Select select) {
    if (!TargetAreas) return;
    const MapWindowRect w = windowOf(view);
    for (std::int32_t i = 0; i < TargetAreaCount; ++i) {
        SSTarget& area = TargetAreas[i];
        if (!select(area)) continue;
        // The target's tileZ is the north axis, flipped to a map row like mapTileOf does.
        const std::int32_t x = area.tileX, y = worldHeightTiles() - area.tileZ;
        if (!inside(w, x, y)) {
            area.wint = nullptr;
            continue;
        }
        // Placed at the tile centres, converted back to metres with tileZ as north and tileX as
        // east.
        area.wint = addAt(region, view, TileCentreToMetres(area.tileZ), TileCentreToMetres(area.tileX), 5,
                          AWACS_WINT_TARGET, &area, callback, exhausted);
    }
}

}  // namespace

// Walks the pool before the list is dropped and nulls each referenced object's back pointer, cast
// by the wint's type. This keeps objects from holding pointers into the cleared list; types not
// listed are skipped.
void wintResetAwacsList(BitmapRegion* region) {
    int size = 0;
    Wint* pool = wintPool(region, &size);
    for (int i = 0; i < size; ++i) {
        Wint& hot = pool[i];
        if (!hot.data) continue;
        switch (hot.type) {
        case AWACS_WINT_GBASED: case AWACS_WINT_SAM: case AWACS_WINT_SHIP: case AWACS_WINT_TRAIN:
            // The ground, SAM, ship and train types all point to a Group, because AddGroupWints
            // uses the group class as the wint type.
            static_cast<Group*>(hot.data)->wint = nullptr;
            break;
        case AWACS_WINT_TARGET: static_cast<SSTarget*>(hot.data)->wint = nullptr; break;
        case AWACS_WINT_AIRBASE: static_cast<Airbase*>(hot.data)->wint = nullptr; break;
        case AWACS_WINT_FLIGHT: static_cast<Flight*>(hot.data)->wint = nullptr; break;
        case AWACS_WINT_PORT: static_cast<Port*>(hot.data)->wint = nullptr; break;
        default: break;
        }
    }
    wintResetList(region);
}

void AddFlightWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    if (!FlightRecords) return;
    const MapWindowRect w = windowOf(view);
    for (std::int32_t id = 0; id < max_flights; ++id) {
        Flight& flight = FlightRecords[id];
        // Mode 0 marks an unused flight record.
        if (flight.mode == 0) continue;
        const Plane* lead = flight.memberCount > 0 ? GetPlane(flight.members[0]) : nullptr;
        const std::uint8_t mode = flight.mode;
        // Modes 2 to 7 and 29 fall in this test's grounded set and are not shown.
        const bool grounded = mode == 0 || (mode >= 2 && mode <= 7) || mode == 29;
        // Shown when bit 0 of the player's visibility of the flight is set or the flight is allied
        // to the player.
        const bool seen = (GetFlightVisibility(static_cast<std::int16_t>(id), PlayerAllegiance) & 1) != 0 ||
                          IsPlayerAlly(flight.allegiance);
        // A flight without members has no lead and is skipped.
        if (!lead || grounded || !seen) continue;
        double north = flight.pos[0], east = flight.pos[1];
        // At the higher detail levels an active flight is shown where its lead flies.
        if (AwacsMapDetail >= 2 && flight.active) {
            north = lead->fmPosition.x;
            east = lead->fmPosition.y;
        }
        std::int32_t x, y;
        mapTileOf(north, east, x, y);
        if (!inside(w, x, y)) {
            // Flights and groups leaving the window have their old wint deleted from the region.
            // Airbases, ports and targets only lose the pointer.
            if (flight.wint) wintDelete(flight.wint, region);
            flight.wint = nullptr;
            continue;
        }
        flight.wint = addAt(region, view, north, east, 10, AWACS_WINT_FLIGHT, &flight, callback,
                            "flights : not enough wints");
    }
}

// The group class is both the filter on group kind and the wint type. For example, AWACS_WINT_SHIP
// picks ship groups and tags their wints as ships.
void AddGroupWints(BitmapRegion* region, const MapView* view, WintCallback callback, std::uint8_t groupClass) {
    const MapWindowRect w = windowOf(view);
    for (std::int16_t id = 0; id < numGroups; ++id) {
        Group* group = GetGroup(id);
        if (!group || group->memberCount <= 0 || group->kind != groupClass) continue;
        const bool seen = (GetGroupVisibility(id, PlayerAllegiance) & 1) != 0 || IsPlayerAlly(group->allegiance);
        if (!seen) continue;
        const double north = group->posMetres[0], east = group->posMetres[1];
        std::int32_t x, y;
        mapTileOf(north, east, x, y);
        if (!inside(w, x, y)) {
            if (group->wint) wintDelete(group->wint, region);
            group->wint = nullptr;
            continue;
        }
        group->wint = addAt(region, view, north, east, 10, groupClass, group, callback, "groups : not enough wints");
    }
}

// Airbases are added whatever their allegiance or visibility.
void AddAirbaseWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    const MapWindowRect w = windowOf(view);
    for (std::int32_t i = 0; i < AirbaseCount; ++i) {
        Airbase* base = GetAirbase(i);
        if (!base) continue;
        std::int32_t x, y;
        mapTileOf(base->position[0], base->position[1], x, y);
        if (!inside(w, x, y)) {
            base->wint = nullptr;
            continue;
        }
        base->wint = addAt(region, view, base->position[0], base->position[1], 5, AWACS_WINT_AIRBASE, base, callback,
                           "airbase : not enough wints");
    }
}

void AddPortWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    const MapWindowRect w = windowOf(view);
    for (std::int32_t i = 0; i < PortCount; ++i) {
        Port* port = GetPort(i);
        if (!port) continue;
        std::int32_t x, y;
        mapTileOf(port->position[0], port->position[1], x, y);
        if (!inside(w, x, y)) {
            port->wint = nullptr;
            continue;
        }
        port->wint = addAt(region, view, port->position[0], port->position[1], 5, AWACS_WINT_PORT, port, callback,
                           "port : not enough wints");
    }
}

void AddArmyTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    addTargetWints(region, view, callback, "sstarg: not enough wints",
                   [](const SSTarget& area) { return IsArmyTargetType(area.type) != 0; });
}

void AddCommsTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    addTargetWints(region, view, callback, "sstarg: not enough wints",
                   [](const SSTarget& area) { return IsCommsTargetType(area.type) != 0; });
}

void AddCampaignTargetWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    // Only campaign games show strategic targets.
    if (GameMode != GAME_MODE_CAMPAIGN) return;
    const int ownClass = GetSideAttackClass(PlayerSide);
    // The other side is 1 when the player side is 0, and 0 for any other player side.
    const int otherClass = GetSideAttackClass(PlayerSide == 0 ? 1 : 0);
    auto classSet = [](int cls, const SSTarget& area) {
        // Only classes 0 to 7 name a bit of strategicClasses; class 3 with strategicClasses 0b1000
        // selects the area.
        return cls >= 0 && cls <= 7 && ((area.strategicClasses >> cls) & 1) != 0;
    };
    addTargetWints(region, view, callback, "campaign target : not enough wints", [&](const SSTarget& area) {
        // Enemy areas are picked by the player side's attack class and allied ones by the other
        // side's. Destroyed, neutral and unrelated areas are skipped.
        if (areaDestroyed(area) || IsPlayerNeutral(area.allegiance)) return false;
        if (IsPlayerEnemy(area.allegiance)) return classSet(ownClass, area);
        if (IsPlayerAlly(area.allegiance)) return classSet(otherClass, area);
        return false;
    });
}

void BuildAwacsWints(BitmapRegion* region, const MapView* view, WintCallback callback) {
    if (AwacsMapZoomMode) return;
    // Clearing first means an object whose kind is toggled off ends with a null wint.
    wintResetAwacsList(region);
    AddFlightWints(region, view, callback);
    // Bases adds airbases; navy adds ships and ports; army adds ground groups, trains and army
    // targets; air defence adds SAM groups and comms targets; targets adds campaign targets.
    if (AwacsToggles.bases) AddAirbaseWints(region, view, callback);
    if (AwacsToggles.navy) {
        AddGroupWints(region, view, callback, AWACS_WINT_SHIP);
        AddPortWints(region, view, callback);
    }
    if (AwacsToggles.army) {
        AddGroupWints(region, view, callback, AWACS_WINT_GBASED);
        AddGroupWints(region, view, callback, AWACS_WINT_TRAIN);
        AddArmyTargetWints(region, view, callback);
    }
    if (AwacsToggles.airdefence) {
        AddGroupWints(region, view, callback, AWACS_WINT_SAM);
        AddCommsTargetWints(region, view, callback);
    }
    if (AwacsToggles.targets) AddCampaignTargetWints(region, view, callback);
}
