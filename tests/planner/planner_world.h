// A small world for the AWACS map tests: flight, plane, mission, group,
// airbase, port and target-area stores in the fixture's own arrays, the side
// relations of allegiance 0 (the player's, allied), 1 (enemy) and 2
// (neutral), a 400-tile world, and the AWACS map view over the whole map.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/guiwin.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "planner/mapview.h"
#include "planner/wint.h"
#include "sim/airbase.h"
#include "sim/cg_targ.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/world.h"
#include "core/vecmath.h"

namespace plannerworld {

// Allegiance codes: relationOf and the PlayerAllegiance setting both use 0 as the player's side.
constexpr std::uint8_t OURS = 0, THEIRS = 1, NEUTRAL = 2;

// Installed as SideHooks.relation. The first side is ignored, so the answer depends only on the
// second: 0 is an ally, 1 an enemy, and any other value is neutral.
inline std::uint8_t relationOf(std::uint8_t, std::uint8_t b) {
    return b == OURS ? RELATION_ALLY : b == THEIRS ? RELATION_ENEMY : RELATION_NEUTRAL;
}

// Metres of the centre of tile column x (east), and the north metres whose
// distance from the map extent is the middle of map row y.
inline double eastOf(int x) { return TileCentreToMetres(static_cast<std::int16_t>(x)); }
// One tile is the gap between two neighbouring tile centres. Row y is counted down from the centre
// of tile 400, so row 0 lies half a tile below it.
inline double northOf(int y) {
    const double tile = TileCentreToMetres(1) - TileCentreToMetres(0);
    return TileCentreToMetres(400) - (y + 0.5) * tile;
}

// SetUp points the simulation's global stores at this fixture's arrays, and TearDown nulls them
// and zeroes the counts. Without that, a later test would reach into the arrays of a fixture that
// has already been destroyed.
class PlannerWorld : public ::testing::Test {
protected:
    static constexpr int FLIGHTS = 16;
    void SetUp() override {
        // The hooks are saved first so TearDown can put back whatever relation hook was installed
        // before.
        savedHooks_ = SideHooks;
        SideHooks.relation = relationOf;
        PlayerAllegiance = OURS;
        PlayerSide = 0;
        GameMode = 2;
        // max_flights must stay equal to the size of flights_, because flight() indexes that array
        // by id.
        FlightRecords = flights_;
        max_flights = FLIGHTS;
        allyplanes = planeTable_;
        MissionRecords = missions_;
        numMissions = 0;
        // Only four group slots exist, backed by groups_. numGroups starts at 0 and grows only
        // through group().
        for (int i = 0; i < 4; ++i) GroupSlots[i] = &groups_[i];
        numGroups = 0;
        Airbases = bases_;
        AirbaseCount = 0;
        Ports = ports_;
        PortCount = 0;
        TargetAreas = areas_;
        TargetAreaCount = 0;
        StaticElements = nullptr;
        StaticCount = 0;
        CurrentWorldHeight = 400;
        CurrentWorldWidth = 400;
        // Dropping every earlier pool before allocating keeps the bounded pool table from filling
        // across tests; a full table is fatal. The region gets room for 3000 hot regions.
        wintResetAll();
        region_.width = region_.height = 400;
        wintAllocForRegion(&region_, 3000);
        // The map view is set up over the fixture's own bars. ResetAwacsModule then clears the
        // module's state, so AWACS state from an earlier test is not carried over.
        InitAwacsMapView(&view_, &zoomBar_, &xBar_, &yBar_);
        ResetAwacsModule();
        AwacsCommand = 0;
        PlayState = 0;
    }
    void TearDown() override {
        // Restores the saved relation hook. The stores are nulled rather than left pointing into
        // this fixture.
        SideHooks = savedHooks_;
        FlightRecords = nullptr;
        max_flights = 0;
        allyplanes = nullptr;
        MissionRecords = nullptr;
        numMissions = 0;
        for (int i = 0; i < 4; ++i) GroupSlots[i] = nullptr;
        numGroups = 0;
        Airbases = nullptr;
        AirbaseCount = 0;
        Ports = nullptr;
        PortCount = 0;
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        CurrentWorldHeight = CurrentWorldWidth = 0;
        wintResetAll();
        ResetAwacsModule();
        AwacsCommand = 0;
        PlayState = 0;
        // GameMode goes back to 0 here, having been set to 2 in SetUp.
        GameMode = 0;
    }

    // Overwrites slot id of planes_ and publishes it through planeTable_. The id must be below
    // FLIGHTS even though planeTable_ has MAX_PLANES entries. flight stays -1 until flight() links
    // the plane to a flight.
    Plane* plane(ObjectId id, std::uint8_t type = 5, std::uint8_t allegiance = OURS, std::uint8_t aiMode = 9) {
        Plane& p = planes_[id];
        p = Plane{};
        p.id = id;
        p.type = type;
        p.allegiance = allegiance;
        p.aiMode = aiMode;
        p.fuel = 1000;
        p.flight = -1;
        p.shape = -1;
        planeTable_[id] = &p;
        return &p;
    }
    // A flight in use at map tile (x, y) with one lead plane (id = flight id).
    Flight* flight(std::int16_t id, std::uint8_t allegiance, std::uint8_t mode, int x, int y, std::uint8_t type = 5) {
        // The record is cleared with memset rather than by assignment. Every member slot is then
        // set to -1, so only slot 0, holding the lead (whose id equals the flight id), counts as a
        // member.
        Flight& f = flights_[id];
        std::memset(static_cast<void*>(&f), 0, sizeof f);
        f.id = id;
        f.allegiance = allegiance;
        f.mode = mode;
        f.planeType = type;
        f.memberCount = 1;
        for (ObjectId& m : f.members) m = -1;
        f.members[0] = id;
        // pos[0] is the north coordinate and pos[1] the east one. The lead plane takes the
        // flight's mode as its aiMode.
        f.pos[0] = northOf(y);
        f.pos[1] = eastOf(x);
        Plane* lead = plane(id, type, allegiance, mode);
        lead->flight = id;
        return &f;
    }
    // id indexes groups_, so it must be below 4. numGroups is raised to id + 1, so group(2, ...)
    // alone makes three groups count, including the untouched slots 0 and 1.
    Group* group(std::int16_t id, std::uint8_t kind, std::uint8_t allegiance, int x, int y) {
        Group& g = groups_[id];
        std::memset(static_cast<void*>(&g), 0, sizeof g);
        g.kind = kind;
        g.allegiance = allegiance;
        g.memberCount = 1;
        // MAX_PLANES is one past the last plane-table index, which marks the member as a ground
        // unit rather than a plane.
        g.members[0] = MAX_PLANES;  // a ground unit's id
        g.posMetres[0] = northOf(y);
        g.posMetres[1] = eastOf(x);
        if (numGroups <= id) numGroups = static_cast<std::int16_t>(id + 1);
        return &g;
    }
    Airbase* airbase(int x, int y) {
        // The running count doubles as the next free index. Only two airbases and two ports fit,
        // and four target areas.
        Airbase& b = bases_[AirbaseCount++];
        std::memset(static_cast<void*>(&b), 0, sizeof b);
        b.position[0] = northOf(y);
        b.position[1] = eastOf(x);
        return &b;
    }
    Port* port(int x, int y) {
        Port& p = ports_[PortCount++];
        std::memset(static_cast<void*>(&p), 0, sizeof p);
        p.position[0] = northOf(y);
        p.position[1] = eastOf(x);
        return &p;
    }
    SSTarget* area(std::uint8_t type, std::uint8_t allegiance, int x, int y) {
        SSTarget& a = areas_[TargetAreaCount++];
        std::memset(static_cast<void*>(&a), 0, sizeof a);
        a.type = type;
        a.allegiance = allegiance;
        a.tileX = static_cast<std::int16_t>(x);
        // Target areas use tile z, which runs opposite to map rows: map row 100 is stored as tile
        // z 300, the same flip the waypoint tests use.
        a.tileZ = static_cast<std::int16_t>(400 - y);
        return &a;
    }
    // The hot region under the region point (x, y), without running its callback.
    Wint* hit(int x, int y) {
        // Only the mouse position is filled in; wintHitTest is given a window that exists just for
        // this call.
        GuiWindow window;
        window.mouseX = x;
        window.mouseY = y;
        return wintHitTest(&window, &region_);
    }

    Flight flights_[FLIGHTS]{};
    Plane planes_[FLIGHTS]{};
    // The table covers every plane id, but only the first FLIGHTS entries can point into planes_.
    Plane* planeTable_[MAX_PLANES]{};
    Mission missions_[4]{};
    Group groups_[4]{};
    Airbase bases_[2]{};
    Port ports_[2]{};
    SSTarget areas_[4]{};
    BitmapRegion region_;
    ScrollbarRecord zoomBar_, xBar_, yBar_;
    MapView view_;
    SideQueryHooks savedHooks_{};
};

}  // namespace plannerworld
