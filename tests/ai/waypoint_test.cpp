#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/tanker.h"
#include "ai/waypoint.h"
#include "ai/wptasks.h"
#include "cockpit/legacymfd.h"
#include "core/gametime.h"
#include "input/controls.h"
#include "tests/ai/airfield_fixture.h"
#include "tests/ai/radio_fakes.h"

namespace {

using airfield::callsOf;
using airfield::Calls;
using airfield::UNIT;
using genworld::typeNamed;

class Waypoints : public AirfieldWorld {
protected:
    void SetUp() override {
        AirfieldWorld::SetUp();
        ClearWaypointSubroutes();
        GameClock = GameTime{0, 10, 0, 0, 0};
        GameTimeSources sources;
        sources.gameClock = &GameClock;
        SetGameTimeSources(sources);
    }
    void TearDown() override {
        SetGameTimeSources(GameTimeSources{});
        AirfieldWorld::TearDown();
    }
    // A cruising flight of one plane of the type at (north, east) metres
    // from the airbase, with n PASS waypoints 1 km apart due north.
    Flight* routeFlight(int type, double north, int n, float groundSpeed = 200.0f) {
        flyingPlane(1, type, groundSpeed, 0.0, -2000.0, at(north, 0));
        Flight* flight = basedFlight({1}, AI_CRUISING);
        flight->planeType = static_cast<std::uint8_t>(type);
        flight->groundSpeed = groundSpeed;
        flight->waypointCount = static_cast<std::uint8_t>(n);
        for (int i = 0; i < n; ++i) {
            Waypoint& w = flight->waypoints[i];
            w = Waypoint{};
            w.z = static_cast<std::int32_t>((base->position[0] + north + 1000.0 * i) / UNIT);
            w.x = static_cast<std::int32_t>(base->position[1] / UNIT);
            w.task = TASK_PASS;
            w.hour = w.minute = w.second = -1;
            w.altitude = -1000.0f * i;
        }
        return flight;
    }
    // Puts the flight `distance` m short (south) of its current waypoint.
    void shortOf(Flight* flight, double distance) {
        const Waypoint& w = flight->waypoints[flight->currentWaypoint];
        flight->pos[0] = w.z * UNIT - distance;
        flight->pos[1] = w.x * UNIT;
    }
};

TEST_F(Waypoints, AdvanceStopsAtTheLastAndBackStopsAtTheFirst) {
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 3);
    flight->currentWaypoint = 2;
    AdvanceWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, 2);
    flight->currentWaypoint = 0;
    PreviousWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, 0);
    AdvanceWaypoint(-1);
    PreviousWaypoint(-1);
}

// A patrol loop at 5 after PATROL waypoints 3 and 4 goes back to 3 until
// the loop's time comes.
TEST_F(Waypoints, PatrolLoopGoesBackUntilItsTime) {
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 7);
    flight->waypoints[3].task = flight->waypoints[4].task = TASK_PATROL;
    Waypoint& loop = flight->waypoints[5];
    loop.task = TASK_PATROL_LOOP;
    loop.day = 0;
    loop.hour = 10;
    loop.minute = 30;
    loop.second = 0;
    flight->currentWaypoint = 5;
    ReachWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, 3);
    flight->currentWaypoint = 5;
    GameClock = GameTime{0, 10, 30, 0, 0};
    ReachWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, 6);
}

// The arrival distance by role: 1.5 x (20 s of ground speed, at least
// 1000 m) for fighters, 5000 m for transports, 2000 m for helicopters.
TEST_F(Waypoints, ArrivalDistanceByRole) {
    struct Case {
        const char* type;
        float groundSpeed;
        double reached, notReached;
    };
    const Case cases[] = {
        {"f16", 200.0f, 5990.0, 6010.0},
        {"f16", 30.0f, 1490.0, 1510.0},
        {"c130j", 200.0f, 4990.0, 5010.0},
        {"uh60", 60.0f, 1990.0, 2010.0},
    };
    for (const Case& c : cases) {
        for (const double distance : {c.reached, c.notReached}) {
            SCOPED_TRACE(testing::Message() << c.type << " " << distance);
            Flight* flight = routeFlight(typeNamed(c.type), 0.0, 3, c.groundSpeed);
            flight->currentWaypoint = 1;
            shortOf(flight, distance);
            CheckWaypointReached(flight->id, 0.0);
            EXPECT_EQ(flight->currentWaypoint, distance == c.reached ? 2 : 1);
            // Within the distance flown before the next update: reached.
            flight->currentWaypoint = 1;
            CheckWaypointReached(flight->id, distance / c.groundSpeed + 0.1);
            EXPECT_EQ(flight->currentWaypoint, 2);
            FreeFlight(flight->id);
            ReleasePlane(1);
        }
    }
}

// A LAND waypoint 14 km away makes a cruising active flight call the tower;
// at 16 km it does not. An abstract flight lands at once.
TEST_F(Waypoints, LandWaypointCallsTheTower) {
    for (const double distance : {14000.0, 16000.0}) {
        Calls.clear();
        Flight* flight = routeFlight(typeNamed("f16"), 0.0, 2);
        flight->currentWaypoint = 1;
        flight->waypoints[1].task = TASK_LAND;
        flight->fuel = 100000.0f;
        flight->speed = 200.0f;
        shortOf(flight, distance);
        CheckWaypointReached(flight->id, 0.0);
        EXPECT_EQ(callsOf(107), distance < 15000.0 ? 1 : 0) << distance;
        FreeFlight(flight->id);
        ReleasePlane(1);
    }
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 2);
    flight->currentWaypoint = 1;
    flight->waypoints[1].task = TASK_LAND;
    flight->active = 0;
    flight->homeAirbase = AIRBASE_NONE;
    Calls.clear();
    shortOf(flight, 14000.0);
    CheckWaypointReached(flight->id, 0.0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(flight->mode, AI_LANDING);
    EXPECT_EQ(flight->updateCountdown, 30.0f);
    EXPECT_EQ(flight->homeAirbase, 0);
}

// A diverted flight's landing waypoint is timed for its arrival at its
// cruise speed, in whole seconds.
TEST_F(Waypoints, DiversionTime) {
    const int f16 = typeNamed("f16");
    Flight* flight = routeFlight(f16, -30000.0, 2);
    flight->pos[0] = base->position[0] - 30000.0;
    flight->pos[1] = base->position[1];
    flight->pos[2] = -3000.0;
    SetLandingWaypoint(flight->id, 0, 1);
    const Waypoint& w = flight->waypoints[1];
    EXPECT_EQ(w.task, TASK_LAND);
    const double metres = std::hypot(w.z * UNIT - flight->pos[0], w.x * UNIT - flight->pos[1]);
    const int seconds = static_cast<int>(metres / GetCruiseSpeed(f16, -3000.0));
    GameTime expected = GameClock;
    AddGameTimeTicks(&expected, 50 * seconds);
    EXPECT_EQ(w.hour, expected.hour);
    EXPECT_EQ(w.minute, expected.minute);
    EXPECT_EQ(w.second, expected.second);
    SetLandingWaypoint(flight->id, 0, 30);  // outside the route: nothing
    SetLandingWaypoint(flight->id, 9, 1);   // no such airbase: nothing
}

// REFUEL with no tanker keeps the flight on its waypoint to try again.
TEST_F(Waypoints, RefuelWithoutATankerStays) {
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 3);
    flight->currentWaypoint = 1;
    flight->waypoints[1].task = TASK_REFUEL;
    ReachWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, 1);
    EXPECT_EQ(flight->mode, AI_CRUISING);
}

// REFUEL: a patrolling allied tanker more than 26.4 km away is asked for
// through the side's AWACS (kind 138, at most five low-fuel calls counted);
// a nearer one is joined at once.
TEST_F(Waypoints, RefuelCallsTheAwacsOrJoinsTheTanker) {
    const int f16 = typeNamed("f16");
    ASSERT_NE(PlaneTypeTable[f16].refuelEquipment, 0);
    Flight* flight = routeFlight(f16, 0.0, 9);
    for (int i = 1; i < 9; ++i) flight->waypoints[i].task = TASK_REFUEL;
    flyingPlane(5, typeNamed("kc135"), 150.0, 0.0, -6000.0, at(0, 50000));
    Flight* tanker = flightOf({5});
    tanker->mode = AI_PATROLLING;
    Refuellers[0].plane = 5;
    Refuellers[0].kind = 1;
    flyingPlane(7, typeNamed("e3"), 150.0, 0.0, -9000.0, at(0, -80000));
    Radio.sideAwacs = 7;
    for (int call = 1; call <= 6; ++call) {
        Calls.clear();
        flight->currentWaypoint = 1;
        ReachWaypoint(flight->id);
        ASSERT_EQ(callsOf(138), 1) << call;
        EXPECT_EQ(Calls[0].data[1], 1) << "the leader asks";
        EXPECT_EQ(Calls[0].data[2], OBJECT_AWACS);
        EXPECT_EQ(Calls[0].data[3], 7);
        EXPECT_EQ(flight->currentWaypoint, 2) << "the flight moves on";
        EXPECT_EQ(flight->lowFuelCalls, std::min(call, 5));
    }
    // No AWACS: the flight stays on its waypoint.
    Radio.sideAwacs = -1;
    flight->currentWaypoint = 1;
    ReachWaypoint(flight->id);
    EXPECT_EQ(flight->currentWaypoint, 1);
    // The tanker 20 km away: joined.
    GetPlane(5)->fmPosition = at(0, 20000);
    tanker->pos[0] = GetPlane(5)->fmPosition.x;
    tanker->pos[1] = GetPlane(5)->fmPosition.y;
    ReachWaypoint(flight->id);
    EXPECT_EQ(flight->mode, AI_INTERCEPTING_TO_REFUEL);
    EXPECT_EQ(flight->tankerFlight, tanker->id);
    EXPECT_EQ(GetPlane(1)->refueller, 5);
    EXPECT_EQ(flight->currentWaypoint, 2);
    Refuellers[0].plane = -1;
}

// INTERCEPT hands the flight its target flight, and the flight moves on.
TEST_F(Waypoints, InterceptTakesTheTarget) {
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 3);
    flyingPlane(5, typeNamed("mig29m"), 150.0, 3.0, -4000.0, at(30000, 0));
    Flight* target = flightOf({5}, 1);
    flight->currentWaypoint = 1;
    flight->waypoints[1].task = TASK_INTERCEPT;
    flight->targetKind = TARGET_FLIGHT;
    flight->targetId = target->id;
    ReachWaypoint(flight->id);
    EXPECT_EQ(flight->mode, AI_INTERCEPTING_FLIGHT);
    EXPECT_TRUE(flight->flags & FLIGHT_ATTACKING);
    EXPECT_EQ(target->attackerFlight, flight->id);
    EXPECT_EQ(flight->currentWaypoint, 2);
    // Placed at such a waypoint by a mission, the task starts where it stands.
    Flight* second = routeFlight(typeNamed("f16"), 0.0, 3);
    second->currentWaypoint = 1;
    second->waypoints[1].task = TASK_INTERCEPT;
    second->targetKind = TARGET_FLIGHT;
    second->targetId = target->id;
    StartFlightWaypointTask(second);
    EXPECT_EQ(second->mode, AI_INTERCEPTING_FLIGHT);
    EXPECT_EQ(second->currentWaypoint, 1);
}

// The player's keys step only a flight the player leads; the remembered
// waypoint altitude and the autopilot's altitude follow, unless set by hand.
TEST_F(Waypoints, PlayerKeys) {
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 4);
    PlayerFlightId = flight->id;
    PlayerPlaneId = 2;  // not the leader
    NextPlayerWaypoint();
    EXPECT_EQ(flight->currentWaypoint, 0);
    PlayerPlaneId = 1;
    AutopilotManualAltitude = 0;
    NextPlayerWaypoint();
    EXPECT_EQ(flight->currentWaypoint, 1);
    EXPECT_EQ(AutopilotPresets.apWaypointAltitude, -1000.0);
    EXPECT_EQ(PlayerControlState.targetSecond, -1000.0);
    AutopilotManualAltitude = 1;
    PlayerControlState.targetSecond = -500.0;
    NextPlayerWaypoint();
    EXPECT_EQ(flight->currentWaypoint, 2);
    EXPECT_EQ(AutopilotPresets.apWaypointAltitude, -2000.0);
    EXPECT_EQ(PlayerControlState.targetSecond, -500.0);
    AutopilotManualAltitude = 0;
    PrevPlayerWaypoint();
    EXPECT_EQ(flight->currentWaypoint, 1);
    EXPECT_EQ(PlayerControlState.targetSecond, -1000.0);
}

// The display queries: a waypoint outside the 30 reads and writes nothing;
// a missing plane has altitude 0.
TEST_F(Waypoints, DisplayQueries) {
    Flight* flight = routeFlight(typeNamed("f16"), 0.0, 3);
    std::int32_t out[2] = {-7, -7};
    GetPlaneWaypointPos(out, 1, 1);
    EXPECT_EQ(out[0], flight->waypoints[1].x);
    EXPECT_EQ(out[1], flight->waypoints[1].z);
    out[0] = out[1] = -7;
    for (int n : {-1, 30, 1000}) {
        GetPlaneWaypointPos(out, 1, n);
        EXPECT_EQ(GetPlaneWaypointAltitude(1, n), 0.0);
    }
    GetPlaneWaypointPos(out, 99, 1);
    EXPECT_EQ(out[0], -7);
    EXPECT_EQ(GetPlaneWaypointAltitude(99, 1), 0.0);
    EXPECT_EQ(GetPlaneWaypointAltitude(1, 2), -2000.0);
    EXPECT_STREQ(GetTaskName(1), "LAND");
    EXPECT_STREQ(GetTaskName(49), "USER_STRIKE_9");
    EXPECT_STREQ(GetTaskName(50), "");
}

}  // namespace
