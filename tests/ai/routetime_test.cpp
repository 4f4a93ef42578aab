/*
 * Checks the speeds the route-timing code asks of flights: TimedLegSpeed for a leg due at a given
 * game time, RouteTimingSpeed choosing between that timed speed and the cruise speed by role and
 * waypoint, and EscortStation placing an escort ahead of the flight it guards. Each flight comes
 * from routed(), which positions and times only waypoint 1, so every expected speed follows from
 * that waypoint's distance and time measured against GameClock.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/routetime.h"
#include "core/gametime.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "tests/flight/genworld.h"
#include "tests/support/fatal_throw.h"

namespace {

using genworld::typeNamed;

class RouteTiming : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        // Every timed expectation counts seconds from this 09:00:00 unless a test resets
        // GameClock.
        GameClock = GameTime{0, 9, 0, 0, 0};
        f16 = typeNamed("f16");
    }
    // An abstract flight of the type at the origin, 5000 m up, its current
    // waypoint 1 at `north` metres, timed hh:mm:ss unless hour is -1.
    Flight* routed(int role, double north, int hour, int minute, int second) {
        // The id 10 + count is new on each call, so one test can hold several flights; count rises
        // only after flightOf has found this one.
        flyingPlane(static_cast<ObjectId>(10 + count), f16, 200.0, 0.0, -5000.0, {0.0, 0.0, 0.0});
        Flight* flight = flightOf({static_cast<ObjectId>(10 + count)});
        ++count;
        flight->role = static_cast<std::int16_t>(role);
        flight->planeType = static_cast<std::uint8_t>(f16);
        flight->active = 0;
        flight->pos[0] = flight->pos[1] = 0.0;
        flight->pos[2] = -5000.0;
        flight->waypointCount = 3;
        flight->currentWaypoint = 1;
        flight->keyWaypoint = 2;
        for (Waypoint& wp : flight->waypoints) {
            wp = Waypoint{};
            wp.day = 0;
            // An hour of -1 marks a waypoint untimed; all three start that way and only waypoint 1
            // may be timed below.
            wp.hour = wp.minute = wp.second = -1;
            wp.altitude = -5000.0f;
        }
        Waypoint& wp = flight->waypoints[1];
        // The waypoint stores north in whole EIGHT_FEET_IN_METRES units, truncated, so the stored
        // leg can fall a little short of `north`; legMetres() reads back the stored length for the
        // expectations.
        wp.z = static_cast<std::int32_t>(north / EIGHT_FEET_IN_METRES);
        wp.hour = static_cast<std::int16_t>(hour);
        wp.minute = static_cast<std::int16_t>(minute);
        wp.second = static_cast<std::int16_t>(second);
        return flight;
    }
    double legMetres(const Flight* flight) { return flight->waypoints[1].z * EIGHT_FEET_IN_METRES; }
    int f16 = 0;
    int count = 0;
};

TEST_F(RouteTiming, TimedLegSpeed) {
    const Flight* flight = routed(FROLE_GROUND_KILL, 60000.0, 9, 5, 0);
    const double max = GetPlaneMaxSpeed(flight);
    const Vector3 from = {0.0, 0.0, -5000.0}, to = {60000.0, 0.0, -5000.0};
    struct Case {
        GameTime clock, when;
        double speed;
    };
    // On the 60 km leg: 09:00 to 09:05 is 300 s, 60000 / 300 = 200 m/s; at 09:06 the time has
    // passed and the maximum is asked; 23:50 on day 0 to 00:10 on day 1 is 1200 s, 50 m/s; with
    // under a second left the time counts as one second, and 60 km in 1 s exceeds the maximum.
    const Case cases[] = {
        {{0, 9, 0, 0, 0}, {0, 9, 5, 0, 0}, 200.0},                 // 300 s for 60 km
        {{0, 9, 6, 0, 0}, {0, 9, 5, 0, 0}, max},                   // late: full speed
        {{0, 23, 50, 0, 0}, {1, 0, 10, 0, 0}, 60000.0 / 1200.0},   // 00:10 next day seen at 23:50
        {{0, 9, 4, 59, 30}, {0, 9, 5, 0, 0}, max},                 // a second or less counts as one
    };
    for (const Case& c : cases) {
        GameClock = c.clock;
        EXPECT_NEAR(TimedLegSpeed(flight, from, to, c.when), c.speed, 1e-9)
            << c.clock.hour << ":" << c.clock.minute << " for " << c.when.hour << ":" << c.when.minute;
    }
    // Closer: 100 m in under a second is 100 m/s.
    GameClock = GameTime{0, 9, 4, 59, 30};
    // The target lies 5000 m higher, but the expected 100 m/s shows that only the 100 m of
    // horizontal distance is divided by the one second.
    EXPECT_NEAR(TimedLegSpeed(flight, from, {100.0, 0.0, 0.0}, GameTime{0, 9, 5, 0, 0}), 100.0, 1e-9);
}

TEST_F(RouteTiming, RolesThatKeepTheirTimes) {
    const double cruise = GetCruiseSpeed(f16, -5000.0);
    struct Case {
        int role;
        bool atKey;
        bool timed;
    };
    // Only the timed roles fly legMetres / 240 (48000 m due at 09:04); an interceptor or HVA
    // patrol whose current waypoint is its key waypoint, an escort and a transport fly the cruise
    // speed.
    const Case cases[] = {
        {FROLE_GROUND_KILL, false, true}, {FROLE_AIR_DROP, false, true},     {FROLE_AIR_KILL, false, true},
        {FROLE_TOUCH_DOWN, false, true},  {FROLE_AIR_INTERCEPT, false, true}, {FROLE_AIR_INTERCEPT, true, false},
        {FROLE_HVA_PATROL, true, false},  {FROLE_ESCORT, false, false},       {FROLE_TRANSPORT, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "role " << c.role << (c.atKey ? " at its key waypoint" : ""));
        Flight* flight = routed(c.role, 48000.0, 9, 4, 0);  // 240 s
        if (c.atKey) flight->keyWaypoint = 1;
        const double expected = c.timed ? legMetres(flight) / 240.0 : cruise;
        EXPECT_NEAR(RouteTimingSpeed(flight, -5000.0), expected, 1e-9);
    }
    // An untimed waypoint is flown at the cruise speed; a very slow timed leg
    // at 1.3 x the stall speed.
    EXPECT_NEAR(RouteTimingSpeed(routed(FROLE_GROUND_KILL, 48000.0, -1, 0, 0), -5000.0), cruise, 1e-9);
    // 1000 m due at 10:00 is 3600 s, about 0.28 m/s, far under the stall speed, so the speed is
    // raised to the 1.3 × stall floor.
    const Flight* slow = routed(FROLE_GROUND_KILL, 1000.0, 10, 0, 0);
    EXPECT_NEAR(RouteTimingSpeed(slow, -5000.0), 1.3 * GetStallSpeed(f16, -5000.0), 1e-9);
}

// The charge flies north (heading 0) at 150 m/s from 20 km out while the escort stays at the
// origin, so the station's x is the charge's position after the lead plus 300 s, and the speed is
// station.x / 300.
TEST_F(RouteTiming, EscortStationAheadOfItsCharge) {
    Flight* charge = routed(FROLE_GROUND_KILL, 48000.0, 9, 4, 0);
    Flight* escort = routed(FROLE_ESCORT, 48000.0, -1, 0, 0);
    escort->escortedFlight = charge->id;
    charge->speed = 150.0f;
    charge->heading = 0.0f;
    charge->pos[0] = 20000.0;
    charge->mission = 3;
    escort->mission = 4;  // another mission's escort: lead 60 s, the charge's height
    escort->missionSlot = 0;
    charge->pos[2] = -4000.0;
    Vector3 station{};
    double speed = 0.0;
    EscortStation(escort, station, speed);
    // 20000 + 150 × 360 = 74000 m, flown in 300 s at about 246.7 m/s.
    EXPECT_NEAR(station.x, 20000.0 + 150.0 * (60.0 + 300.0), 1e-6);
    EXPECT_EQ(station.z, -4000.0);
    EXPECT_NEAR(speed, station.x / 300.0, 1e-9);
    // Same mission, slot 2: lead 180 s; the escort's own waypoint height.
    escort->mission = 3;
    escort->missionSlot = 2;
    escort->waypoints[1].altitude = -6000.0f;
    EscortStation(escort, station, speed);
    EXPECT_NEAR(station.x, 20000.0 + 150.0 * (180.0 + 300.0), 1e-6);
    EXPECT_EQ(station.z, -6000.0);
    // Both key waypoints timed and neither the last: the lead is their time difference.
    charge->waypointCount = escort->waypointCount = 4;
    charge->waypoints[2].hour = 9, charge->waypoints[2].minute = 10, charge->waypoints[2].second = 0;
    escort->waypoints[2].hour = 9, escort->waypoints[2].minute = 8, escort->waypoints[2].second = 30;
    EscortStation(escort, station, speed);
    EXPECT_NEAR(station.x, 20000.0 + 150.0 * (90.0 + 300.0), 1e-6);
    // The speed stays within the type's limits.
    charge->speed = 2000.0f;
    EscortStation(escort, station, speed);
    EXPECT_EQ(speed, GetPlaneMaxSpeed(escort));
    // A stopped charge at the escort's own position leaves no distance to cover, so the wanted
    // speed is raised to 1.3 × stall at the escort's height.
    charge->speed = 0.0f;
    charge->pos[0] = 0.0;
    EscortStation(escort, station, speed);
    EXPECT_EQ(speed, 1.3 * GetStallSpeed(f16, escort->pos[2]));
    // A charge on the ground: the escort's own waypoint at the cruise speed.
    charge->mode = AI_TAXIING;
    EscortStation(escort, station, speed);
    EXPECT_NEAR(station.x, legMetres(escort), 1e-9);
    EXPECT_EQ(speed, GetCruiseSpeed(f16, escort->pos[2]));
}

TEST_F(RouteTiming, EscortWithoutAChargeIsFatal) {
    Flight* escort = routed(FROLE_ESCORT, 48000.0, -1, 0, 0);
    escort->escortedFlight = -1;
    Vector3 station{};
    double speed = 0.0;
    // FAIL() is reached only if EscortStation returns; the fatal error is expected to arrive as
    // FatalErrorRaised.
    try {
        EscortStation(escort, station, speed);
        FAIL() << "no fatal error";
    } catch (const FatalErrorRaised& e) {
        EXPECT_STREQ(e.what(), " Escort flight with no flight to escort ????\t");
    }
}

}  // namespace
