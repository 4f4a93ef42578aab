// The player's flight model through its frame hand-over: the reset from the
// plane, the force block, the undercarriage, the control laws, the autopilot
// and the auto-throttle, flown headless at 30 frames a second over flat
// ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "cockpit/gamemsg.h"
#include "core/gametime.h"
#include "flight/aeroest.h"
#include "flight/damage.h"
#include "flight/fmgear.h"
#include "flight/fmhandover.h"
#include "flight/fmlaws.h"
#include "flight/lookahead.h"
#include "flight/fmodel.h"
#include "flight/fmshape.h"
#include "flight/planetype.h"
#include "input/controls.h"
#include "input/keyboard.h"
#include "input/joystick.h"
#include "avionics/director.h"
#include "avionics/views.h"
#include "net/level_pending.h"
#include "net/netplane_pending.h"
#include "sim/craters.h"
#include "sim/parachute.h"
#include "sim/smoke.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "render/ss.h"
#include "sim/terrain.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr double PI = 3.141592653589793;
constexpr ObjectId PLAYER = 7;

double GroundDown = 0.0;
double flatGround(const Vector3&) { return GroundDown; }

// The shape calls (the damage's looks among them) go nowhere: the test
// plane has no shape instance.
std::int16_t noLoad(const char*) { return -1; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect NoShapes = {noLoad, noCall, noCall, noSequence};
// The smart view's start creates its logo: a handle for it, no other shape.
std::int16_t logoOnlyLoad(const char* name) { return std::strcmp(name, "logo") == 0 ? 3 : -1; }
const SuperShapeCallRedirect LogoOnlyShapes = {logoOnlyLoad, noCall, noCall, noSequence};

bool finite(const FlightModelState& m) {
    const double values[] = {m.position.x,     m.position.y,     m.position.z,     m.heading,
                             m.pitch,          m.roll,           m.bodyVelocity.x, m.bodyVelocity.y,
                             m.bodyVelocity.z, m.bodyRates.x,    m.bodyRates.y,    m.bodyRates.z,
                             m.stabilator,     m.aileron,        m.rudder,         m.flaps};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

class PlayerModel : public ::testing::Test {
protected:
    void SetUp() override {
        savedTable_ = allyplanes;
        savedPlayer_ = PlayerPlaneId;
        savedHook_ = GroundHeightAtHook;
        savedShapes_ = SsCallRedirect;
        SsCallRedirect = &NoShapes;
        GroundDown = 0.0;
        GroundHeightAtHook = flatGround;
        plane_ = Plane{};
        plane_.id = PLAYER;
        plane_.shape = -1;
        plane_.type = PLAYER_PLANE_TYPE;
        plane_.typeRow = &PlaneTypeTable[PLAYER_PLANE_TYPE];
        plane_.flight = -1;
        plane_.fuel = 0.5f * PlaneTypeTable[PLAYER_PLANE_TYPE].internalFuel;
        plane_.status = PLANE_GEAR_WANTED;
        table_[PLAYER] = &plane_;
        allyplanes = table_;
        PlayerPlaneId = PLAYER;
        PlayerState = PlayerStateRecord{};
        PlayerState.controlMode = CONTROL_MODE_FLYING;
        PlayerControlState = PlayerControlStateRecord{};
        ControlKeys = ControlKeyFlags{};
        GameOptions[OPTION_CONTROL] = 0;
        GameOptions[OPTION_INVULNERABLE] = 0;
        savedRealism_ = GameOptions[OPTION_REALISM];
        GameOptions[OPTION_REALISM] = 3;
        ResetPlaneDamage(PLAYER);
        TimeWarp = 0;
        WindVector = {0.0, 0.0, 0.0};
    }
    void TearDown() override {
        allyplanes = savedTable_;
        PlayerPlaneId = savedPlayer_;
        GroundHeightAtHook = savedHook_;
        SsCallRedirect = savedShapes_;
        GameOptions[OPTION_REALISM] = savedRealism_;
        PlayerFlightModel = FlightModelState{};
        PlayerState = PlayerStateRecord{};
        PlayerControlState = PlayerControlStateRecord{};
    }
    // The plane level at a height (down coordinate) and speed, heading north,
    // made the player's.
    void place(double down, double speed, bool onGround, bool gearDown) {
        plane_.fmPosition = {0.0, 0.0, down};
        plane_.fmHeading = plane_.fmPitch = plane_.fmRoll = 0.0f;
        plane_.fmBodyVelocity = {speed, 0.0, 0.0};
        plane_.rollRate = plane_.pitchRate = plane_.yawRate = 0.0f;
        plane_.onGround = onGround ? 1 : 0;
        if (gearDown)
            plane_.status |= PLANE_GEAR_WANTED;
        else
            plane_.status &= static_cast<std::uint16_t>(~PLANE_GEAR_WANTED);
        ResetPlayerFlightModel();
    }
    // One frame of the controls pass's hand-over.
    void frame(double seconds) {
        FrameSeconds = seconds;
        FrameTicks = static_cast<std::int16_t>(std::lround(seconds / 0.02));
        SetFlightModelInputs();
        RunPlayerFlightModel();
        CopyFlightModelToPlane();
    }
    void fly(double seconds, double frameSeconds = 1.0 / 30.0) {
        const int n = static_cast<int>(std::lround(seconds / frameSeconds));
        for (int i = 0; i < n; ++i) frame(frameSeconds);
    }
    void engageAutopilot(std::uint8_t mode, double track, double down, double speed) {
        PlayerControlState.flags |= CONTROL_AUTOPILOT;
        PlayerControlState.autopilotMode = mode;
        PlayerControlState.targetHeading = track;
        PlayerControlState.targetSecond = down;
        PlayerControlState.targetSpeed = speed;
    }
    const FlightModelState& model() const { return PlayerFlightModel; }

    Plane plane_;
    Plane* table_[MAX_PLANES] = {};
    Plane** savedTable_ = nullptr;
    std::int16_t savedPlayer_ = -1;
    double (*savedHook_)(const Vector3&) = nullptr;
    const SuperShapeCallRedirect* savedShapes_ = nullptr;
    std::uint8_t savedRealism_ = 0;
};

TEST_F(PlayerModel, ResetStartsTheEnginesByPlaceAndAiMode) {
    struct Case {
        std::uint8_t aiMode;
        bool onGround;
        std::uint8_t running;
        double throttle;
    };
    const Case cases[] = {
        {0, true, 1, 0.0}, {0, false, 1, 0.9409722}, {2, false, 0, 0.0},
        {7, true, 0, 0.0}, {8, false, 0, 0.0},       {4, true, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.aiMode) << (c.onGround ? " ground" : " air"));
        plane_.aiMode = c.aiMode;
        place(c.onGround ? -2.0 : -3000.0, c.onGround ? 0.0 : 200.0, c.onGround, true);
        for (int e = 0; e < 2; ++e) {
            EXPECT_EQ(PlayerControlState.engines[e].on, c.running);
            EXPECT_NEAR(PlayerControlState.engines[e].throttle, c.throttle, 1e-7);
            EXPECT_EQ(model().engines[e].running, c.running);
        }
        EXPECT_NEAR(PlayerState.throttleSum, c.throttle, 1e-7);
        EXPECT_EQ((PlayerState.controlFlags & PLAYER_CONTROL_PARKED) != 0, c.aiMode == 4);
        EXPECT_EQ(model().modelNumber, 3);
    }
}

TEST_F(PlayerModel, HandOverWritesThePlaneFuelAndSixteenBitAngles) {
    place(-3000.0, 200.0, false, false);
    const float rowFuel = PlaneTypeTable[PLAYER_PLANE_TYPE].internalFuel;
    const float start = plane_.fuel;
    fly(2.0);
    EXPECT_LT(plane_.fuel, start);                                        // burnt from the plane
    EXPECT_EQ(PlaneTypeTable[PLAYER_PLANE_TYPE].internalFuel, rowFuel);  // the row untouched
    // Header angles: 65536 / 2 pi per radian, 2 pi wraps to 0.
    PlayerFlightModel.heading = 2.0 * PI;
    PlayerFlightModel.pitch = 0.25;
    PlayerFlightModel.roll = -0.5;
    CopyFlightModelToPlane();
    EXPECT_EQ(plane_.heading, 0);
    EXPECT_EQ(plane_.pitch, static_cast<Angle>(static_cast<std::uint16_t>(truncToInt32(-0.25 * 10430.3783505))));
    EXPECT_EQ(plane_.roll, static_cast<Angle>(truncToInt32(0.5 * 10430.3783505)));
    EXPECT_EQ(plane_.pos.y, truncToInt32(model().position.z * 104.9868766404));
    EXPECT_EQ(plane_.speed, truncToInt32(float(model().trueAirspeed) * 1.942));
}

// Crater shapes load as handle 9; the rest of the shape calls go nowhere.
std::int16_t craterLoad(const char*) { return 9; }
const SuperShapeCallRedirect CraterShapes = {craterLoad, noCall, noCall, noSequence};

// A touchdown with the gear down does no damage and leaves no mark; with the
// gear up it damages the plane and leaves the ground crater of a plane.
TEST_F(PlayerModel, TouchdownDamageAndCraterNeedTheGearUp) {
    const char* const names[] = {"crater"};
    SsCallRedirect = &CraterShapes;
    CreateCraterRings(2, 1, 1, names);
    SsCallRedirect = &NoShapes;
    for (bool gearDown : {true, false}) {
        SCOPED_TRACE(gearDown ? "gear down" : "gear up");
        CraterHits.craftHitGround = 0;
        CraterHits.craftHitWater = 0;
        FreeCraters();
        ResetPlaneDamage(PLAYER);
        place(-2.5, 0.0, false, gearDown);
        plane_.onGround = 0;
        PlayerFlightModel.roll = 0.2;  // about 11.5 degrees of bank
        int touchdown = -1;
        const int sentBefore = NetPlaneStatusCalls;
        const Angle savedPitch = ViewTable[8].LookPitch;
        ViewTable[8].LookPitch = 77;
        for (int i = 0; i < 60 && touchdown < 0; ++i) {
            frame(1.0 / 30.0);
            if (plane_.onGround) touchdown = i;
        }
        ASSERT_GE(touchdown, 0);
        EXPECT_EQ(ViewTable[8].LookPitch, 1280) << "the external view's pitch is set again at the touchdown";
        ViewTable[8].LookPitch = 77;
        fly(0.5);
        EXPECT_EQ(ViewTable[8].LookPitch, 77) << "only when the plane comes onto the ground";
        ViewTable[8].LookPitch = savedPitch;
        EXPECT_TRUE(plane_.onGround);
        EXPECT_EQ(NetPlaneStatusCalls - sentBefore, 1) << "the change to the ground is sent once";
        int damage = 0;
        for (std::uint8_t d : plane_.damage) damage += d;
        int craters = 0;
        for (int i = 0; i < BombCraters.count; ++i) craters += BombCraters.records[i].current == 9 ? 1 : 0;
        if (gearDown) {
            EXPECT_EQ(damage, 0);
            EXPECT_EQ(craters, 0);
        } else {
            EXPECT_GT(damage, 0);
            EXPECT_EQ(craters, 1);
        }
        EXPECT_TRUE(finite(model()));
    }
    FreeCraterRings();
}

// Sliding on its belly the plane takes damage every 30 ticks and throws up
// the level's dust: one puff at 30 m/s, three above 50 m/s; none with the
// gear down.
TEST_F(PlayerModel, BellyScrapeDamagesAndThrowsDust) {
    SmokeDef defs[2] = {};
    std::snprintf(defs[0].name, sizeof defs[0].name, "ENGINE");
    std::snprintf(defs[1].name, sizeof defs[1].name, "DUST");
    Smoker smokers[8];
    SmokeDef* savedDefs = SmokeDefs;
    const int savedDefCount = SmokeDefCount, savedMaxSmokers = MaxSmokers, savedMaxParticles = MaxParticles,
              savedMaxObjects = MaxSmokeObjects;
    Smoker* savedSmokers = Smokers;
    Smoker* savedFree = FreeSmokers;
    Particle* savedFreeParticles = FreeParticles;
    SmokeObject* savedFreeObjects = FreeSmokeObjects;
    SmokeDefs = defs;
    SmokeDefCount = 2;
    Smokers = smokers;
    MaxSmokers = 8;
    MaxParticles = 0;
    MaxSmokeObjects = 0;
    struct Case {
        double speed;
        bool gearDown;
        int puffs;
    };
    for (const Case c : {Case{30.0, false, 1}, Case{60.0, false, 3}, Case{30.0, true, 0}}) {
        SCOPED_TRACE(c.speed);
        InitParticles();
        ResetPlaneDamage(PLAYER);
        place(-0.3, c.speed, true, c.gearDown);
        for (int i = 0; i < 15; ++i) frame(1.0 / 30.0);  // 30 ticks
        int dust = 0;
        for (const Smoker& smoker : smokers) dust += (!smoker.free && smoker.def == 1) ? 1 : 0;
        int damage = 0;
        for (std::uint8_t d : plane_.damage) damage += d;
        EXPECT_TRUE(plane_.onGround);
        EXPECT_EQ(dust, c.puffs);
        EXPECT_EQ(damage > 0, !c.gearDown);
    }
    SmokeDefs = savedDefs;
    SmokeDefCount = savedDefCount;
    Smokers = savedSmokers;
    MaxSmokers = savedMaxSmokers;
    MaxParticles = savedMaxParticles;
    MaxSmokeObjects = savedMaxObjects;
    FreeSmokers = savedFree;
    FreeParticles = savedFreeParticles;
    FreeSmokeObjects = savedFreeObjects;
}

// AI mode 4 parks the plane: its engines stop, its engine-wanted flag clears
// and the player state's parked bit sets; any other mode the reverse.
TEST_F(PlayerModel, ParkedFlagFollowsTheAiMode) {
    for (std::uint8_t mode : {4, 2, 0}) {
        SCOPED_TRACE(mode);
        plane_.aiMode = mode;
        plane_.flags = mode == 4 ? PLANE_FLAG_ENGINE_WANTED : 0;
        place(-0.3, 0.0, true, true);
        const bool parked = mode == 4;
        EXPECT_EQ((plane_.flags & PLANE_FLAG_ENGINE_WANTED) == 0, parked);
        EXPECT_EQ((PlayerState.controlFlags & PLAYER_CONTROL_PARKED) != 0, parked);
        EXPECT_EQ(PlayerControlState.engines[0].on, mode == 0 ? 1 : 0);
    }
}

// 2.3125 s after the ejected pilot lands the end-of-mission menu opens (here
// answered "continue") and the camera switches to the smart view, once; a
// smart view already running is left on. With no flight or group in the world
// the director finds nothing to watch and the start ends the level instead.
TEST_F(PlayerModel, LandedPilotSwitchesToTheSmartViewOnce) {
    const std::uint8_t savedDemo = Director.Active;
    const std::int16_t savedParachute = PlayerState.parachute;
    const Parachute savedFigure = Parachutes[PARACHUTES - 1];
    // The end-of-mission menu opens once a landing; the player cancels it.
    static int menusShown;
    menusShown = 0;
    void (*savedIdle)() = InFlightMenuIdle;
    InFlightMenuIdle = [] {
        ++menusShown;
        PendingKey.store(KEY_ESC);
    };
    const SuperShapeCallRedirect* savedShapes = SsCallRedirect;
    SsCallRedirect = &LogoOnlyShapes;
    for (std::uint8_t running : {0, 1}) {
        SCOPED_TRACE(running);
        Director.Active = running;
        LevelEnd = 0;
        PlayerState.parachute = PARACHUTES - 1;
        Parachutes[PARACHUTES - 1].shape = -1;
        PlayerFlightModel = FlightModelState{};
        PlayerFlightModel.statusFlags = FM_STATUS_ON_GROUND;
        PlayerFlightModel.ejectionPhase = 4;
        EjectedPilotPhase = 0xFF;
        EjectedPilotGroundSeconds = 0.0;
        FrameSeconds = 0.1;
        for (int i = 0; i < 23; ++i) {
            PlaceEjectedPilot();
            EXPECT_EQ(Director.Active, running) << "after " << EjectedPilotGroundSeconds << " s";
        }
        EXPECT_EQ(menusShown, running);
        for (int i = 0; i < 30; ++i) PlaceEjectedPilot();
        EXPECT_EQ(Director.Active, running);
        EXPECT_EQ(LevelEnd, running ? 0 : 1);
        EXPECT_EQ(menusShown, running + 1);
    }
    InFlightMenuIdle = savedIdle;
    SsCallRedirect = savedShapes;
    LogoShape = 0;
    LevelEnd = 0;
    Director.Active = savedDemo;
    PlayerState.parachute = savedParachute;
    Parachutes[PARACHUTES - 1] = savedFigure;
    EjectedPilotPhase = 0xFF;
    EjectedPilotGroundSeconds = 0.0;
}

// A respawned player's plane takes its flight model along: the model starts
// again from where the plane now stands; another plane's respawn leaves it.
TEST_F(PlayerModel, RespawnResetsThePlayersModel) {
    place(-3000.0, 200.0, false, false);
    fly(1.0);
    plane_.fmPosition = {5000.0, -2000.0, -1500.0};
    plane_.fmBodyVelocity = {150.0, 0.0, 0.0};
    RespawnNetPlayerPlane(PLAYER + 1);
    EXPECT_NEAR(model().position.z, -3000.0, 50.0);
    RespawnNetPlayerPlane(PLAYER);
    EXPECT_DOUBLE_EQ(model().position.x, 5000.0);
    EXPECT_DOUBLE_EQ(model().position.y, -2000.0);
    EXPECT_DOUBLE_EQ(model().position.z, -1500.0);
    EXPECT_DOUBLE_EQ(model().bodyVelocity.x, 150.0);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, 0.9409722);
}

// A new plane's model starts from nothing the former one left in the working
// copy: the leading-edge flaps, which lag from their own last value, begin
// within their travel whatever the last model's were.
TEST_F(PlayerModel, ANewModelKeepsNothingOfTheFormerWorkingCopy) {
    place(-3000.0, 200.0, false, false);
    frame(1.0 / 30.0);
    FlightModel.fm.leadingEdgeFlaps = 1.0e6;  // as a diverged former plane left it
    place(-3000.0, 200.0, false, false);
    frame(1.0 / 30.0);
    EXPECT_LT(std::fabs(model().leadingEdgeFlaps), 1.0);
    EXPECT_TRUE(finite(model()));
}

TEST_F(PlayerModel, GearComesUpAbove150MetresPerSecond) {
    place(-3000.0, 151.0, false, true);
    frame(1.0 / 30.0);
    EXPECT_EQ(plane_.status & PLANE_GEAR_WANTED, 0);
    place(-3000.0, 140.0, false, true);
    frame(1.0 / 30.0);
    EXPECT_NE(plane_.status & PLANE_GEAR_WANTED, 0);
}

// The aerodynamic block alone on a record loaded into the workspace.
class ForceBlock : public PlayerModel {
protected:
    void load(double speed, bool onGround) {
        FlightModelState s{};
        s.position = {0.0, 0.0, -100.0};
        s.bodyVelocity = {speed, 0.0, 0.0};
        s.fuelMass = 3000.0;
        SelectFlightModel(3, s);
        if (onGround) s.statusFlags |= FM_STATUS_ON_GROUND;
        FlightModel.dt = 0.05;
        LoadFlightModelState(s);
        ClearForceSums();
        UpdateFmAtmosphere();
        UpdateMassProperties();
        BuildAttitudeMatrix();
        UpdateAirData();
        BuildAeroGeometry();
        UpdateFlowAngles();
        EstimateAeroDerivatives();
    }
    double dragCoefficient() {
        ApplyAerodynamicForces();
        const FlightModelWorkspace& w = FlightModel;
        return -w.aeroForce.x / (w.fm.dynamicPressure * w.referenceArea);
    }
};

TEST_F(ForceBlock, GroundCutOffGearAndSpeedBrake) {
    load(4.0, true);
    ApplyAerodynamicForces();
    EXPECT_EQ(FlightModel.aeroForce.x, 0.0);
    EXPECT_EQ(FlightModel.aeroMoment.y, 0.0);
    load(5.0, true);
    ApplyAerodynamicForces();
    EXPECT_LT(FlightModel.aeroForce.x, 0.0);

    load(150.0, false);
    const double clean = dragCoefficient();
    FlightModel.fm.statusFlags |= FM_STATUS_GEAR_DOWN;
    EXPECT_NEAR(dragCoefficient() - clean, 0.02, 1e-9);
    FlightModel.fm.statusFlags &= static_cast<std::uint8_t>(~FM_STATUS_GEAR_DOWN);
    FlightModel.fm.speedBrake = PI / 2.0;
    EXPECT_NEAR(dragCoefficient() - clean, 3.0 * 1.2 * 5.09 / FlightModel.referenceArea, 1e-9);
}

// The tail's lift coefficient is held within plus or minus 2.5, whatever the
// stabilator asks.
TEST_F(ForceBlock, TailLiftIsClamped) {
    for (double stabilator : {-10.0, -20.0, 10.0, 20.0}) {
        SCOPED_TRACE(stabilator);
        load(150.0, false);
        FlightModelWorkspace& w = FlightModel;
        w.fm.stabilator = stabilator;
        ApplyAerodynamicForces();
        const double lift = -w.aeroForce.z / (w.fm.dynamicPressure * w.referenceArea);  // level: alpha 0
        const double tail = stabilator > 0.0 ? 2.5 : -2.5;
        EXPECT_NEAR(lift, WingBodyLift() + tail * w.tailArea / w.referenceArea, 1e-9);
    }
}

TEST_F(ForceBlock, VapourOffEachWingAtTheThreshold) {
    load(300.0, false);
    FlightModelWorkspace& w = FlightModel;
    // A roll rate lifts one wing and unloads the other: only one side's
    // vapour at a temperature between the two thresholds.
    w.fm.bodyRates.x = 1.0;
    w.fm.angleOfAttack = 0.15;
    w.wingAlpha = 0.15;
    const double wingBody = WingBodyLift();
    const double roll = std::atan(0.5 * 1.0 * w.referenceSpan / w.fm.trueAirspeed) * w.derivatives.wingLiftSlope;
    const double cooling = 0.5 * w.fm.trueAirspeed * w.fm.trueAirspeed / 287.0;
    const double left = cooling * std::fabs(wingBody + roll), right = cooling * std::fabs(wingBody - roll);
    ASSERT_NE(left, right);
    w.temperature = 185.0 + 0.5 * (left + right);
    ApplyAerodynamicForces();
    const std::uint8_t expected = left > right ? FM_VAPOUR_LEFT : FM_VAPOUR_RIGHT;
    EXPECT_EQ(w.fm.vapourFlags & (FM_VAPOUR_LEFT | FM_VAPOUR_RIGHT), expected);
    w.temperature = 185.0 + std::fmax(left, right) + 1.0;
    ApplyAerodynamicForces();
    EXPECT_EQ(w.fm.vapourFlags & (FM_VAPOUR_LEFT | FM_VAPOUR_RIGHT), 0);
}

TEST_F(ForceBlock, SelectorAndNoseWheel) {
    load(19.0, true);
    FlightModelWorkspace& w = FlightModel;
    w.fm.rollStick = 0.5;
    SelectControlLaws();
    EXPECT_DOUBLE_EQ(w.fm.aileron, -0.5 * Q71ControlLaws.aileronTravel);  // the direct roll law
    load(20.0, true);
    w.fm.rollStick = 0.5;
    SelectControlLaws();
    EXPECT_NE(w.fm.aileron, -0.5 * Q71ControlLaws.aileronTravel);

    struct Case {
        double speed, limit;
    };
    const Case cases[] = {{5.0, 1.39626336}, {10.0, 0.5235987599999999}, {30.0, 0.08726646}, {45.0, 0.0}};
    for (const Case& c : cases) {
        load(c.speed, true);
        w.fm.statusFlags |= FM_STATUS_GEAR_DOWN;
        w.fm.rudderPedals = 1.0;
        NoseWheelSteering();
        EXPECT_DOUBLE_EQ(w.fm.noseWheelAngle, -c.limit) << c.speed;
    }
}

TEST_F(ForceBlock, AutoThrottleBrakesFloorAndHeldIntegral) {
    load(30.0, true);
    FlightModelWorkspace& w = FlightModel;
    w.fm.statusFlags |= FM_STATUS_AUTOPILOT;
    w.fm.selectedSpeed = 20.0;
    RunAutoThrottle();
    EXPECT_EQ(w.fm.leftBrake, 1.0);
    EXPECT_EQ(w.fm.rightBrake, 1.0);
    w.fm.selectedSpeed = 40.0;
    RunAutoThrottle();
    EXPECT_EQ(w.fm.leftBrake, 0.0);

    load(100.0, false);
    w.fm.statusFlags |= FM_STATUS_AUTOPILOT;
    w.fm.selectedSpeed = 40.0;
    RunAutoThrottle();
    EXPECT_EQ(w.fm.selectedSpeed, 51.5);
    // Far below the selected speed: the throttle holds at military power
    // and the integral does not grow.
    w.params.autoThrottleIntegral = 0.0;
    w.fm.selectedSpeed = 300.0;
    for (int i = 0; i < 10; ++i) RunAutoThrottle();
    EXPECT_DOUBLE_EQ(w.fm.engines[0].throttle, 0.555555);
    EXPECT_NEAR(w.params.autoThrottleIntegral, 0.0, 1e-9);
}

TEST_F(ForceBlock, AutopilotModesAndClimbClamps) {
    load(200.0, false);
    FlightModelWorkspace& w = FlightModel;
    w.fm.statusFlags |= FM_STATUS_AUTOPILOT;
    w.fullAftPitchRate = 0.5;
    for (std::uint8_t mode : {std::uint8_t(3), std::uint8_t(8)}) {
        w.fm.autopilotMode = mode;
        w.fm.rollStick = 0.3;
        w.fm.pitchStick = -0.2;
        RunAutopilot();
        EXPECT_EQ(w.fm.rollStick, 0.3);
        EXPECT_EQ(w.fm.pitchStick, -0.2);
    }
    w.fm.commandedTrack = 1.0;
    w.fm.commandedAltitude = -300.0;
    double sticks[2][3];
    for (int i = 0; i < 2; ++i) {
        w.fm.autopilotMode = std::uint8_t(i + 1);
        RunAutopilot();
        sticks[i][0] = w.fm.rollStick;
        sticks[i][1] = w.fm.pitchStick;
        sticks[i][2] = w.fm.rudderPedals;
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(sticks[0][k], sticks[1][k]);
    EXPECT_GT(sticks[0][0], 0.0);  // banks right toward the track
}

TEST(ControlShaping, KeysRatesAndDamage) {
    Plane plane{};
    plane.shape = -1;
    Plane* table[MAX_PLANES] = {};
    table[PLAYER] = &plane;
    Plane** saved = allyplanes;
    const std::int16_t savedPlayer = PlayerPlaneId;
    allyplanes = table;
    PlayerPlaneId = PLAYER;
    PlayerState = PlayerStateRecord{};
    PlayerState.controlMode = CONTROL_MODE_FLYING;
    PlayerControlState = PlayerControlStateRecord{};
    GameOptions[OPTION_CONTROL] = 0;
    TimeWarp = 0;
    FrameTicks = 1;
    struct Case {
        const char* what;
        double pitch, roll;
        std::uint16_t down, right, left;
        double pitchAfter, rollAfter;
    };
    const Case cases[] = {
        {"pitch key from 0", 0.0, 0.0, 1, 0, 0, 0.056, 0.0},
        {"pitch key from 0.5", 0.5, 0.0, 1, 0, 0, 0.5 + 0.12 / 0.62 * 0.056, 0.0},
        {"roll key while negative", 0.0, -0.3, 0, 1, 0, 0.0, 0.0},
        {"released roll at 0.4", 0.0, 0.4, 0, 0, 0, 0.0, 0.1},
        {"released roll at 0.02", 0.0, 0.02, 0, 0, 0, 0.0, 0.0},
        {"roll key from 0", 0.0, 0.0, 0, 1, 0, 0.0, 0.03 * 0.03},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerState.pitchStick = c.pitch;
        PlayerState.rollStick = c.roll;
        ControlKeys = ControlKeyFlags{};
        ControlKeys.down = c.down;
        ControlKeys.right = c.right;
        ControlKeys.left = c.left;
        ShapePlayerControls();
        EXPECT_NEAR(PlayerState.pitchStick, c.pitchAfter, 1e-12);
        EXPECT_NEAR(PlayerState.rollStick, c.rollAfter, 1e-12);
    }
    // Hydraulics 60 and control surfaces 70: e = 30, roll x 0.85, pitch x 0.95.
    plane.onGround = 1;
    plane.damage[12] = 60;
    plane.damage[6] = 70;
    ControlKeys = ControlKeyFlags{};
    ControlKeys.down = 1;
    ControlKeys.right = 1;
    PlayerState.pitchStick = 0.0;
    PlayerState.rollStick = 0.0;
    ShapePlayerControls();
    EXPECT_NEAR(PlayerState.pitchStick, 0.056 * 0.95, 1e-12);
    EXPECT_NEAR(PlayerState.rollStick, 0.03 * 0.03 * 0.85, 1e-12);
    allyplanes = saved;
    PlayerPlaneId = savedPlayer;
    PlayerState = PlayerStateRecord{};
}

// Gear at rest on the runway, idle, parking brake, after a roll kick.
TEST_F(PlayerModel, GearAtRestSettlesAtEveryFrameLength) {
    for (double frameSeconds : {0.02, 0.05, 0.1, 0.2}) {
        SCOPED_TRACE(frameSeconds);
        place(-2.2, 0.0, true, true);
        PlayerControlState.flags |= CONTROL_WHEEL_BRAKES;
        fly(3.0, frameSeconds);
        ASSERT_TRUE(plane_.onGround);
        PlayerFlightModel.bodyRates.x = 0.2;
        const Vector3 start = model().position;
        fly(3.0, frameSeconds);
        double worstHeight = 0.0, worstRate = 0.0;
        double last = model().position.z;
        for (int i = 0; i < 20; ++i) {
            frame(frameSeconds);
            worstHeight = std::fmax(worstHeight, std::fabs(model().position.z - last));
            last = model().position.z;
            for (double r : {model().bodyRates.x, model().bodyRates.y, model().bodyRates.z})
                worstRate = std::fmax(worstRate, std::fabs(r));
            ASSERT_TRUE(plane_.onGround);
            ASSERT_TRUE(finite(model()));
        }
        EXPECT_LT(worstHeight, 0.001);
        EXPECT_LT(worstRate, 0.001);
        EXPECT_LT(std::hypot(model().position.x - start.x, model().position.y - start.y), 0.1);
    }
}

// Real figures at half fuel.
TEST_F(PlayerModel, AutopilotHoldsHeightSpeedAndTrack) {
    place(-5000.0, 220.0, false, false);
    engageAutopilot(AUTOPILOT_HEADING, 0.0, -5000.0, 220.0);
    fly(60.0);
    double worstHeight = 0.0, worstTrack = 0.0, worstSpeed = 0.0;
    for (int i = 0; i < 30 * 120; ++i) {
        frame(1.0 / 30.0);
        worstHeight = std::fmax(worstHeight, std::fabs(model().position.z + 5000.0));
        double track = model().track;
        if (track > PI) track -= 2.0 * PI;
        worstTrack = std::fmax(worstTrack, std::fabs(track));
        worstSpeed = std::fmax(worstSpeed, std::fabs(model().trueAirspeed - 220.0));
    }
    RecordProperty("height_m", std::to_string(worstHeight));
    RecordProperty("track_rad", std::to_string(worstTrack));
    RecordProperty("speed_mps", std::to_string(worstSpeed));
    std::printf("mode 1 at 5000 m, 220 m/s over 2 min: height %.2f m, track %.4f rad, speed %.2f m/s\n",
                worstHeight, worstTrack, worstSpeed);
    EXPECT_LT(worstHeight, 15.0);
    EXPECT_LT(worstTrack, 0.5 * PI / 180.0);
    EXPECT_LT(worstSpeed, 3.0);
    EXPECT_TRUE(finite(model()));
}

TEST_F(PlayerModel, AutopilotFliesToItsWaypoint) {
    place(-3000.0, 200.0, false, false);
    engageAutopilot(AUTOPILOT_WAYPOINT, 0.0, 0.0, 200.0);
    // A point 20 km east and 300 m higher.
    PlayerControlState.steerPoint[0] = 0.0;
    PlayerControlState.steerPoint[1] = 20000.0;
    PlayerControlState.steerPoint[2] = -3300.0;
    double closest = 1e9;
    for (int i = 0; i < 30 * 150; ++i) {
        frame(1.0 / 30.0);
        closest = std::fmin(closest, std::hypot(model().position.x, model().position.y - 20000.0));
    }
    std::printf("waypoint 20 km east: closest %.0f m, height %.1f m\n", closest, -model().position.z);
    EXPECT_LT(closest, 1000.0);
    EXPECT_NEAR(model().position.z, -3300.0, 60.0);
    EXPECT_TRUE(finite(model()));
}

}  // namespace

namespace {

// The pull-up warning: a dive whose next 7 s end below sea level (no world
// is loaded, so the sea is the terrain) calls it, unless the plane is on the
// ground, its undercarriage is down or the game is in play state 2.
TEST_F(PlayerModel, PullUpWarningOverTheSea) {
    struct Case {
        const char* what;
        double sink;  // m/s down
        bool onGround, gearDown;
        std::uint8_t playState;
        bool warning;
    };
    const Case cases[] = {
        {"diving at the sea", 30.0, false, false, 0, true},
        {"level above it", 0.0, false, false, 0, false},
        {"on the ground", 30.0, true, false, 0, false},
        {"gear down", 30.0, false, true, 0, false},
        {"play state 2", 30.0, false, false, 2, false},
    };
    const std::uint8_t savedPlayState = PlayState;
    GroundDown = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plane_.fmPosition = {0.0, 0.0, -150.0};
        plane_.fmWorldVelocity = {200.0, 0.0, c.sink};
        plane_.fmSpeed = 202.0f;
        plane_.fmTrack = 0.0f;
        plane_.headingRate = 0.0f;
        plane_.onGround = c.onGround ? 1 : 0;
        plane_.status = c.gearDown ? PLANE_GEAR_WANTED : 0;
        PlayState = c.playState;
        PlayerState.controlFlags = PLAYER_CONTROL_GROUND_WARNING;  // cleared by every check
        const double angle = CheckGroundProximity(&plane_, -60.96);
        EXPECT_EQ((PlayerState.controlFlags & PLAYER_CONTROL_GROUND_WARNING) != 0, c.warning);
        EXPECT_EQ((PlayerState.warnings & PLAYER_WARN_GROUND) != 0, c.warning);
        // 150 m up, 60.96 m clearance over flat ground: the window ends at
        // min(304.8 / 202, 2) + 10 s, the sample that allows the least descent.
        const double end = 304.8 / 202.0 + 10.0;
        EXPECT_NEAR(angle, std::atan2(-(150.0 - 60.96) / end, 202.0), 1e-9);
    }
    PlayState = savedPlayState;
}

}  // namespace

namespace {

// Real figures at half fuel, flown through the hand-over with the joystick
// (keyboard shaping would centre the test's small stick corrections and quarter
// its bank corrections every frame) and simple loops on the height and bank.
class Figures : public PlayerModel {
protected:
    void SetUp() override {
        PlayerModel::SetUp();
        GameOptions[OPTION_CONTROL] = 1;
    }
    void TearDown() override {
        GameOptions[OPTION_CONTROL] = 0;
        StickX = StickY = 0;
        PlayerModel::TearDown();
    }
    // The stick in joystick counts (512 full travel), pitch positive aft.
    static void stick(double pitch, double roll) {
        StickY = static_cast<std::int32_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, pitch)) * 512.0));
        StickX = static_cast<std::int32_t>(std::lround(std::fmax(-1.0, std::fmin(1.0, roll)) * 512.0));
    }
    // The stick that holds a bank and a height: the pitch rate of the turn
    // plus a correction of the climb rate towards 0.1 s^-1 x the height
    // error, in the plane of the wings.
    void holdBankAndHeight(double bank, double down) {
        const double V = model().trueAirspeed;
        const double cosBank = std::cos(model().roll);
        const double turnPitchRate = 9.81 * std::tan(bank) * std::sin(bank) / V;
        const double climb = (model().earthVelocity.z + 0.1 * (model().position.z - down)) / V;
        const double rate = turnPitchRate + climb / std::fmax(0.2, cosBank);
        stick(rate / FlightModel.fullAftPitchRate, 0.5 * (bank - model().roll));
    }
    void throttles(double throttle) {
        for (EngineControlState& e : PlayerControlState.engines) {
            e.on = 1;
            e.throttle = throttle;
        }
    }
    // Level at `down` with the throttle fixed; returns the speed after
    // `seconds`.
    double levelSpeed(double down, double speed, double throttle, double seconds) {
        place(down, speed, false, false);
        throttles(throttle);
        const int n = static_cast<int>(seconds * 30.0);
        for (int i = 0; i < n; ++i) {
            holdBankAndHeight(0.0, down);
            frame(1.0 / 30.0);
        }
        return model().trueAirspeed;
    }
    // The load factor at the centre of gravity: the forces but gravity over
    // the weight, along the body's down axis.
    double centreLoadFactor() const {
        const FlightModelWorkspace& w = FlightModel;
        const double z = w.aeroForce.z + w.engineForce.z + w.gearForce.z;
        return -z / (w.mass * 9.81);
    }
};

// At 11,000 m, full afterburner settles at the type row's top speed; the
// autopilot at military power (its auto-throttle's ceiling) holds Mach 1.55
// to 1.70.
TEST_F(Figures, TopSpeedAt11000Metres) {
    const double full = levelSpeed(-11000.0, 560.0, 1.0, 240.0);
    const double maxSpeed = PlaneTypeTable[PLAYER_PLANE_TYPE].maxSpeed;
    std::printf("11000 m full afterburner: %.1f m/s (type row %.1f)\n", full, maxSpeed);
    EXPECT_NEAR(full, maxSpeed, 0.03 * maxSpeed);
    EXPECT_NEAR(model().position.z, -11000.0, 10.0);
    EXPECT_GT(model().fuelMass, 0.0);

    place(-11000.0, 450.0, false, false);
    throttles(0.0);
    engageAutopilot(1, 0.0, -11000.0, 1000.0);
    fly(240.0);
    std::printf("11000 m autopilot, military power: %.1f m/s, Mach %.3f, throttle %.6f\n", model().trueAirspeed,
                model().mach, PlayerControlState.engines[0].throttle);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, 0.555555);
    EXPECT_GE(model().mach, 1.55);
    EXPECT_LE(model().mach, 1.70);
    EXPECT_NEAR(model().position.z, -11000.0, 15.0);
    EXPECT_TRUE(finite(model()));
}

// At 3,000 m and 250 m/s, banked at 30, 60 and 75 degrees with the height
// held and the ball centred by the pedals: a level coordinated turn, whose
// heading rate is g tan(bank) / V and whose load is 1 / cos(bank). Without
// the pedals the yaw damper's rudder skids the turn: the side force then
// carries part of the weight and both figures fall some 20 % short.
TEST_F(Figures, BankedTurnsAreLevelAndCoordinated) {
    PlayerControlState.rudderSource = 3;  // the pedals as the test sets them
    for (double degrees : {30.0, 60.0, 75.0}) {
        SCOPED_TRACE(degrees);
        const double bank = degrees * PI / 180.0;
        place(-3000.0, 250.0, false, false);
        PlayerControlState.rudder = 0.0;
        double worstRate = 0.0, worstLoad = 0.0;
        for (int i = 0; i < 30 * 40; ++i) {
            holdBankAndHeight(bank, -3000.0);
            PlayerControlState.rudder -= 5.0 / 30.0 * model().sideslip;
            throttles(std::fmax(0.0, std::fmin(1.0, 0.5 + 0.05 * (250.0 - model().trueAirspeed))));
            frame(1.0 / 30.0);
            if (i < 30 * 20) continue;
            const double V = model().groundSpeed;
            const double rate = 9.81 * std::tan(model().roll) / V;
            worstRate = std::fmax(worstRate, std::fabs(plane_.headingRate / rate - 1.0));
            worstLoad = std::fmax(worstLoad, std::fabs(model().pilotLoadFactor * std::cos(model().roll) - 1.0));
        }
        std::printf("bank %.0f: heading rate within %.2f %%, load within %.2f %% (%.1f m/s)\n", degrees,
                    100.0 * worstRate, 100.0 * worstLoad, model().trueAirspeed);
        EXPECT_LT(worstRate, 0.02);
        EXPECT_LT(worstLoad, 0.02);
        EXPECT_NEAR(model().roll, bank, 0.005);
        EXPECT_NEAR(model().position.z, -3000.0, 5.0);
        EXPECT_NEAR(model().trueAirspeed, 250.0, 10.0);
        EXPECT_TRUE(finite(model()));
    }
}

// Full aft stick at 3,000 m from 250 m/s with full afterburner: the pitch
// law holds the airframe at its 9 g limit until the loop passes the
// vertical. The seat's load reads the same once the pitch rate is reached;
// in the sub-step the stick arrives, where the stiff pitch damping reaches
// the commanded rate at once, its pitch-acceleration term (the seat 7.7 m
// ahead of the centre of gravity) reads some 70 g for that one frame.
TEST_F(Figures, FullAftStickPullsToTheLimits) {
    place(-3000.0, 250.0, false, false);
    throttles(1.0);
    double airframeHigh = 0.0, low = 100.0, high = -100.0;
    for (int i = 0; i < 30 * 3; ++i) {
        stick(1.0, -0.5 * model().roll);
        frame(1.0 / 30.0);
        airframeHigh = std::fmax(airframeHigh, centreLoadFactor());
        if (i < 30) continue;
        low = std::fmin(low, model().pilotLoadFactor);
        high = std::fmax(high, model().pilotLoadFactor);
        EXPECT_NEAR(centreLoadFactor(), model().pilotLoadFactor, 0.05);
    }
    std::printf("full aft stick at 250 m/s: %.2f to %.2f g from 1 s on, airframe at most %.2f g\n", low, high,
                airframeHigh);
    EXPECT_NEAR(low, 9.0, 0.3);
    EXPECT_NEAR(high, 9.0, 0.3);
    EXPECT_LT(airframeHigh, 9.5);

    // At 150 m/s and idle the lift limit holds the pull: q S CLmax / W. The
    // angle of attack builds for some 2.5 s; from 3 s on the load follows the
    // limit down as the speed bleeds (to about 110 m/s at 4 s).
    place(-3000.0, 150.0, false, false);
    throttles(0.0);
    double worst = 0.0;
    for (int i = 0; i < 30 * 4; ++i) {
        stick(1.0, -0.5 * model().roll);
        frame(1.0 / 30.0);
        const FlightModelWorkspace& w = FlightModel;
        const double limit = w.fm.dynamicPressure * w.referenceArea * w.derivatives.maxLift / (w.mass * 9.81);
        if (i >= 30 * 3) worst = std::fmax(worst, std::fabs(model().pilotLoadFactor / limit - 1.0));
    }
    std::printf("full aft stick at 150 m/s, idle: load within %.2f %% of q S CLmax / W\n", 100.0 * worst);
    EXPECT_LT(worst, 0.05);
    EXPECT_TRUE(finite(model()));
}

}  // namespace

namespace {

// The undercarriage and contact points alone, on a record loaded into the
// workspace: level, rolling north at `speed` with its centre of gravity at
// `down` over flat ground at 0.
void loadOnGround(double down, double speed, bool gearDown, double roll = 0.0) {
    FlightModelState s{};
    s.position = {0.0, 0.0, down};
    s.roll = roll;
    s.bodyVelocity = {speed, 0.0, 0.0};
    s.fuelMass = 3000.0;
    SelectFlightModel(3, s);
    if (gearDown) s.statusFlags |= FM_STATUS_GEAR_DOWN;
    FlightModel.dt = 0.05;
    LoadFlightModelState(s);
    ClearForceSums();
    UpdateFmAtmosphere();
    UpdateMassProperties();
    BuildAttitudeMatrix();
    UpdateAirData();
}

TEST(GearLegs, StrokeAttitudeAndContactPoints) {
    FlightModelWorkspace& w = FlightModel;
    // Sunk 5 m: every leg at its full stroke, the nose's 1.0 m and the
    // mains' 0.75 m.
    loadOnGround(5.0, 0.0, true);
    RunGroundContact();
    EXPECT_NEAR(GearLegOutputs[0].compression, 1.0, 1e-12);
    EXPECT_NEAR(GearLegOutputs[1].compression, 0.75, 1e-12);
    EXPECT_NEAR(GearLegOutputs[1].force.z, -0.75 * 164000.0, 1e-6);
    EXPECT_TRUE(w.fm.statusFlags & FM_STATUS_ON_GROUND);
    // On its side (m22 below 0.2) the legs give nothing.
    loadOnGround(5.0, 0.0, true, 1.4);
    RunGroundContact();
    for (const GearLegOutput& leg : GearLegOutputs) EXPECT_EQ(leg.compression, 0.0);
    // Gear up, sliding at 5 m/s: only the airframe's points, each scraping
    // with at least 10,000 N.
    loadOnGround(0.5, 5.0, false);
    GearLegOutputs[1] = {};
    RunGroundContact();
    EXPECT_EQ(GearLegOutputs[1].compression, 0.0);
    EXPECT_LE(w.gearForce.x, -10000.0);
    // More than 10 m up: nothing, and the on-ground bit clears.
    loadOnGround(-11.0, 0.0, true);
    w.fm.statusFlags |= FM_STATUS_ON_GROUND;
    RunGroundContact();
    EXPECT_FALSE(w.fm.statusFlags & FM_STATUS_ON_GROUND);
}

TEST(GearLegs, RollingResistanceAndBrakes) {
    FlightModelWorkspace& w = FlightModel;
    // The left main leg's rolling force per newton of its load.
    auto rolling = [&](double speed, bool paved) {
        loadOnGround(-1.0, speed, true);
        if (paved) w.fm.systemFlags |= FM_SYSTEM_PAVED;
        RunGroundContact();
        return -GearLegOutputs[1].force.x / (GearLegOutputs[1].compression * 164000.0);
    };
    EXPECT_NEAR(rolling(20.0, true), 0.02, 1e-9);
    EXPECT_NEAR(rolling(5.0, false), 0.02, 1e-9);
    EXPECT_NEAR(rolling(20.0, false), 0.123 * 20.0 - 0.041 * std::sqrt(20.0), 1e-9);

    // At 1 m/s the left brake (0.5 x demand, faded x 0.5 x speed) and a
    // third of the engines' 60 kN on the braked leg; the right leg rolls.
    loadOnGround(-1.0, 1.0, true);
    w.fm.leftBrake = 1.0;
    w.fm.engines[0].thrust = w.fm.engines[1].thrust = 30000.0;
    RunGroundContact();
    const double load = GearLegOutputs[1].compression * 164000.0;
    EXPECT_NEAR(GearLegOutputs[1].force.x, -0.5 * load * 0.5 - 20000.0, 1e-6);
    EXPECT_NEAR(GearLegOutputs[2].force.x, -0.02 * load * 0.5, 1e-6);
}

TEST_F(ForceBlock, RollAllocationOrderAndClimbClamps) {
    load(200.0, false);
    FlightModelWorkspace& w = FlightModel;
    const AeroDerivatives& d = w.derivatives;
    // A small demand: the flaperons take it all.
    AllocateRoll(0.5 * 0.1 * d.flaperonRollPower);
    EXPECT_NEAR(w.fm.flaperonDifferential, 0.05, 1e-12);
    EXPECT_EQ(w.fm.aileron, 0.0);
    // A huge one: every surface at its travel, in order.
    AllocateRoll(1000.0 * (d.flaperonRollPower + d.aileronRollPower + d.stabilatorRollPower));
    EXPECT_NEAR(std::fabs(w.fm.flaperonDifferential), Q71ControlLaws.flaperonDifferentialLimit, 1e-12);
    EXPECT_NEAR(std::fabs(w.fm.aileron), Q71ControlLaws.aileronTravel, 1e-12);
    EXPECT_NEAR(std::fabs(w.fm.stabilatorDifferential), Q71ControlLaws.differentialStabilatorTravel, 1e-12);
    EXPECT_NEAR(std::fabs(w.fm.leadingEdgeDifferential), Q71ControlLaws.differentialLeadingEdgeTravel, 1e-12);
    // Flaps down to the full travel leave the flaperons no differential.
    w.fm.flaps = Q71ControlLaws.fullFlap;
    AllocateRoll(0.5 * 0.1 * d.flaperonRollPower);
    EXPECT_EQ(w.fm.flaperonDifferential, 0.0);
    EXPECT_NE(w.fm.aileron, 0.0);

    // Climb clamps of the track-and-climb law, seen in the pitch command
    // (without pitch-rate authority: 0.3 x (qc - q)), a target 2500 m above.
    w.fm.statusFlags |= FM_STATUS_AUTOPILOT;
    w.fm.autopilotMode = 1;
    w.fm.earthVelocity = {200.0, 0.0, 0.0};  // level (an out field: set here)
    w.fm.commandedTrack = 0.0;
    w.fm.commandedAltitude = w.fm.position.z - 2500.0;
    w.params.options[1] &= static_cast<std::uint8_t>(~FM_OPT1_PITCH_DAMPING);
    auto pitchFor = [&](double minimumClimb) {
        w.fm.minimumClimbAngle = minimumClimb;
        RunAutopilot();
        return w.fm.pitchStick;
    };
    // Wanted climb of 10 degrees at most (45 before the clamp): the same
    // for minima of 0 and -1, more for 0.3 (the clamp is exactly 0.3).
    const double atZero = pitchFor(0.0), atMinusOne = pitchFor(-1.0), atPoint3 = pitchFor(0.3);
    EXPECT_EQ(atZero, atMinusOne);
    EXPECT_GT(atPoint3, atZero);
    // A target below: 0 forbids the descent, -1 allows 10 degrees of it
    // (nose down, wings level: no bank of 180 degrees to get there).
    w.fm.commandedAltitude = w.fm.position.z + 2500.0;
    EXPECT_EQ(pitchFor(0.0), 0.0);
    EXPECT_LT(pitchFor(-1.0), 0.0);
    EXPECT_EQ(w.fm.rollStick, 0.0);
}

TEST_F(ForceBlock, ReversionLeadingEdgeAndIdleVector) {
    load(200.0, false);
    FlightModelWorkspace& w = FlightModel;
    const double cruise = Q71ControlLaws.leadingEdgeCruise;
    // Flaps down, slow: the leading edge heads for full travel; above 0.9
    // of the speed of sound or reverted, for its cruise setting.
    w.fm.flaps = Q71ControlLaws.fullFlap;
    w.fm.leadingEdgeFlaps = cruise;
    LeadingEdgeSchedule();
    EXPECT_GT(w.fm.leadingEdgeFlaps, cruise);
    w.fm.leadingEdgeFlaps = 0.3;
    w.fm.trueAirspeed = 0.91 * w.speedOfSound;
    LeadingEdgeSchedule();
    EXPECT_LT(w.fm.leadingEdgeFlaps, 0.3);
    w.fm.trueAirspeed = 200.0;
    w.fm.systemFlags |= FM_SYSTEM_REVERSION;
    w.fm.leadingEdgeFlaps = 0.3;
    LeadingEdgeSchedule();
    EXPECT_LT(w.fm.leadingEdgeFlaps, 0.3);
    // Reverted, the flaps retract whatever the lever.
    w.fm.flapLever = 1.0;
    w.fm.flaps = 0.3;
    FlapSchedule();
    EXPECT_LT(w.fm.flaps, 0.3);
    // Engines at idle (no thrust): no vector, the stabilator takes the demand.
    w.fm.engines[0].thrust = w.fm.engines[1].thrust = 0.0;
    w.fm.pitchStick = 0.5;
    AlphaCommandPitchLaw();
    EXPECT_EQ(w.fm.engines[0].vectorPitch, 0.0);
    EXPECT_NE(w.fm.stabilator, 0.0);
    EXPECT_TRUE(std::isfinite(w.fm.stabilator));
}

TEST_F(PlayerModel, CanopyWithoutItsBlockStays) {
    place(-2.0, 0.0, true, true);
    plane_.shape = -1;  // no shape: no block to read
    PlayerControlState.flags2 = 0;
    UpdateCanopy();
    EXPECT_EQ(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN, 0);
}

}  // namespace

namespace {

// Autopilot mode 1 with its auto-throttle, low and slow: from 60 s on,
// 10 minutes within 15 m, half a degree and 3 m/s.
TEST_F(PlayerModel, AutopilotHoldsLowAndSlow) {
    place(-1000.0, 150.0, false, false);
    engageAutopilot(AUTOPILOT_HEADING, 0.0, -1000.0, 150.0);
    fly(60.0);
    double worstHeight = 0.0, worstTrack = 0.0, worstSpeed = 0.0;
    for (int i = 0; i < 30 * 600; ++i) {
        frame(1.0 / 30.0);
        worstHeight = std::fmax(worstHeight, std::fabs(model().position.z + 1000.0));
        double track = model().track;
        if (track > PI) track -= 2.0 * PI;
        worstTrack = std::fmax(worstTrack, std::fabs(track));
        worstSpeed = std::fmax(worstSpeed, std::fabs(model().trueAirspeed - 150.0));
    }
    std::printf("mode 1 at 1000 m, 150 m/s over 10 min: height %.2f m, track %.4f rad, speed %.2f m/s\n",
                worstHeight, worstTrack, worstSpeed);
    EXPECT_LT(worstHeight, 15.0);
    EXPECT_LT(worstTrack, 0.5 * PI / 180.0);
    EXPECT_LT(worstSpeed, 3.0);
}

// A 90-degree turn with a 300 m climb at 5,000 m and 220 m/s: the track
// overshoots by 3 degrees at most, the height by 30 m.
TEST_F(PlayerModel, AutopilotTurnsAndClimbsWithoutOvershoot) {
    place(-5000.0, 220.0, false, false);
    engageAutopilot(AUTOPILOT_HEADING, 0.0, -5000.0, 220.0);
    fly(30.0);
    PlayerControlState.targetHeading = 0.5 * PI;
    PlayerControlState.targetSecond = -5300.0;
    double trackOvershoot = 0.0, heightOvershoot = 0.0;
    for (int i = 0; i < 30 * 120; ++i) {
        frame(1.0 / 30.0);
        const double error = std::remainder(model().track - 0.5 * PI, 2.0 * PI);
        trackOvershoot = std::fmax(trackOvershoot, error);
        heightOvershoot = std::fmax(heightOvershoot, -5300.0 - model().position.z);
    }
    std::printf("90-degree turn, 300 m climb: track overshoot %.2f deg, height overshoot %.1f m\n",
                trackOvershoot * 180.0 / PI, heightOvershoot);
    EXPECT_LT(trackOvershoot, 3.0 * PI / 180.0);
    EXPECT_LT(heightOvershoot, 30.0);
    EXPECT_NEAR(model().track, 0.5 * PI, 0.5 * PI / 180.0);
    EXPECT_NEAR(model().position.z, -5300.0, 15.0);
}

}  // namespace

namespace {

// The autopilot's landing mode down a 3-degree path onto flat ground, then
// the auto-throttle's brakes to a stop.
TEST_F(PlayerModel, LandsAndStops) {
    place(-60.0, 85.0, false, true);
    PlayerFlightModel.pitch = 0.05;
    engageAutopilot(AUTOPILOT_LANDING, 0.0, 0.0, 80.0);
    int touchdown = -1;
    for (int i = 0; i < 30 * 90 && touchdown < 0; ++i) {
        frame(1.0 / 30.0);
        if (plane_.onGround) touchdown = i;
    }
    ASSERT_GE(touchdown, 0);
    std::printf("touchdown after %.1f s at %.1f m/s, sink %.2f m/s\n", touchdown / 30.0, model().trueAirspeed,
                PlayerState.sinkRate);
    int damage = 0;
    for (std::uint8_t d : plane_.damage) damage += d;
    EXPECT_EQ(damage, 0);
    PlayerControlState.targetSpeed = 0.0;
    fly(60.0);
    std::printf("after 60 s on the ground: %.2f m/s, %.0f m along\n", model().groundSpeed, model().position.x);
    EXPECT_TRUE(plane_.onGround);
    EXPECT_LT(model().groundSpeed, 1.0);
    EXPECT_NEAR(model().position.y, 0.0, 20.0);
    EXPECT_TRUE(finite(model()));
}

// Taxiing: a little throttle rolls the plane off, the pedals steer it.
TEST_F(PlayerModel, TaxisAndSteers) {
    place(-1.32, 0.0, true, true);
    fly(2.0);
    for (EngineControlState& e : PlayerControlState.engines) e.throttle = 0.3;
    fly(10.0);
    const double speed = model().groundSpeed;
    EXPECT_GT(speed, 3.0);
    for (EngineControlState& e : PlayerControlState.engines) e.throttle = 0.1;
    PlayerControlState.rudderSource = 3;
    PlayerControlState.rudder = -0.5;  // right pedal (positive pedals yaw left)
    const double heading = model().heading;
    fly(5.0);
    std::printf("taxi: %.1f m/s, heading %.3f -> %.3f\n", speed, heading, model().heading);
    EXPECT_TRUE(plane_.onGround);
    EXPECT_GT(std::remainder(model().heading - heading, 2.0 * PI), 0.2);  // right pedal, right turn
    EXPECT_TRUE(finite(model()));
}

}  // namespace
