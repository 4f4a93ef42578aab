#include <gtest/gtest.h>

#include <cmath>

#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/crippled.h"
#include "ai/intercept.h"
#include "ai/wptasks.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/parachute.h"
#include "sim/wpalien.h"
#include "tests/flight/genworld.h"

namespace {

using genworld::typeNamed;

int helicopterType() {
    for (int i = 0; i < PLANE_TYPE_COUNT; ++i)
        if (PlaneTypeTable[i].role == ROLE_HELICOPTER) return i;
    return -1;
}

class CombatAi : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        FrameSeconds = 0.02;
    }
    void TearDown() override {
        FrameSeconds = 0.0;
        GenWorld::TearDown();
    }
    void load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        if (s.typeRow->role == ROLE_HELICOPTER)
            PrepareHelicopterStep();
        else
            PrepareFixedWingStep();
    }
    GeneralFlightState& s = GeneralFlight;
};

// ---- crippled flight --------------------------------------------------------------------------

// Without targets the rates decay: roll 1 percent a pass up to 1 rad/s, 20
// percent above; pitch 5 percent less a twentieth of the angle of attack;
// the yaw takes a tenth of the sideslip.
TEST_F(CombatAi, CrippledPlaneRatesDecay) {
    struct Case {
        double p, q, alpha, beta;
        double rollDemand, pitchDemand, yawDemand;
    };
    const Case cases[] = {
        {0.5, 0.2, 0.1, 0.05, 0.495, 0.185, 0.005},
        {1.0, 0.0, 0.0, 0.0, 0.99, 0.0, 0.0},
        {1.5, -0.2, -0.1, -0.05, 1.2, -0.185, -0.005},
        {-2.0, 0.0, 0.0, 0.0, -1.6, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, typeNamed("f16"), 180.0, 0.0, -3000.0);
        plane->manoeuvre = 12;
        load(plane);
        s.rollRate = c.p;
        s.pitchRate = c.q;
        s.angleOfAttack = c.alpha;
        s.sideslip = c.beta;
        FlyCrippledPlane();
        EXPECT_NEAR(s.rollRateDemand, c.rollDemand, 1e-12) << c.p;
        EXPECT_NEAR(s.pitchRateDemand, c.pitchDemand, 1e-12) << c.q;
        EXPECT_NEAR(s.yawRateDemand, c.yawDemand, 1e-12) << c.beta;
        EXPECT_DOUBLE_EQ(s.requiredSpeed, s.speed);
        EXPECT_EQ(plane->manoeuvre, 0);
    }
}

// Once the targets are set the law flies them, within the plane's rate limits.
TEST_F(CombatAi, CrippledTargetsAreFlownWithinTheLimits) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 180.0, 0.0, -3000.0);
    plane->manoeuvre = MANOEUVRE_CRIPPLED;
    plane->crippledAlpha = 0.0f;
    plane->crippledRollRate = 100.0f;
    plane->crippledThrottle = 0.3f;
    load(plane);
    s.sideslip = 0.02;
    s.flapDemand = 1.0;
    FlyCrippledPlane();
    EXPECT_DOUBLE_EQ(s.rollRateDemand, s.maxRollRate);
    EXPECT_LE(std::fabs(s.pitchRateDemand), s.maxPitchRate);
    EXPECT_DOUBLE_EQ(s.yawRateDemand, 0.02);
    EXPECT_NEAR(s.throttleDemand, 0.3, 1e-7);
    EXPECT_DOUBLE_EQ(s.flapDemand, 0.0);
    EXPECT_EQ(plane->manoeuvre, MANOEUVRE_CRIPPLED);

    plane->crippledAlpha = 0.5f;
    plane->crippledRollRate = -0.1f;
    load(plane);
    FlyCrippledPlane();
    EXPECT_NEAR(s.rollRateDemand, std::cos(0.5) * -0.1, 1e-7);
    EXPECT_DOUBLE_EQ(s.pitchRateDemand, s.maxPitchRate);  // a large alpha asks for the whole rate
}

// A crippled helicopter spins at 10 deg/s with the collective down above
// 76.2 m; at 76.2 m and below it stops turning, pulls full collective and
// aims at a quarter of its speed.
TEST_F(CombatAi, CrippledHelicopterAutorotatesThenFlares) {
    const int heli = helicopterType();
    ASSERT_GE(heli, 0);
    struct Case {
        double down;
        double yaw, throttle, speedFactor;
    };
    const Case cases[] = {{-500.0, 0.17453292, 0.0, -1.0}, {-76.3, 0.17453292, 0.0, -1.0}, {-76.2, 0.0, 1.0, 0.25},
                          {-10.0, 0.0, 1.0, 0.25}};
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, heli, 30.0, 0.0, c.down);
        plane->manoeuvre = 44;
        load(plane);
        FlyCrippledHelicopter();
        EXPECT_DOUBLE_EQ(s.yawRateDemand, c.yaw) << c.down;
        EXPECT_DOUBLE_EQ(s.throttleDemand, c.throttle) << c.down;
        if (c.speedFactor < 0.0)
            EXPECT_DOUBLE_EQ(s.requiredSpeed, 41.2);
        else
            EXPECT_DOUBLE_EQ(s.requiredSpeed, c.speedFactor * s.speed);
        EXPECT_LE(std::fabs(s.requiredBank), s.tiltLimit + 1e-12);
        EXPECT_EQ(plane->manoeuvre, 0);
    }
    // Hovering with no airflow through the rotor: no thrust to tilt, no bank.
    Plane* plane = flyingPlane(1, heli, 0.0, 0.0, -500.0);
    plane->fmBodyVelocity = {0.0, 0.0, 0.0};
    load(plane);
    s.bodyVelocity = {0.0, 3.0, 0.0};
    s.worldVelocity = {0.0, 0.0, 0.0};
    FlyCrippledHelicopter();
    EXPECT_GE(s.tiltLimit, 0.0);
    EXPECT_LE(std::fabs(s.requiredBank), s.tiltLimit + 1e-12);
}

// ---- intercepts, shadowing, patrols ----------------------------------------------------------

// Beyond 100 km of the intercept point the interceptor climbs at its
// best-climb speed toward its best-climb height; inside it flies at full
// speed at the point's height.
TEST_F(CombatAi, InterceptorClimbsFarAndRacesNear) {
    const int f16 = typeNamed("f16");
    double climbSpeed = 0.0, climbDown = 0.0;
    GetClimbPerformance(f16, climbSpeed, climbDown);
    struct Case {
        double north;
        bool near;
    };
    for (const Case& c : {Case{150000.0, false}, Case{100000.5, false}, Case{99999.0, true}, Case{20000.0, true}}) {
        for (std::uint8_t mode : {AI_INTERCEPTING_FLIGHT, AI_INTERCEPTING_TO_VIS_IDENT}) {
            Plane* plane = flyingPlane(1, f16, 200.0, 0.0, -3000.0);
            plane->aiMode = mode;
            Flight* flight = flightOf({1});
            flight->targetPos[0] = 500000.0 + c.north;
            flight->targetPos[1] = 500000.0;
            flight->targetPos[2] = -6000.0;
            load(plane);
            if (mode == AI_INTERCEPTING_FLIGHT)
                InterceptTarget();
            else
                InterceptToIdentify();
            SCOPED_TRACE(testing::Message() << c.north << " mode " << int(mode));
            EXPECT_NEAR(s.requiredHeading, 0.0, 1e-12);
            EXPECT_DOUBLE_EQ(s.requiredAltitude, c.near ? -6000.0 : climbDown);
            EXPECT_DOUBLE_EQ(s.requiredSpeed, c.near ? GetPlaneMaxSpeed(plane) : climbSpeed);
            FreeFlight(flight->id);
        }
    }
}

// A shadowing flight whose target is a group, or no target, gives the mode
// up at once; with a flight it aims 270 s ahead of it, closing in 300 s.
TEST_F(CombatAi, ShadowFollowsOnlyAFlight) {
    const int f16 = typeNamed("f16");
    Plane* plane = flyingPlane(1, f16, 200.0, 0.0, -3000.0);
    Flight* flight = flightOf({1});
    flyingPlane(2, f16, 200.0, 0.0, -3000.0);
    Flight* target = flightOf({2}, 1);
    target->pos[0] = 530000.0;
    target->pos[1] = 500000.0;
    target->pos[2] = -5000.0;
    target->speed = 100.0f;
    target->heading = 0.0f;
    struct Case {
        std::uint8_t kind;
        std::int16_t id;
        bool keeps;
    };
    const Case cases[] = {{TARGET_GROUP, 0, false}, {TARGET_FLIGHT, -1, false}, {TARGET_FLIGHT, target->id, true}};
    for (const Case& c : cases) {
        flight->mode = AI_SHADOWING;
        plane->aiMode = AI_SHADOWING;
        flight->targetKind = c.kind;
        flight->targetId = c.id;
        load(plane);
        Shadow();
        EXPECT_EQ(flight->mode == AI_SHADOWING, c.keeps) << int(c.kind) << " " << c.id;
        if (c.keeps) {
            EXPECT_NEAR(s.requiredAltitude, -5000.0, 1e-9);
            // 30 km + 270 s x 100 m/s ahead, closed in 300 s.
            EXPECT_NEAR(s.requiredSpeed, 190.0, 1e-6);
        }
    }
}

// Without its tanker the refuelling intercept ends.
TEST_F(CombatAi, TankerGoneEndsTheRefuellingIntercept) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    Flight* flight = flightOf({1});
    flight->mode = AI_INTERCEPTING_TO_REFUEL;
    plane->aiMode = AI_INTERCEPTING_TO_REFUEL;
    flight->tankerFlight = -1;
    load(plane);
    InterceptTanker();
    EXPECT_EQ(flight->mode, AI_CRUISING);
}

// Area patrols turn at a fixed load of 3.924 m/s2, the others at 3 deg/s at most.
TEST_F(CombatAi, PatrolTurnLimitByRole) {
    struct Case {
        std::int16_t role;
        double speed;
        double limit;
    };
    const Case cases[] = {
        {FROLE_HVA_PATROL, 150.0, 3.924 / 150.0},
        {FROLE_LVA_PATROL, 200.0, 3.924 / 200.0},
        {FROLE_AIR_INTERCEPT, 150.0, 0.052359875},
    };
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, typeNamed("f16"), c.speed, 0.0, -3000.0);
        Flight* flight = flightOf({1});
        flight->role = c.role;
        flight->waypointCount = 1;
        flight->currentWaypoint = 0;
        flight->waypoints[0] = Waypoint{};
        flight->waypoints[0].task = TASK_PASS;
        // The waypoint lies due east: a large heading error.
        flight->waypoints[0].z = truncToInt32(500000.0 / EIGHT_FEET_IN_METRES);
        flight->waypoints[0].x = truncToInt32(600000.0 / EIGHT_FEET_IN_METRES);
        flight->waypoints[0].altitude = -3000.0f;
        plane->aiMode = AI_PATROLLING;
        load(plane);
        Patrol();
        EXPECT_NEAR(s.trackDemand, c.limit, 1e-9) << c.role;
        EXPECT_DOUBLE_EQ(s.maxRollRate, 1.04719752);
        EXPECT_DOUBLE_EQ(s.requiredSpeed, 1.25 * GetMinDragSpeed(plane->type, s.position.z));
        FreeFlight(flight->id);
    }
}

// On a drop point (subroute action 11) the flaps go full and, once its timer
// is run down within 1000 m of the point, the plane drops a load whose kind
// goes by its height (below 152.4 m: 8, up to 304.8 m: 9, above: 7); the
// timer restarts at 200-299 ticks.
TEST_F(CombatAi, SupplyDropKindByHeight) {
    static Subroute route{};
    route.pointCount = 1;
    route.points[0] = SubroutePoint{0.0, 0.0, 0.0, 0, SPT_DROP_SUPPLIES};
    static WaypointSubrouteSet set{};
    for (auto& w : set.wingman) w = &route;
    SubrouteTaskTable[26] = &set;
    struct Case {
        double height;
        int timer;
        int kind;  // -1: no drop
    };
    const Case cases[] = {{100.0, 0, 8}, {152.4, 0, 9}, {304.8, 0, 9}, {305.0, 0, 7}, {100.0, 5, -1}};
    for (const Case& c : cases) {
        for (Parachute& p : Parachutes) p.flags = PARACHUTE_FREE;
        genworld::Calls.clear();
        Plane* plane = flyingPlane(1, typeNamed("c130j"), 70.0, 0.0, -c.height);
        Flight* flight = flightOf({1});
        flight->waypointCount = 1;
        flight->currentWaypoint = 0;
        Waypoint& wp = flight->waypoints[0];
        wp = Waypoint{};
        wp.task = 26;
        wp.speedFactor = 1.0f;
        wp.z = truncToInt32(500500.0 / EIGHT_FEET_IN_METRES);  // 500 m ahead
        wp.x = truncToInt32(500000.0 / EIGHT_FEET_IN_METRES);
        wp.altitude = float(-c.height);
        plane->aiMode = AI_DROPPING_SUPPLIES;
        plane->timer = static_cast<std::int16_t>(c.timer);
        load(plane);
        DropSupplies();
        SCOPED_TRACE(testing::Message() << c.height << " timer " << c.timer);
        EXPECT_DOUBLE_EQ(s.flapDemand, 1.0);
        int dropped = 0;
        for (const Parachute& p : Parachutes)
            if (!(p.flags & PARACHUTE_FREE) && p.plane == 1) ++dropped;
        if (c.kind < 0) {
            EXPECT_EQ(dropped, 0);
            EXPECT_EQ(plane->timer, c.timer);
        } else {
            EXPECT_EQ(dropped, 1);
            ASSERT_FALSE(genworld::Calls.empty());
            const std::string& last = genworld::Calls.back();
            EXPECT_EQ(last.substr(last.rfind(' ') + 1), std::to_string(c.kind)) << last;
            EXPECT_GE(plane->timer, 200);
            EXPECT_LE(plane->timer, 299);
        }
        FreeFlight(flight->id);
    }
    SubrouteTaskTable[26] = nullptr;
}

// Flying to identify a plane, low toward a ridge, the look-ahead keeps the
// interceptor above the terrain: the deepest down velocity the terrain
// allows is a climb (a positive margin would ask for a point under it).
double ridgeAhead(const Vector3& p) { return p.x > 502000.0 ? -800.0 : 0.0; }
TEST_F(CombatAi, IdentifyingInterceptorClimbsOverARidge) {
    GroundHeightAtHook = ridgeAhead;
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -300.0);
    Flight* flight = flightOf({1});
    plane->aiMode = AI_INTERCEPTING_TO_VIS_IDENT;
    flight->targetPos[0] = 550000.0;  // 50 km north, as low as the plane
    flight->targetPos[1] = 500000.0;
    flight->targetPos[2] = -300.0;
    load(plane);
    InterceptToIdentify();
    EXPECT_LT(s.terrainSinkLimit, 0.0);
    EXPECT_LT(s.requiredVerticalSpeed, 0.0) << "it must climb";
    GroundHeightAtHook = genworld::flatGround;
}

}  // namespace
