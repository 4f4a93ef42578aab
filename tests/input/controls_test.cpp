#include "input_fixture.h"

#include <algorithm>
#include <cmath>

#include "ai/aimode.h"
#include "avionics/pod.h"
#include "cockpit/legacymfd.h"
#include "cockpit/zoom.h"
#include "flight/damage.h"
#include "flight/fmhandover.h"
#include "flight/fmodel.h"
#include "input/joystick.h"
#include "net/input_pending.h"
#include "platform/joystick_fake.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/planestate.h"
#include "sim/predict.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sound/input_pending.h"

using namespace inputtest;

namespace {

class ControlsTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        plat::fakejoy::install();
        ResetJoystickState();
        plane->onGround = 0;
        // The release code launches real weapons: the gun's and the
        // missile's in-flight instances (the stand-in shape) and an empty store.
        for (int type : {WEAPON_TYPE_CANNON, WEAPON_TYPE_AIM9X}) LoadWeaponTypeShapes(type);
        InitWeaponLists();
    }
    void TearDown() override {
        InitWeaponLists();
        for (int type : {WEAPON_TYPE_CANNON, WEAPON_TYPE_AIM9X})
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
        ResetJoystickState();
        plat::fakejoy::uninstall();
        InputTest::TearDown();
    }
    // Selects the gun (repeating) or a missile station with rounds.
    void selectGun() {
        plane->stations[19] = {WEAPON_TYPE_CANNON, 100};
        plane->selectedStation = 19;
    }
    void selectMissile() {
        plane->stations[2] = {WEAPON_TYPE_AIM9X, 2};
        plane->selectedStation = 2;
    }
    // Live weapons of a type launched by the player's plane.
    static int launched(std::uint8_t type) {
        int n = 0;
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w))
            if (w->type == type && w->launcher == PlayerPlaneId) ++n;
        return n;
    }
    // Runs n passes and counts the release requests they made.
    int releasesOver(int passes) {
        int releases = 0;
        for (int i = 0; i < passes; ++i) {
            UpdatePlayerControls();
            if (PlayerControlState.flags2 & CONTROL2_RELEASE) ++releases;
            PlayerControlState.flags2 &= static_cast<std::uint8_t>(~CONTROL2_RELEASE);
        }
        return releases;
    }
};

TEST_F(ControlsTest, SpaceFiresTheGunEveryFourTicksAndAMissileOnce) {
    hudmode = HUD_MODE_AA;  // the navigation mode fires nothing
    selectGun();
    hold(KEY_SPACE);
    press(KEY_SPACE);
    for (int i = 0; i < 12; ++i) UpdatePlayerControls();
    EXPECT_EQ(launched(WEAPON_TYPE_CANNON), 3) << "ticks 0, 4, 8";
    // Each burst spends its shell and four more (realism above easy, offline).
    EXPECT_EQ(plane->stations[19].count, 100 - 3 * 5);
    EXPECT_FALSE(PlayerControlState.flags2 & CONTROL2_RELEASE) << "the release consumed the request";
    hold(KEY_SPACE, false);
    UpdatePlayerControls();
    selectMissile();
    hold(KEY_SPACE);
    press(KEY_SPACE);
    for (int i = 0; i < 12; ++i) UpdatePlayerControls();
    EXPECT_EQ(launched(WEAPON_TYPE_AIM9X), 1) << "held Space fires a missile once";
    EXPECT_EQ(plane->stations[2].count, 1);
    EXPECT_EQ(launched(WEAPON_TYPE_CANNON), 3);
}

// One pass shapes the controls once (a held pitch key moves the stick by
// one tick's rate, not two), hands them to the flight model and copies the
// model back into the plane.
TEST_F(ControlsTest, ThePassHandsTheShapedControlsToTheModelAndBack) {
    plane->fmPosition = {0.0, 0.0, -3000.0};
    plane->fmBodyVelocity = {200.0, 0.0, 0.0};
    ResetPlayerFlightModel();
    ASSERT_TRUE(PlayerFlightModel.stepRoutine);
    FrameTicks = 1;
    FrameSeconds = 0.02;
    hold(113);  // the down arrow pulls the stick back
    UpdatePlayerControls();
    EXPECT_DOUBLE_EQ(PlayerState.pitchStick, 0.056);
    EXPECT_DOUBLE_EQ(PlayerFlightModel.pitchStick, 0.056);
    EXPECT_NEAR(plane->fmPosition.x, 200.0 * 0.02, 0.1);
    EXPECT_EQ(plane->pos.z, truncToInt32(plane->fmPosition.x * 104.9868766404));
    PlayerFlightModel = FlightModelState{};
}

TEST_F(ControlsTest, JoystickButtons) {
    selectGun();
    struct Case {
        bool b1, b2;
        int passes;
        int releases;
        int agSelections;
    };
    // Buttons 1 and 2 together run nothing; button 2 held reselects
    // air-to-ground every 25 ticks; button 1 with the gun repeats every 4.
    const Case cases[] = {{true, true, 30, 0, 0}, {false, true, 51, 0, 3}, {true, false, 9, 3, 0}};
    GameOptions[OPTION_CONTROL] = 1;
    auto& stick = plat::fakejoy::add("Stick");
    ResetJoystickState();
    ASSERT_TRUE(IsDirectInputJoystickPresent());
    for (const Case& c : cases) {
        for (JoystickCommand& entry : JoystickCommands) entry.countdown = entry.held = 0;
        stick.state.buttons[0] = c.b1 ? 0x80 : 0;
        stick.state.buttons[1] = c.b2 ? 0x80 : 0;
        DIPollJoystick();
        DIPollJoystick();
        hudmode = HUD_MODE_AA;
        int agSelections = 0;
        const int before = launched(WEAPON_TYPE_CANNON);
        for (int i = 0; i < c.passes; ++i) {
            hudmode = HUD_MODE_AA;
            UpdatePlayerControls();
            if (hudmode == HUD_MODE_AG) ++agSelections;
        }
        EXPECT_EQ(launched(WEAPON_TYPE_CANNON) - before, c.releases) << c.b1 << c.b2;
        EXPECT_EQ(agSelections, c.agSelections) << c.b1 << c.b2;
    }
}

TEST_F(ControlsTest, HatSetsLookBits) {
    GameOptions[OPTION_CONTROL] = 1;
    auto& stick = plat::fakejoy::add("Stick", false, false, true);
    ResetJoystickState();
    ASSERT_TRUE(IsDirectInputJoystickPresent());
    struct Case {
        std::int32_t angle;
        std::uint8_t bits;
    };
    LookControls = 0xF0;
    for (const Case c : {Case{0, 8}, Case{9000, 2}, Case{18000, 4}, Case{27000, 1}}) {
        stick.state.hat = c.angle;
        DIPollJoystick();
        DIPollJoystick();
        UpdateJoystickButtons();
        EXPECT_EQ(LookControls, 0xF0 | c.bits) << c.angle;
    }
    stick.state.hat = -1;
    DIPollJoystick();
    UpdateJoystickButtons();
    EXPECT_EQ(LookControls, 0xF0 | 1) << "centred leaves the bits";
}

TEST_F(ControlsTest, ControlOptionDecidesWhetherArrowsLook) {
    hold(117);  // left arrow
    GameOptions[OPTION_CONTROL] = 0;
    UpdatePlayerControls();
    EXPECT_EQ(LookControls & 0x0F, 0) << "keyboard flying: arrows fly";
    EXPECT_EQ(ControlKeys.left, 1);
    hold(KEY_LSHIFT);
    UpdatePlayerControls();
    EXPECT_EQ(LookControls & 0x01, 1) << "Shift+arrow looks";
    EXPECT_EQ(ControlKeys.left, 0);
    hold(KEY_LSHIFT, false);
    GameOptions[OPTION_CONTROL] = 1;
    UpdatePlayerControls();
    EXPECT_EQ(LookControls & 0x01, 1) << "joystick flying: arrows look";
}

TEST_F(ControlsTest, ShiftArrowsSlewThePodOnlyWhileZoomedIn) {
    PodState = DesignatedPointRecord{};
    hold(120);  // right arrow
    hold(121);  // up arrow
    hold(KEY_LSHIFT);
    CockpitZoom.phase = 0;
    SlewPodByKeys();
    EXPECT_EQ(PodState.slewX, 0) << "zoomed out: the arrows look round";
    CockpitZoom.phase = 4;  // zoomed in and settled
    SlewPodByKeys();
    SlewPodByKeys();
    EXPECT_EQ(PodState.slewX, 2);
    EXPECT_EQ(PodState.slewY, -2) << "up looks up: the pitch offset (down positive) falls";
    hold(KEY_LSHIFT, false);
    SlewPodByKeys();
    EXPECT_EQ(PodState.slewX, 2) << "without Shift nothing";
    hold(120, false);
    hold(121, false);
    CockpitZoom.phase = 0;
    PodState = DesignatedPointRecord{};
}

TEST_F(ControlsTest, ShiftEscTwiceEjectsOnTheNextPass) {
    hold(KEY_LSHIFT);
    press(KEY_ESC);
    UpdatePlayerControls();
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_FLYING);
    const ObjectId flown = PlayerPlaneId;
    std::memset(plane->damage, 0, sizeof plane->damage);
    press(KEY_ESC);
    UpdatePlayerControls();
    EXPECT_EQ(PlayerState.controlMode, 9);
    EXPECT_EQ(PlayerControlState.ejectCount, 0);
    // The pilot left the plane: it is no longer the player's, the ejection is
    // recorded, and the plane left behind takes up to 24 damage.
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(EjectedPilotId, flown);
    EXPECT_EQ(PlayerEjection.ejected, 1);
    EXPECT_TRUE(plane->flags & PLANE_FLAG_EJECTED);
    const int highest = *std::max_element(std::begin(plane->damage), std::end(plane->damage));
    EXPECT_LT(highest, 25);
    PlayerEjection = {};
    RequestPlayerPlane(flown);
    SetPlayerPlane(flown);
    ASSERT_EQ(PlayerPlaneId, flown);
    PlayerState.controlMode = CONTROL_MODE_FLYING;
    NetGameActive = 1;
    press(KEY_ESC);
    UpdatePlayerControls();
    press(KEY_ESC);
    UpdatePlayerControls();
    EXPECT_EQ(PlayerControlState.ejectCount, 0) << "the key does nothing in multiplayer";
    EXPECT_EQ(PlayerState.controlMode, CONTROL_MODE_FLYING);
    NetGameActive = 0;
}

TEST_F(ControlsTest, TimeWarpFollowsTheToggleAndTheNetwork) {
    TimeWarpRequest = 1;
    UpdatePlayerControls();
    EXPECT_EQ(TimeWarp, 1);
    TimeWarpRequest = 0;
    RemoteTimeWarp = 3;
    UpdatePlayerControls();
    EXPECT_EQ(TimeWarp, 1);
    RemoteTimeWarp = 0;
    UpdatePlayerControls();
    EXPECT_EQ(TimeWarp, 0);
}

TEST_F(ControlsTest, HudBrightnessKeysStayInRange) {
    HUDCOL = 126;
    hold(21);
    UpdatePlayerControls();
    UpdatePlayerControls();
    EXPECT_EQ(HUDCOL, 127);
    hold(21, false);
    hold(22);
    HUDCOL = 91;
    UpdatePlayerControls();
    UpdatePlayerControls();
    EXPECT_EQ(HUDCOL, 90);
}

class AutopilotTest : public ControlsTest {
protected:
    void engage(std::uint8_t state) {
        PlayerControlState.autopilotMode = state;
        PlayerControlState.flags |= CONTROL_AUTOPILOT;
    }
    bool engaged() const { return PlayerControlState.flags & CONTROL_AUTOPILOT; }
};

TEST_F(AutopilotTest, GroundDisengagesTheAirStates) {
    plane->onGround = 1;
    for (std::uint8_t state : {AUTOPILOT_WAYPOINT, AUTOPILOT_HEADING, AUTOPILOT_FOLLOW, AUTOPILOT_SPEED,
                               AUTOPILOT_LEVEL_OFF, AUTOPILOT_TANKER}) {
        engage(state);
        UpdatePlayerAutopilot();
        EXPECT_FALSE(engaged()) << int(state);
    }
}

TEST_F(AutopilotTest, StatesSetTheirTargets) {
    AutopilotPresets = {};
    AutopilotPresets.apHeading = 1.25;
    AutopilotPresets.apAltitude = -3000.0;
    AutopilotPresets.apHeadingSpeed = 200.0;
    AutopilotPresets.apSpeed = 200.0;
    plane->fmPosition = {0.0, 0.0, 0.0};  // sea level: k = 1
    engage(AUTOPILOT_HEADING);
    UpdatePlayerAutopilot();
    EXPECT_DOUBLE_EQ(PlayerControlState.targetHeading, 1.25);
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSecond, -3000.0);
    EXPECT_NEAR(PlayerControlState.targetSpeed, 200.0, 1e-6);
    plane->fmPosition = {0.0, 0.0, -10000.0};  // 10 km up: the true speed is higher
    engage(AUTOPILOT_SPEED);
    UpdatePlayerAutopilot();
    EXPECT_GT(PlayerControlState.targetSpeed, 250.0);
    plane->airTarget = -1;
    engage(AUTOPILOT_FOLLOW);
    UpdatePlayerAutopilot();
    EXPECT_FALSE(engaged()) << "no air target";
    engage(9);
    UpdatePlayerAutopilot();
    EXPECT_FALSE(engaged()) << "unknown state";
}

TEST_F(AutopilotTest, LevelOffEndsWhenLevel) {
    plane->fmRoll = 0.02f;
    plane->fmWorldVelocity = {0.0, 0.0, 0.01};
    plane->pitchRate = plane->rollRate = 0.05f;
    engage(AUTOPILOT_LEVEL_OFF);
    UpdatePlayerAutopilot();
    EXPECT_FALSE(engaged());
    EXPECT_EQ(PlayerControlState.autopilotMode, AUTOPILOT_WAYPOINT);
    plane->fmRoll = 0.2f;
    engage(AUTOPILOT_LEVEL_OFF);
    UpdatePlayerAutopilot();
    EXPECT_TRUE(engaged()) << "still levelling";
}

// An airbase at the origin, ground level 20 m up, with one runway along
// heading 1.0 (its threshold on the plane's path) and one parking node
// facing 0.7; the player's plane leads a flight based there.
class AutopilotAtAirbase : public AutopilotTest {
protected:
    void SetUp() override {
        AutopilotTest::SetUp();
        nodes[0].kind = NODE_APRON;
        nodes[0].heading = 0.7;
        layout.nodes = nodes;
        layout.nodeCount = 1;
        layout.runwayCount = 1;
        layout.runways[0].heading = 1.0;
        layout.runways[0].direction = 1;
        layout.runways[0].length = 2000.0;
        layout.runways[0].width = 40.0;
        base.templ = &layout;
        base.groundLevel = -20.0;
        Airbases = &base;
        AirbaseCount = 1;
        AllocFlightStore(4);
        flight = AllocFlight();
        flight->mode = AI_LANDING;
        flight->memberCount = 1;
        flight->members[0] = PlayerPlaneId;
        flight->homeAirbase = flight->landAirbase = 0;
        flight->runway = 0;
        numflights = static_cast<std::int16_t>(flight->id + 1);
        plane->flight = flight->id;
        PlayerFlightId = flight->id;
    }
    void TearDown() override {
        plane->flight = -1;
        PlayerFlightId = -1;
        numflights = 0;
        FreeFlightStore();
        Airbases = nullptr;
        AirbaseCount = 0;
        AutopilotTest::TearDown();
    }
    AirbaseNode nodes[1]{};
    AirbaseTemplate layout{};
    Airbase base{};
    Flight* flight = nullptr;
};

// The landing rows take the AI's demands: rolling out on the runway's centre
// line the plane is steered along the runway to a stop at the field's
// height; turning on its parking node it turns to the node's heading at 0.1.
TEST_F(AutopilotAtAirbase, LandingRowsUseTheAiOutputs) {
    plane->aiMode = AI_LANDING;
    plane->onGround = 1;
    plane->fmHeading = 1.0f;
    // On the centre line 400 m past the threshold (0.45 of the length short of the centre).
    const double along = -900.0 + 400.0;
    plane->fmPosition = {along * std::cos(1.0), along * std::sin(1.0), -20.0};
    engage(AUTOPILOT_LANDING);
    UpdatePlayerAutopilot();
    EXPECT_TRUE(engaged());
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSpeed, 0.0);
    EXPECT_NEAR(PlayerControlState.targetHeading, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSecond, -20.0);
    plane->aiMode = AI_TURNING_ON_APRON;
    plane->taxiNode = 0;
    plane->apronSlot = 0;
    UpdatePlayerAutopilot();
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSpeed, 0.1);
    EXPECT_DOUBLE_EQ(PlayerControlState.targetHeading, 0.7);
    // Parked: both engines stop, the canopy opens, the autopilot lets go.
    plane->aiMode = 4;
    PlayerControlState.engines[0] = {1, {0, 0}, 0.5};
    PlayerControlState.engines[1] = {1, {0, 0}, 0.5};
    UpdatePlayerAutopilot();
    EXPECT_FALSE(engaged());
    EXPECT_EQ(PlayerControlState.engines[0].on, 0);
    EXPECT_EQ(PlayerControlState.engines[1].on, 0);
    EXPECT_TRUE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN);
}

// Taking off, the autopilot steers the runway's heading at 300 m/s; once
// turning on the apron it goes back to the waypoint state.
TEST_F(AutopilotAtAirbase, TakeOffRows) {
    engage(AUTOPILOT_TAKE_OFF);
    plane->aiMode = AI_TAKING_OFF;
    plane->manoeuvre = 10;  // ACCELERATION
    plane->fmHeading = 0.2f;
    UpdatePlayerAutopilot();
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSpeed, 300.0);
    EXPECT_DOUBLE_EQ(PlayerControlState.targetHeading, 1.0);
    plane->aiMode = 3;
    UpdatePlayerAutopilot();
    EXPECT_EQ(PlayerControlState.autopilotMode, AUTOPILOT_WAYPOINT);
}

// Lined up on the runway (AI mode 7) the take-off autopilot holds the
// heading of the runway its flight was placed on, the other way round when
// the wind turned the runway; with no airbase it keeps the plane's heading.
TEST_F(AutopilotTest, WaitingOnTheRunwayHoldsTheRunwaysHeading) {
    AirbaseTemplate layout{};
    layout.runwayCount = 2;
    layout.runways[1].heading = 1.0;
    layout.runways[1].direction = -1;
    Airbase base{};
    base.templ = &layout;
    Airbases = &base;
    AirbaseCount = 1;
    AllocFlightStore(4);
    Flight* flight = AllocFlight();
    ASSERT_NE(flight, nullptr);
    flight->homeAirbase = 0;
    flight->runway = 1;
    plane->flight = flight->id;
    plane->fmHeading = 0.25f;
    engage(AUTOPILOT_TAKE_OFF);
    plane->aiMode = 7;
    UpdatePlayerAutopilot();
    EXPECT_NEAR(PlayerControlState.targetHeading, 1.0 - 3.141592653589793, 1e-9);
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSpeed, 0.0);
    flight->homeAirbase = AIRBASE_NONE;
    UpdatePlayerAutopilot();
    EXPECT_DOUBLE_EQ(PlayerControlState.targetHeading, 0.25);
    plane->flight = -1;
    FreeFlightStore();
    Airbases = nullptr;
    AirbaseCount = 0;
}

TEST_F(AutopilotTest, DamageDisengagesEvenInLevelOff) {
    plane->damage[DAMAGE_AIRBRAKE] = 90;  // above the airbrake kind's limit of 50
    engage(AUTOPILOT_LEVEL_OFF);
    UpdatePlayerAutopilot();
    EXPECT_FALSE(engaged());
    plane->damage[DAMAGE_AIRBRAKE] = 0;
}

TEST_F(AutopilotTest, AutoLevelInLevelFlightDisengagesOnTheNextStep) {
    plane->speed = 500;
    plane->fmRoll = 0.0f;
    plane->fmWorldVelocity = {0.0, 0.0, 0.0};
    plane->pitchRate = plane->rollRate = 0.0f;
    KeyAutoLevel(32);
    EXPECT_TRUE(engaged());
    EXPECT_DOUBLE_EQ(PlayerControlState.targetSpeed, 400.0);
    UpdatePlayerAutopilot();
    EXPECT_FALSE(engaged());
}

}  // namespace
