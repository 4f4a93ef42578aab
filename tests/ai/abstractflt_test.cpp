/*
 * Tests how abstract (inactive) flights move and change mode without the flight model. It covers
 * speed per mode, gliding or autorotating without fuel, stepping toward a point, the evasion point
 * away from a chaser, the landing and taxi stages, identification reports, and the
 * evade-then-escape sequence. The fixture builds a generated world, swaps in a fake radio, and
 * routes outgoing messages to recordSend so each becomes a line of text in Sent. PostRadioMessage
 * is restored on teardown. `abstract()` makes a one-plane flight in the given mode with 2000 fuel
 * and no waypoints.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/abstractflt.h"
#include "ai/activeflt.h"
#include "ai/aimode.h"
#include "ai/flightupd.h"
#include "ai/radio.h"
#include "core/gametime.h"
#include "flight/atmosphere.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "tests/ai/radio_fakes.h"
#include "tests/flight/genworld.h"

namespace {

constexpr double PI = 3.141592653589793;
using genworld::typeNamed;

// Each sent message is kept as "kind data av", with 9 data words and 12 av words described. Tests
// check the kind by the line's prefix.
std::vector<std::string> Sent;
std::uint8_t recordSend(int kind, const std::int32_t* data, const std::int32_t* av) {
    Sent.push_back(std::to_string(kind) + " " + describeBlock(data, 9) + " " + describeBlock(av, 12));
    return 1;
}

class AbstractFlight : public GenWorld {
protected:
    // The world is set up before the radio hooks. The clock starts at day 0, 09:00, and no flight
    // or plane is the player's, so no flight here gets player handling.
    void SetUp() override {
        GenWorld::SetUp();
        Radio = RadioFake{};
        Sent.clear();
        RadioSend = recordSend;
        GameClock = GameTime{0, 9, 0, 0, 0};
        PlayerFlightId = -1;
        PlayerPlaneId = -1;
        f16 = typeNamed("f16");
    }
    void TearDown() override {
        RadioSend = PostRadioMessage;
        GenWorld::TearDown();
    }
    // An abstract flight of one plane of the type at (north, east, down).
    Flight* abstract(ObjectId id, int type, double north, double east, double down, std::uint8_t mode = AI_CRUISING,
                     std::uint8_t allegiance = 0) {
        flyingPlane(id, type, 0.0, 0.0, down, {north, east, 0.0});
        Flight* flight = flightOf({id}, allegiance);
        flight->active = 0;
        flight->mode = mode;
        GetPlane(id)->aiMode = mode;
        flight->planeType = static_cast<std::uint8_t>(type);
        flight->fuel = 2000.0f;
        flight->waypointCount = 0;
        return flight;
    }
    int f16 = 0;
};

// Each mode picks its speed from the type's performance at 5000 m. Landing flies at 0.75 of
// cruise, strike at 1.2, and evading at 1.25. Patrol uses 1.25 times the minimum-drag speed,
// supply drops 1.3 times stall, and visual-ident intercepts use the climb value. Refuelling with
// no tanker falls back to cruise.
TEST_F(AbstractFlight, SpeedsByMode) {
    Flight* flight = abstract(1, f16, 100000.0, 100000.0, -5000.0);
    const double cruise = GetCruiseSpeed(f16, -5000.0);
    double climb = 0.0, ceiling = 0.0;
    GetClimbPerformance(f16, climb, ceiling);
    struct Case {
        std::uint8_t mode;
        double speed;
    };
    const Case cases[] = {
        {AI_WAITING_ON_RUNWAY, 0.001f},
        {AI_LANDING, cruise * 0.75},
        {AI_INTERCEPTING_FLIGHT, GetPlaneMaxSpeed(f16)},
        {AI_ESCAPING, GetPlaneMaxSpeed(f16)},
        {AI_PATROLLING, GetMinDragSpeed(f16, -5000.0) * 1.25},
        {AI_STRIKING, cruise * 1.2},
        {AI_REFUELLING, cruise},  // no tanker flight
        {AI_EVADING_INTERCEPT, cruise * 1.25},
        {AI_DROPPING_SUPPLIES, GetStallSpeed(f16, -5000.0) * 1.3},
        {AI_INTERCEPTING_TO_VIS_IDENT, climb},
        {AI_SHADOWING, cruise},
    };
    for (const Case& c : cases) {
        flight->mode = c.mode;
        SetAbstractFlightSpeed(flight);
        EXPECT_FLOAT_EQ(flight->speed, static_cast<float>(c.speed)) << int(c.mode);
        // In every case here the ground speed is set equal to the air speed.
        EXPECT_EQ(flight->groundSpeed, flight->speed);
    }
    // A refuelling flight keeps its tanker's speed.
    Flight* tanker = abstract(2, typeNamed("kc135"), 100000.0, 100000.0, -5000.0, AI_PATROLLING);
    tanker->speed = 155.0f;
    flight->tankerFlight = tanker->id;
    flight->mode = AI_AWAITING_REFUEL;
    SetAbstractFlightSpeed(flight);
    EXPECT_EQ(flight->speed, 155.0f);
}

TEST_F(AbstractFlight, OutOfFuelGlidesAndHelicoptersAutorotate) {
    Flight* flight = abstract(1, f16, 100000.0, 100000.0, -5000.0);
    flight->fuel = 0.0f;
    const PlaneTypeData& row = PlaneTypeTable[f16];
    const double rho = GetAirDensity(-5000.0);
    const double a = row.zeroLiftDrag, b = row.inducedDragFactor;
    // The lift coefficient at best glide is sqrt(a/b), so lift equal to empty weight gives this
    // speed. Each second the flight sinks v times drag over lift, which is 2·sqrt(ab)·v.
    const double v = std::sqrt(row.emptyMass * 9.81 / (0.5 * rho * row.wingArea * std::sqrt(a / b)));
    UpdateFlightOutOfFuel(flight, 10.0);
    EXPECT_NEAR(flight->speed, v, 1e-3);
    // `pos[2]` is height as "down", so the sink over 10 s is added to -5000.
    EXPECT_NEAR(flight->pos[2], -5000.0 + 2.0 * v * std::sqrt(a * b) * 10.0, 1e-6);

    Flight* helicopter = abstract(2, typeNamed("apache"), 100000.0, 100000.0, -500.0);
    helicopter->fuel = 0.0f;
    UpdateFlightOutOfFuel(helicopter, 10.0);
    // A helicopter out of fuel flies at 41.2 and sinks 20.6 m each second: 206 m over 10 s.
    EXPECT_FLOAT_EQ(helicopter->speed, 41.2f);
    EXPECT_NEAR(helicopter->pos[2], -500.0 + 206.0, 1e-9);
}

// Over land the flight is lost once 10 m below the ground level; over the
// sea it stays at sea level.
TEST_F(AbstractFlight, OutOfFuelOverLandCrashesOverTheSeaFloats) {
    const int apache = typeNamed("apache");
    // The ground is put 1000 m up, as "down" -1000, and the flight starts 5 m above it.
    genworld::GroundDown = -1000.0;
    Flight* land = abstract(1, apache, 100000.0, 100000.0, -1005.0);
    land->fuel = 0.0f;
    UpdateFlightOutOfFuel(land, 0.1);  // 2 m down: still above
    EXPECT_NE(GetPlane(1), nullptr);
    UpdateFlightOutOfFuel(land, 1.0);  // 20.6 m more: 10 m below the ground level
    EXPECT_EQ(land->members[0], -1) << "the crashed plane has left its flight";
    genworld::GroundDown = 0.0;
    Flight* sea = abstract(2, apache, 100000.0, 100000.0, -5.0);
    sea->fuel = 0.0f;
    UpdateFlightOutOfFuel(sea, 10.0);
    // Over the sea the descent stops at sea level (down 0) instead of taking the full 206 m, and
    // the plane stays in its flight.
    EXPECT_EQ(sea->pos[2], 0.0);
    EXPECT_EQ(sea->members[0], 2);
}

TEST_F(AbstractFlight, MoveTowardArrivesPastSixTenths) {
    Flight* flight = abstract(1, f16, 100000.0, 100000.0, -5000.0);
    flight->groundSpeed = 200.0f;
    // 10 s at 200 m/s is 2000 m of a 10,000 m way: a fifth, height too.
    EXPECT_FALSE(MoveFlightToward(flight, {90000.0, 100000.0, -4000.0}, 10.0));
    EXPECT_NEAR(flight->pos[0], 98000.0, 1e-9);
    EXPECT_NEAR(flight->pos[2], -4800.0, 1e-9);
    EXPECT_NEAR(flight->track, PI, 1e-6) << "due south";
    EXPECT_NEAR(std::fabs(WrapAngle(flight->heading - PI)), 0.0, 1e-6) << "no wind";
    // The leader plane goes along.
    EXPECT_EQ(GetPlane(1)->fmPosition.x, flight->pos[0]);
    // Plane positions are integers in eight-foot units scaled by 256, truncated; north in metres
    // maps to `pos.z`.
    EXPECT_EQ(GetPlane(1)->pos.z, truncToInt32(flight->pos[0] * METRES_TO_EIGHT_FEET * 256.0));
    // 2000 m of a 3000 m way is more than 0.6 of it: the flight arrives.
    EXPECT_TRUE(MoveFlightToward(flight, {95000.0, 100000.0, -4000.0}, 10.0));
    EXPECT_EQ(flight->pos[0], 95000.0);
    EXPECT_EQ(flight->pos[2], -4000.0);
}

// With no attacker, EvasionPoint returns false and leaves the target alone. A chaser 19,999 m away
// sends the target straight away from it: 100 km north becomes 100 km south. Farther out, only a
// target inside the chaser's cone is moved.
TEST_F(AbstractFlight, EvasionTurnsAwayFromTheChaser) {
    Flight* flight = abstract(1, f16, 500000.0, 500000.0, -5000.0);
    Vector3 target = {600000.0, 500000.0, -5000.0};  // due north
    EXPECT_FALSE(EvasionPoint(flight, target)) << "no chaser";
    EXPECT_EQ(target.x, 600000.0);

    Flight* chaser = abstract(2, f16, 500000.0 + 19999.0, 500000.0, -5000.0, AI_INTERCEPTING_FLIGHT, 1);
    flight->attackerFlight = chaser->id;
    EXPECT_TRUE(EvasionPoint(flight, target));
    EXPECT_NEAR(target.x, 400000.0, 1e-6) << "straight away from a chaser within 20 km";
    EXPECT_NEAR(target.y, 500000.0, 1e-6);

    // At 50 km the half-width is 94247.78 / 60000 rad; a target inside it is
    // moved to its edge, on the target's side.
    chaser->pos[0] = 550000.0;
    // The half-width at 50 km, as the test states it; the moved point is set 100 km from the
    // flight at this angle east of north.
    const double w = 94247.779608 / 60000.0;
    target = {600000.0, 500000.0 + 10000.0, -5000.0};
    EXPECT_TRUE(EvasionPoint(flight, target));
    EXPECT_NEAR(target.x, 500000.0 + 100000.0 * std::cos(w), 1e-6);
    EXPECT_NEAR(target.y, 500000.0 + 100000.0 * std::sin(w), 1e-6);
    // Outside it the target stays.
    target = {400000.0, 500000.0, -5000.0};
    EXPECT_FALSE(EvasionPoint(flight, target));
    EXPECT_EQ(target.x, 400000.0);
}

// The abstract stages of landing and taking off.
TEST_F(AbstractFlight, LandedFlightTaxisThenWaitsOrGoesOut) {
    // With the countdown at 0 each update advances one stage. A landing flight starts taxiing with
    // a 30 s countdown and adopts `landAirbase` as its home. Because waypoint task 3 is not a
    // landing stop, it then taxis to the runway and cruises on. With task 1 it parks in the hangar
    // instead.
    Flight* flight = abstract(1, f16, 100000.0, 100000.0, -5000.0, AI_LANDING);
    flight->landAirbase = 3;
    flight->waypointCount = 2;
    flight->currentWaypoint = 1;
    flight->waypoints[1].task = 3;
    flight->updateCountdown = 0.0f;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_TAXIING);
    EXPECT_EQ(flight->updateCountdown, 30.0f);
    EXPECT_EQ(flight->homeAirbase, 3);
    flight->updateCountdown = 0.0f;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_TAXIING_TO_RUNWAY) << "not at a landing waypoint: out again";
    flight->updateCountdown = 0.0f;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_CRUISING);
    // At a landing waypoint the flight parks.
    flight->mode = AI_TAXIING;
    flight->waypoints[1].task = 1;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_WAITING_IN_HANGAR);
}

// Identification: the report to the AWACS goes only when the side has one.
TEST_F(AbstractFlight, IdentifiedTargetIsReportedToTheSidesAwacs) {
    // One pass without and one with an AWACS on the flight's side. The flight store is reset each
    // pass so both passes reuse the same ids.
    for (const bool awacs : {false, true}) {
        SCOPED_TRACE(awacs);
        Sent.clear();
        ResetFlightStore();
        Flight* flight = abstract(1, f16, 100000.0, 100000.0, -5000.0, AI_INTERCEPTING_TO_VIS_IDENT);
        Flight* target = abstract(2, f16, 150000.0, 100000.0, -5000.0, AI_CRUISING, 1);
        Flight* control = abstract(3, typeNamed("e3"), 0.0, 0.0, -9000.0, AI_PATROLLING);
        Radio.sideAwacs = awacs ? 3 : -1;
        flight->targetKind = TARGET_FLIGHT;
        flight->targetId = target->id;
        // A single update identifies the target 50 km north: the flight returns to cruising and
        // drops its target. A report of kind 182, naming the AWACS flight's callsign number, goes
        // out only in the AWACS pass.
        UpdateAbstractFlightMode(flight, 10.0);
        EXPECT_EQ(flight->mode, AI_CRUISING);
        EXPECT_EQ(flight->targetId, -1);
        ASSERT_EQ(Sent.size(), awacs ? 1u : 0u);
        if (awacs) {
            EXPECT_EQ(Sent[0].rfind("182 ", 0), 0u) << Sent[0];
            EXPECT_NE(Sent[0].find(std::to_string(control->callsignNumber)), std::string::npos);
        }
    }
}

// A chaser 79 km away makes the ground-kill flight evade. At 14 km the flight escapes: it heads
// home and jumps to its last waypoint (index 3 of 4), and the radio fake records one
// JettisonStores call. Once the chaser drops its target, the flight cruises again.
TEST_F(AbstractFlight, ChasedFlightEvadesThenEscapesHome) {
    Flight* flight = abstract(1, f16, 100000.0, 100000.0, -5000.0);
    flight->role = FROLE_GROUND_KILL;
    flight->waypointCount = 4;
    flight->currentWaypoint = 1;
    Flight* chaser = abstract(2, f16, 100000.0 + 79000.0, 100000.0, -5000.0, AI_INTERCEPTING_FLIGHT, 1);
    chaser->targetKind = TARGET_FLIGHT;
    chaser->targetId = flight->id;
    flight->attackerFlight = chaser->id;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_EVADING_INTERCEPT);
    chaser->pos[0] = 100000.0 + 14000.0;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_ESCAPING);
    EXPECT_EQ(flight->homing, 1);
    EXPECT_EQ(flight->currentWaypoint, 3);
    EXPECT_EQ(Radio.callsStartingWith("JettisonStores 1").size(), 1u);
    // The chase over, the flight cruises again.
    chaser->targetId = -1;
    UpdateAbstractFlightMode(flight, 10.0);
    EXPECT_EQ(flight->mode, AI_CRUISING);
}

}  // namespace
