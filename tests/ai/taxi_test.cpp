#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/taxi.h"
#include "tests/ai/airfield_fixture.h"

namespace {

using airfield::UNIT;
using genworld::typeNamed;

class Taxi : public AirfieldWorld {};

constexpr double PI = 3.14159265358979323846;

// Where a plane starts taxiing: the nearest node ahead and in line (or on
// the runway and ahead), else the nearest of all, never one 10 km or more
// away (then node 0); the route distance to its destination comes with it.
TEST_F(Taxi, StartNodeChoice) {
    struct Case {
        const char* what;
        double north, east, heading;
        int chooser;  // 0 ChooseTaxiStartNode, 1 ChooseRunwayTaxiStartNode, 2 ChooseNearestTaxiNode
        int expected;
    };
    const double taxiway = 100 * UNIT;
    const Case cases[] = {
        {"north on the taxiway, the node 30 m ahead", -30.0, taxiway, 0.0, 0, 4},
        {"south on the taxiway, the far node ahead", -30.0, taxiway, PI, 0, 3},
        {"east: nothing in line, the nearest", -30.0, taxiway, PI / 2, 0, 4},
        {"on the runway rolling north: its middle", -200.0, 0.0, 0.0, 1, 1},
        {"on the runway rolling south: its south end", -200.0, 0.0, PI, 1, 0},
        {"the nearest whatever the heading", -30.0, taxiway, PI, 2, 4},
        {"10 km west of the runway's middle: node 0", 0.0, -10000.0, 0.0, 2, 0},
        {"9.9 km west: the runway's middle", 0.0, -9900.0, 0.0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plane* plane = groundPlane(1, typeNamed("f16"), at(c.north, c.east), c.heading, AI_TAXIING);
        plane->taxiDestination = 6;  // the apron
        load(plane);
        switch (c.chooser) {
        case 0: ChooseTaxiStartNode(0); break;
        case 1: ChooseRunwayTaxiStartNode(0, 0); break;
        default: ChooseNearestTaxiNode(0); break;
        }
        EXPECT_EQ(plane->taxiNode, c.expected);
        EXPECT_EQ(plane->taxiDistance, float(base->templ->nodes[c.expected].routeDistance[GetTaxiDestinationIndex(
                                           *base->templ, 6)]));
    }
}

// The next hop toward the destination; a destination that is not in the
// list, or a node outside the template, changes nothing.
TEST_F(Taxi, AdvanceFollowsTheRouteTables) {
    Plane* plane = groundPlane(1, typeNamed("f16"), at(0, 0), 0.0, AI_TAXIING);
    load(plane);
    plane->taxiDestination = 6;
    plane->taxiNode = 3;
    AdvanceTaxiNode(0);
    EXPECT_EQ(plane->taxiNode, 4);
    AdvanceTaxiNode(0);
    EXPECT_EQ(plane->taxiNode, 6);
    AdvanceTaxiNode(0);
    EXPECT_EQ(plane->taxiNode, 6) << "at its destination";
    plane->taxiDestination = 5;  // a taxi node is no destination
    plane->taxiNode = 3;
    AdvanceTaxiNode(0);
    EXPECT_EQ(plane->taxiNode, 3);
    plane->taxiDestination = 6;
    for (std::int16_t outside : {std::int16_t(8), std::int16_t(250), std::int16_t(-2)}) {
        plane->taxiNode = outside;
        AdvanceTaxiNode(0);
        EXPECT_EQ(plane->taxiNode, outside);
    }
    // The isolated node reaches nothing: its route distance stays unreachable.
    EXPECT_EQ(base->templ->nodes[7].routeDistance[GetTaxiDestinationIndex(*base->templ, 6)], TAXI_UNREACHABLE);
}

// The head-up display's taxi cue: 50 m arrival by hand, 15 m under the
// autopilot; a landing flight starts from the landing runway's nodes; no
// player's plane gives the present heading.
TEST_F(Taxi, PlayerTaxiBearing) {
    Plane* plane = groundPlane(1, typeNamed("f16"), node(4), 0.0, AI_TAXIING);
    Flight* flight = basedFlight({1}, AI_TAXIING);
    PlayerPlaneId = 1;
    PlayerFlightId = flight->id;
    plane->taxiDestination = 6;
    plane->taxiNode = 3;
    // 40 m short of node 3 coming from the north.
    plane->fmPosition = {node(3).x + 40.0, node(3).y, node(3).z};
    const double toNode3 = std::atan2(node(3).y - plane->fmPosition.y, node(3).x - plane->fmPosition.x);
    PlayerState.flags = PLAYER_FLAG_AUTOPILOT;
    EXPECT_NEAR(GetPlayerTaxiBearing(), toNode3, 1e-9);
    EXPECT_EQ(plane->taxiNode, 3);
    PlayerState.flags = 0;
    const double toNode4 = std::atan2(node(4).y - plane->fmPosition.y, node(4).x - plane->fmPosition.x);
    EXPECT_NEAR(GetPlayerTaxiBearing(), toNode4, 1e-9);
    EXPECT_EQ(plane->taxiNode, 4);
    // Landing: the runway node ahead on the landing runway.
    flight->mode = AI_LANDING;
    plane->taxiNode = -1;
    plane->fmPosition = at(-300.0, 0.0);
    plane->fmHeading = 0.0f;
    GetPlayerTaxiBearing();
    EXPECT_EQ(plane->taxiNode, 1);
    // No player's plane: the working record's heading.
    PlayerPlaneId = -1;
    load(plane);
    EXPECT_DOUBLE_EQ(GetPlayerTaxiBearing(), s.heading);
}

// ClearToTaxi walks the cleared, waiting and two further departure flights.
TEST_F(Taxi, ClearToTaxiTable) {
    const int f14 = typeNamed("f14");  // wing area 50: g = 75 m
    Plane* mover = groundPlane(1, f14, at(0, 300), 0.0, AI_TAXIING);
    Plane* ahead = groundPlane(2, f14, at(200, 300), 0.0, AI_TAXIING);
    Plane* other = groundPlane(3, f14, at(40, 300), 0.0, AI_TAXIING);
    Flight* own = basedFlight({2, 1}, AI_TAXIING);
    Flight* third = basedFlight({3}, AI_TAXIING);
    RunwaySlots& slots = base->runwaySlots[0];
    struct Case {
        const char* what;
        int ownPlace, thirdPlace;  // RunwaySlots word, -1 none
        float moverDistance, aheadDistance;
        bool humanThird, thirdOnHold;
        int expected;
    };
    const int RUNWAY = RunwaySlots::RUNWAY, HOLD = RunwaySlots::HOLD, QUEUE = RunwaySlots::HOLD_QUEUE;
    const Case cases[] = {
        {"own flight holds no place", -1, -1, 500, 300, false, false, 0},
        {"cleared, 200 m behind the leader", RUNWAY, -1, 500, 300, false, false, 1},
        {"waiting, 10 m behind the leader", HOLD, -1, 310, 300, false, false, 0},
        {"further place, 74 m behind: closer than g", QUEUE, -1, 374, 300, false, false, 0},
        {"further place, 75 m behind", QUEUE + 1, -1, 375, 300, false, false, 1},
        {"a hand-taxied plane of the cleared flight 40 m off", HOLD, RUNWAY, 500, 300, true, false, 0},
        {"the same in a further place (30 m rule)", HOLD, QUEUE, 500, 300, true, false, 1},
        {"an AI plane on hold in a further place", HOLD, QUEUE, 500, 300, false, true, 1},
        {"an AI plane on hold on the runway", HOLD, RUNWAY, 500, 300, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::int16_t& word : slots.words) word = -1;
        if (c.ownPlace >= 0) slots.words[c.ownPlace] = own->id;
        if (c.thirdPlace >= 0) slots.words[c.thirdPlace] = third->id;
        mover->taxiDistance = c.moverDistance;
        ahead->taxiDistance = c.aheadDistance;
        other->taxiDistance = 0.0f;
        mover->taxiNode = 6;
        other->aiMode = c.thirdOnHold ? AI_WAITING_ON_HOLD : AI_TAXIING;
        PlayerPlaneId = c.humanThird ? 3 : -1;
        load(mover);
        EXPECT_EQ(ClearToTaxi(), c.expected);
    }
    // Bad records: never cleared.
    slots.words[RUNWAY] = own->id;
    own->homeAirbase = 7;
    load(mover);
    EXPECT_EQ(ClearToTaxi(), 0) << "no such airbase";
    own->homeAirbase = 0;
    own->runway = 1;
    EXPECT_EQ(ClearToTaxi(), 0) << "no such runway";
    own->runway = 0;
    mover->flight = -1;
    load(mover);
    EXPECT_EQ(ClearToTaxi(), 0) << "no flight";
}

// A wingman in position 2 of a fighter flight (wing area 27.87) at a runway
// 45 m wide holds short 187.545 m of route before the runway end.
TEST_F(Taxi, HoldShortDistance) {
    const int f16 = typeNamed("f16");
    base->templ->runways[0].width = 45.0;
    groundPlane(1, f16, at(-2000, 1000), 0.0, AI_TAXIING);
    groundPlane(2, f16, at(-2000, 1200), 0.0, AI_TAXIING);
    Plane* wingman = groundPlane(3, f16, at(0, 100 * UNIT), PI, AI_TAXIING);
    Flight* flight = basedFlight({1, 2, 3}, AI_TAXIING);
    base->runwaySlots[0].words[RunwaySlots::RUNWAY] = flight->id;
    for (float distance : {187.6f, 187.5f}) {
        wingman->aiMode = AI_TAXIING;
        wingman->taxiNode = 4;
        wingman->taxiDestination = 0;
        wingman->taxiDistance = distance;
        load(wingman);
        UpdateTaxiing();
        EXPECT_EQ(wingman->aiMode, distance > 187.545f ? AI_TAXIING : AI_WAITING_ON_HOLD) << distance;
    }
}

// The taxi speed law: slower when close and when turning; the line-up's
// fixed 6.3212 m/s straight ahead.
TEST_F(Taxi, SpeedLaws) {
    Plane* plane = groundPlane(1, typeNamed("f16"), at(0, 0), 0.0, AI_TAXIING);
    basedFlight({1}, AI_TAXIING);
    plane->taxiNode = 4;
    plane->taxiDestination = 6;
    struct Case {
        double north, east, d;
        double expected;
    };
    for (const Case c : {Case{100, 0, 100, 10.0 * (1 - std::exp(-5.0))}, Case{10, 0, 10, 10.0 * (1 - std::exp(-0.5))},
                         Case{1000, 0, 1000, 10.0 * (1 - std::exp(-50.0))}}) {
        load(plane);
        TaxiToPosition(at(c.north, c.east), c.d);
        EXPECT_NEAR(s.requiredSpeed, c.expected, 1e-9) << c.d;
    }
    // Turning toward a point abeam: the yaw demand slows it.
    load(plane);
    TaxiToPosition(at(0, 100), 100.0);
    EXPECT_NEAR(s.requiredSpeed, 10.0 * (1 - std::exp(-5.0)) / (std::fabs(s.yawRateDemand) * 3.0 / PI + 1.0), 1e-9);
    EXPECT_LT(s.requiredSpeed, 9.0);
    // The route distance: the next node's to go plus the way to this one.
    EXPECT_NEAR(plane->taxiDistance, base->templ->nodes[6].routeDistance[GetTaxiDestinationIndex(*base->templ, 6)] + 100.0,
                1e-3);
    // A taxi node of -1 here is fatal.
    plane->taxiNode = -1;
    load(plane);
    EXPECT_FATAL(TaxiToPosition(at(100, 0), 100.0), "Plane 1 taxies without a taxi node");
    // Lining up straight ahead.
    plane->taxiNode = 0;
    load(plane);
    LineUpOnRunway(at(500, 0), 0, 0);
    EXPECT_NEAR(s.requiredSpeed, 10.0 * (1 - std::exp(-1.0)), 1e-9);
    EXPECT_NEAR(s.requiredSpeed, 6.3212, 1e-4);
}

// The line-up slot: a lone plane 60 m (at least) along the runway on its
// centre line; the leader of four the farthest slot, 240 m along and 10 m
// to the right; within 15 m of it the plane waits on the runway.
TEST_F(Taxi, LineUpSlots) {
    const int f16 = typeNamed("f16");
    const Vector3 end = node(0);
    struct Case {
        int members;
        double along, across;
    };
    for (const Case c : {Case{1, 60.0, 0.0}, Case{4, 240.0, 10.0}}) {
        std::vector<ObjectId> ids;
        for (int i = 0; i < c.members; ++i) ids.push_back(static_cast<ObjectId>(10 + i));
        for (ObjectId id : ids) groundPlane(id, f16, at(-2000, 0), 0.0, AI_TAXIING_TO_RUNWAY);
        basedFlight(ids, AI_TAXIING_TO_RUNWAY);
        Plane* leader = GetPlane(10);
        // The runway heads north: along is north, across (right of the heading) is east.
        const Vector3 slot{end.x + c.along, end.y + c.across, end.z};
        leader->fmPosition = {slot.x - 16.0, slot.y, slot.z};
        load(leader);
        LineUpOnRunway(end, 0, 0);
        EXPECT_EQ(leader->aiMode, AI_TAXIING_TO_RUNWAY) << c.members;
        EXPECT_NEAR(s.requiredHeading, std::atan2(slot.y - leader->fmPosition.y, slot.x - leader->fmPosition.x), 1e-9);
        leader->fmPosition = {slot.x - 14.0, slot.y, slot.z};
        load(leader);
        LineUpOnRunway(end, 0, 0);
        EXPECT_EQ(leader->aiMode, AI_WAITING_ON_RUNWAY) << c.members;
        EXPECT_EQ(leader->taxiDistance, 0.0f);
    }
}

// Turning on the apron ends within 0.1 rad of the node's heading, measured
// round the circle: a node facing south is reached from either side of pi.
TEST_F(Taxi, TurningOnApronWrapsTheHeading) {
    base->templ->nodes[6].heading = PI;
    Plane* plane = groundPlane(1, typeNamed("f16"), node(6), 0.0, AI_TURNING_ON_APRON);
    basedFlight({1}, AI_TAXIING);
    plane->taxiNode = 6;
    for (const double heading : {PI - 0.05, -PI + 0.05, PI / 2}) {
        plane->aiMode = AI_TURNING_ON_APRON;
        plane->fmHeading = float(heading);
        load(plane);
        UpdateTurningOnApron();
        EXPECT_EQ(plane->aiMode, std::fabs(heading) > 3.0 ? AI_WAITING_IN_HANGAR : AI_TURNING_ON_APRON) << heading;
        EXPECT_LE(std::fabs(s.yawRateDemand), TAXI_TURN_RATE);
    }
}

// After landing a plane taxis its route to the apron, turns and parks.
TEST_F(Taxi, ALandedPlaneTaxiesToItsApron) {
    Plane* plane = groundPlane(1, typeNamed("f16"), node(3), 0.0, AI_TAXIING);
    basedFlight({1}, AI_TAXIING);
    plane->taxiNode = -1;
    plane->taxiDestination = 6;
    load(plane);
    UpdateTaxiing();
    EXPECT_EQ(plane->taxiNode, 4) << "node 3 is within 15 m: on to the next";
    plane->fmPosition = node(6);
    plane->taxiNode = 6;
    load(plane);
    UpdateTaxiing();
    EXPECT_EQ(plane->aiMode, AI_TURNING_ON_APRON);
    // A template without nodes, an airbase outside the store: the plane stops.
    plane->aiMode = AI_TAXIING;
    GetFlightSlot(plane->flight)->homeAirbase = 5;
    load(plane);
    UpdateTaxiing();
    EXPECT_EQ(s.requiredSpeed, 0.0);
    EXPECT_EQ(plane->aiMode, AI_TAXIING);
}

}  // namespace
