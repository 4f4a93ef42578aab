#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ai/aimode.h"
#include "ai/aistep.h"
#include "ai/dummyplane.h"
#include "ai/planeai.h"
#include "ai/commsmenu.h"
#include "ai/radio.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "core/gametime.h"
#include "flight/aircombat.h"
#include "flight/genflight.h"
#include "flight/planetype.h"
#include "flight/threat.h"
#include "missions/options_pending.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/newmiss.h"
#include "sim/planeupdate.h"
#include "sim/release.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weaponflight.h"
#include "sim/weapontypes.h"
#include "sim/world.h"
#include "tests/flight/genworld.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr std::uint8_t AIM9X = 4;
constexpr std::uint8_t AIM120C = 6;
using genworld::typeNamed;

std::vector<std::string> Radio;
std::uint8_t recordRadio(int kind, const std::int32_t* data, const std::int32_t*) {
    // Sender class and id, receiver class and id, first parameter.
    std::string line = std::to_string(kind) + " " + std::to_string(data[0]);
    for (int i = 1; i < 5; ++i) line += "," + std::to_string(data[i]);
    Radio.push_back(line);
    return 1;
}
int radioCount(int kind) {
    int n = 0;
    for (const std::string& line : Radio) n += line.rfind(std::to_string(kind) + " ", 0) == 0;
    return n;
}

// The world a test flies over, with one 20 ms tick a frame: open sea 256
// tiles square (weapons fly only over a map) with the recorded shape calls
// and made-up shape handles for the weapon types, or, with real shapes, the
// real shape calls, the weapons' own in-flight shapes and our f16 shape for
// two planes over that sea or over our red1000 level (whose terrain is read
// through the shape calls, and is the ground of the flight model). Everything
// is put back at the end of scope.
class PlayWorld {
public:
    enum Ground { SEA, RED1000 };
    explicit PlayWorld(std::vector<std::uint8_t> types, Ground ground = SEA, bool realShapes = false)
        : types_(std::move(types)), ground_(ground), real_(realShapes || ground == RED1000) {
        savedWorlds_ = Worlds;
        savedCount_ = WorldCount;
        savedTerrain_ = TerrainWorld;
        savedTicks_ = FrameTicks;
        savedGround_ = GroundHeightAtHook;
        savedShapes_ = SsCallRedirect;
        FrameTicks = 1;
        if (real_) {
            SsCallRedirect = nullptr;
            setenv("KBT", Q71_BINARY_DIR, 1);
            resetBaseDir();
            emmInit();
            ssClose();
            ssInitialise();
        }
        if (ground_ == RED1000) {
            ReleaseWorlds();
            LoadWorldFiles((std::string(Q71_BINARY_DIR) + "/lev/red1000").c_str(), nullptr);
            GroundHeightAtHook = nullptr;  // the level's terrain
        } else {
            cells_.assign(256 * 256, -1);
            rows_.resize(256);
            for (int i = 0; i < 256; ++i) rows_[i] = &cells_[std::size_t(i) * 256];
            world_ = World{256, 256, rows_.data(), 2048, 11, {}, {}};
            Worlds = &world_;
            WorldCount = 1;
            TerrainWorld = 0;
        }
        for (std::uint8_t type : types_) {
            WeaponType& row = WeaponTypeTable[type];
            savedInstances_.emplace_back(row.instances, row.instances + WEAPON_INSTANCES);
            const char* inFlight = row.ownShapeNames[2] ? row.ownShapeNames[2] : row.inFlightShapeName;
            for (int i = 0; i < WEAPON_INSTANCES; ++i)
                row.instances[i] = real_ && inFlight ? ssLoad(inFlight) : std::int16_t(90 + i);
        }
        if (real_)
            for (std::int16_t& h : planeShapes) h = ssLoad("f16");
    }
    ~PlayWorld() {
        for (std::size_t t = 0; t < types_.size(); ++t)
            std::copy(savedInstances_[t].begin(), savedInstances_[t].end(), WeaponTypeTable[types_[t]].instances);
        InitWeaponLists();
        if (ground_ == RED1000) ReleaseWorlds();
        if (real_) {
            ssClose();
            unsetenv("KBT");
            resetBaseDir();
        }
        Worlds = savedWorlds_;
        WorldCount = savedCount_;
        TerrainWorld = savedTerrain_;
        FrameTicks = savedTicks_;
        GroundHeightAtHook = savedGround_;
        SsCallRedirect = savedShapes_;
    }
    PlayWorld(const PlayWorld&) = delete;
    PlayWorld& operator=(const PlayWorld&) = delete;
    std::int16_t planeShapes[2] = {-1, -1};  // with real shapes: an f16 each

private:
    std::vector<std::uint8_t> types_;
    Ground ground_;
    bool real_;
    std::vector<std::vector<std::int16_t>> savedInstances_;
    std::vector<std::int16_t> cells_;
    std::vector<std::int16_t*> rows_;
    World world_{};
    World* savedWorlds_ = nullptr;
    int savedCount_ = 0, savedTerrain_ = 0;
    std::int16_t savedTicks_ = 0;
    double (*savedGround_)(const Vector3&) = nullptr;
    const SuperShapeCallRedirect* savedShapes_ = nullptr;
};

// Where the play-outs over red1000 start (north, east in metres): tile 242
// north, 110 east, over a block of hill tiles inland of the west shore,
// in flight zone cell (3, 7), whose edges lie 92 km south and 67 km north.
constexpr double RED1000_NORTH = 242.5 * 2048.0 * 2.4384;
constexpr double RED1000_EAST = 110.5 * 2048.0 * 2.4384;

class AirCombat : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        RadioSend = recordRadio;
        Radio.clear();
        FrameSeconds = 0.02;
        PlayerFlightId = -1;
        PlayerPlaneId = -1;
        PlayerFlightEngaged = 0;
        GameOptions[OPTION_REALISM] = 3;
        InitWeaponLists();
    }
    void TearDown() override {
        RadioSend = PostRadioMessage;
        FrameSeconds = 0.0;
        GameOptions[OPTION_REALISM] = 2;
        PlayerFlightId = -1;
        PlayerPlaneId = -1;
        PlayerFlightEngaged = 0;
        GenWorld::TearDown();
    }
    // Loads the plane as the AI pass does (limits included).
    GeneralFlightState& load(Plane* plane) {
        GeneralFlightState& s = GeneralFlight;
        s.plane = plane;
        s.planeId = plane->id;
        s.typeRow = &PlaneTypeTable[plane->type];
        s.flight = GetFlightSlot(plane->flight);
        s.stepTime = s.aiStepTime = s.timeStep = 0.02;
        LoadPlaneIntoFlightModel(plane);
        PrepareFixedWingStep();
        return s;
    }
    // Plane 1 (flight of allegiance 0) dogfights plane 5 (allegiance 1): both
    // f16 by default, own at the origin's north/east heading north at 3000 m.
    void duel(Vector3 targetAt, double targetHeading, int targetType = -1, double ownPitch = 0.0) {
        const int f16 = typeNamed("f16");
        own = flyingPlane(1, f16, 200.0, 0.0, -3000.0, origin);
        if (ownPitch != 0.0) {
            own->fmPitch = float(ownPitch);
            MakeRotationMatrix(own->orientation, 0.0, ownPitch, 0.0);
        }
        target = flyingPlane(5, targetType < 0 ? f16 : targetType, 200.0, targetHeading, targetAt.z,
                             {origin.x + targetAt.x, origin.y + targetAt.y, 0.0});
        ownFlight = flightOf({1});
        targetFlight = flightOf({5}, 1);
        own->aiMode = AI_DOGFIGHTING;
        own->airTarget = 5;
        target->aiMode = AI_DOGFIGHTING;
        target->airTarget = 1;
    }
    std::uint8_t choose() {
        load(own);
        UpdateDogfight();
        return own->manoeuvre;
    }
    // Geometry and energy figures of the loaded own plane against its target.
    GeneralFlightState& measured() {
        GeneralFlightState& s = load(own);
        s.targetPlane = target;
        MeasureTargetGeometry();
        ComputeEnergyLimits();
        return s;
    }
    Weapon* missileAt(Vector3 offset, double heading, double speedKnots, std::uint8_t type, ObjectId launcher) {
        Weapon* w = AllocWeapon();
        const Vector3 at{own->fmPosition.x + offset.x, own->fmPosition.y + offset.y, own->fmPosition.z + offset.z};
        w->pos = {metresToWorldUnits(at.y), metresToWorldUnits(at.z), metresToWorldUnits(at.x)};
        w->heading = radiansToAngle(heading);
        w->pitch = 0;
        w->roll = 0;
        w->speed = std::int32_t(speedKnots);
        w->type = type;
        w->launcher = launcher;
        w->target = own->id;
        w->live = 1;
        return w;
    }
    void fightToAKill(PlayWorld::Ground ground);
    Vector3 origin{500000.0, 500000.0, 0.0};  // the own plane's north and east in a duel
    Plane* own = nullptr;
    Plane* target = nullptr;
    Flight* ownFlight = nullptr;
    Flight* targetFlight = nullptr;
};

// ---- choice ----------------------------------------------------------------------------

TEST_F(AirCombat, ParameterSetByRealismForThePlayersFlightOnly) {
    duel({3000.0, 0.0, -3000.0}, PI);
    struct Case {
        std::uint8_t realism;
        bool playerFlight;
        float energyGain;
    } cases[] = {{1, true, 0.0f}, {2, true, 0.2f}, {3, true, 0.27f}, {5, true, 0.27f}, {1, false, 0.27f}};
    for (const Case& c : cases) {
        GameOptions[OPTION_REALISM] = c.realism;
        PlayerFlightId = c.playerFlight ? targetFlight->id : -1;
        EXPECT_EQ(ChooseDogfightParams(target).energyGain, c.energyGain) << int(c.realism) << c.playerFlight;
    }
}

TEST_F(AirCombat, EnergyLimitsAtTwoHeights) {
    duel({3000.0, 0.0, -3000.0}, PI);
    const PlaneTypeData& row = PlaneTypeTable[own->type];
    double corner[2], rho[2];
    const double heights[2] = {-2000.0, -8000.0};
    for (int i = 0; i < 2; ++i) {
        own->fmPosition.z = heights[i];
        own->angleOfAttack = 0.05f;
        GeneralFlightState& s = measured();
        corner[i] = s.cornerSpeed;
        rho[i] = s.airDensity;
        const double clMax = GetMaxLiftCoefficient(own, 0.0);
        // Corner speed: the speed at which the full lift gives the load limit.
        EXPECT_NEAR(0.5 * rho[i] * corner[i] * corner[i] * row.wingArea * clMax, s.maxLoadFactor * s.mass * 9.81,
                    1e-6 * s.mass);
        const double alpha1g = s.mass * 9.81 / s.dynamicPressureArea / row.liftSlope;
        EXPECT_LE(s.maxAlpha, clMax / row.liftSlope + 1e-12);
        EXPECT_GE(s.sustainedAlpha, 1.1 * alpha1g - 1e-12);
        EXPECT_GE(s.attainableAlpha, 1.1 * alpha1g - 1e-12);
        EXPECT_GE(s.sustainedTurnSpeed, 0.0);
        EXPECT_TRUE(std::isfinite(s.specificExcessPower));
        EXPECT_EQ(s.terrainSinkLimit, s.speed);  // far above the ground: no limit
    }
    EXPECT_NEAR(corner[1] / corner[0], std::sqrt(rho[0] / rho[1]), 1e-9);
    EXPECT_GT(corner[1], corner[0]);
}

TEST_F(AirCombat, RulesByGeometry) {
    struct Case {
        const char* what;
        Vector3 at;
        double heading;
        std::uint8_t expected;
        double ownPitch = 0.0;
        const char* type = "f16";
    } cases[] = {
        {"head-on 3 km", {3000.0, 0.0, -3000.0}, PI, DF_HEAD_TO_HEAD},
        {"beyond 15 km never close in", {20000.0, 0.0, -3000.0}, PI, DF_BVR_CLIMB_ACCEL},
        {"beyond 15 km even on its tail", {16000.0, 0.0, -3000.0}, 0.0, DF_BVR_CLIMB_ACCEL},
        {"on its tail, nothing in range", {800.0, 0.0, -3000.0}, 0.0, DF_ACCEL_PERSUIT},
        {"behind, pointing, inside the cone", {-800.0, 0.0, -3000.0}, 0.0, DF_LAST_DITCH},
        {"behind, pointing, outside the threat range", {-3000.0, 0.0, -3000.0}, 0.0, DF_MAX_G_TURN},
        {"behind, 30 deg off its nose", {-800.0, 0.0, -3000.0}, 0.5235988, DF_BREAK},
        {"far below", {1500.0, 0.0, -1000.0}, PI, DF_ACCEL_PERSUIT},
        {"pitched past 70 deg", {3000.0, 0.0, -3000.0}, PI, DF_TRACKING, 1.25},
        {"pitched past -60 deg", {3000.0, 0.0, -3000.0}, PI, DF_TRACKING, -1.1},
        {"pitched 65 deg", {3000.0, 0.0, -3000.0}, PI, DF_HEAD_TO_HEAD, 1.13},
        {"a tanker", {3000.0, 0.0, -3000.0}, PI, DF_ACCEL_PERSUIT, 0.0, "kc135"},
    };
    for (const Case& c : cases) {
        SetUp();
        duel(c.at, c.heading, typeNamed(c.type), c.ownPitch);
        EXPECT_EQ(choose(), c.expected) << c.what;
        EXPECT_EQ(own->manoeuvreTimer, 0) << c.what;
        TearDown();
    }
    SetUp();
}

TEST_F(AirCombat, TargetGoneCruisesThatPass) {
    duel({3000.0, 0.0, -3000.0}, PI);
    own->manoeuvre = DF_HEAD_TO_HEAD;
    ReleasePlane(5);
    choose();
    EXPECT_EQ(own->aiMode, AI_CRUISING);
}

TEST_F(AirCombat, LastDitchCallOnlyOnEntryAndOneInTen) {
    duel({-800.0, 0.0, -3000.0}, 0.0);
    int calls = 0;
    for (int i = 0; i < 200; ++i) {
        own->manoeuvre = 0;
        Radio.clear();
        ASSERT_EQ(choose(), DF_LAST_DITCH);
        const int entered = radioCount(216);
        EXPECT_LE(entered, 1);
        // From the plane to its flight: the radio keeps a history per sender.
        const std::string fromPlaneToFlight = "216 0," + std::to_string(own->id) + ",16,";
        if (entered) EXPECT_EQ(Radio.front().rfind(fromPlaneToFlight, 0), 0u) << Radio.front();
        calls += entered;
        choose();  // already in the last ditch: no call
        EXPECT_EQ(radioCount(216), entered);
    }
    EXPECT_GT(calls, 5);
    EXPECT_LT(calls, 45);
}

TEST_F(AirCombat, GunLineOfAHumanTargetByRealism) {
    for (std::uint8_t realism : {1, 2}) {
        SetUp();
        GameOptions[OPTION_REALISM] = realism;
        duel({-600.0, 0.0, -3000.0}, 0.0);
        PlayerPlaneId = 5;
        target->flags |= PLANE_FLAG_CANNON_UNSENT;
        load(own);
        EXPECT_TRUE(IsInTargetGunLine(target));
        EXPECT_EQ(choose(), realism == 1 ? DF_LAST_DITCH : DF_AVOIDING_CANNON) << int(realism);
        TearDown();
    }
    SetUp();
}

TEST_F(AirCombat, HeldManoeuvres) {
    duel({3000.0, 0.0, -3000.0}, PI);
    for (std::uint8_t held : {D_DRAG_RIGHT, D_DRAG_LEFT}) {
        own->manoeuvre = held;
        EXPECT_EQ(choose(), held);
    }
    // A wingman's directed break holds while the leader is far (right, left)
    // or near in height (high, low); the leader itself does not hold it.
    Plane* leader = flyingPlane(2, typeNamed("f16"), 200.0, 0.0, -3000.0, {520000.0, 500000.0, 0.0});
    ownFlight->members[0] = 2;
    ownFlight->members[1] = 1;
    leader->flight = own->flight;
    own->manoeuvre = DF_BREAK_RIGHT;
    EXPECT_EQ(choose(), DF_BREAK_RIGHT);
    leader->fmPosition.x = 505000.0;
    EXPECT_EQ(choose(), DF_HEAD_TO_HEAD);
    own->manoeuvre = DF_BREAK_HIGH;
    EXPECT_EQ(choose(), DF_BREAK_HIGH);
    leader->fmPosition.z = -6000.0;
    EXPECT_EQ(choose(), DF_HEAD_TO_HEAD);
    own->manoeuvre = DF_BREAK_LOW;
    ReleasePlane(2);
    EXPECT_EQ(choose(), DF_HEAD_TO_HEAD);
}

TEST_F(AirCombat, SupportingWingmanExtends) {
    duel({3000.0, 0.0, -3000.0}, PI);
    Plane* partner = flyingPlane(2, typeNamed("f16"), 200.0, 0.0, -3100.0, {500300.0, 500000.0, 0.0});
    own->elementLeader = 2;
    partner->airTarget = 5;
    partner->aiMode = AI_DOGFIGHTING;
    partner->airTargetScore = 0.9f;  // better placed and within 500 m and 300 m
    EXPECT_EQ(choose(), D_EXTENDING);
    EXPECT_EQ(own->supporting, 1);
    partner->supporting = 1;  // a supporting partner is not supported
    EXPECT_EQ(choose(), DF_HEAD_TO_HEAD);
    EXPECT_EQ(own->supporting, 0);
    partner->supporting = 0;
    partner->fmPosition.x = 510000.0;  // far, but much better while we are threatened
    own->threatScore = -0.1f;
    EXPECT_EQ(choose(), D_EXTENDING);
    own->threatScore = 0.0f;
    EXPECT_EQ(choose(), DF_HEAD_TO_HEAD);
}

TEST_F(AirCombat, BracketStartKeepAndEnd) {
    duel({0.0, 0.0, -3000.0}, PI);
    own->stations[0] = {AIM120C, 1};
    const double launch = CalcLaunchRange(own, AIM120C);
    ASSERT_GT(launch, 15000.0 / 1.5) << "the bracket needs a launch range beyond the BVR range";
    const double range = std::fmax(1.5 * launch, 16000.0);
    ASSERT_LT(range, 2.0 * launch);
    target->fmPosition.x += range;
    Plane* partner = flyingPlane(2, typeNamed("f16"), 200.0, 0.0, -3000.0, {500000.0, 501000.0, 0.0});
    ownFlight->members[1] = 2;
    SetWingPosition(*partner, 1);
    partner->flight = own->flight;
    own->elementLeader = 2;
    partner->elementLeader = 1;
    // A partner in a figure no bracket holds with (here supporting): no
    // bracket, which would end the next pass and start again the pass after.
    partner->manoeuvre = D_EXTENDING;
    for (int pass = 0; pass < 4; ++pass) EXPECT_EQ(choose(), DF_BVR_CLIMB_ACCEL);
    EXPECT_EQ(radioCount(46) + radioCount(85), 0);
    // The partner, to the right (east), climbs beyond visual range: the plane brackets left.
    partner->manoeuvre = DF_BVR_CLIMB_ACCEL;
    own->manoeuvre = 0;
    EXPECT_EQ(choose(), D_BRACKET_LEFT);
    EXPECT_EQ(radioCount(46), 1);
    EXPECT_EQ(Radio.back(), "46 0,1,0,2,5") << "plane 1 to plane 2 on target 5";
    partner->manoeuvre = D_BRACKET_RIGHT;
    EXPECT_EQ(choose(), D_BRACKET_LEFT);  // kept
    partner->manoeuvre = DF_TRACKING;     // the partner stopped bracketing
    EXPECT_NE(choose(), D_BRACKET_LEFT);
    EXPECT_EQ(radioCount(85), 1);
    // On the other side: right, message 45.
    own->manoeuvre = 0;
    partner->fmPosition.y = 499000.0;
    partner->manoeuvre = D_BRACKET_LEFT;
    EXPECT_EQ(choose(), D_BRACKET_RIGHT);
    EXPECT_EQ(radioCount(45), 1);
}

// A missile 9 km behind closes at about 109 m/s: with 10 s left it cannot
// reach and the climb stays; with 100 s left the plane escapes one pass in four.
TEST_F(AirCombat, MissileThatCannotReachKeepsTheClimb) {
    duel({20000.0, 0.0, -3000.0}, PI);
    Weapon* missile = missileAt({-9000.0, 0.0, 0.0}, 0.0, 600.0, AIM120C, 5);
    own->incomingMissile = missile;
    missile->phaseTicks = 500;
    for (int i = 0; i < 40; ++i) EXPECT_EQ(choose(), DF_BVR_CLIMB_ACCEL);
    missile->phaseTicks = 5000;
    int escapes = 0;
    for (int i = 0; i < 80; ++i) {
        own->manoeuvre = 0;
        const std::uint8_t m = choose();
        EXPECT_TRUE(m == DF_BVR_CLIMB_ACCEL || m == DF_BVR_MISSILE_ESCAPE);
        escapes += m == DF_BVR_MISSILE_ESCAPE;
    }
    EXPECT_GT(escapes, 5);
    EXPECT_LT(escapes, 40);
}

// ---- laws ------------------------------------------------------------------------------

TEST_F(AirCombat, PursueAsksCornerSpeedAt1000mAnd30MorePerKm) {
    for (double range : {1000.0, 2000.0, 4000.0}) {
        duel({range, 0.0, -3000.0}, 0.0);
        GeneralFlightState& s = measured();
        Pursue();
        // The gain is the record's 32-bit 0.03.
        EXPECT_NEAR(s.requiredSpeed, s.cornerSpeed + 0.03 * (range - 1000.0), 1e-4) << range;
        EXPECT_TRUE(std::isfinite(s.pitchRateDemand) && std::isfinite(s.rollRateDemand));
    }
}

TEST_F(AirCombat, ExtendOffsetPiAtZeroAndAbout037PiAt7200m) {
    struct Case {
        double distance, offset;
    } cases[] = {{0.0, PI}, {7200.0, PI * std::exp(-1.0)}};
    for (const Case& c : cases) {
        duel({c.distance, 0.0, -3000.0}, 0.0);
        GeneralFlightState& s = measured();
        Extend();
        EXPECT_NEAR(std::fabs(WrapAngle(s.requiredHeading - s.targetBearing)), c.offset, 1e-6) << c.distance;
    }
}

TEST_F(AirCombat, HeadToHeadPasses15mAbeam) {
    duel({4000.0, 0.0, -3000.0}, PI);
    GeneralFlightState& s = measured();
    HeadToHead();
    EXPECT_NEAR(s.requiredHeading - s.targetBearing, std::asin(15.0 / 4000.0), 1e-12);
    EXPECT_TRUE(std::isfinite(s.pitchRateDemand));
}

TEST_F(AirCombat, BvrLawsBracketsAndDrags) {
    duel({20000.0, 0.0, -3000.0}, PI);
    GeneralFlightState& s = measured();
    BvrClimbAccelerate();
    EXPECT_NEAR(s.requiredSpeed, 309.0 / std::sqrt(s.densityRatio), 1e-9);
    EXPECT_EQ(s.requiredVerticalSpeed, 0.0);  // more than 20 m/s short: level acceleration
    // Brackets fly 50 degrees off the target bearing (the turn demand's sign)
    // and never climb, slow or fast.
    for (double speed : {200.0, 420.0}) {
        for (bool right : {true, false}) {
            duel({20000.0, 0.0, -3000.0}, PI);
            own->fmSpeed = float(speed);
            own->fmBodyVelocity.x = speed;
            own->fmWorldVelocity.x = speed;
            own->thrust = 150000.0f;
            measured();
            Bracket(right);
            EXPECT_GE(s.requiredVerticalSpeed, 0.0) << speed << right;
            EXPECT_GT(right ? s.trackDemand : -s.trackDemand, 0.0);
            Drag(right);
            EXPECT_NEAR(s.trackDemand, right ? 0.17453292 : -0.17453292, 1e-12);
            EXPECT_EQ(s.flapDemand, 0.0);
        }
    }
}

// Sitting 2 km on the target's tail with an AIM9X selected, Pursue fires;
// the drags, brackets and directed breaks never release.
TEST_F(AirCombat, NoReleaseInDragsBracketsAndDirectedBreaks) {
    WeaponType& row = WeaponTypeTable[AIM9X];
    std::int16_t saved[WEAPON_INSTANCES];
    std::memcpy(saved, row.instances, sizeof saved);
    for (int i = 0; i < WEAPON_INSTANCES; ++i) row.instances[i] = std::int16_t(90 + i);  // made-up shape handles
    for (int m : {25, 20, 21, 22, 23, 33, 34, 35, 36}) {
        duel({2000.0, 0.0, -3000.0}, 0.0);
        SyncPlanePosition(1);
        SyncPlanePosition(5);
        own->stations[0] = {AIM9X, 2};
        own->refireDelay = 0;
        measured();
        ASSERT_EQ(own->selectedStation, 0) << m;
        RunDogfightManoeuvre(std::uint8_t(m));
        EXPECT_EQ(own->stations[0].count, m == 25 ? 1 : 2) << ManoeuvreName(m);
        InitWeaponLists();
    }
    std::memcpy(row.instances, saved, sizeof saved);
}

TEST_F(AirCombat, BreakIgnoresTheTargetUnlessSinkingBelowTheTerrainLimit) {
    duel({-800.0, 300.0, -3000.0}, 0.3);
    GeneralFlightState& s = measured();
    s.requiredHeading = 1.234;
    Break();
    EXPECT_EQ(s.requiredHeading, 1.234);
    EXPECT_EQ(s.pitchRateDemand, s.maxPitchRate);
    EXPECT_EQ(s.throttleDemand, 1.0);
    EXPECT_EQ(s.flapDemand, 1.0);
    s.terrainSinkLimit = -20.0;  // the terrain ahead wants a climb the plane lacks
    Break();
    EXPECT_EQ(s.requiredHeading, s.targetBearing);
    EXPECT_TRUE(std::isfinite(s.rollRateDemand));
}

TEST_F(AirCombat, NoLiftGivesNoNaNBank) {
    duel({3000.0, 500.0, -3000.0}, PI);
    own->angleOfAttack = 0.0f;
    own->liftControl = 0.0f;
    GeneralFlightState& s = measured();
    s.dynamicPressureArea = 0.0;  // no lift at all: 0 / 0
    MaxGTurn();
    EXPECT_TRUE(std::isfinite(s.requiredBank));
    for (double k : {0.2, 0.15}) {
        s.requiredVerticalSpeed = -500.0;
        EXPECT_TRUE(std::isfinite(VerticalForceBank(k, s.heading)));
    }
    measured();
    s.maxPitchRate = 0.0;  // Track divides by the pitch rate only above 0
    own->selectedStation = 19;
    Track();
    EXPECT_TRUE(std::isfinite(s.requiredSpeed));
}

TEST_F(AirCombat, WillHitTerrainAtSeaLevel) {
    duel({3000.0, 0.0, -3000.0}, PI);
    own->fmPosition.z = -100.0;
    own->fmWorldVelocity = {200.0, 0.0, 40.0};  // sinking 40 m/s: 160 m in 4 s
    EXPECT_TRUE(WillHitTerrain(own, 4.0));
    EXPECT_FALSE(WillHitTerrain(own, 2.0));
    own->fmWorldVelocity = {200.0, 0.0, 0.0};
    EXPECT_FALSE(WillHitTerrain(own, 10.0));
}

// Over a hill tile of our red1000 terrain (the tile the terrain and sensor
// tests use): a plane level below the hill's height, over lower ground west
// of it, is clear while the look ends over that ground and hits once the look
// ends inside the hill; level above the hill's highest point it is clear over
// the hill, and a dive from there into the hill hits.
TEST_F(AirCombat, WillHitTerrainOverARidge) {
    PlayWorld red1000({}, PlayWorld::RED1000);
    constexpr std::int32_t T = 2048;
    constexpr double METRES = 2.4384;  // an 8-foot unit
    const std::int32_t hx = 3 * 20 * T + 10 * T + T / 2, hz = 399 * T + T / 2 - 10 * T;
    const double hill = GetGroundHeight(0, hx, hz) * METRES;
    const double top = std::max<double>(GetTileTopAt(0, hx, hz), GetGroundHeight(0, hx, hz)) * METRES;
    std::int32_t wx = hx;
    for (int k = 1; k < 40 && wx == hx; ++k)
        if (GetTileTopAt(0, hx - k * T, hz) * METRES < hill * 0.4) wx = hx - k * T;
    const double low = GetTileTopAt(0, wx, hz) * METRES;
    ASSERT_GT(hill, 500.0) << "red1000 loaded with its hill";
    ASSERT_NE(wx, hx) << "lower ground west of the hill";
    const double height = 0.5 * (low + hill);  // above the low ground, below the hill
    const double toHill = (hx - wx) * METRES;   // metres east from the low tile's centre to the hill's
    duel({3000.0, 0.0, -3000.0}, PI);
    struct Case {
        const char* label;
        double up, climb, seconds;  // start height (m), climb rate (m/s, negative sinks)
        bool hits;
    } cases[] = {
        {"low, the look ends over the low ground", height, 0.0, 1.0, false},
        {"low, the look ends inside the hill", height, 0.0, toHill / 250.0, true},
        {"above the hill's top, over the hill", top + 150.0, 0.0, toHill / 250.0, false},
        {"a dive from above the top into the hill", top + 150.0, -(top + 150.0 - 0.5 * hill) / (toHill / 250.0),
         toHill / 250.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        own->fmPosition = {hz * METRES, wx * METRES, -c.up};
        own->fmWorldVelocity = {0.0, 250.0, -c.climb};  // east
        EXPECT_EQ(WillHitTerrain(own, c.seconds), c.hits);
    }
}

// ---- evasion ---------------------------------------------------------------------------

TEST_F(AirCombat, EvasionStages) {
    duel({20000.0, 0.0, -3000.0}, PI);
    own->aiMode = 20;
    struct Case {
        const char* what;
        std::uint8_t type;
        double behind;
        bool decoyed;
        std::uint8_t startStage, expected;
    } cases[] = {
        {"infra-red far", AIM9X, 5000.0, false, 0, 3},
        {"radar far", AIM120C, 5000.0, false, 0, 1},
        {"infra-red decoyed", AIM9X, 5000.0, true, 3, 1},
        {"infra-red inside 2000 m", AIM9X, 1900.0, false, 3, 2},
        {"beam inside 1500 m", AIM120C, 1400.0, false, 1, 2},
        {"beam at 1600 m", AIM120C, 1600.0, false, 1, 1},
        {"last ditch beyond 3000 m", AIM120C, 3100.0, false, 2, 1},
        {"last ditch at 2900 m", AIM120C, 2900.0, false, 2, 2},
    };
    for (const Case& c : cases) {
        Weapon* missile = missileAt({-c.behind, 0.0, 0.0}, 0.0, 1200.0, c.type, 5);
        if (c.decoyed) missile->flags |= WEAPON_DECOYED;
        own->incomingMissile = missile;
        own->manoeuvreStage = c.startStage;
        own->aiMode = 20;
        load(own);
        EvadeMissile(missile);
        if (c.startStage == 0) {
            EXPECT_EQ(own->manoeuvreStage, c.expected) << c.what;  // the start, then that stage's law
        } else {
            EXPECT_EQ(own->manoeuvreStage, c.expected) << c.what;
        }
        EXPECT_EQ(own->aiMode, 20) << c.what;
        EXPECT_EQ(GeneralFlight.throttleDemand, 1.0) << c.what;
        DeleteWeapon(missile);
    }
    // A tanker cannot fly air combat: it stays on the beam however close.
    SetUp();
    duel({20000.0, 0.0, -3000.0}, PI);
    own->type = std::uint8_t(typeNamed("kc135"));
    own->typeRow = &PlaneTypeTable[own->type];
    Weapon* missile = missileAt({-500.0, 0.0, 0.0}, 0.0, 1200.0, AIM120C, 5);
    own->manoeuvreStage = 1;
    own->aiMode = 20;
    load(own);
    EvadeMissile(missile);
    EXPECT_EQ(own->manoeuvreStage, 1);
}

TEST_F(AirCombat, LastDitchNeverRollsPastLevelLow) {
    for (double above : {900.0, 1100.0}) {
        duel({20000.0, 0.0, -3000.0}, PI);
        own->fmPosition.z = -above;
        Weapon* missile = missileAt({-1000.0, 300.0, 0.0}, 0.0, 1200.0, AIM120C, 5);
        own->manoeuvreStage = 2;
        own->aiMode = 20;
        GeneralFlightState& s = load(own);
        EvadeMissile(missile);
        EXPECT_EQ(std::fabs(s.requiredBank), above < 1000.0 ? 0.0 : 2.35619442) << above;
        DeleteWeapon(missile);
    }
}

TEST_F(AirCombat, OvershootEndsTheEvasion) {
    struct Case {
        const char* what;
        bool playerFlight, engaged, groundLauncher;
        std::uint8_t mode;
    } cases[] = {
        {"launcher plane", false, false, false, AI_DOGFIGHTING},
        {"player's wingman before the engage order", true, false, false, AI_CRUISING},
        {"player's wingman after it", true, true, false, AI_DOGFIGHTING},
        {"ground launcher", false, false, true, AI_CRUISING},
    };
    for (const Case& c : cases) {
        SetUp();
        duel({5000.0, 0.0, -3000.0}, PI);
        target->airTarget = -1;
        own->airTarget = -1;
        if (c.playerFlight) PlayerFlightId = ownFlight->id;
        PlayerFlightEngaged = c.engaged ? 1 : 0;
        // Ahead of the plane and flying away: the range opens.
        Weapon* missile = missileAt({300.0, 0.0, 0.0}, 0.0, 1200.0, AIM120C, c.groundLauncher ? 4500 : 5);
        SetIncomingMissile(1, missile);
        own->aiMode = 20;
        own->manoeuvreStage = 1;
        load(own);
        EvadeMissile(missile);
        EXPECT_EQ(own->aiMode, c.mode) << c.what;
        if (c.mode == AI_DOGFIGHTING) EXPECT_EQ(own->airTarget, 5) << c.what;
        EXPECT_EQ(own->incomingMissile, nullptr) << c.what;
        TearDown();
    }
    SetUp();
    duel({5000.0, 0.0, -3000.0}, PI);
    own->aiMode = 20;
    load(own);
    EvadeMissile(nullptr);
    EXPECT_EQ(own->aiMode, AI_CRUISING);
}

TEST_F(AirCombat, MissileClosingFastUnderTenSeconds) {
    duel({20000.0, 0.0, -3000.0}, PI);
    // The plane flies north at 200 m/s; a missile behind at 300 m/s closes at 100 m/s.
    const double knots = 300.0 / 0.515;
    struct Case {
        double behind, heading;
        bool expected;
    } cases[] = {{990.0, 0.0, true}, {1010.0, 0.0, false}, {300.0, PI, false}};
    for (const Case& c : cases) {
        Weapon* missile = missileAt({-c.behind, 0.0, 0.0}, c.heading, knots, AIM120C, 5);
        load(own);
        EXPECT_EQ(IsMissileClosingFast(missile), c.expected) << c.behind;
        DeleteWeapon(missile);
    }
}

// Hand-worked: the limit below the body horizontal is (forward cos a + side
// sin a) degrees ahead of the beam and (aft cos(pi - a) + side sin a) behind
// it, a the angle off the nose of the point itself. The fighter rows see 20,
// 5 and 45 degrees down; the tanker rows 30, -120 and 60: nothing level
// behind, only what is high enough aft.
TEST_F(AirCombat, ViewEnvelopeOverFighterAndTankerRows) {
    struct Case {
        const char* type;
        const char* what;
        double bearing, belowDeg;
        int seen;
    } cases[] = {
        {"f16", "ahead 40 below (limit 44.3)", 0.0, 40.0, 1},
        {"f16", "ahead 50 below (limit 47.3)", 0.0, 50.0, 0},
        {"f16", "abeam 44 below (limit 45)", PI / 2, 44.0, 1},
        {"f16", "abeam 46 below", PI / 2, 46.0, 0},
        {"f16", "aft level (limit 5)", PI, 0.0, 1},
        {"f16", "aft 15 below (limit 16.5)", PI, 15.0, 1},
        {"f16", "aft 25 below (limit 23.5)", PI, 25.0, 0},
        {"f16", "above", 0.3, -60.0, 1},
        {"kc135", "ahead 65 below (limit 67.1)", 0.0, 65.0, 1},
        {"kc135", "ahead 70 below (limit 66.6)", 0.0, 70.0, 0},
        {"kc135", "abeam 59 below (limit 60)", PI / 2, 59.0, 1},
        {"kc135", "abeam 61 below", PI / 2, 61.0, 0},
        {"kc135", "aft level (limit -120)", PI, 0.0, 0},
        {"kc135", "aft 30 above (limit -73.9)", PI, -30.0, 0},
        {"kc135", "aft 60 above (limit -8)", PI, -60.0, 1},
    };
    const double deg = PI / 180.0;
    for (const Case& c : cases) {
        duel({20000.0, 0.0, -3000.0}, PI);
        own->type = std::uint8_t(typeNamed(c.type));
        const PlaneTypeData& row = PlaneTypeTable[own->type];
        const bool fighter = std::string(c.type) == "f16";
        // The hand-worked limits assume these rows.
        ASSERT_EQ(row.viewDownForward, fighter ? 20.0f : 30.0f) << c.type;
        ASSERT_EQ(row.viewDownAft, fighter ? 5.0f : -120.0f) << c.type;
        ASSERT_EQ(row.viewDownSide, fighter ? 45.0f : 60.0f) << c.type;
        const double e = c.belowDeg * deg;
        const Vector3 p{own->fmPosition.x + 2000.0 * std::cos(e) * std::cos(c.bearing),
                        own->fmPosition.y + 2000.0 * std::cos(e) * std::sin(c.bearing),
                        own->fmPosition.z + 2000.0 * std::sin(e)};
        EXPECT_EQ(IsInViewEnvelope(1, p, 10000.0), c.seen) << c.type << " " << c.what;
        // The radius is horizontal: half the point's horizontal distance.
        EXPECT_EQ(IsInViewEnvelope(1, p, 1000.0 * std::cos(e)), 0) << c.type << " beyond the radius";
    }
    EXPECT_EQ(IsInViewEnvelope(77, own->fmPosition, 1e6), 0) << "no plane";
}

TEST_F(AirCombat, NoDummyPlaneIsFatal) {
    duel({20000.0, 0.0, -3000.0}, PI);
    Plane* dummy = allyplanes[DUMMY_PLANE_ID];
    allyplanes[DUMMY_PLANE_ID] = nullptr;
    ObjectHeader object{};
    EXPECT_FATAL(LoadDummyPlane(object), "No Dummy Plane!");
    allyplanes[DUMMY_PLANE_ID] = dummy;
    object.pos = {1000, -2000, 3000};
    object.speed = 100;
    object.heading = 0x4000;
    const Plane* loaded = LoadDummyPlane(object);
    EXPECT_NEAR(loaded->fmPosition.x, 3000 * 0.009525, 1e-9);
    EXPECT_NEAR(loaded->fmPosition.y, 1000 * 0.009525, 1e-9);
    EXPECT_NEAR(loaded->fmPosition.z, -2000 * 0.009525, 1e-9);
    EXPECT_NEAR(loaded->fmWorldVelocity.y, 51.5, 1e-3);  // east at 100 knots
    EXPECT_NEAR(loaded->fmWorldVelocity.x, 0.0, 1e-3);
}

// ---- threat upkeep ---------------------------------------------------------------------

TEST_F(AirCombat, ThreatUpkeep) {
    duel({3000.0, 0.0, -3000.0}, PI);
    Plane* other = flyingPlane(6, typeNamed("f16"), 200.0, PI, -3000.0, {503000.0, 500200.0, 0.0});
    other->flight = target->flight;
    targetFlight->members[1] = 6;
    other->allegiance = 1;
    other->airTarget = 1;
    target->airTargetScore = 0.5f;
    other->airTargetScore = 0.9f;
    // Not among the victim flight's contacts: never the threat.
    UpdateThreat(5, 1);
    EXPECT_EQ(own->threatPlane, -1);
    ownFlight->contacts[0].plane = 5;
    ownFlight->contacts[1].plane = 6;
    UpdateThreat(5, 1);
    EXPECT_EQ(own->threatPlane, 5);
    EXPECT_EQ(own->threatScore, 0.5f);
    target->airTargetScore = 0.6f;
    UpdateThreat(5, 1);  // the same threat: its score is refreshed
    EXPECT_EQ(own->threatScore, 0.6f);
    other->airTargetScore = 0.7f;  // only 0.1 better than a valid threat
    UpdateThreat(6, 1);
    EXPECT_EQ(own->threatPlane, 5);
    other->manoeuvre = D_EXTENDING;  // supporting: never a threat
    other->airTargetScore = 0.95f;
    UpdateThreat(6, 1);
    EXPECT_EQ(own->threatPlane, 5);
    other->manoeuvre = 0;
    other->status |= PLANE_DEAD;
    UpdateThreat(6, 1);
    EXPECT_EQ(own->threatPlane, 5);
    other->status &= std::uint16_t(~PLANE_DEAD);
    UpdateThreat(6, 1);
    EXPECT_EQ(own->threatPlane, 6);
    EXPECT_EQ(own->threatScore, 0.95f);

    // The threat scores better than the air target by more than 0.2: it becomes the target.
    own->airTarget = 5;
    own->airTargetScore = 0.7f;
    load(own);
    UpdateThreatTarget();
    EXPECT_EQ(own->airTarget, 6);
    // A negative threat score takes the element leader's target.
    Plane* leader = flyingPlane(2, typeNamed("f16"), 200.0, 0.0, -3000.0, {500300.0, 500000.0, 0.0});
    leader->airTarget = 5;
    own->elementLeader = 2;
    own->threatScore = -0.3f;
    UpdateThreatTarget();
    EXPECT_EQ(own->airTarget, 5);
    // A threat whose target changes is no longer valid: the next upkeep forgets it.
    other->airTarget = 2;
    EXPECT_FALSE(IsThreatValid());
    UpdateThreatTarget();
    EXPECT_EQ(own->threatPlane, -1);
    EXPECT_EQ(own->threatScore, 0.0f);
    // IsThreatOfPlane is false while the threat is on the ground.
    own->threatPlane = 5;
    EXPECT_TRUE(IsThreatOfPlane(1));
    target->onGround = 1;
    EXPECT_FALSE(IsThreatOfPlane(1));
}

TEST_F(AirCombat, TargetInMission) {
    duel({3000.0, 0.0, -3000.0}, PI);
    AllocMissionStore();
    std::int16_t members[MISSION_MEMBERS];
    for (std::int16_t& m : members) m = -1;
    members[0] = ownFlight->id;
    CreateMission(0, OBJECT_FLIGHT, 0, 0, members, 0);
    const std::int16_t number = 0;
    target->airTarget = 1;
    EXPECT_TRUE(IsTargetInMission(5, number));
    target->airTarget = 5;
    EXPECT_FALSE(IsTargetInMission(5, number));
    target->airTarget = -1;
    EXPECT_FALSE(IsTargetInMission(5, number));
    EXPECT_FALSE(IsTargetInMission(77, number));
    FreeMissionStore();
}

// ---- a fight -----------------------------------------------------------------------------

// Two fighters of enemy sides meet head-on 6 km apart at 3000 m and fight for
// two minutes with the real AI pass and flight model: every pass picks a
// manoeuvre of 19-40, nothing turns NaN, and neither flies into the ground.
TEST_F(AirCombat, TwoFightersFight) {
    PlayWorld sea({});  // the pilots' sight lines are tested against the terrain
    duel({6000.0, 400.0, -3000.0}, PI);
    own->throttle = target->throttle = 0.8f;
    std::vector<int> seen(64, 0);
    for (int frame = 0; frame < 6000; ++frame) {
        for (ObjectId id : {ObjectId(1), ObjectId(5)}) {
            Plane* p = GetPlane(id);
            if (p->aiMode != AI_DOGFIGHTING) continue;
            UpdatePlaneAI(id);
            if (p->aiMode == AI_DOGFIGHTING) {
                ASSERT_GE(p->manoeuvre, 19) << frame;
                ASSERT_LE(p->manoeuvre, 40) << frame;
                ++seen[p->manoeuvre];
            }
        }
        for (ObjectId id : {ObjectId(1), ObjectId(5)}) StepGeneralFlightModelFor(id, 0.125, 0.02);
        for (ObjectId id : {ObjectId(1), ObjectId(5)}) {
            const Plane* p = GetPlane(id);
            ASSERT_TRUE(std::isfinite(p->fmPosition.x) && std::isfinite(p->fmPosition.z) &&
                        std::isfinite(p->fmSpeed) && std::isfinite(p->pitchRateDemand) &&
                        std::isfinite(p->rollRateDemand))
                << frame;
            ASSERT_LT(p->fmPosition.z, -50.0) << "plane " << id << " at the ground, frame " << frame;
        }
    }
    int kinds = 0;
    for (int m = 19; m <= 40; ++m) {
        kinds += seen[m] > 0;
    }
    EXPECT_GE(kinds, 3) << "the fight flew too few manoeuvres";
    // Without stores neither can kill: both are still fighting each other.
    EXPECT_EQ(own->aiMode, AI_DOGFIGHTING);
    EXPECT_EQ(target->aiMode, AI_DOGFIGHTING);
    EXPECT_EQ(own->airTarget, 5);
    EXPECT_EQ(target->airTarget, 1);
    EXPECT_EQ(genworld::count("crash"), 0);
}

}  // namespace

namespace {

// A cruising fighter crossing 4 km ahead of an enemy that launches one
// missile at it from a station (the real release, weapon flight and AI
// passes, one 20 ms tick a frame), over open sea and over red1000's hills
// (with the real shapes): the AI's threat check calls the missile (message
// 79) and evades, an infra-red missile in stage 3 and a radar missile in
// stage 1; once the missile is gone the plane is dead or has left the
// evasion with no incoming link, and it never met the ground.
TEST_F(AirCombat, ReleasedMissileIsEvaded) {
    struct Case {
        std::uint8_t type, firstStage;
        PlayWorld::Ground ground;
    } cases[] = {{AIM9X, 3, PlayWorld::SEA},
                 {AIM120C, 1, PlayWorld::SEA},
                 {AIM9X, 3, PlayWorld::RED1000},
                 {AIM120C, 1, PlayWorld::RED1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << (c.ground == PlayWorld::RED1000 ? " red1000" : " sea"));
        SetUp();
        PlayWorld world({c.type}, c.ground);
        if (c.ground == PlayWorld::RED1000) origin = {RED1000_NORTH, RED1000_EAST, 0.0};
        duel({-4000.0, 0.0, -3000.0}, 0.0);
        if (world.planeShapes[0] >= 0) {
            own->shape = world.planeShapes[0];
            target->shape = world.planeShapes[1];
        }
        own->fmHeading = own->fmTrack = float(PI / 2);
        MakeRotationMatrix(own->orientation, PI / 2, 0.0, 0.0);
        own->fmWorldVelocity = {0.0, 200.0, 0.0};
        own->aiMode = AI_CRUISING;
        own->airTarget = -1;
        target->aiMode = AI_CRUISING;
        target->stations[0] = {c.type, 1};
        SyncPlanePosition(1);
        SyncPlanePosition(5);
        ReleaseStoreFromStation(5, 0, 1);
        Weapon* missile = own->incomingMissile;
        ASSERT_NE(missile, nullptr);
        bool evaded = false, firstStageSeen = false;
        double lowest = 1e9;  // m, least height above the ground
        int frame = 0;
        for (; frame < 3000 && missile->live && missile->target == 1; ++frame) {
            UpdateWeapons();
            UpdatePlaneAI(1);
            if (own->aiMode == 20) {
                evaded = true;
                firstStageSeen = firstStageSeen || own->manoeuvreStage == c.firstStage;
            }
            for (ObjectId id : {ObjectId(1), ObjectId(5)}) StepGeneralFlightModelFor(id, 0.125, 0.02);
            ASSERT_TRUE(std::isfinite(own->fmPosition.x) && std::isfinite(own->fmPosition.z)) << frame;
            lowest = std::fmin(lowest, GetGroundHeightAt(own->fmPosition) - own->fmPosition.z);
        }
        EXPECT_GE(radioCount(79), 1);
        EXPECT_TRUE(evaded);
        EXPECT_TRUE(firstStageSeen);
        EXPECT_LT(frame, 3000) << "the missile outlived a minute";
        EXPECT_GT(lowest, 50.0) << "the evasion went down to the ground";
        EXPECT_EQ(genworld::count("crash"), 0);
        // A pass after the missile: dead, or out of the evasion without the link.
        UpdateWeapons();
        UpdatePlaneAI(1);
        UpdatePlaneAI(1);
        const bool dead = (own->status & (PLANE_DEAD | PLANE_DISABLED)) != 0;
        EXPECT_TRUE(dead || (own->aiMode != 20 && own->incomingMissile == nullptr)) << "mode " << int(own->aiMode);
        TearDown();
    }
    SetUp();
}

}  // namespace

namespace {

// The fight of the armed interceptors over the ground given (the test below).
void AirCombat::fightToAKill(PlayWorld::Ground ground) {
    PlayWorld world({AIM9X, WEAPON_TYPE_CANNON}, ground, true);
    for (std::uint8_t type : {AIM9X, std::uint8_t(WEAPON_TYPE_CANNON)})
        ASSERT_GE(WeaponTypeTable[type].instances[0], 0) << "the in-flight shape of " << int(type);
    for (std::int16_t h : world.planeShapes) {
        std::size_t size = 0;
        ASSERT_NE(ssFindNamedBlock("COLLISION_BOXES", h, &size), nullptr) << "the f16 has collision areas";
    }
    if (ground == PlayWorld::RED1000) origin = {RED1000_NORTH, RED1000_EAST, 0.0};
    duel({20000.0, 300.0, -3000.0}, PI);
    own->shape = world.planeShapes[0];
    target->shape = world.planeShapes[1];
    for (Plane* p : {own, target}) {
        p->aiMode = AI_CRUISING;
        p->airTarget = -1;
        p->stations[0] = {AIM9X, 2};
        p->stations[19] = {WEAPON_TYPE_CANNON, 500};
        p->throttle = 0.8f;
        p->lastAttacker = -1;  // no hit yet
        SyncPlanePosition(p->id);
    }
    for (Flight* f : {ownFlight, targetFlight}) {
        f->role = FROLE_AIR_INTERCEPT;
        f->planeType = std::uint8_t(typeNamed("f16"));
    }
    constexpr std::uint16_t DOWN = PLANE_DEAD | PLANE_DISABLED | PLANE_FREE;
    int bothFighting = -1, firstDown = -1;
    bool down[2] = {false, false};
    auto dead = [](const Plane* p) { return (p->status & (PLANE_DEAD | PLANE_FREE)) != 0; };
    // Until a plane brought down is dead: killed by the hit, or its crew gave
    // up and the wreck fell to the ground.
    for (int frame = 0; frame < 30000 && !dead(own) && !dead(target); ++frame) {
        UpdateWeapons();
        const std::uint8_t before[2] = {own->aiMode, target->aiMode};
        UpdateAllPlanes();
        for (int i = 0; i < 2; ++i) {
            const Plane* p = i ? target : own;
            if (down[i] || (p->status & DOWN)) {
                if (!down[i] && firstDown < 0) firstDown = frame;
                down[i] = true;
                continue;
            }
            // A plane that enters the mode this pass flies its first choice next pass.
            if (p->aiMode == AI_DOGFIGHTING && before[i] == AI_DOGFIGHTING) {
                ASSERT_GE(p->manoeuvre, 19) << frame;
                ASSERT_LE(p->manoeuvre, 40) << frame;
            }
            ASSERT_TRUE(std::isfinite(p->fmPosition.x) && std::isfinite(p->fmPosition.z) &&
                        std::isfinite(p->fmSpeed))
                << frame;
            ASSERT_LT(p->fmPosition.z, GetGroundHeightAt(p->fmPosition) - 50.0)
                << "plane " << p->id << " at the ground, frame " << frame;
        }
        if (bothFighting < 0 && own->aiMode == AI_DOGFIGHTING && target->aiMode == AI_DOGFIGHTING) bothFighting = frame;
    }
    EXPECT_GE(bothFighting, 0);
    EXPECT_LT(bothFighting, 3000) << "not both dogfighting within a minute";
    ASSERT_GE(firstDown, 0) << "no plane brought down within ten minutes";
    EXPECT_GT(firstDown, bothFighting);
    EXPECT_TRUE(dead(own) || dead(target)) << "no plane dead within ten minutes";
    // Every plane brought down was hit by the other's missile or gun (both
    // may be, when their missiles cross); a plane still flying never went
    // into the ground.
    for (int i = 0; i < 2; ++i) {
        const Plane* p = i ? target : own;
        const Plane* other = i ? own : target;
        if (!down[i]) {
            EXPECT_EQ(genworld::count("crash " + std::to_string(p->id)), 0);
            continue;
        }
        EXPECT_EQ(p->lastAttacker, other->id) << "plane " << p->id << " brought down by the other's weapons";
        EXPECT_TRUE(p->lastWeapon == AIM9X || p->lastWeapon == WEAPON_TYPE_CANNON) << int(p->lastWeapon);
    }
    EXPECT_GE(radioCount(81), 1) << "the kill is called";
}

// Two armed single-plane flights of enemy sides on air intercept (two AIM9X
// and the gun each) cruise head-on 20 km apart at 3000 m, over open sea and
// over red1000's hills in one zone cell; the world pass (every plane's AI
// pass and threat upkeep, then every move) and the weapon flight run for up
// to ten minutes. Within a minute both see the other and dogfight; every
// pass in the mode flies a manoeuvre of 19-40; nothing turns NaN and neither
// flies into the ground. The fight ends with a kill within the ten minutes: a
// plane brought down by a hit of the other's missile or gun through the
// damage model (killed at once, or its crew gives up and the wreck falls) is
// dead with the other as its last attacker, and the kill is called. The hits
// are tested against the collision areas of our f16 shape, so the fight runs
// with the real shape calls.
TEST_F(AirCombat, ArmedInterceptorsFightToAKill) {
    for (const PlayWorld::Ground ground : {PlayWorld::SEA, PlayWorld::RED1000}) {
        SCOPED_TRACE(ground == PlayWorld::RED1000 ? "red1000" : "sea");
        SetUp();
        fightToAKill(ground);
        TearDown();
    }
    SetUp();
}

}  // namespace
