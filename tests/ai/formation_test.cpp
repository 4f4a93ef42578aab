#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/flightact.h"
#include "ai/formation.h"
#include "ai/placeplane.h"
#include "ai/routetime.h"
#include "ai/wptasks.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/gamestate.h"
#include "tests/flight/genworld.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr double PI = 3.141592653589793;
using genworld::typeNamed;

constexpr std::uint8_t CARD = 0, FINGERTIPS_R = 1, CLOSE_HELI = 11;

class Formation : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        FrameSeconds = 0.02;
        TimeWarp = 1;  // no station-keeping jitter
        GameClock = GameTime{0, 9, 0, 0, 0};
        f16 = typeNamed("f16");
    }
    void TearDown() override {
        TimeWarp = 0;
        FrameSeconds = 0.0;
        for (auto& entry : SubrouteTaskTable) entry = nullptr;
        GenWorld::TearDown();
    }
    GeneralFlightState& load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        if (s.typeRow->role == ROLE_HELICOPTER) PrepareHelicopterStep();
        else PrepareFixedWingStep();
        return s;
    }
    // A leader flying at 200 m/s, -5000 m at (north, east) = (100 km, 100 km)
    // with the heading given, and a wingman at an offset from it in the
    // leader's frame (ahead, right, down), with the leader's velocity.
    Plane* pair(double heading, double ahead, double right, double down) {
        const Vector3 at = {100000.0, 100000.0, 0.0};
        flyingPlane(1, f16, 200.0, heading, -5000.0, at);
        const Vector3 wing = {at.x + std::cos(heading) * ahead - std::sin(heading) * right,
                              at.y + std::sin(heading) * ahead + std::cos(heading) * right, 0.0};
        Plane* plane = flyingPlane(2, f16, 200.0, heading, -5000.0 + down, wing);
        flightOf({1, 2});
        return plane;
    }
    int f16 = 0;
};

TEST_F(Formation, StationErrorInTheLeadersFrame) {
    for (const double heading : {0.0, PI / 2}) {
        SCOPED_TRACE(heading);
        // FINGERTIPS R slot 1: 60 m behind, 100 m right. The wingman is 40 m
        // behind, 150 m right and 10 m below: 20 m ahead, 50 m right, 10 m below its station.
        pair(heading, -40.0, 150.0, 10.0);
        load(GetPlane(2));
        ASSERT_TRUE(FormationStation(1, 1, FINGERTIPS_R));
        const FormationRecord& f = FormationState;
        EXPECT_EQ(f.offsetAhead, -60.0);
        EXPECT_EQ(f.offsetRight, 100.0);
        EXPECT_NEAR(f.errorAhead, 20.0, 1e-3);
        EXPECT_NEAR(f.errorRight, 50.0, 1e-3);
        EXPECT_NEAR(f.errorDown, 10.0, 1e-9);
        EXPECT_NEAR(f.leaderHeading, heading, 1e-6);
        EXPECT_EQ(f.leaderSpeed, 200.0);
    }
    EXPECT_FALSE(FormationStation(77, 1, FINGERTIPS_R)) << "the leader is gone";
}

// Close station keeping: the speed closes the along-track error, the heading
// the lateral error, the vertical speed the height error.
TEST_F(Formation, KeepStationAgainstHandWorkedState) {
    pair(0.0, -40.0, 150.0, 20.0);  // 20 m ahead, 50 m right, 20 m low
    GeneralFlightState& s = load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, FINGERTIPS_R));
    // c = -20 x 0.08 (ahead of the station); dvAhead 0: 200 + (-1.6 - 0) x 3.
    EXPECT_NEAR(s.requiredSpeed, 200.0 - 1.6 * 3.0, 1e-6);
    const double q = 4.0 + 0.005 * 50.0;
    EXPECT_NEAR(s.requiredHeading, -std::atan2(50.0, 150.0 * q), 1e-9);
    // The leader holds its path: W_leader 0, no flight-path rate.
    EXPECT_NEAR(s.requiredVerticalSpeed, -0.0005 * 200.0 * 20.0, 1e-9);

    // Behind the station the weaker gain closes it.
    pair(0.0, -160.0, 100.0, 0.0);  // 100 m behind
    load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, FINGERTIPS_R));
    EXPECT_NEAR(s.requiredSpeed, 200.0 + 100.0 * 0.04 * 3.0, 1e-6);

    // A leader on the ground: the wingman waits 1524 m above its station.
    pair(0.0, -60.0, 100.0, 0.0);
    GetPlane(1)->onGround = 1;
    load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, FINGERTIPS_R));
    EXPECT_NEAR(s.requiredVerticalSpeed, -0.0005 * 200.0 * 1524.0, 1e-9) << "climbs toward 1524 m above";
}

// The join-up law in CARD (always) and in a close formation beyond 1000 m:
// it aims T seconds ahead of the leader at its station.
TEST_F(Formation, JoinUpLawAimsAheadOfTheLeader) {
    // CARD slot 1: 2500 m right, T = 60 s; the wingman sits 3000 m behind that.
    pair(0.0, -3000.0, 2500.0, 0.0);
    GeneralFlightState& s = load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, CARD));
    const double toAim = 200.0 * 60.0 + 3000.0;
    EXPECT_NEAR(s.requiredSpeed, toAim / 60.0, 1e-3);
    EXPECT_NEAR(s.requiredHeading, 0.0, 1e-6);
    // FINGERTIPS beyond 1000 m joins too (T counts as 10 s).
    pair(0.0, -2060.0, 100.0, 0.0);
    load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, FINGERTIPS_R));
    EXPECT_NEAR(s.requiredSpeed, (200.0 * 10.0 + 2000.0) / 10.0, 1e-3);
    EXPECT_LE(std::fabs(s.trackDemand), 0.0872665 + 1e-12);
    // Within 1000 m it keeps station instead.
    pair(0.0, -960.0, 100.0, 0.0);
    load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, FINGERTIPS_R));
    EXPECT_NEAR(s.requiredSpeed, 200.0 + 900.0 * 0.04 * 3.0, 1e-6);
}

TEST_F(Formation, HelicoptersAlwaysFlyCloseHeli) {
    const int apache = typeNamed("apache");
    const Vector3 at = {100000.0, 100000.0, 0.0};
    flyingPlane(1, apache, 50.0, 0.0, -500.0, at);
    flyingPlane(2, apache, 50.0, 0.0, -500.0, {at.x - 20.0, at.y + 40.0, 0.0});
    flightOf({1, 2});
    load(GetPlane(2));
    ASSERT_TRUE(FlyFormation(1, 1, CARD));
    EXPECT_EQ(FormationState.offsetAhead, FlightFormations[CLOSE_HELI].ahead[1]);
    EXPECT_EQ(FormationState.offsetRight, FlightFormations[CLOSE_HELI].right[1]);
    EXPECT_NEAR(FormationState.errorAhead, 0.0, 1e-6);
}

// A wingman whose leader is gone flies its flight's route as a leader would.
TEST_F(Formation, WingmanWithoutItsLeaderFliesTheRoute) {
    pair(0.0, -60.0, 100.0, 0.0);
    Flight* flight = GetFlightSlot(GetPlane(2)->flight);
    flight->planeType = static_cast<std::uint8_t>(f16);
    flight->waypointCount = 2;
    flight->currentWaypoint = 1;
    Waypoint& wp = flight->waypoints[1];
    wp = Waypoint{};
    wp.z = static_cast<std::int32_t>(100000.0 * METRES_TO_EIGHT_FEET);
    wp.x = static_cast<std::int32_t>(150000.0 * METRES_TO_EIGHT_FEET);  // due east
    wp.altitude = -5000.0f;
    wp.hour = wp.minute = wp.second = -1;
    wp.task = 3;
    GetPlane(1)->status |= PLANE_FREE;  // the leader is gone
    GeneralFlightState& s = load(GetPlane(2));
    UpdateCruisingPlane();
    const double north = wp.z * EIGHT_FEET_IN_METRES, east = wp.x * EIGHT_FEET_IN_METRES;
    EXPECT_NEAR(s.requiredHeading, std::atan2(east - s.position.y, north - s.position.x), 1e-12);
    EXPECT_NEAR(s.requiredSpeed, std::fmax(RouteTimingSpeed(flight, -5000.0), 1.05 * s.stallSpeed), 1e-6);
}

// ---- a wingman placed on its sub-route at activation ---------------------------------------

Subroute straightRoute(double east0, double east1, double east2) {
    Subroute r{};
    r.pointCount = 3;
    const double easts[3] = {east0, east1, east2};
    for (int i = 0; i < 3; ++i) r.points[i] = SubroutePoint{0.0, easts[i], 0.0, static_cast<std::uint8_t>(i + 1 < 3 ? i + 1 : 2), 0};
    return r;
}

TEST_F(Formation, WingmanOnItsSubrouteAtActivation) {
    static Subroute leaderRoute = straightRoute(0.0, 1000.0, 2000.0);
    static Subroute ownRoute = straightRoute(0.0, 400.0, 2000.0);
    static Subroute zeroLeg = straightRoute(500.0, 500.0, 600.0);
    static WaypointSubrouteSet set{};
    SubrouteTaskTable[7] = &set;
    struct Case {
        const Subroute* own;
        double east;   // expected east offset of the wingman
        double heading;
        std::uint8_t point;
    };
    // The leader is 1500 m along sub-route 0 (500 m short of point 2).
    const Case cases[] = {
        {&ownRoute, 1500.0, PI / 2, 2},  // walked: 400 m first leg, then 1100 m into the 1600 m leg
        {&zeroLeg, 500.0, 0.0, 1},       // a zero leg stops the walk at its start
    };
    for (const Case& c : cases) {
        set.wingman[0] = &leaderRoute;
        set.wingman[1] = c.own;
        pair(PI / 2, 0.0, 0.0, 0.0);
        GetPlane(2)->flightSlot = static_cast<std::uint16_t>((GetPlane(2)->flightSlot & ~WING_NUMBER_MASK) | (1 << 8));
        Flight* flight = GetFlightSlot(GetPlane(2)->flight);
        flight->waypointCount = 1;
        flight->currentWaypoint = 0;
        flight->waypoints[0] = Waypoint{};
        flight->waypoints[0].speedFactor = 1.0f;
        flight->waypoints[0].task = 7;
        flight->subroutePoint = 2;
        flight->pos[0] = 0.0;
        flight->pos[1] = 1500.0;
        flight->pos[2] = -3000.0;
        Vector3 at{};
        double heading = 0.0;
        EXPECT_EQ(PlaceWingmanOnSubroute(flight, at, heading, 1), c.point);
        EXPECT_NEAR(at.y, c.east, 1e-6);
        EXPECT_NEAR(at.x, 0.0, 1e-6);
        EXPECT_NEAR(heading, c.heading, 1e-9);
    }
    // A wingman that shares its sub-route with a member ahead of it takes its
    // slot behind that member.
    set.wingman[1] = &leaderRoute;
    pair(0.0, 0.0, 0.0, 0.0);
    Flight* flight = GetFlightSlot(GetPlane(2)->flight);
    flight->formation = FINGERTIPS_R;
    flight->waypointCount = 1;
    flight->waypoints[0].task = 7;
    flight->subroutePoint = 1;
    flight->mode = AI_SEARCHING;
    Vector3 at{};
    double heading = 0.0;
    EXPECT_EQ(PlaceWingmanOnSubroute(flight, at, heading, 1), 1);
    EXPECT_NEAR(at.x, 100000.0 - 60.0, 1e-6);
    EXPECT_NEAR(at.y, 100000.0 + 100.0, 1e-6);
}

// A helicopter leading its flight cruises toward its waypoint at its cruise
// equivalent airspeed, closing the height at a tenth of the error a second.
TEST_F(Formation, CruisingHelicopterFliesItsRoute) {
    const int apache = typeNamed("apache");
    flyingPlane(1, apache, 50.0, 0.0, -500.0, {100000.0, 100000.0, 0.0});
    Flight* flight = flightOf({1});
    flight->planeType = static_cast<std::uint8_t>(apache);
    flight->waypointCount = 2;
    flight->currentWaypoint = 1;
    Waypoint& wp = flight->waypoints[1];
    wp = Waypoint{};
    wp.z = static_cast<std::int32_t>(100000.0 * METRES_TO_EIGHT_FEET);
    wp.x = static_cast<std::int32_t>(120000.0 * METRES_TO_EIGHT_FEET);  // east
    wp.altitude = -520.0f;
    wp.hour = -1;
    wp.task = 3;
    GeneralFlightState& s = load(GetPlane(1));
    UpdateCruisingHelicopter();
    EXPECT_NEAR(s.requiredSpeed, PlaneTypeTable[apache].cruiseEas / std::sqrt(s.densityRatio), 1e-9);
    EXPECT_NEAR(s.requiredHeading, PI / 2, 1e-3);
    EXPECT_EQ(s.requiredAltitude, -520.0);
    EXPECT_NEAR(s.requiredVerticalSpeed, -2.0, 1e-9) << "20 m to climb at 0.1 a second";
    EXPECT_GT(s.trackDemand, 0.0);
    EXPECT_LE(s.trackDemand, 0.0872665);
}

// Toward a landing waypoint the leader glides at 5 percent, never asked to be
// higher than the waypoint before; elsewhere it changes height over 5-50 km.
TEST_F(Formation, LeaderGlidesOntoALandingWaypoint) {
    flyingPlane(1, f16, 200.0, 0.0, -3000.0, {100000.0, 100000.0, 0.0});
    Flight* flight = flightOf({1});
    flight->planeType = static_cast<std::uint8_t>(f16);
    flight->waypointCount = 2;
    flight->currentWaypoint = 1;
    for (Waypoint& wp : flight->waypoints) {
        wp = Waypoint{};
        wp.hour = -1;
        wp.task = 3;
    }
    flight->waypoints[0].altitude = -3000.0f;
    Waypoint& field = flight->waypoints[1];
    field.z = static_cast<std::int32_t>(120000.0 * METRES_TO_EIGHT_FEET);  // 20 km north
    field.x = static_cast<std::int32_t>(100000.0 * METRES_TO_EIGHT_FEET);
    field.task = TASK_LAND;
    field.altitude = 0.0f;
    GeneralFlightState& s = load(GetPlane(1));
    UpdateCruisingPlane();
    const double distance = Hypot(field.z * EIGHT_FEET_IN_METRES - 100000.0, field.x * EIGHT_FEET_IN_METRES - 100000.0);
    EXPECT_NEAR(s.requiredAltitude, -distance * 0.0875, 1e-6);
    EXPECT_NEAR(s.requiredVerticalSpeed, 0.17 * 200.0, 1e-6) << "a descent held to 0.17 of the speed";
    // 50 km out the glide would be higher than the waypoint before: held there.
    field.z = static_cast<std::int32_t>(150000.0 * METRES_TO_EIGHT_FEET);
    load(GetPlane(1));
    UpdateCruisingPlane();
    EXPECT_EQ(s.requiredAltitude, -3000.0);
    EXPECT_NEAR(s.requiredVerticalSpeed, 0.0, 1e-9);
    // A pass waypoint 2000 m lower 30 km away: over 25 km of distance scale.
    field.task = 3;
    field.altitude = -1000.0f;
    field.z = static_cast<std::int32_t>(130000.0 * METRES_TO_EIGHT_FEET);
    load(GetPlane(1));
    UpdateCruisingPlane();
    const double far = Hypot(field.z * EIGHT_FEET_IN_METRES - 100000.0, 0.0);
    EXPECT_NEAR(s.requiredVerticalSpeed, 2000.0 * 200.0 / (far - 5000.0), 1e-6);
}

}  // namespace
