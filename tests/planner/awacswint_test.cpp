// The AWACS map's hot-region builders: which flights, groups, bases, ports
// and target areas get one, where, which wins an overlap, the back-pointers
// and the exhaustion texts.
#include "planner/awacswint.h"

#include <gtest/gtest.h>

#include "campaign/warstate.h"
#include "tests/planner/planner_world.h"
#include "tests/support/fatal_throw.h"

namespace {

using namespace plannerworld;
using AwacsWintTest = PlannerWorld;

// Each case builds flight 0 afresh at (120, 80) and checks both the region count and the flight's
// back-pointer. Of the modes tried, our flights count only in 8 and 9. Enemy and neutral flights
// need a nonzero knowledge word on our side.
TEST_F(AwacsWintTest, FlightSelectionByModeAndKnowledge) {
    struct Case {
        std::uint8_t allegiance, mode;
        std::int16_t known;  // the player's knowledge word of the flight
        bool hot;
    };
    const std::vector<Case> cases = {
        {OURS, 0, 0, false},   {OURS, 2, 0, false},    {OURS, 5, 0, false},   {OURS, 7, 0, false},
        {OURS, 29, 0, false},  {OURS, 8, 0, true},     {OURS, 9, 0, true},    {THEIRS, 9, 0, false},
        {THEIRS, 9, 1, true},  {NEUTRAL, 9, 0, false}, {NEUTRAL, 9, 1, true},
    };
    for (const Case& c : cases) {
        // Clearing first drops the hot region of the previous case, so each count starts at 0.
        wintResetAwacsList(&region_);
        Flight* f = flight(0, c.allegiance, c.mode, 120, 80);
        f->sideKnowledge[OURS] = c.known;
        AddFlightWints(&region_, &view_, nullptr);
        EXPECT_EQ(wintCount(&region_), c.hot ? 1 : 0) << int(c.allegiance) << " mode " << int(c.mode);
        EXPECT_EQ(f->wint != nullptr, c.hot);
    }
    // No members, or a lead plane that does not exist: none.
    wintResetAwacsList(&region_);
    Flight* f = flight(0, OURS, 9, 120, 80);
    // With the lead plane's table entry gone, the builder skips the flight; with zero members it
    // does the same.
    planeTable_[0] = nullptr;
    AddFlightWints(&region_, &view_, nullptr);
    EXPECT_EQ(wintCount(&region_), 0);
    f->memberCount = 0;
    AddFlightWints(&region_, &view_, nullptr);
    EXPECT_EQ(wintCount(&region_), 0);
}

TEST_F(AwacsWintTest, RectanglesSitOnTheMapPositionWithTheirHalfSizes) {
    Flight* f = flight(0, OURS, 9, 120, 80);
    Airbase* base = airbase(300, 200);
    AwacsToggles.bases = 1;
    BuildAwacsWints(&region_, &view_, nullptr);
    ASSERT_NE(f->wint, nullptr);
    // The flight at (120, 80) spans 110 to 130 and 70 to 90, a half-size of 10. The region's data
    // points back at the flight.
    EXPECT_EQ(f->wint->type, 16);
    EXPECT_EQ(f->wint->data, f);
    EXPECT_EQ(f->wint->x1, 120 - 10);
    EXPECT_EQ(f->wint->y2, 80 + 10);
    ASSERT_NE(base->wint, nullptr);
    // Airbases use a half-size of 5, so the base at (300, 200) starts at 295 and 195.
    EXPECT_EQ(base->wint->x1, 300 - 5);
    EXPECT_EQ(base->wint->y1, 200 - 5);
    // A point on the border at x 305 still hits the base; x 306 is outside.
    EXPECT_EQ(hit(300 + 5, 200 - 5), base->wint);  // borders are inside
    EXPECT_EQ(hit(300 + 6, 200), nullptr);
}

TEST_F(AwacsWintTest, LaterLayersWinWhereTheyOverlap) {
    // Every object sits at (100, 100). Each step turns on one more layer and rebuilds, and hit
    // returns the region built last among those covering the point.
    Flight* f = flight(0, OURS, 9, 100, 100);
    Airbase* base = airbase(100, 100);
    Group* ship = group(0, 3, OURS, 100, 100);
    Port* harbour = port(100, 100);
    Group* army = group(1, 1, OURS, 100, 100);
    SSTarget* armyBase = area(1, OURS, 100, 100);  // type 1: army-base class
    Group* sam = group(2, 2, OURS, 100, 100);
    ASSERT_TRUE(IsArmyTargetType(1));
    struct Step {
        std::uint8_t AwacsToggleFlags::*layer;
        void* expected;
    };
    const std::vector<Step> steps = {{nullptr, f},
                                     {&AwacsToggleFlags::bases, base},
                                     {&AwacsToggleFlags::navy, harbour},
                                     {&AwacsToggleFlags::army, armyBase},
                                     {&AwacsToggleFlags::airdefence, sam}};
    for (const Step& step : steps) {
        if (step.layer) AwacsToggles.*step.layer = 1;
        BuildAwacsWints(&region_, &view_, nullptr);
        Wint* top = hit(100, 100);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->data, step.expected);
    }
    // The ship and army groups still got hot regions, though the port and army base built after
    // them cover the point.
    EXPECT_NE(ship->wint, nullptr);
    EXPECT_NE(army->wint, nullptr);
    // Zoom mode builds nothing and keeps what is there.
    const int before = wintCount(&region_);
    AwacsMapZoomMode = 1;
    BuildAwacsWints(&region_, &view_, nullptr);
    EXPECT_EQ(wintCount(&region_), before);
}

TEST_F(AwacsWintTest, ObjectsOutsideTheViewLoseTheirHotRegion) {
    Flight* f = flight(0, OURS, 9, 50, 50);
    Group* g = group(0, 1, OURS, 60, 60);
    AddFlightWints(&region_, &view_, nullptr);
    AddGroupWints(&region_, &view_, nullptr, 1);
    ASSERT_EQ(wintCount(&region_), 2);
    // Zoomed in on the other side of the map, both are outside the window.
    zoomBar_.position = 3496;
    UpdateMapGadgetView(&view_);
    ASSERT_GT(view_.left >> 4, 60);
    AddFlightWints(&region_, &view_, nullptr);
    AddGroupWints(&region_, &view_, nullptr, 1);
    EXPECT_EQ(f->wint, nullptr);
    EXPECT_EQ(g->wint, nullptr);
    EXPECT_EQ(wintCount(&region_), 0);  // their hot regions were deleted
}

TEST_F(AwacsWintTest, ResetClearsEveryBackPointer) {
    Flight* f = flight(0, OURS, 9, 50, 50);
    Group* g = group(0, 3, OURS, 60, 60);
    Airbase* b = airbase(70, 70);
    Port* p = port(80, 80);
    SSTarget* a = area(1, OURS, 90, 90);
    AwacsToggles.bases = AwacsToggles.navy = AwacsToggles.army = 1;
    BuildAwacsWints(&region_, &view_, nullptr);
    ASSERT_TRUE(f->wint && g->wint && b->wint && p->wint && a->wint);
    // Resetting the list clears every object's back-pointer along with the regions, so no object
    // keeps a pointer into the emptied pool.
    wintResetAwacsList(&region_);
    EXPECT_EQ(f->wint, nullptr);
    EXPECT_EQ(g->wint, nullptr);
    EXPECT_EQ(b->wint, nullptr);
    EXPECT_EQ(p->wint, nullptr);
    EXPECT_EQ(a->wint, nullptr);
    EXPECT_EQ(wintCount(&region_), 0);
}

TEST_F(AwacsWintTest, CampaignTargetsFollowTheSidesAttackClasses) {
    SSTarget* enemyArea = area(6, THEIRS, 100, 100);
    SSTarget* ownArea = area(6, OURS, 200, 200);
    SSTarget* neutralArea = area(6, NEUTRAL, 300, 300);
    enemyArea->strategicClasses = ownArea->strategicClasses = neutralArea->strategicClasses = 1u << 3;
    // Targets get hot regions only in a campaign, whatever the attack data.
    AddCampaignTargetWints(&region_, &view_, nullptr);
    EXPECT_EQ(wintCount(&region_), 0);  // outside a campaign: nothing
    GameMode = GAME_MODE_CAMPAIGN;
    // Protagonist 0 attacking class 3 matches bit 3 of each area's classes but lights only the
    // enemy area. Protagonist 1, with currentAttack -1, adds nothing.
    CampaignWar.protagonists[0].currentAttack = 0;
    CampaignWar.protagonists[0].attacks[0].targetClass = 3;
    CampaignWar.protagonists[1].currentAttack = -1;
    AddCampaignTargetWints(&region_, &view_, nullptr);
    EXPECT_NE(enemyArea->wint, nullptr);
    EXPECT_EQ(ownArea->wint, nullptr);
    EXPECT_EQ(neutralArea->wint, nullptr);
    wintResetAwacsList(&region_);
    // Now protagonist 1 attacking class 3 lights our own area, while class 8 lights nothing. The
    // neutral area is never lit.
    CampaignWar.protagonists[1].currentAttack = 0;
    CampaignWar.protagonists[1].attacks[0].targetClass = 3;
    CampaignWar.protagonists[0].attacks[0].targetClass = 8;  // outside 0-7
    AddCampaignTargetWints(&region_, &view_, nullptr);
    EXPECT_EQ(enemyArea->wint, nullptr);
    EXPECT_NE(ownArea->wint, nullptr);
    // The war state is global, so it is cleared for the tests that follow.
    CampaignWar = WarState{};
}

TEST_F(AwacsWintTest, ExhaustedPoolsStopWithTheBuildersTexts) {
    // A pool of one fits the first flight; the second one runs out. With a pool of zero, each
    // builder stops at its first object with its own text.
    wintAllocForRegion(&region_, 1);
    flight(0, OURS, 9, 50, 50);
    flight(1, OURS, 9, 60, 50);
    EXPECT_FATAL(AddFlightWints(&region_, &view_, nullptr), "flights : not enough wints");
    wintAllocForRegion(&region_, 0);
    airbase(10, 10);
    EXPECT_FATAL(AddAirbaseWints(&region_, &view_, nullptr), "airbase : not enough wints");
    port(10, 10);
    EXPECT_FATAL(AddPortWints(&region_, &view_, nullptr), "port : not enough wints");
    group(0, 2, OURS, 10, 10);
    EXPECT_FATAL(AddGroupWints(&region_, &view_, nullptr, 2), "groups : not enough wints");
    area(1, OURS, 10, 10);
    EXPECT_FATAL(AddArmyTargetWints(&region_, &view_, nullptr), "sstarg: not enough wints");
    // The pointer passed is not a real hot region; the call is expected to stop on the empty count
    // first.
    EXPECT_FATAL(wintDelete(reinterpret_cast<Wint*>(&region_), &region_),
                 "ERROR : Trying to delete wint when num wints = 0");
}

}  // namespace
