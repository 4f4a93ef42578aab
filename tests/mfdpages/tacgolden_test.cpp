// The pictures of the attack page (scales, SHOOT and the launch zone), the
// map page and the waypoint editor over a small moving map, the autocue
// checklist and the autopilot page in its HEADING and WAYPNT modes, drawn
// through the software set against their goldens.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "cockpit/appages.h"
#include "cockpit/dispcmd.h"
#include "cockpit/hudvars.h"
#include "cockpit/hudweapon.h"
#include "cockpit/legacymfd.h"
#include "cockpit/movmap.h"
#include "cockpit/routepage.h"
#include "cockpit/symbols.h"
#include "cockpit/tacpages.h"
#include "core/gametime.h"
#include "input/controls.h"
#include "sim/flights.h"
#include "sim/sides.h"
#include "sim/world.h"
#include "tests/mfdpages/page_fixture.h"

namespace {

// Positions are stored in 1/256 of a map unit, so a map coordinate is multiplied by U to give a
// plane's position.
constexpr std::int32_t U = 256;
constexpr std::int32_t PX = 20000, PZ = 20000;  // the player, 8-foot units

// Side 1 is the enemy of every other side, and any two sides that are not side 1 are allies: (1,
// 0) is enemy, (0, 2) is ally, (1, 1) is ally.
std::uint8_t testRelation(std::uint8_t a, std::uint8_t b) {
    return (a == 1) != (b == 1) ? RELATION_ENEMY : RELATION_ALLY;
}

// A ".map" image: the header, then the cells' tile numbers.
std::vector<std::uint8_t> mapFile(int width, int height, int count, const std::vector<std::uint16_t>& cells) {
    std::vector<std::uint8_t> bytes;
    // Writes the low n bytes of v in little-endian order. For example, a width of 64 becomes 40 00
    // 00 00.
    auto put = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(static_cast<std::uint32_t>(count), 2);
    for (std::uint16_t c : cells) put(c, 2);
    return bytes;
}

class TacticalGoldensTest : public PageFixture {
protected:
    TacticalGoldensTest() { W = H = 256; }
    void SetUp() override {
        PageFixture::SetUp();
        SetFont(font_);
        SideHooks.relation = testRelation;
        // The globals are captured before SetUp changes them, and TearDown restores each one from
        // saved_.
        saved_ = {radarRange, radarRangeScale, showRangeData, showAltitudeData, overlayMap, centrePage, TargetingMode,
                  HudLaunchRange, HudWeaponMinRange, PlayerControlState.autopilotMode, AutopilotPresets,
                  CurrentWorldWidth, CurrentWorldHeight, GameMode};
        SetRadarRange(1);  // 40 nm
        showRangeData = showAltitudeData = 1;
        overlayMap = 0;
        centrePage = PAGE_RADAR;
        // Three slots are allocated and two are used: the player alone in flight 0, and planes 3
        // and 4 in flight 1. Unused member slots hold -1.
        AllocFlightStore(3);
        numflights = 2;
        Flight* own = GetFlightSlot(0);
        own->mode = own->active = 1;
        own->memberCount = 1;
        own->members[0] = 1;
        own->members[1] = own->members[2] = own->members[3] = -1;
        Flight* enemy = GetFlightSlot(1);
        enemy->mode = enemy->active = 1;
        enemy->memberCount = 2;
        enemy->members[0] = 3;
        enemy->members[1] = 4;
        enemy->members[2] = enemy->members[3] = -1;
        Plane* p = plane();
        p->flight = 0;
        p->pos = {PX * U, -3000 * U, PZ * U};
        p->heading = 0x1000;
        p->fmSpeed = 200;
        p->stations[0] = {6, 2};  // two AIM120C selected
        p->selectedStation = 0;
        // Five waypoints west of the player, the flight at the second.
        own->waypointCount = 5;
        for (int i = 0; i < 5; ++i) {
            own->waypoints[i] = Waypoint{};
            // Waypoint i lies at (PX - 6000 + 1500i, PZ - 2000 + 4000i): waypoint 0 at (14000,
            // 18000) and waypoint 4 at (20000, 34000).
            own->waypoints[i].x = PX - 6000 + 1500 * i;
            own->waypoints[i].z = PZ - 2000 + 4000 * i;
            own->waypoints[i].altitude = -2000.0f;
            own->waypoints[i].speedFactor = 1.0f;
        }
        own->currentWaypoint = 1;
        // Two hostiles ahead, the nearer the current target on the shoot list.
        const std::int32_t s = radarRangeScale;
        for (ObjectId id : {ObjectId{3}, ObjectId{4}}) {
            CreatePlane(id, 0, 1, 0, 0, 0, 0);
            Plane* h = GetPlane(id);
            h->flight = 1;
            // Plane 3 sits at (s/8, s/4) from the player, about 0.28 s away, and plane 4 at (-s/5,
            // s/2), about 0.54 s away. With the launch range set to s/2 below, only plane 3 is
            // inside it, which is what makes SHOWCUE 1 on the attack page.
            h->pos = {(PX + (id == 3 ? s / 8 : -s / 5)) * U, -4000 * U, (PZ + (id == 3 ? s / 4 : s / 2)) * U};
            h->heading = 0x9000;
            h->fmSpeed = 250;
        }
        // The sweep is centred on the player at his heading before the two hostiles are added as
        // radar contacts.
        SetSweepViewer(p->pos.x, p->pos.y, p->pos.z, 0, p->heading, 0, 2);
        ClearContacts();
        for (ObjectId id : {ObjectId{3}, ObjectId{4}})
            AddContact(CONTACT_PLANES, id, GetPlane(id), GetPlane(id)->pos, 1, CONTACT_RADAR);
        ResetShootLists();
        CreateShootLists();
        // The list chosen is the one for weapon type 6, the type armed on the selected station 0.
        // Both hostiles are put on it, and plane 3 is made current.
        SelectShootListForWeapon(6);
        InsertShootListNode(3, 0);
        InsertShootListNode(4, 0);
        CurrentTarget = 3;
        TargetingMode = 0;
        HudWeaponMinRange = 200;
        HudLaunchRange = s / 2;
        // The symbol tables are built before the plan file is copied into the scratch folder and
        // loaded. PlanOutline keeps the loaded shape until TearDown clears it.
        mfdBuildSymbolTables();
        std::ifstream plan(std::string(Q71_SOURCE_DIR) + "/data/huddle/q71_plan.fig", std::ios::binary);
        std::stringstream text;
        text << plan.rdbuf();
        writeHuddle("q71_plan.fig", text.str());
        PlanOutline = LoadMFDShapes("q71_plan", 10);
        // The map centre is worked out only after the player and the waypoints are in place.
        UpdateMapCentre();
    }
    void TearDown() override {
        ClearContacts();
        ResetShootLists();
        CurrentTarget = -1;
        radarRange = saved_.range;
        radarRangeScale = saved_.scale;
        showRangeData = saved_.rangeData;
        showAltitudeData = saved_.altitudeData;
        overlayMap = saved_.overlay;
        centrePage = saved_.centrePage;
        TargetingMode = saved_.targeting;
        HudLaunchRange = saved_.launch;
        HudWeaponMinRange = saved_.minimum;
        PlayerControlState.autopilotMode = saved_.autopilot;
        AutopilotPresets = saved_.presets;
        CurrentWorldWidth = saved_.worldWidth;
        CurrentWorldHeight = saved_.worldHeight;
        GameMode = saved_.gameMode;
        SHOWCUE = 0;
        // The global tile and scroll pointers into tiles_ and buffer_ are cleared here, before
        // those vectors are destroyed along with the fixture.
        MapTileStore = nullptr;
        MapScrollBuffer = nullptr;
        MovingMap = MovingMapState{INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, 0};
        FreeFlightStore();
        numflights = 0;
        SideHooks.relation = nullptr;
        CurrentScreenSize = savedScreenSize_;
        PlanOutline = nullptr;
        ResetSymbolFiles();
        ResetSymbolTables();
        PageFixture::TearDown();
    }
    // A 64 x 64 world of 40 map tiles, each a square of its own colour.
    void loadMap() {
        tiles_.assign(MAP_TILE_STORE_BYTES, 0);
        buffer_.assign(MAP_BUFFER_SIZE * MAP_BUFFER_SIZE, 0);
        // The map globals point into the fixture's vectors, so they stay valid until TearDown
        // clears them.
        MapTileStore = tiles_.data();
        MapScrollBuffer = buffer_.data();
        CurrentWorldWidth = CurrentWorldHeight = 64;
        std::vector<std::uint16_t> cells(64 * 64);
        for (int r = 0; r < 64; ++r)
            for (int c = 0; c < 64; ++c) cells[static_cast<std::size_t>(r) * 64 + c] = static_cast<std::uint16_t>((c + 3 * r) % 40);
        const std::vector<std::uint8_t> bytes = mapFile(64, 64, 40, cells);
        ReadMovingMapIndex(bytes.data(), bytes.size(), 64, 64, "test.map");
        std::vector<std::uint8_t> picture(320 * 3 * 17, 0);
        for (int t = 0; t < 40; ++t)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    picture[static_cast<std::size_t>(t / 16 * 17 + y) * 320 + t % 16 * 17 + x] =
                        static_cast<std::uint8_t>(64 + (t % 8) * 4 + (y / 8 + x / 8) % 2);
        ReadMapTiles(picture.data(), 320, 3 * 17, 40, "test.lbm");
        // The scroll's drawing target pops back to the page's size (the
        // fixture set the page as the target without recording its size).
        CurrentScreenSize = {W, H};
        // The map is drawn once around the centre found in SetUp, at the current radar range.
        UpdateMovingMap(MapCentreX, MapCentreZ, radarRange, 1);
    }
    // Hot areas are cleared along with the pixels, so the areas of one page do not carry over to
    // the next page drawn.
    void clear() {
        std::fill(pixels_.begin(), pixels_.end(), 0);
        mfdClearHotAreas(&page_);
    }

    struct Saved {
        std::int32_t range, scale;
        std::uint8_t rangeData, altitudeData;
        std::int32_t overlay, centrePage;
        std::uint8_t targeting;
        std::int32_t launch, minimum;
        std::uint8_t autopilot;
        AutopilotPresetsRecord presets;
        std::int32_t worldWidth, worldHeight;
        std::uint8_t gameMode;
    } saved_{};
    std::vector<std::uint8_t> tiles_, buffer_;
    // Captured when the fixture is built, before loadMap changes the screen size, and put back in
    // TearDown.
    ScreenSizePair savedScreenSize_ = CurrentScreenSize;
};

TEST_F(TacticalGoldensTest, AttackPageShowsItsScalesTheCueAndTheLaunchZone) {
    clear();
    // The attack page is drawn over the page background, and the drawing also sets SHOWCUE from
    // the current target's range.
    mfdDrawPageBackground(&page_);
    DrawAttackPage(&page_);
    EXPECT_EQ(SHOWCUE, 1) << "the current target is inside the launch range";
    EXPECT_TRUE(matches("attack_page"));
}

TEST_F(TacticalGoldensTest, MapAndWaypointEditorPagesOverTheMovingMap) {
    loadMap();
    showWaypoints = 1;
    clear();
    DrawMapPage(&page_);
    EXPECT_TRUE(matches("map_page"));
    clear();
    DrawWaypointEditorPage(&page_);
    EXPECT_TRUE(matches("waypoint_editor"));
}

TEST_F(TacticalGoldensTest, AutocueAndAutopilotPages) {
    clear();
    DrawAutocuePage(&page_);
    EXPECT_TRUE(matches("autocue"));
    GameMode = GAME_MODE_SINGLE;
    AutopilotPresets = {-3000.0, 200.0, 1.2, -4000.0, 220.0, 210.0, 230.0};
    // The same presets are drawn in both modes, so the two goldens differ only in the autopilot
    // mode.
    PlayerControlState.autopilotMode = AUTOPILOT_HEADING;
    clear();
    DrawAutopilotPage(&page_);
    EXPECT_TRUE(matches("autopilot_heading"));
    PlayerControlState.autopilotMode = AUTOPILOT_WAYPOINT;
    clear();
    DrawAutopilotPage(&page_);
    EXPECT_TRUE(matches("autopilot_waypoint"));
}

}  // namespace
