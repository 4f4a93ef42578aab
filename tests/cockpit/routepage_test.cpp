// The waypoint editor: inserting, deleting, dragging and the altitude
// buttons, with the refusals that keep a flight's route flyable.
#include "cockpit/routepage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "cockpit/buttons.h"
#include "cockpit/instman.h"
#include "cockpit/mfdview.h"
#include "cockpit/movmap.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "render/ss.h"
#include "render/viewclip.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/swscreen.h"

namespace {

// The stubs give 0 for any shape name and ignore shape calls and sequences. SetUp points
// SsCallRedirect at them and TearDown clears it, so the editor's drawing never reaches real
// shapes.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

class RouteEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FatalError = ThrowingFatalError;
        // KBT points the base directory at the build tree before resetBaseDir reads it. TearDown
        // unsets it and resets again so later suites start clean.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        // Plane 0 is the player and the only member of flight 0. DrawWaypointEditor returns -1
        // once PlayerPlaneId is -1, as the last test checks.
        CreatePlane(0, 5, 0, 0, 0, 0, 0);
        PlayerPlaneId = 0;
        AllocFlightStore(2);
        numflights = 1;
        flight = GetFlightSlot(0);
        flight->mode = 1;
        flight->memberCount = 1;
        flight->members[0] = 0;
        GetPlane(0)->flight = 0;
        // Take-off, three passes, a strike, landing; the flight is at waypoint 1.
        const std::uint8_t tasks[] = {TASK_TAKEOFF, TASK_PASS, TASK_PASS, TASK_PASS, TASK_FIRST_STRIKE, TASK_LAND};
        setRoute(tasks, 6);
        // Starting at waypoint 1 gives the delete test its "current" refusal and lets insert and
        // delete show the current index shifting.
        flight->currentWaypoint = 1;
        GameMode = GAME_MODE_SINGLE;
        // Each test starts with no selection (index -1) and not dragging. Otherwise the draw test
        // would find the four buttons already registered.
        RouteEditor = {nullptr, -1, 0};
        mfdClearHotAreas(nullptr);
        // These are the same transform arguments the draw calls pass, so a drag's page point and
        // the drawn route agree.
        SetMapTransform(0, 0, 0, 0, 1, 10);
        // The clip window starts at its initial 320 x 200, not where an
        // earlier test left it.
        ResetViewClip();
    }
    void TearDown() override {
        ResetViewClip();
        RouteEditor = {nullptr, -1, 0};
        mfdClearHotAreas(nullptr);
        FreePlanes();
        SsCallRedirect = nullptr;
        PlayerPlaneId = -1;
        unsetenv("KBT");
        resetBaseDir();
    }
    // Waypoint i sits at (1000 i, 500 i), so the midpoint of waypoints 1 and 2 is (1500, 750).
    // Altitude -1000 is the base for the altitude sums, with negative meaning up.
    void setRoute(const std::uint8_t* tasks, int count) {
        flight->waypointCount = static_cast<std::uint8_t>(count);
        for (int i = 0; i < count; ++i) {
            flight->waypoints[i] = Waypoint{};
            flight->waypoints[i].x = 1000 * i;
            flight->waypoints[i].z = 500 * i;
            flight->waypoints[i].altitude = -1000.0f;
            flight->waypoints[i].task = tasks[i];
        }
    }
    // A press of the hot area of that id (the handler sees the button down).
    void press(HotAreaCallback handler, std::int32_t id, std::int32_t user = 0) {
        HotArea area{};
        area.id = id;
        area.user = user;
        handler(0, 0, 1, &area, nullptr);
    }
    // Picking a waypoint passes its index both as the area id and as the user value.
    void select(int index) { press(RoutePickUp, index, index); }
    Flight* flight = nullptr;
};

TEST_F(RouteEditorTest, InsertingSplitsALegUnlessTheRouteIsFull) {
    // The count goes from 6 to 7. The new pass takes index 2 and the old waypoint 2 moves to index
    // 3, still at x = 2000.
    press(RouteInsert, ROUTE_ID_INSERT + 2);  // the leg from waypoint 1 to 2
    ASSERT_EQ(flight->waypointCount, 7);
    const Waypoint& added = flight->waypoints[2];
    EXPECT_EQ(added.task, TASK_PASS);
    EXPECT_EQ(added.x, 1500);
    EXPECT_EQ(added.z, 750) << "the midpoint of its neighbours";
    EXPECT_EQ(flight->waypoints[3].x, 2000) << "the rest moved up";
    EXPECT_EQ(flight->currentWaypoint, 1) << "the current waypoint came before";
    EXPECT_EQ(RouteEditor.selectedIndex, 2);
    EXPECT_TRUE(RouteEditor.dragging);
    // This splits the leg from 0 to 1, so the insertion lands at index 1, ahead of the current
    // waypoint, which moves from 1 to 2.
    press(RouteInsert, ROUTE_ID_INSERT + 1);  // before the current waypoint: it moves on
    EXPECT_EQ(flight->currentWaypoint, 2);
    // A full route of 30 refuses.
    std::vector<std::uint8_t> tasks(ROUTE_MAX_WAYPOINTS, TASK_PASS);
    setRoute(tasks.data(), ROUTE_MAX_WAYPOINTS);
    // With all 30 slots used, nothing shifts, so waypoint 5 keeps x = 5000.
    press(RouteInsert, ROUTE_ID_INSERT + 5);
    EXPECT_EQ(flight->waypointCount, ROUTE_MAX_WAYPOINTS);
    EXPECT_EQ(flight->waypoints[5].x, 5000);
}

TEST_F(RouteEditorTest, DeletionRefusals) {
    struct Case {
        const char* what;
        int index;
        int expectedCount;
    };
    // Each case rebuilds the same six waypoints with waypoint 1 current. Only the pass at index 3
    // is neither take-off, landing, strike nor current, so only it goes.
    const Case cases[] = {{"take-off", 0, 6}, {"landing", 5, 6}, {"strike", 4, 6}, {"current", 1, 6}, {"a pass", 3, 5}};
    for (const Case& c : cases) {
        const std::uint8_t tasks[] = {TASK_TAKEOFF, TASK_PASS, TASK_PASS, TASK_PASS, TASK_FIRST_STRIKE, TASK_LAND};
        setRoute(tasks, 6);
        flight->currentWaypoint = 1;
        select(c.index);
        press(RouteDelete, ROUTE_ID_DELETE);
        EXPECT_EQ(flight->waypointCount, c.expectedCount) << c.what;
    }
    // This check relies on the pass case being last: after it, the strike has moved from index 4
    // to 3.
    EXPECT_EQ(flight->waypoints[3].task, TASK_FIRST_STRIKE) << "the rest moved down";
    EXPECT_EQ(RouteEditor.selected, nullptr) << "a deletion clears the selection";
    // A route keeps two waypoints.
    const std::uint8_t two[] = {TASK_PASS, TASK_PASS};
    setRoute(two, 2);
    flight->currentWaypoint = 0;
    select(1);
    press(RouteDelete, ROUTE_ID_DELETE);
    EXPECT_EQ(flight->waypointCount, 2);
    // Deleting before the current waypoint moves it back.
    const std::uint8_t four[] = {TASK_PASS, TASK_PASS, TASK_PASS, TASK_PASS};
    setRoute(four, 4);
    // Deleting index 1 lies before the current waypoint 3, so the count drops to 3 and the current
    // index drops to 2.
    flight->currentWaypoint = 3;
    select(1);
    press(RouteDelete, ROUTE_ID_DELETE);
    EXPECT_EQ(flight->waypointCount, 3);
    EXPECT_EQ(flight->currentWaypoint, 2);
}

TEST_F(RouteEditorTest, AltitudeButtonsMoveNineFeetUpAndTenDownAFrame) {
    select(2);
    for (int frame = 0; frame < 10; ++frame) press(RouteAltitude, ROUTE_ID_ALT_UP);
    // Ten frames up at 9 feet each is 90 feet, giving -1000 - 27.432 = -1027.432 in metres.
    EXPECT_NEAR(flight->waypoints[2].altitude, -1000.0 - 90 * 0.3048, 1e-3) << "negative is up";
    for (int frame = 0; frame < 3; ++frame) press(RouteAltitude, ROUTE_ID_ALT_DOWN);
    // Three frames down at 10 feet take back 30 feet, for a net 60 feet up: -1018.288.
    EXPECT_NEAR(flight->waypoints[2].altitude, -1000.0 - 60 * 0.3048, 1e-3);
    // Nothing while the button is up, nothing in the arcade game.
    HotArea up{};
    up.id = ROUTE_ID_ALT_UP;
    // A third argument of 0 is the button up, so the altitude is left alone.
    RouteAltitude(0, 0, 0, &up, nullptr);
    GameMode = GAME_MODE_ARCADE;
    press(RouteAltitude, ROUTE_ID_ALT_UP);
    // The arcade game also refuses insertion, so the count stays at 6.
    press(RouteInsert, ROUTE_ID_INSERT + 2);
    EXPECT_NEAR(flight->waypoints[2].altitude, -1000.0 - 60 * 0.3048, 1e-3);
    EXPECT_EQ(flight->waypointCount, 6);
}

TEST_F(RouteEditorTest, DraggingFollowsThePageToTheWorld) {
    select(3);
    HotArea area{};
    // A drag to page point (40, -25) moves the selected waypoint to the world point that
    // WorldToMapPage maps back to (40, -25).
    RouteDrag(40, -25, 1, &area, nullptr);
    std::int32_t page[2];
    WorldToMapPage(page, flight->waypoints[3].x, flight->waypoints[3].z);
    EXPECT_EQ(page[0], 40);
    EXPECT_EQ(page[1], -25);
    press(RouteOk, ROUTE_ID_OK);
    EXPECT_EQ(RouteEditor.selected, nullptr);
    EXPECT_FALSE(RouteEditor.dragging);
}

TEST_F(RouteEditorTest, ThePageRegistersItsHotAreasAndNeedsAPlayer) {
    std::vector<std::uint8_t> pixels(256 * 256, 0);
    SoftwareScreen screen(pixels.data(), 256, 256);
    // This viewport draws into the 256 x 256 software screen whose pixels the test later compares
    // against all zeros.
    MFDViewport* page = mfdCreateViewport(1000, 1000, 500, 500, 256, 256, 0, 0, nullptr, 0);
    mfdSelectViewport(page);
    MFD mfd{};
    auto areas = [&] {
        std::vector<int> ids;
        for (HotArea* area = mfd.hotAreas; area; area = area->next) ids.push_back(area->id);
        return ids;
    };
    EXPECT_EQ(DrawWaypointEditor(&mfd, 0, 0, 0, 0, 1, 10), 0);
    // Six points and the insert points of five legs long enough to split.
    EXPECT_EQ(areas().size(), 11u);
    mfdClearHotAreas(&mfd);
    select(2);
    DrawWaypointEditor(&mfd, 0, 0, 0, 0, 1, 10);
    const std::vector<int> ids = areas();
    // The 11 areas from before plus 4 buttons make 15.
    EXPECT_EQ(ids.size(), 15u) << "and the four buttons";
    EXPECT_NE(std::find(ids.begin(), ids.end(), ROUTE_ID_DRAGGED), ids.end()) << "the dragged point";
    EXPECT_NE(std::find(ids.begin(), ids.end(), ROUTE_ID_DELETE), ids.end());
    EXPECT_NE(pixels, std::vector<std::uint8_t>(256 * 256, 0)) << "the route is drawn";
    // A full route offers no insert points.
    mfdClearHotAreas(&mfd);
    // Clearing the selection keeps the four buttons out, so the 30 areas counted are the 30
    // waypoints alone.
    RouteEditor = {nullptr, -1, 0};
    std::vector<std::uint8_t> tasks(ROUTE_MAX_WAYPOINTS, TASK_PASS);
    setRoute(tasks.data(), ROUTE_MAX_WAYPOINTS);
    DrawWaypointEditor(&mfd, 0, 0, 0, 0, 1, 10);
    EXPECT_EQ(areas().size(), static_cast<std::size_t>(ROUTE_MAX_WAYPOINTS));
    mfdClearHotAreas(&mfd);
    // Without a player the editor draws nothing and returns -1.
    PlayerPlaneId = -1;
    EXPECT_EQ(DrawWaypointEditor(&mfd, 0, 0, 0, 0, 1, 10), -1);
    mfdFreeViewport(page);
}

}  // namespace
