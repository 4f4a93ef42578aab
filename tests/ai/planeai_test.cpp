#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ai/commsmenu.h"
#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/flightquery.h"
#include "ai/planeai.h"
#include "ai/radio.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "missions/options_pending.h"
#include "missions/readpdl.h"
#include "sim/gamestate.h"
#include "sim/planetarget.h"
#include "sim/countermeasures.h"
#include "sim/weapons.h"
#include "sim/wpgbased.h"
#include "tests/flight/genworld.h"
#include "tests/support/workdir.h"

namespace {

constexpr double PI = 3.141592653589793;
using genworld::typeNamed;

std::vector<std::string> Radio;
std::uint8_t recordRadio(int kind, const std::int32_t* data, const std::int32_t* av) {
    std::string line = std::to_string(kind) + " m:";
    for (int i = 0; i < 4; ++i) line += std::to_string(data[i]) + ",";
    line += " av:";
    for (int i = 0; i < 6; ++i) line += std::to_string(av[i]) + ",";
    Radio.push_back(line);
    return 1;
}

class PlaneAi : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        RadioSend = recordRadio;
        Radio.clear();
        FrameSeconds = 0.02;
        PlayerFlightId = -1;
        PlayerPlaneId = -1;
        DefensiveCapsFlag = DefensiveEscortsFlag = 0;
    }
    void TearDown() override {
        RadioSend = PostRadioMessage;
        FrameSeconds = 0.0;
        GameOptions[OPTION_REALISM] = 2;
        PlayerFlightId = -1;
        PlayerPlaneId = -1;
        DefensiveCapsFlag = DefensiveEscortsFlag = 0;
        GenWorld::TearDown();
    }
    // Loads the plane as UpdatePlaneAI does, without running a handler.
    void loadForStep(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
    }
    GeneralFlightState& s = GeneralFlight;
};

// ---- the AI step's limits ---------------------------------------------------------------

TEST_F(PlaneAi, LoadLimitByRealismAndTarget) {
    const int f16 = typeNamed("f16");
    Plane* player = flyingPlane(1, f16, 200, 0, -3000);
    Plane* wingman = flyingPlane(2, f16, 200, 0, -3000);
    Plane* enemy = flyingPlane(3, f16, 200, 0, -3000);
    Plane* other = flyingPlane(4, f16, 200, 0, -3000);
    const Flight* players = flightOf({1, 2});
    flightOf({3});
    flightOf({4});
    PlayerFlightId = players->id;
    PlayerPlaneId = player->id;
    const double limit = PlaneTypeTable[f16].maxLoadFactor;
    struct Case {
        std::uint8_t realism, mode;
        ObjectId target;
        double scale;
    };
    const Case cases[] = {
        {1, AI_DOGFIGHTING, 2, 0.7}, {2, AI_DOGFIGHTING, 2, 0.9}, {3, AI_DOGFIGHTING, 2, 1.0},
        {1, AI_DOGFIGHTING, 4, 1.0}, {1, AI_CRUISING, 2, 1.0},     {1, AI_DOGFIGHTING, 1, 0.7},
    };
    for (const Case& c : cases) {
        GameOptions[OPTION_REALISM] = c.realism;
        enemy->aiMode = c.mode;
        enemy->airTarget = c.target;
        EXPECT_NEAR(GetAILoadLimit(enemy), limit * c.scale, 1e-5)
            << "realism " << int(c.realism) << " target " << c.target;
    }
    (void)wingman;
    (void)other;
}

// The f16's limits at 150 m/s and 2000 m, worked by hand.
TEST_F(PlaneAi, FixedWingLimitsOfAnF16) {
    const int f16 = typeNamed("f16");
    const PlaneTypeData& row = PlaneTypeTable[f16];
    Plane* plane = flyingPlane(1, f16, 150.0, 0.0, -2000.0);
    plane->angleOfAttack = 0.05f;
    plane->pitchRate = 0.02f;
    plane->liftControl = 0.5f;
    plane->aoaTrim = 0.01f;
    plane->gravityTerm = 1.0f;
    loadForStep(plane);
    PrepareFixedWingStep();
    const double m = row.emptyMass + plane->fuel, w = m * 9.81;
    const double rho = s.airDensity, area = row.wingArea;
    const double qs = 0.5 * rho * 150.0 * 150.0 * area;
    const double clMax = row.maxLift + row.liftPerControl * 0.5;
    EXPECT_NEAR(s.stallSpeed, std::sqrt(w / (0.5 * rho * area * clMax)), 1e-6);
    const double nose = 1.0 - std::sin(0.05);
    EXPECT_NEAR(s.maxRollRate, row.maxRollRate * std::fmax(0.1, float(nose) * nose), 1e-5);
    const double c1 = w / qs, cn = c1 * row.maxLoadFactor;
    const double cpos = std::fmin(cn, clMax), cneg = std::fmin(cn / 3.0, double(row.maxLift));
    const double dcl = 0.5 * row.liftPerControl;
    EXPECT_NEAR(s.maxPitchRate, 0.02 + 0.5 * ((std::fmin(clMax, cpos) - dcl) / row.liftSlope - 0.05 - 0.01), 1e-6);
    EXPECT_NEAR(s.minPitchRate, 0.02 + 0.5 * ((std::fmax(-double(row.maxLift), -cneg) - dcl) / row.liftSlope - 0.05 - 0.01),
                1e-6);
    const double cturn = std::fmin(cpos, std::sqrt(row.zeroLiftDrag / row.inducedDragFactor));
    EXPECT_NEAR(s.sustainedTurnRate, (cturn / c1 - 1.0) * 9.81 / 150.0, 1e-6);
    const double t = (row.dryThrust + row.reheatThrust) * s.densityRatio, tw = t / w;
    const double k = row.inducedDragFactor, cd0 = row.zeroLiftDrag;
    const double clc = (std::sqrt(tw * tw + 12 * cd0 * k) - tw) / (2 * k);
    const double vc = std::sqrt(2 * w / (rho * clc * area));
    const double d = 0.5 * rho * vc * vc * area * (cd0 + k * clc * clc);
    EXPECT_NEAR(s.climbLimit, -(t - d) * vc / w, 1e-6);
    EXPECT_LT(s.climbLimit, 0.0);
}

TEST_F(PlaneAi, ClimbLimitZeroWithoutExcessThrustAndNoPitchAtRest) {
    const int f16 = typeNamed("f16");
    Plane* plane = flyingPlane(1, f16, 150.0, 0.0, -2000.0);
    plane->storesMass = 2e6f;  // far too heavy to climb
    loadForStep(plane);
    PrepareFixedWingStep();
    EXPECT_EQ(s.climbLimit, 0.0);

    Plane* still = flyingPlane(2, f16, 0.0, 0.0, -2000.0);
    still->pitchRate = 0.3f;
    loadForStep(still);
    PrepareFixedWingStep();
    EXPECT_EQ(s.maxPitchRate, 0.0);
    EXPECT_EQ(s.minPitchRate, 0.0);
    EXPECT_EQ(s.climbLimit, 0.0);
}

// A plane in an airborne mode rolling on the ground below 1.2 Vs with its nose
// up may not rotate further; above 1.2 Vs or nose level it may.
TEST_F(PlaneAi, NoRotationBelowTakeOffSpeed) {
    const int f16 = typeNamed("f16");
    struct Case {
        double speedOverVs, pitch;
        std::uint8_t mode;
        bool held;
    };
    const Case cases[] = {{1.1, 0.1, AI_CRUISING, true},
                          {1.3, 0.1, AI_CRUISING, false},
                          {1.1, 0.0, AI_CRUISING, false},
                          {1.1, 0.1, AI_TAKING_OFF, false}};
    for (const Case& c : cases) {
        Plane* plane = flyingPlane(1, f16, 60.0, 0.0, -2.0);
        plane->onGround = 1;
        plane->aiMode = c.mode;
        loadForStep(plane);
        PrepareFixedWingStep();
        const double vs = s.stallSpeed;
        plane->fmSpeed = float(vs * c.speedOverVs);
        plane->fmPitch = float(c.pitch);
        loadForStep(plane);
        PrepareFixedWingStep();
        EXPECT_EQ(s.maxPitchRate == 0.0, c.held) << c.speedOverVs << " " << c.pitch;
    }
}

TEST_F(PlaneAi, FlapsMoveTowardTheDemandAndDemandsGoBack) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 150.0, 0.0, -2000.0);
    plane->liftControl = 0.5f;
    loadForStep(plane);
    s.flapDemand = 2.0;  // clamped to 1
    s.pitchRateDemand = 0.1;
    s.rollRateDemand = -0.2;
    s.yawRateDemand = 0.05;
    s.throttleDemand = 0.7;
    s.requiredSpeed = 180.0;
    StorePlaneFromFlightModel();
    EXPECT_FLOAT_EQ(plane->liftControl, 0.5f + 0.5f * 0.2f * 0.02f);
    EXPECT_FLOAT_EQ(plane->pitchRateDemand, 0.1f);
    EXPECT_FLOAT_EQ(plane->rollRateDemand, -0.2f);
    EXPECT_FLOAT_EQ(plane->yawRateDemand, 0.05f);
    EXPECT_FLOAT_EQ(plane->throttle, 0.7f);
    EXPECT_FLOAT_EQ(plane->requiredSpeed, 180.0f);
}

class GroundTarget : public PlaneAi {
protected:
    void SetUp() override {
        PlaneAi::SetUp();
        AllocGBasedTable();
        AllocGBaseds();
        ResetGBasedStore();
    }
    void TearDown() override {
        FreeGBasedStore();
        PlaneAi::TearDown();
    }
};

TEST_F(GroundTarget, LostTargetReturnsToCruising) {
    Plane* plane = flyingPlane(1, typeNamed("a10"), 150.0, 0.0, -2000.0);
    plane->aiMode = AI_ATTACKING_VEHICLES;
    plane->groundTarget = 4000;  // a free unit
    loadForStep(plane);
    UpdateGroundTargetGeometry();
    EXPECT_EQ(plane->groundTarget, -1);
    EXPECT_EQ(plane->aiMode, AI_CRUISING);
}

TEST_F(GroundTarget, SightLineGeometry) {
    Plane* plane = flyingPlane(1, typeNamed("a10"), 150.0, 0.0, -2000.0, {10000.0, 20000.0, 0.0});
    plane->aiMode = AI_ATTACKING_VEHICLES;
    GBased* unit = GetGBasedSlot(4001);
    unit->status = 0;
    unit->id = 4001;
    unit->incomingMissile = nullptr;
    // 3000 m ahead (north) on the ground, standing.
    unit->pos.z = metresToWorldUnits(13000.0);
    unit->pos.x = metresToWorldUnits(20000.0);
    unit->pos.y = 0;
    unit->speed = 0;
    plane->groundTarget = 4001;
    loadForStep(plane);
    UpdateGroundTargetGeometry();
    const double x = s.groundTargetBody.x, z = s.groundTargetBody.z;
    EXPECT_NEAR(x, 3000.0, 0.05);
    EXPECT_NEAR(z, 2000.0, 0.05);
    EXPECT_NEAR(s.groundTargetDistance, std::sqrt(3000.0 * 3000 + 2000.0 * 2000), 0.05);
    // Closing at 150 m/s along x: rate = (z u' - x w') / (x^2 + z^2).
    EXPECT_NEAR(s.targetElevationRate, (z * -150.0) / (x * x + z * z), 1e-6);
    // Right above the target: no sight-line rate.
    plane->fmPosition = {13000.0, 20000.0, 0.0};
    plane->fmWorldVelocity = {0.0, 0.0, 0.0};
    loadForStep(plane);
    UpdateGroundTargetGeometry();
    EXPECT_EQ(s.targetElevationRate, 0.0);
}

// ---- the dispatcher ---------------------------------------------------------------------

TEST_F(PlaneAi, NamesOutOfRangeAreQuestionMarks) {
    EXPECT_STREQ(AiModeName(9), "CRUISING");
    EXPECT_STREQ(AiModeName(31), "ATTACHING PRECONTACT");
    EXPECT_STREQ(AiModeName(32), "?");
    EXPECT_STREQ(AiModeName(-1), "?");
    EXPECT_STREQ(ManoeuvreName(45), "GA_EXTEND");
    EXPECT_STREQ(ManoeuvreName(46), "?");
}

// Every mode, fixed-wing and helicopter, for a plane of no flight: the pass
// stores the demands back; the modes whose handler needs no flight fly
// (cruising, dogfight, search, vehicle attack; the intercepts, patrols and
// escapes of a plane without a flight do nothing, a strike without one gives
// up; its landing and holding have no airbase and do nothing); the upkeep of
// gear and engine runs in airborne modes.
TEST_F(PlaneAi, EveryModeFixedWingAndHelicopter) {
    int helicopter = -1;
    for (int i = 0; i < PLANE_TYPE_COUNT && helicopter < 0; ++i)
        if (PlaneTypeTable[i].role == ROLE_HELICOPTER) helicopter = i;
    ASSERT_GE(helicopter, 0);
    for (int type : {typeNamed("f16"), helicopter}) {
        for (int mode = 0; mode < 40; ++mode) {
            SCOPED_TRACE(testing::Message() << "type " << type << " mode " << mode);
            Plane* plane = flyingPlane(1, type, 100.0, 0.4, -3000.0);
            plane->aiMode = static_cast<std::uint8_t>(mode);
            plane->pitchRateDemand = 0.3f;
            plane->flags = 0;
            plane->status = PLANE_GEAR_WANTED;
            UpdatePlaneAI(1);
            EXPECT_EQ(s.plane, nullptr);
            const bool fixedWing = type != helicopter;
            // A dogfight without a target and an attack without a ground
            // target fall back to cruising before the handler runs.
            // A helicopter flies the cruising law in every mode below 32
            // that has no helicopter handler of its own (an attack without a
            // ground target has fallen back to cruising).
            const bool helicopterCruises = !fixedWing && mode < AI_MODE_COUNT && mode != AI_LANDING &&
                                           mode != AI_WAITING_IN_HANGAR && mode != AI_TAKING_OFF &&
                                           mode != AI_INTERCEPTING_GBASED;
            const bool flies = helicopterCruises || (fixedWing && (mode == AI_CRUISING || mode == AI_DOGFIGHTING ||
                                                                   mode == AI_SEARCHING ||
                                                                   mode == AI_ATTACKING_VEHICLES));
            // The ground modes of a plane with no airbase to taxi at stop it
            // where it is; a helicopter taking off rises and retracts its
            // gear, now CRUISING.
            const bool stops = fixedWing && mode >= AI_TAXIING && mode <= AI_WAITING_ON_RUNWAY &&
                               mode != AI_WAITING_IN_HANGAR;
            const bool liftsOff = !fixedWing && mode == AI_TAKING_OFF;
            if (stops) {
                EXPECT_EQ(plane->requiredSpeed, 0.0f);
                EXPECT_NE(plane->pitchRateDemand, 0.3f);
            } else if (!flies && !liftsOff) {
                EXPECT_FLOAT_EQ(plane->pitchRateDemand, 0.3f);
            }
            const bool upkeep = fixedWing && mode >= AI_CRUISING && mode < AI_MODE_COUNT;
            if (!liftsOff) EXPECT_EQ((plane->flags & PLANE_FLAG_ENGINE_WANTED) != 0, upkeep);
            EXPECT_EQ((plane->status & PLANE_GEAR_WANTED) == 0, upkeep || liftsOff);
            if (liftsOff) EXPECT_EQ(plane->aiMode, AI_CRUISING);
        }
    }
}

// Gear upkeep: above 15.24 m over the ground sampled this pass the gear comes
// up; at 15 m or standing on a high airfield it stays down.
TEST_F(PlaneAi, GearUpkeep) {
    struct Case {
        double ground, down;
        std::uint8_t onGround;
        bool gearUp;
    };
    const Case cases[] = {
        {0.0, -15.0, 0, false},
        {0.0, -15.5, 0, true},
        {-800.0, -800.0 - 1.85, 1, false},  // standing on a high airfield, mode 16
        {-800.0, -816.0, 0, true},
    };
    for (const Case& c : cases) {
        genworld::GroundDown = c.ground;
        Plane* plane = flyingPlane(1, typeNamed("f16"), 50.0, 0.0, c.down);
        plane->aiMode = AI_REFUELLING;
        plane->onGround = c.onGround;
        plane->status = PLANE_GEAR_WANTED;
        UpdatePlaneAI(1);
        EXPECT_EQ((plane->status & PLANE_GEAR_WANTED) == 0, c.gearUp) << c.down;
    }
    // The previous plane's ground height is not used for a plane on the ground.
    genworld::GroundDown = -800.0;
    Plane* high = flyingPlane(2, typeNamed("f16"), 0.0, 0.0, -801.85);
    high->onGround = 1;
    high->aiMode = 15;
    high->status = PLANE_GEAR_WANTED;
    genworld::GroundDown = 0.0;
    flyingPlane(3, typeNamed("f16"), 200.0, 0.0, -3000.0);
    UpdatePlaneAI(3);
    genworld::GroundDown = -800.0;
    UpdatePlaneAI(2);
    EXPECT_TRUE(high->status & PLANE_GEAR_WANTED);
}

TEST_F(PlaneAi, EjectedCrewRunsNoTargetUpkeepNorHandler) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    flyingPlane(2, typeNamed("f16"), 200.0, 0.0, -3000.0);
    flightOf({1, 2});
    Plane* wing = GetPlane(2);
    wing->status = PLANE_CREW_EJECTED;
    wing->airTarget = -1;
    wing->pitchRateDemand = 0.3f;
    wing->pitchRate = 0.2f;
    wing->angleOfAttack = 0.1f;
    UpdatePlaneAI(2);
    EXPECT_EQ(wing->airTarget, -1);  // RefreshAirTarget would take the leader
    // The crippled law keeps the pitch rate, decaying, instead of any handler.
    EXPECT_NEAR(wing->pitchRateDemand, 0.2 * 0.95 - 0.1 * 0.05, 1e-6);
    UpdatePlaneAI(1);
    (void)plane;
}

TEST_F(PlaneAi, RefreshAirTargetByMode) {
    const int f16 = typeNamed("f16");
    for (ObjectId id = 1; id <= 4; ++id) flyingPlane(id, f16, 200.0, 0.0, -3000.0);
    flyingPlane(10, f16, 200.0, 0.0, -3000.0);
    Flight* flight = flightOf({1, 2, 3, 4});
    Flight* tanker = flightOf({10});
    flight->tankerFlight = tanker->id;
    GetPlane(2)->elementLeader = 1;
    GetPlane(4)->elementLeader = 3;
    struct Case {
        ObjectId plane;
        std::uint8_t mode;
        ObjectId target;
    };
    const Case cases[] = {
        {2, AI_CRUISING, 1},  {1, AI_CRUISING, -1},
        {2, AI_INTERCEPTING_FLIGHT, 1}, {4, AI_INTERCEPTING_GBASED, 3}, {3, AI_INTERCEPTING_FLIGHT, -1},
        {2, AI_REFUELLING, 10}, {3, AI_AWAITING_REFUEL, 10}, {4, 18, 10},
        {1, AI_INTERCEPTING_TO_REFUEL, 10}, {3, AI_INTERCEPTING_TO_REFUEL, 1},
        {3, AI_DOGFIGHTING, 1},  // nothing to fight: back to cruising behind the leader
    };
    for (const Case& c : cases) {
        Plane* plane = GetPlane(c.plane);
        plane->aiMode = c.mode;
        plane->airTarget = -1;
        plane->refueller = 10;
        plane->airTargetScore = 0.5f;
        loadForStep(plane);
        RefreshAirTarget();
        EXPECT_EQ(plane->airTarget, c.target) << "plane " << c.plane << " mode " << int(c.mode);
        if (c.target >= 0) {
            EXPECT_EQ(s.targetPosition.x, GetPlane(c.target)->fmPosition.x);
        }
        if (c.mode == AI_DOGFIGHTING) {
            EXPECT_EQ(plane->aiMode, AI_CRUISING);
            EXPECT_EQ(plane->airTargetScore, 0.0f);
        }
    }
}

// Escorts and CAPs engage what they pick unless the defensive rules that the
// mission's player description switches on hold them.
TEST_F(PlaneAi, EscortAndCapRulesFollowThePlayerDescription) {
    const int f16 = typeNamed("f16");
    struct Case {
        std::int16_t role;
        const char* keywords;
        bool targetInTargetFlight;
        bool engages;
    };
    const Case cases[] = {
        {FROLE_ESCORT, "", false, true},
        {FROLE_ESCORT, "DEFENSIVE_CAPS\n", false, true},
        {FROLE_ESCORT, "DEFENSIVE_ESCORTS\n", false, false},  // attacks nobody of the mission
        {FROLE_AIR_INTERCEPT, "", false, true},
        {FROLE_AIR_INTERCEPT, "DEFENSIVE_ESCORTS\n", false, true},
        {FROLE_AIR_INTERCEPT, "DEFENSIVE_CAPS\n", false, false},
        {FROLE_AIR_INTERCEPT, "DEFENSIVE_CAPS\n", true, true},
        {FROLE_GROUND_KILL, "", false, false},
    };
    for (const Case& c : cases) {
        SetUp();
        // The reader sets the mission's sides too: the world's own are kept.
        std::uint8_t membership[MAX_SIDES][NUM_ALLEGIANCES];
        std::uint8_t relation[MAX_SIDES][MAX_SIDES];
        std::memcpy(membership, SideMembership, sizeof membership);
        std::memcpy(relation, SideRelation, sizeof relation);
        const std::int32_t sides = SideCount;
        const std::string pdl = writeTestFile("planeai", "RULES.PDL",
                                              std::string("PLAYER 0 0 USA\nWORLD red1000\nWORLD_TIME 14/06/2006 "
                                                          "09:30:15\nUDL_FILE units\nMDL_FILE m1\nPROT NATO USA\n"
                                                          "PROT ARAB_COALITION YEMEN\nALLMAT\nALLY ENEMY\nENEMY ALLY\n") +
                                                  c.keywords);
        ReadPDL(pdl.c_str());
        std::memcpy(SideMembership, membership, sizeof membership);
        std::memcpy(SideRelation, relation, sizeof relation);
        SideCount = sides;
        flyingPlane(1, f16, 200.0, 0.0, -3000.0);
        flyingPlane(5, f16, 200.0, 0.0, -3000.0, {510000.0, 500000.0, 0.0});
        Flight* own = flightOf({1});
        Flight* enemy = flightOf({5}, 1);
        own->role = c.role;
        if (c.targetInTargetFlight) {
            own->targetKind = TARGET_FLIGHT;
            own->targetId = enemy->id;
        }
        Plane* plane = GetPlane(1);
        plane->airTarget = 5;
        UpdatePlaneAI(1);
        SCOPED_TRACE(testing::Message() << "role " << c.role << " with \"" << c.keywords << "\"");
        EXPECT_EQ(own->mode == AI_DOGFIGHTING, c.engages);
        EXPECT_EQ(plane->aiMode == AI_DOGFIGHTING, c.engages);
        if (!c.engages && c.role != FROLE_GROUND_KILL) {
            EXPECT_EQ(plane->airTarget, -1);
        }
        TearDown();
    }
}

TEST_F(PlaneAi, FlightDogfightTakesCruisingAndInterceptingPlanes) {
    const int f16 = typeNamed("f16");
    for (ObjectId id = 1; id <= 3; ++id) flyingPlane(id, f16, 200.0, 0.0, -3000.0);
    Flight* flight = flightOf({1, 2, 3});
    flight->role = FROLE_GROUND_KILL;
    flight->mode = AI_DOGFIGHTING;
    GetPlane(1)->aiMode = AI_CRUISING;
    GetPlane(2)->aiMode = AI_INTERCEPTING_FLIGHT;
    GetPlane(3)->aiMode = AI_STRIKING;
    for (ObjectId id = 1; id <= 3; ++id) UpdatePlaneAI(id);
    // In the dogfight the stand-in finds no air target: they fall back to
    // cruising in the same pass, behind the leader. The striker's flight has
    // no strike waypoint: it gives the strike up.
    EXPECT_EQ(GetPlane(1)->aiMode, AI_CRUISING);
    EXPECT_EQ(GetPlane(2)->airTarget, 1);
    EXPECT_EQ(GetPlane(3)->aiMode, AI_CRUISING);
}

// A threat flight intercepting the plane's flight, one of whose members the
// flight has as a contact, gets radio call 71 with clock and range.
TEST_F(PlaneAi, ThreatFlightWarning) {
    const int f16 = typeNamed("f16");
    flyingPlane(1, f16, 200.0, 0.0, -3000.0);
    flyingPlane(5, f16, 200.0, 0.0, -3000.0, {510000.0, 505000.0, 0.0});
    Flight* own = flightOf({1});
    Flight* threat = flightOf({5}, 1);
    own->role = FROLE_GROUND_KILL;
    own->callsign = 12;
    own->callsignNumber = 3;
    own->attackerFlight = threat->id;
    threat->mode = AI_INTERCEPTING_FLIGHT;
    threat->targetKind = TARGET_FLIGHT;
    threat->targetId = own->id;
    threat->pos[0] = 510000.0;
    threat->pos[1] = 505000.0;
    UpdatePlaneAI(1);
    EXPECT_TRUE(Radio.empty());  // not a contact yet
    own->contacts[2].plane = 5;
    UpdatePlaneAI(1);
    ASSERT_EQ(Radio.size(), 1u);
    // 26.6 degrees right of the nose: 1 o'clock; 11180 m = 6 nm.
    EXPECT_EQ(Radio[0], "71 m:0,1,16," + std::to_string(own->id) + ", av:12,3,0,1,6,0,") << "plane 1 to its flight";
}

TEST_F(PlaneAi, ClockAndBearingRounding) {
    struct Case {
        double bearing, heading;
        int clock;
    };
    const Case clocks[] = {{0.0, 0.0, 0}, {0.26, 0.0, 0}, {0.27, 0.0, 1}, {-0.27, 0.0, 11}, {PI, 0.0, 6},
                           {PI / 2, PI / 2, 0}, {-PI / 2, 0.0, 9}};
    for (const Case& c : clocks) EXPECT_EQ(ClockPosition(c.bearing, c.heading), c.clock) << c.bearing;
    struct Bearing {
        double radians;
        int degrees;
    };
    const Bearing bearings[] = {{0.0, 0}, {0.05, 5}, {0.04, 0}, {PI / 2, 90}, {-PI / 2, 270}, {-0.01, 0}};
    for (const Bearing& b : bearings) EXPECT_EQ(CompassBearing5(b.radians), b.degrees) << b.radians;
    EXPECT_EQ(RangeNauticalMiles(1853.0), 0);
    EXPECT_EQ(RangeNauticalMiles(1854.0), 1);
}

// A cruising plane flown by the AI and the model together holds its height,
// heading and cruise speed.
TEST_F(PlaneAi, CruisingPlaneFliesLevel) {
    const int f16 = typeNamed("f16");
    Plane* plane = flyingPlane(1, f16, 220.0, 1.0, -4000.0);
    plane->throttle = 0.5f;
    const double lag = 1.0 - std::exp(-6.666667 * 0.02);
    for (int i = 0; i < 6000; ++i) {
        UpdatePlaneAI(1);
        StepGeneralFlightModelFor(1, lag, 0.02);
    }
    EXPECT_NEAR(plane->fmHeading, 1.0, 0.01);
    EXPECT_NEAR(plane->fmPosition.z, -4000.0, 150.0);
    EXPECT_NEAR(plane->fmSpeed, GetCruiseSpeed(f16, plane->fmPosition.z), 5.0);
    EXPECT_NEAR(plane->fmWorldVelocity.z, 0.0, 1.0);
}

// ---- strike weapon choice -----------------------------------------------------------------

TEST_F(PlaneAi, StrikeWeaponChoice) {
    struct Station {
        int index;
        std::uint8_t type;
        std::int16_t count;
    };
    struct Case {
        const char* plane;
        std::vector<Station> stations;
        std::uint8_t weapon;
    };
    const Case cases[] = {
        {"f16", {{0, 37, 4}, {3, 20, 2}}, 20},        // rank 1 over rank 2, whatever the order
        {"f16", {{1, 44, 4}, {2, 38, 2}}, 38},        // rank 2 over rank 3
        {"f16", {{1, 47, 4}, {2, 45, 2}}, 45},        // rank 3 over the rest
        {"f16", {{1, 20, 0}, {2, 5, 2}}, 0},          // empty station, air-to-air only
        {"f16", {{19, 1, 500}}, 0},                   // f16: no gun attacks
        {"a10", {{19, 1, 500}}, 1},                   // a10: the gun
        {"a10", {{19, 1, 0}}, 0},                     // no rounds
        {"su25", {{0, 44, 2}, {19, 1, 100}}, 44},     // stores first
    };
    for (const Case& c : cases) {
        SetUp();
        Plane* leader = flyingPlane(1, typeNamed(c.plane), 150.0, 0.0, -2000.0);
        Plane* wing = flyingPlane(2, typeNamed(c.plane), 150.0, 0.0, -2000.0);
        for (const Station& st : c.stations) leader->stations[st.index] = {st.type, st.count};
        wing->flags |= PLANE_FLAG_NO_STRIKE_WEAPON;
        Flight* flight = flightOf({1, 2});
        ChooseFlightStrikeWeapon(flight->id);
        EXPECT_EQ(flight->strikeWeapon, c.weapon) << c.plane << " first station " << c.stations[0].index;
        EXPECT_TRUE(wing->flags & PLANE_FLAG_NO_STRIKE_WEAPON);  // no stores of its own
        EXPECT_EQ((leader->flags & PLANE_FLAG_NO_STRIKE_WEAPON) == 0, c.weapon > 1);
        // With its out-of-ground-weapons bit set the leader attacks with nothing.
        leader->flags |= PLANE_FLAG_NO_STRIKE_WEAPON;
        ChooseFlightStrikeWeapon(flight->id);
        EXPECT_EQ(flight->strikeWeapon, 0);
        TearDown();
    }
    ChooseFlightStrikeWeapon(-1);
}

}  // namespace

namespace {

class MissileThreat : public PlaneAi {
protected:
    void SetUp() override {
        PlaneAi::SetUp();
        InitWeaponLists();
    }
};

TEST_F(MissileThreat, AimedAtThePlaneOrAtItsDecoy) {
    Plane* plane = flyingPlane(1, typeNamed("f16"), 200.0, 0.0, -3000.0);
    Weapon* missile = AllocWeapon();
    Weapon* flare = AllocWeapon();
    missile->target = 1;
    EXPECT_TRUE(IsMissileAimedAtPlane(plane, missile));
    missile->target = 2;
    EXPECT_FALSE(IsMissileAimedAtPlane(plane, missile));
    // Decoyed: the flare it chases must have come from this plane.
    missile->flags |= WEAPON_DECOYED;
    missile->target = flare->id;
    flare->launcher = 1;
    EXPECT_TRUE(IsMissileAimedAtPlane(plane, missile));
    flare->launcher = 2;
    EXPECT_FALSE(IsMissileAimedAtPlane(plane, missile));
    missile->target = 6400;  // the decoy is gone
    EXPECT_FALSE(IsMissileAimedAtPlane(plane, missile));
    missile->flags = 0;
    missile->target = 1;
    DeleteWeapon(missile);
    EXPECT_FALSE(IsMissileAimedAtPlane(plane, missile));
    EXPECT_FALSE(IsMissileAimedAtPlane(plane, nullptr));
}

// A missile no longer aimed at the plane is forgotten; a threat plane scoring
// above 0.05 starts a dogfight with radio call 60 (bearing to 5 degrees,
// range), once; the player's wingmen wait for the engage order.
TEST_F(MissileThreat, ThreatReaction) {
    const int f16 = typeNamed("f16");
    Plane* plane = flyingPlane(1, f16, 200.0, 0.0, -3000.0);
    Plane* threat = flyingPlane(5, f16, 200.0, 0.0, -3000.0, {500000.0, 509260.0, 0.0});
    Flight* own = flightOf({1});
    own->callsign = 4;
    own->callsignNumber = 2;
    flightOf({5}, 1);
    Weapon* missile = AllocWeapon();
    missile->target = 9;
    plane->incomingMissile = missile;
    plane->threatPlane = 5;
    plane->threatScore = 0.2f;
    threat->airTarget = 1;
    loadForStep(plane);
    CheckMissileThreat();
    EXPECT_EQ(plane->incomingMissile, nullptr);  // not aimed at us: dropped, nothing else this pass
    EXPECT_EQ(plane->aiMode, AI_CRUISING);
    CheckMissileThreat();
    EXPECT_EQ(plane->aiMode, AI_DOGFIGHTING);
    EXPECT_EQ(plane->airTarget, 5);
    ASSERT_EQ(Radio.size(), 1u);
    // Due east, 9260 m: bearing 90, 4 nm.
    EXPECT_EQ(Radio[0], "60 m:0,1,16," + std::to_string(own->id) + ", av:4,2,0," + std::to_string(f16) + ",90,4,")
        << "plane 1 to its flight";
    CheckMissileThreat();  // already dogfighting: no second call
    EXPECT_EQ(Radio.size(), 1u);

    plane->aiMode = AI_CRUISING;
    plane->threatScore = 0.05f;  // not above 0.05
    CheckMissileThreat();
    EXPECT_EQ(plane->aiMode, AI_CRUISING);

    plane->threatScore = 0.2f;
    PlayerFlightId = own->id;
    CheckMissileThreat();
    EXPECT_EQ(plane->aiMode, AI_CRUISING);
    PlayerFlightEngaged = 1;
    CheckMissileThreat();
    EXPECT_EQ(plane->aiMode, AI_DOGFIGHTING);
    PlayerFlightEngaged = 0;

    // A threat that no longer aims at the plane is dropped.
    threat->airTarget = 3;
    CheckMissileThreat();
    EXPECT_EQ(plane->threatPlane, -1);
}

}  // namespace
