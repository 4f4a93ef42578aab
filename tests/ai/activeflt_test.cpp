/*
 * Tests the stages an active flight moves through: its mode following its members, take-off, the
 * refuelling report, threat checks, when a dogfight ends by role, scanning for contacts, low-fuel
 * calls, tanker choice, sub-route points, strike waypoints following a moving target, patrol
 * circuits, and waypoint bounds. The fixture adds the mission store and zones to the generated
 * world and captures radio messages in Sent. Teardown clears the SubrouteTaskTable entries tests
 * point at static routes, resets the game-time sources and restores PostRadioMessage. `active()`
 * makes f16 members 100 m apart northward, all in one mode, with 3000 fuel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/activeflt.h"
#include "ai/tanker.h"
#include "ai/aimode.h"
#include "ai/flightroute.h"
#include "ai/radio.h"
#include "ai/waypoint.h"
#include "ai/wptasks.h"
#include "ai/zones.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "tests/ai/radio_fakes.h"
#include "tests/flight/genworld.h"

namespace {

using genworld::typeNamed;

// Same capture as in the abstract-flight tests: kind first, then the two data blocks as text.
std::vector<std::string> Sent;
std::uint8_t recordSend(int kind, const std::int32_t* data, const std::int32_t* av) {
    Sent.push_back(std::to_string(kind) + " " + describeBlock(data, 9) + " " + describeBlock(av, 12));
    return 1;
}

class FlightStages : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        Radio = RadioFake{};
        Sent.clear();
        RadioSend = recordSend;
        AllocMissionStore();
        ResetMissionStore();
        InitZones();
        GameClock = GameTime{0, 9, 0, 0, 0};
        PlayerFlightId = -1;
        PlayerPlaneId = -1;
        f16 = typeNamed("f16");
    }
    void TearDown() override {
        for (auto& entry : SubrouteTaskTable) entry = nullptr;
        SetGameTimeSources(GameTimeSources{});
        RadioSend = PostRadioMessage;
        FreeMissionStore();
        GenWorld::TearDown();
    }
    // An active flight of planes first.. at (north, east, down), all in `mode`.
    Flight* active(ObjectId first, int members, double north, std::uint8_t mode, std::uint8_t allegiance = 0) {
        std::vector<ObjectId> ids;
        for (int i = 0; i < members; ++i) {
            const ObjectId id = static_cast<ObjectId>(first + i);
            flyingPlane(id, f16, 200.0, 0.0, -3000.0, {north + 100.0 * i, 100000.0, 0.0})->aiMode = mode;
            ids.push_back(id);
        }
        Flight* flight = flightOf(ids, allegiance);
        flight->mode = mode;
        flight->planeType = static_cast<std::uint8_t>(f16);
        flight->fuel = 3000.0f;
        return flight;
    }
    // Creates a one-flight mission (other member entries -1) with the flight's allegiance and the
    // given role, and records the mission number on the flight.
    void inMission(Flight* flight, std::int16_t number, std::int16_t role) {
        const std::int16_t members[MISSION_MEMBERS] = {flight->id, -1, -1, -1};
        CreateMission(number, OBJECT_FLIGHT, flight->allegiance, role, members, 0);
        flight->mission = number;
    }
    int f16 = 0;
};

// The flight changes mode only once every member agrees: one member searching is not enough, both
// are. CommonMemberMode skips PLANE_FREE members, so the remaining member decides.
TEST_F(FlightStages, SplitMembersKeepTheModeUntilTheyAgree) {
    Flight* flight = active(1, 2, 100000.0, AI_CRUISING);
    GetPlane(2)->aiMode = AI_SEARCHING;
    UpdateActiveFlight(flight);
    EXPECT_EQ(flight->mode, AI_CRUISING);
    GetPlane(1)->aiMode = AI_SEARCHING;
    UpdateActiveFlight(flight);
    EXPECT_EQ(flight->mode, AI_SEARCHING);
    EXPECT_EQ(CommonMemberMode(flight), AI_SEARCHING);
    GetPlane(2)->status |= PLANE_FREE;  // a free member is passed over
    GetPlane(1)->aiMode = AI_PATROLLING;
    EXPECT_EQ(CommonMemberMode(flight), AI_PATROLLING);
}

// An interceptor climbing out turns to its target only above 5 m.
TEST_F(FlightStages, InterceptorClimbsOutBeforeIntercepting) {
    // The interceptor stays in take-off while its planes are 4 m up and turns to the intercept at
    // 6 m. The leader's take-off call is marked once through `leaderCalled`.
    Flight* flight = active(1, 2, 100000.0, AI_CRUISING);
    flight->mode = AI_TAKING_OFF;
    inMission(flight, 5, MROLE_SR_INTC);
    Flight* target = active(5, 1, 150000.0, AI_CRUISING, 1);
    flight->targetKind = TARGET_FLIGHT;
    flight->targetId = target->id;
    for (ObjectId id : {ObjectId(1), ObjectId(2)}) GetPlane(id)->fmPosition.z = -4.0;
    UpdateActiveFlight(flight);
    EXPECT_EQ(flight->mode, AI_TAKING_OFF);
    EXPECT_EQ(flight->leaderCalled, 1) << "the leader's take-off call, once";
    for (ObjectId id : {ObjectId(1), ObjectId(2)}) GetPlane(id)->fmPosition.z = -6.0;
    UpdateActiveFlight(flight);
    EXPECT_EQ(flight->mode, AI_INTERCEPTING_FLIGHT);
}

TEST_F(FlightStages, RefuelledFlightReportsOnlyToAnAwacs) {
    for (const bool awacs : {false, true}) {
        Sent.clear();
        // Each pass uses new plane ids because the flight store is not reset. The tanker id is
        // cleared on leaving refuelling in both passes, and a kind-148 report goes out only when
        // an AWACS exists.
        Flight* flight = active(static_cast<ObjectId>(awacs ? 10 : 1), 1, 100000.0, AI_DONE_REFUELLING);
        Flight* control = active(static_cast<ObjectId>(awacs ? 11 : 2), 1, 0.0, AI_PATROLLING);
        Radio.sideAwacs = awacs ? control->members[0] : -1;
        flight->tankerFlight = 7;
        UpdateActiveFlight(flight);
        EXPECT_EQ(flight->tankerFlight, -1);
        EXPECT_EQ(Sent.size(), awacs ? 1u : 0u);
        if (awacs) EXPECT_EQ(Sent[0].rfind("148 ", 0), 0u) << Sent[0];
    }
}

// IsFlightUnderThreat checks several conditions: dogfight mode, a task-30 waypoint within the
// 64–66 km bound, an attacking flight within the 74–75 km bound, a member with `threatScore` 0.03,
// or a member dogfighting.
TEST_F(FlightStages, ThreatClauses) {
    struct Case {
        const char* what;
        bool threatened;
    };
    const Case cases[] = {{"cruising", false},   {"dogfighting", true},  {"strike near", true},
                          {"strike far", false}, {"chaser near", true},  {"chaser far", false},
                          {"missile", true},     {"member dogfights", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetFlightStore();
        Flight* flight = active(1, 2, 100000.0, AI_CRUISING);
        const std::string what = c.what;
        if (what == "dogfighting") flight->mode = AI_DOGFIGHTING;
        if (what.rfind("strike", 0) == 0) {
            flight->waypointCount = 2;
            flight->currentWaypoint = 1;
            flight->waypoints[1].task = 30;
            const double north = 100000.0 + (what == "strike near" ? 64000.0 : 66000.0);
            // Waypoint `z` holds north and `x` holds east, in eight-foot units.
            flight->waypoints[1].z = static_cast<std::int32_t>(north * METRES_TO_EIGHT_FEET);
            flight->waypoints[1].x = static_cast<std::int32_t>(100000.0 * METRES_TO_EIGHT_FEET);
        }
        if (what.rfind("chaser", 0) == 0) {
            Flight* chaser = active(5, 1, 100000.0 + (what == "chaser near" ? 74000.0 : 75000.0), AI_INTERCEPTING_FLIGHT, 1);
            flight->attackerFlight = chaser->id;
        }
        if (what == "missile") GetPlane(2)->threatScore = 0.03f;
        if (what == "member dogfights") GetPlane(2)->aiMode = AI_DOGFIGHTING;
        EXPECT_EQ(IsFlightUnderThreat(flight->id), c.threatened);
    }
}

// Whether a dogfight is over depends on role. Escort and air-intercept flights go on. An air-kill
// flight stops when its assigned flight is not the one it fights, since its plane targets plane 5
// of `enemy`. A ground-kill flight stops unless its `airTargetScore` counts as engaged: 0.01 does
// not, 0.1 does.
TEST_F(FlightStages, DogfightOverByRole) {
    Flight* flight = active(1, 1, 100000.0, AI_DOGFIGHTING);
    Flight* enemy = active(5, 1, 110000.0, AI_CRUISING, 1);
    Flight* other = active(6, 1, 120000.0, AI_CRUISING, 1);
    GetPlane(1)->airTarget = 5;
    GetPlane(1)->airTargetScore = 0.01f;  // too low to count as engaged
    struct Case {
        std::int16_t role;
        std::int16_t assigned;
        bool over;
    };
    const Case cases[] = {{FROLE_ESCORT, -1, false},          {FROLE_AIR_INTERCEPT, -1, false},
                          {FROLE_AIR_KILL, other->id, true},   {FROLE_AIR_KILL, enemy->id, false},
                          {FROLE_GROUND_KILL, -1, true}};
    for (const Case& c : cases) {
        flight->role = c.role;
        flight->assignedTargetKind = TARGET_FLIGHT;
        flight->assignedTargetId = c.assigned;
        EXPECT_EQ(IsDogfightOver(flight->id), c.over) << c.role;
    }
    GetPlane(1)->airTargetScore = 0.1f;
    EXPECT_FALSE(IsDogfightOver(flight->id)) << "a ground-attack flight still engaged";
}

// ---- the route step --------------------------------------------------------------------

TEST_F(FlightStages, ContactsAreTakenWithin55620Metres) {
    // Contacts are taken below 55,620 m: 55,619 m gives a dogfight against the enemy flight,
    // 55,621 m leaves the fighter cruising. Zones are rebuilt each pass so the enemy is found only
    // through this pass's zoning.
    for (const double distance : {55619.0, 55621.0}) {
        SCOPED_TRACE(distance);
        ResetFlightStore();
        InitZones();
        Flight* fighter = active(1, 1, 100000.0, AI_CRUISING);
        Flight* enemy = active(5, 1, 100000.0 + distance, AI_CRUISING, 1);
        enemy->active = 0;
        // Over ground of the fighter's own allegiance.
        SideHooks.allegianceAt = [](std::int32_t, std::int32_t) -> std::uint8_t { return 0; };
        ZoneFlight(fighter->id);
        ZoneFlight(enemy->id);
        // Both flights are zoned before the swap, so the scan reads zones holding both of them.
        SwapFlightZones();
        const bool taken = distance < 55620.0;
        EXPECT_EQ(ScanForContacts(fighter), taken);
        EXPECT_EQ(fighter->mode, taken ? AI_DOGFIGHTING : AI_CRUISING);
        if (taken) EXPECT_EQ(fighter->targetId, enemy->id);
    }
    // The hook is cleared so later tests do not see a fixed allegiance.
    SideHooks.allegianceAt = nullptr;
}

// With 50 fuel and a waypoint 1,900 km north, the route update makes a kind-138 low-fuel call each
// time. Seven updates yield only five calls, and `lowFuelCalls` stops at 5.
TEST_F(FlightStages, FiveLowFuelCallsAtMost) {
    Flight* flight = active(1, 1, 100000.0, AI_CRUISING);
    ASSERT_NE(PlaneTypeTable[f16].refuelEquipment, 0);
    Flight* control = active(5, 1, 0.0, AI_PATROLLING);
    Radio.sideAwacs = control->members[0];
    flight->fuel = 50.0f;
    // A route far beyond its range.
    flight->waypointCount = 2;
    flight->currentWaypoint = 1;
    flight->waypoints[1].z = static_cast<std::int32_t>(1900000.0 * METRES_TO_EIGHT_FEET);
    flight->waypoints[1].task = 3;
    flight->waypoints[1].hour = -1;
    // Leg lengths are computed first so the route update can compare the distance ahead with the
    // fuel.
    CalcWaypointLegLengths(flight);
    for (int i = 0; i < 7; ++i) UpdateFlightRoute(flight, 10.0);
    int calls = 0;
    for (const std::string& line : Sent) calls += line.rfind("138 ", 0) == 0;
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(flight->lowFuelCalls, 5);
}

TEST_F(FlightStages, TankerByRefuellingEquipment) {
    Flight* flight = active(1, 1, 100000.0, AI_CRUISING);
    const int kc135 = typeNamed("kc135");
    Flight* tanker = active(5, 1, 150000.0, AI_PATROLLING);
    tanker->planeType = static_cast<std::uint8_t>(kc135);
    InitRefuellers();
    Refuellers[0].plane = 5;
    Refuellers[0].kind = 2;  // a drogue tanker
    const std::uint8_t equipment = PlaneTypeTable[f16].refuelEquipment;
    // Boom receivers (1) use boom tankers only; 2 takes any.
    EXPECT_EQ(FindNearestTanker(flight->id), equipment == 1 ? -1 : tanker->id);
    Refuellers[0].kind = 1;
    EXPECT_EQ(FindNearestTanker(flight->id), tanker->id);
    tanker->mode = AI_CRUISING;
    EXPECT_EQ(FindNearestTanker(flight->id), -1) << "only a patrolling tanker serves";
}

// A point index outside the sub-route reads as none; the pass over a point
// never goes beyond the last one.
TEST_F(FlightStages, SubroutePointsOutsideTheRouteAreNone) {
    // Static so the pointers stored in SubrouteTaskTable stay valid for the whole test; teardown
    // clears the table.
    static Subroute route{};
    route.pointCount = 2;
    route.points[0] = SubroutePoint{1000.0, 0.0, 0.0, 1, SPT_SEARCH};
    route.points[1] = SubroutePoint{2000.0, 0.0, 0.0, 1, SPT_EGRESS};
    static WaypointSubrouteSet set{};
    for (auto& w : set.wingman) w = &route;
    SubrouteTaskTable[25] = &set;
    Flight* flight = active(1, 1, 100000.0, AI_SEARCHING);
    flight->waypointCount = 1;
    Waypoint& wp = flight->waypoints[0];
    wp.task = 25;
    wp.speedFactor = 2.0f;
    wp.work = 0.0f;
    Vector3 at{0.0, 0.0, 0.0};
    // Index 1 reads `points[1]`, and its x of 2000 is doubled by `speedFactor` 2.
    SubroutePointPosition(wp, 1, at, 0);
    EXPECT_EQ(at.x, 4000.0) << "offset x scale";
    at = {0.0, 0.0, 0.0};
    SubroutePointPosition(wp, 2, at, 0);
    EXPECT_EQ(at.x, 0.0) << "index 2 of a 2-point route: none";
    GetPlane(1)->subroutePoint = 0;
    // Passing an EGRESS point moves the plane from point 0 to point 1, the last point, and no
    // further. With SPT_STRIKE_NOW, a type neither point has, the result is -1.
    EXPECT_EQ(CheckPlanePastSubRoutePoint(1, wp, SPT_EGRESS), 1);
    EXPECT_EQ(GetPlane(1)->subroutePoint, 1) << "not past the last point";
    EXPECT_EQ(CheckPlanePastSubRoutePoint(1, wp, SPT_STRIKE_NOW), -1);
}

// A strike waypoint follows its moving target: the striking flight's own
// (height and attack bearing too) and its escort's key waypoint.
TEST_F(FlightStages, StrikeWaypointsFollowAMovingTarget) {
    // The target is at 180 km north, 130 km east, 2000 m up. Both flights have a task-30 key
    // waypoint that starts 400 km north.
    Flight* striker = active(1, 1, 100000.0, AI_CRUISING);
    Flight* escort = active(2, 1, 100000.0, AI_CRUISING);
    Flight* target = active(5, 1, 200000.0, AI_CRUISING, 1);
    target->pos[0] = 180000.0;
    target->pos[1] = 130000.0;
    target->pos[2] = -2000.0;
    striker->role = FROLE_GROUND_KILL;
    striker->targetKind = TARGET_FLIGHT;
    striker->targetId = target->id;
    escort->role = FROLE_ESCORT;
    escort->escortedFlight = striker->id;
    for (Flight* f : {striker, escort}) {
        f->waypointCount = 2;
        f->currentWaypoint = f->keyWaypoint = 1;
        f->waypoints[1] = Waypoint{};
        f->waypoints[1].task = 30;
        f->waypoints[1].hour = -1;
        f->waypoints[1].z = static_cast<std::int32_t>(400000.0 * METRES_TO_EIGHT_FEET);
    }
    UpdateFlightRoute(striker, 10.0);
    UpdateFlightRoute(escort, 10.0);
    for (const Flight* f : {striker, escort}) {
        EXPECT_EQ(f->waypoints[1].z, truncToInt32(180000.0 * METRES_TO_EIGHT_FEET));
        EXPECT_EQ(f->waypoints[1].x, truncToInt32(130000.0 * METRES_TO_EIGHT_FEET));
    }
    EXPECT_EQ(striker->waypoints[1].altitude, -2000.0f);
    EXPECT_NE(escort->waypoints[1].altitude, -2000.0f) << "the escort keeps its own height";
    // The striker's waypoint `work` holds the attack bearing, atan2 of the east and north gaps
    // from the striker to the target.
    EXPECT_NEAR(striker->waypoints[1].work, std::atan2(130000.0 - striker->pos[1], 180000.0 - striker->pos[0]), 1e-6);
    EXPECT_EQ(striker->updateCountdown, 30.0f);
}

// Sub-route points: what the leader and a wingman do on reaching them, and
// when the flight leaves the sub-route.
TEST_F(FlightStages, SubroutePointActionsOfLeaderAndWingman) {
    // Point 0 starts a search, point 1 searches, and point 2 is an egress, the point that ends the
    // sub-route.
    static Subroute route{};
    route.pointCount = 3;
    route.points[0] = SubroutePoint{1000.0, 0.0, 0.0, 1, SPT_START_SEARCH};
    route.points[1] = SubroutePoint{2000.0, 0.0, 0.0, 2, SPT_SEARCH};
    route.points[2] = SubroutePoint{3000.0, 0.0, 0.0, 2, SPT_EGRESS};  // ends on itself
    static WaypointSubrouteSet set{};
    for (auto& w : set.wingman) w = &route;
    SubrouteTaskTable[25] = &set;
    Flight* flight = active(1, 2, 100000.0, AI_CRUISING);
    flight->waypointCount = 3;
    flight->currentWaypoint = 1;
    for (Waypoint& wp : flight->waypoints) {
        wp = Waypoint{};
        wp.task = 25;
        wp.hour = -1;
        wp.speedFactor = 1.0f;
    }
    // Sets the plane's current point and the GeneralFlight plane and flight that
    // AdvancePlaneSubroute works on, then returns the point the plane ends on.
    auto reach = [&](ObjectId id, std::uint8_t point) {
        Plane* plane = GetPlane(id);
        plane->subroutePoint = point;
        GeneralFlight.plane = plane;
        GeneralFlight.flight = flight;
        AdvancePlaneSubroute(flight->waypoints[1]);
        return plane->subroutePoint;
    };
    // START_SEARCH: the leader orders the search; the wingman searches.
    EXPECT_EQ(reach(1, 0), 1);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].rfind("283 ", 0), 0u) << Sent[0];
    EXPECT_EQ(reach(2, 0), 1);
    EXPECT_EQ(GetPlane(2)->aiMode, AI_SEARCHING);
    EXPECT_EQ(Sent.size(), 1u) << "the wingman sends nothing";
    // EGRESS ends the sub-route: cruising on to the next waypoint.
    GetPlane(1)->aiMode = AI_SEARCHING;
    reach(1, 2);
    EXPECT_EQ(GetPlane(1)->aiMode, AI_CRUISING);
    EXPECT_EQ(flight->mode, AI_CRUISING);
    EXPECT_EQ(flight->currentWaypoint, 2);
}

// A circuit is flown round until its waypoint's time comes.
TEST_F(FlightStages, ACircuitLoopsUntilItsTime) {
    // Two patrol points whose ends meet, which SubrouteLoops confirms, so the flight can go round
    // again.
    static Subroute circuit{};
    circuit.pointCount = 2;
    circuit.points[0] = SubroutePoint{1000.0, 0.0, 0.0, 1, SPT_PATROL};
    circuit.points[1] = SubroutePoint{0.0, 1000.0, 0.0, 0, SPT_PATROL};
    static WaypointSubrouteSet set{};
    for (auto& w : set.wingman) w = &circuit;
    SubrouteTaskTable[18] = &set;
    ASSERT_TRUE(SubrouteLoops(circuit));
    Flight* flight = active(1, 1, 100000.0, AI_PATROLLING);
    flight->active = 0;
    flight->waypointCount = 3;
    flight->currentWaypoint = 1;
    Waypoint& wp = flight->waypoints[1];
    wp = Waypoint{};
    wp.task = 18;
    wp.day = 0, wp.hour = 9, wp.minute = 30, wp.second = 0;
    flight->subroutePoint = 1;
    // Without game-time sources set, the waypoint's 09:30 does not end the circuit, so the flight
    // wraps from point 1 back to point 0 at the same waypoint.
    AdvanceFlightSubroute(flight, wp);
    EXPECT_EQ(flight->subroutePoint, 0) << "round again";
    EXPECT_EQ(flight->currentWaypoint, 1);
    // The waypoint times are read against the game clock.
    GameTimeSources sources;
    sources.gameClock = &GameClock;
    SetGameTimeSources(sources);
    GameClock = GameTime{0, 9, 30, 0, 0};
    // An escort on patrol goes on circling while its charge has not passed
    // its key waypoint, its time come or not.
    Flight* charge = active(5, 1, 120000.0, AI_CRUISING);
    charge->waypointCount = 4;
    charge->keyWaypoint = 2;
    charge->currentWaypoint = 2;
    flight->escortedFlight = charge->id;
    flight->subroutePoint = 1;
    AdvanceFlightSubroute(flight, wp);
    EXPECT_EQ(flight->subroutePoint, 0);
    EXPECT_EQ(flight->currentWaypoint, 1);
    charge->currentWaypoint = 3;
    flight->subroutePoint = 1;
    AdvanceFlightSubroute(flight, wp);
    EXPECT_EQ(flight->mode, AI_CRUISING);
    EXPECT_EQ(flight->currentWaypoint, 2) << "its time has come";
}

// A route count beyond the record's 30 waypoints (a stale record, a peer's
// byte) ends at the 30th: no step or homing reads past it.
TEST_F(FlightStages, RouteBytesBeyondTheRecordStopAtItsEnd) {
    // `waypointCount` 200 is past the FLIGHT_WAYPOINTS records. Advancing from the last record
    // stays there, and HeadHome goes to the last record rather than index 199.
    Flight* flight = active(1, 1, 100000.0, AI_CRUISING);
    flight->waypointCount = 200;
    flight->currentWaypoint = FLIGHT_WAYPOINTS - 1;
    AdvanceWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, FLIGHT_WAYPOINTS - 1);
    flight->currentWaypoint = 3;
    HeadHome(flight);
    EXPECT_EQ(flight->currentWaypoint, FLIGHT_WAYPOINTS - 1);
    EXPECT_EQ(flight->homing, 1);
}

}  // namespace
