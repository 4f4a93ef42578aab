/*
 * Checks the plane queries one by one: closing speed, damage bands, radius tests, horizontal range
 * and bearing, 3-D closure rate, arrival at a point, nearness, ground ranges, hostility,
 * air-combat types, human planes and wingman order. Planes and flights come from WorldTest's
 * makePlane and makeFlight, and each case sets their fields directly before reading one query's
 * result. HostilityTest builds plane 1 in a flight of allegiance 0 and plane 2 in one of
 * allegiance 5, with the fake's everyoneEnemies flag set.
 */
#include "sim/planequery.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"

namespace {

using PlaneQueryTest = WorldTest;

// Trace of the cases: flying away, 300 − 100 = 200; head on, 300 + 100 = 400; crossing at 100, own
// speed must cancel that sideways 100, leaving √(300² − 100²) ≈ 282.8. Below the crossing speed
// the result is 0, while a faster target on the bearing gives a negative value.
TEST(ClosingSpeedTest, InterceptionTriangle) {
    const double pi = 3.141592653589793;
    struct Case {
        double targetHeading, targetSpeed, bearing, ownSpeed, expected;
    };
    const Case cases[] = {
        {0.0, 100.0, 0.0, 300.0, 200.0},         // target flies away along the bearing
        {pi, 100.0, 0.0, 300.0, 400.0},          // head on
        {pi / 2, 100.0, 0.0, 300.0, std::sqrt(300.0 * 300.0 - 100.0 * 100.0)},  // crossing
        {pi / 2, 300.0, 0.0, 200.0, 0.0},        // too slow to match the crossing speed
        {0.0, 0.0, 1.0, 250.0, 250.0},           // a target standing still
        {0.0, 300.0, 0.0, 200.0, -100.0},        // running away faster: the range opens
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CalcClosingSpeed(c.targetHeading, c.targetSpeed, c.bearing, c.ownSpeed), c.expected, 1e-9)
            << c.targetHeading << " " << c.targetSpeed << " " << c.ownSpeed;
}

// The cases pin the band edges: 100 and up give 1, 75–99 give 2, 50–74 give 3, 1–49 give 4, and 0
// gives −1.
TEST(DamageLevelTest, Bands) {
    const int cases[][2] = {{255, 1}, {100, 1}, {99, 2}, {75, 2}, {74, 3}, {50, 3}, {49, 4}, {1, 4}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(GetDamageLevel(c[0]), c[1]) << c[0];
}

// Only the first two coordinates count: the third is 99, yet (3, 4) lies exactly 5 away, and
// exactly on the radius is outside. Equal points with radius 0 are outside too.
TEST(RadiusTest, StrictlyInside) {
    EXPECT_EQ(IsWithinRadius({0, 0, 0}, {3, 4, 99}, 5.0), 0);  // exactly on the radius
    EXPECT_EQ(IsWithinRadius({0, 0, 0}, {3, 4, 99}, 5.0001), 1);
    EXPECT_EQ(IsWithinRadiusXY(1, 1, 1, 1, 0.0), 0);
}

// The third coordinate is ignored, so planes stacked 6000 apart have range 0. An id without a slot
// gives 0. The bearing is atan2 of the second coordinate over the first, and it gives 0 for
// DUMMY_PLANE_ID even though that slot's range is measured.
TEST_F(PlaneQueryTest, RangeIsHorizontalAndMeasuresAnySlot) {
    Plane* a = makePlane(1);
    Plane* b = makePlane(2);
    a->fmPosition = {100, 200, -3000};
    b->fmPosition = {100, 200, -9000};
    EXPECT_EQ(GetPlaneRange(1, 2), 0.0);
    EXPECT_EQ(GetPlaneRange(1, 1), 0.0);
    b->fmPosition = {400, 600, 0};
    EXPECT_DOUBLE_EQ(GetPlaneRange(1, 2), 500.0);
    GetPlaneSlot(DUMMY_PLANE_ID)->fmPosition = {100, 230, 0};  // a free slot is measured too
    EXPECT_DOUBLE_EQ(GetPlaneRange(1, DUMMY_PLANE_ID), 30.0);
    EXPECT_EQ(GetPlaneRange(1, 4000), 0.0);
    EXPECT_NEAR(GetBearingToPlane({0, 0, 0}, 2), std::atan2(600.0, 400.0), 1e-12);
    EXPECT_EQ(GetBearingToPlane({0, 0, 0}, DUMMY_PLANE_ID), 0.0);
}

// Relative velocity a − b = (50, 0, −40). Along the unit line to b, (0, 0, −1), that gives 40; the
// sideways 50 adds nothing. Coincident positions or a missing plane give 0.
TEST_F(PlaneQueryTest, ClosureRateIsThreeDimensional) {
    Plane* a = makePlane(1);
    Plane* b = makePlane(2);
    a->fmPosition = {0, 0, 0};
    b->fmPosition = {0, 0, -100};
    a->fmWorldVelocity = {50, 0, -30};
    b->fmWorldVelocity = {0, 0, 10};
    EXPECT_DOUBLE_EQ(GetClosureRate(1, 2), 40.0);  // (-40 down) toward b, which is above
    EXPECT_EQ(GetClosureRate(1, 1), 0.0);          // itself, even while moving
    b->fmPosition = a->fmPosition;
    EXPECT_EQ(GetClosureRate(1, 2), 0.0);
    EXPECT_EQ(GetClosureRate(1, 5), 0.0);
}

// Reached means strictly inside the first radius, or inside the second while not heading toward
// the point. The point is 100 away horizontally; the −500 third coordinate would put it past 500
// if counted.
TEST_F(PlaneQueryTest, ReachedPointInnerStrictThenHeading) {
    Plane* plane = makePlane(1);
    plane->fmPosition = {0, 0, -500};
    const Vector3 point{100, 0, 0};
    plane->fmWorldVelocity = {10, 0, 0};  // toward the point
    EXPECT_EQ(HasReachedPoint(plane, point, 100.0, 500.0), 0);  // on the inner radius: still heading there
    plane->fmWorldVelocity = {-10, 0, 0};
    EXPECT_EQ(HasReachedPoint(plane, point, 100.0, 500.0), 1);  // between the radii, turned away
    EXPECT_EQ(HasReachedPoint(plane, point, 100.0, 100.0), 0);  // outside the outer radius
    EXPECT_EQ(HasReachedPoint(plane, point, 100.5, 100.0), 1);
    plane->fmWorldVelocity = {0, 0, 50};  // vertical motion does not count as heading there
    EXPECT_EQ(IsHeadingTowardPoint(plane, point), 0);
}

// b is 50 away horizontally and 90 apart in the third coordinate. Radius 51 and band 100 pass, but
// equality fails on either: 50 or 90.
TEST_F(PlaneQueryTest, NearnessUsesTheBandAndTheRadius) {
    Plane* a = makePlane(1);
    Plane* b = makePlane(2);
    Plane* c = makePlane(3);
    a->fmPosition = {0, 0, -1000};
    b->fmPosition = {30, 40, -1090};
    c->fmPosition = {0, 0, -1000};
    EXPECT_EQ(IsPlaneNear(a, b, 51, 100), 1);
    EXPECT_EQ(IsPlaneNear(a, b, 50, 100), 0);
    EXPECT_EQ(IsPlaneNear(a, b, 51, 90), 0);
    EXPECT_EQ(IsPlaneNear(a, nullptr, 51, 100), 0);
    Flight* flight = makeFlight({1, 2, 3});
    // With radius 40, the check fails even though plane 3 sits exactly on a, which shows members
    // past the count are skipped.
    flight->memberCount = 2;  // number 3 is beyond the count: not looked at
    EXPECT_EQ(IsFlightMateNear(a, flight, 51, 100), 1);
    EXPECT_EQ(IsFlightMateNear(a, flight, 40, 100), 0);
}

// Truncated, not rounded: 195.31 becomes 195. An unknown id gives 0.
TEST_F(PlaneQueryTest, GroundRangesInWholeEightFootUnits) {
    Plane* plane = makePlane(1);
    plane->pos = {0, -5000, 0};
    plane->fmPosition = {0, 0, 0};
    const IntVector point{30000, 0, 40000};  // 50000 units = 476.25 m = 195.31 units of 8 ft
    EXPECT_EQ(GetMobileGroundRange(1, point), 195);
    EXPECT_EQ(GetPlaneGroundRange(1, point), 195);
    EXPECT_EQ(GetMobileGroundRange(7, point), 0);
    GBased unit{};
    unit.pos = {30000, 0, 40000 - 2561};
    GBasedSlots[1] = &unit;
    // Ids from 4000 up index GBasedSlots (4001 is slot 1). The unit's 2561 offset gives 10.004,
    // which becomes 10.
    EXPECT_EQ(GetMobileGroundRange(4001, point), 10);  // 24.39 m: 10.004 units of 8 ft
}

class HostilityTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        Fake.everyoneEnemies = true;
        makePlane(1);
        makePlane(2);
        own_ = makeFlight({1}, 0);
        enemy_ = makeFlight({2}, 5);
    }
    Flight* own_ = nullptr;
    Flight* enemy_ = nullptr;
};

// Each spoil is undone before the next case, so every case breaks exactly one condition. An
// unknown id, 9, is not hostile.
TEST_F(HostilityTest, OnlyAFlyingEnemyOfAnActiveFlight) {
    EXPECT_EQ(IsHostilePlane(1, 2), 1);
    struct Case {
        const char* what;
        void (*spoil)(Plane&, Flight&);
    };
    const Case cases[] = {
        {"dead", [](Plane& p, Flight&) { p.status |= PLANE_DEAD; }},
        {"disabled (ejected)", [](Plane& p, Flight&) { p.status |= PLANE_DISABLED; }},
        {"landed", [](Plane& p, Flight&) { p.onGround = 1; }},
        {"abstract flight", [](Plane&, Flight& f) { f.active = 0; }},
        {"same side", [](Plane&, Flight& f) { f.allegiance = 0; }},
        {"no flight", [](Plane& p, Flight&) { p.flight = -1; }},
    };
    for (const Case& c : cases) {
        Plane saved = *GetPlane(2);
        Flight savedFlight = *enemy_;
        c.spoil(*GetPlane(2), *enemy_);
        EXPECT_EQ(IsHostilePlane(1, 2), 0) << c.what;
        *GetPlane(2) = saved;
        *enemy_ = savedFlight;
    }
    EXPECT_EQ(IsHostilePlane(1, 9), 0);
}

// Unit 4000 sits in slot 0 and points at group slot 3. Being destroyed, an inactive group or a
// shared allegiance each clear hostility.
TEST_F(HostilityTest, GroundUnitsOfAnActiveEnemyGroup) {
    Group group{};
    group.allegiance = 5;
    group.active = 1;
    group.members[0] = 4000;
    group.memberCount = 1;
    GroupSlots[3] = &group;
    GBased unit{};
    unit.group = 3;
    GBasedSlots[0] = &unit;
    EXPECT_EQ(IsHostileGBased(1, 4000), 1);
    unit.status = GBASED_DESTROYED;
    EXPECT_EQ(IsHostileGBased(1, 4000), 0);
    unit.status = 0;
    group.active = 0;
    EXPECT_EQ(IsHostileGBased(1, 4000), 0);
    group.active = 1;
    group.allegiance = 0;
    EXPECT_EQ(IsHostileGBased(1, 4000), 0);
}

TEST(AirCombatTest, FightersAndThreeAttackTypes) {
    EXPECT_EQ(IsAirCombatCapable(0), 1);   // f14
    EXPECT_EQ(IsAirCombatCapable(5), 1);   // the player's type
    EXPECT_EQ(IsAirCombatCapable(17), 1);  // a10, role 2
    EXPECT_EQ(IsAirCombatCapable(20), 1);
    EXPECT_EQ(IsAirCombatCapable(25), 1);
    EXPECT_EQ(IsAirCombatCapable(15), 0);  // f117a, role 2
    EXPECT_EQ(IsAirCombatCapable(39), 0);  // a helicopter
    EXPECT_EQ(IsAirCombatCapable(59), 0);  // a tanker
    // Type indices past the table report 0 rather than failing.
    EXPECT_EQ(IsAirCombatCapable(66), 0);  // past the table
}

TEST_F(PlaneQueryTest, HumanPlanes) {
    makePlane(1);
    makePlane(2);
    PlayerPlaneId = 1;
    EXPECT_EQ(IsHumanPlane(1), 1);
    Fake.netPlayerPlane = 2;
    EXPECT_EQ(IsHumanPlane(2), 0);  // single play: network players do not count
    // The network player's plane counts as human only while NetGameActive is set.
    NetGameActive = 1;
    EXPECT_EQ(IsHumanPlane(2), 1);
    PlayerPlaneId = 3;
    EXPECT_EQ(IsHumanPlane(3), 0);  // missing plane
}

// Neighbours follow slot order and wrap from the last slot to the first. A slot whose plane does
// not exist gives −1 instead of being skipped: 12 is missing, so 11's next and 13's previous are
// −1.
TEST_F(PlaneQueryTest, WingmenWrapOverTheFourSlots) {
    for (ObjectId id : {10, 11, 13}) makePlane(id);
    Flight* flight = makeFlight({10, 11, 12, 13});  // 12 does not exist
    struct Case {
        ObjectId plane, next, prev;
    };
    const Case cases[] = {{10, 11, 13}, {11, -1, 10}, {13, 10, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetNextWingman(c.plane), c.next) << c.plane;
        EXPECT_EQ(GetPrevWingman(c.plane), c.prev) << c.plane;
    }
    flight->members[1] = flight->members[2] = flight->members[3] = -1;
    // A lone member is its own neighbour both ways. An id in no flight gives −1.
    EXPECT_EQ(GetNextWingman(10), 10);  // alone: its own id
    EXPECT_EQ(GetPrevWingman(10), 10);
    flight->members[0] = -1;
    EXPECT_EQ(GetNextWingman(10), -1);  // five empty slots
    EXPECT_EQ(GetNextWingman(99), -1);
}

}  // namespace
