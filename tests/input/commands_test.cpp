#include "input_fixture.h"

#include "avionics/views.h"
#include "avionics/awacs_pending.h"
#include "core/capflags.h"
#include "hwacl/hwacl.h"
#include "flight/input_pending.h"
#include "input/curves.h"
#include "input/joystick.h"
#include "missions/gameopts.h"
#include "net/input_pending.h"
#include "platform/joystick_fake.h"
#include "sound/input_pending.h"

using namespace inputtest;

namespace {

class CommandTest : public InputTest {};

TEST_F(CommandTest, ThrottleStepsAndFullThrottle) {
    struct Case {
        KeyCommand command;
        double from, to;
    };
    const Case cases[] = {
        {KeyThrottleStepUp, 0.0, THROTTLE_STEP}, {KeyThrottleStepUp, THROTTLE_STEP, 1.0},
        {KeyThrottleStepUp, 0.7, 1.0},           {KeyThrottleStepDown, 1.0, THROTTLE_STEP},
        {KeyThrottleStepDown, THROTTLE_STEP, 0.0}, {KeyThrottleStepDown, 0.3, 0.0},
        {KeyFullThrottle, 0.2, 1.0},
    };
    for (const Case& c : cases) {
        PlayerControlState.engines[0] = {1, {0, 0}, c.from};
        PlayerControlState.engines[1] = {0, {0, 0}, 0.4};  // stopped: never changed
        c.command(0);
        EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, c.to) << c.from;
        EXPECT_DOUBLE_EQ(PlayerControlState.engines[1].throttle, 0.4);
    }
}

TEST_F(CommandTest, EngineStartTakesTheOtherEnginesThrottle) {
    PlayerControlState.engines[1] = {1, {0, 0}, 0.7};
    KeyToggleLeftEngine(26);
    EXPECT_EQ(PlayerControlState.engines[0].on, 1);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, 0.7);
    PlayerControlState.engines[0] = {1, {3.0, 4.0}, 0.5};
    PlayerControlState.engines[1] = {0, {0, 0}, 0.9};
    KeyToggleRightEngine(27);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[1].throttle, 0.5);
    KeyToggleLeftEngine(26);  // stopping zeroes the engine state
    EXPECT_EQ(PlayerControlState.engines[0].on, 0);
    EXPECT_EQ(PlayerControlState.engines[0].values[0], 0.0);
    PlayerControlState.engines[0] = {0, {0, 0}, 0.0};
    PlayerControlState.engines[1] = {0, {0, 0}, 0.8};
    KeyToggleLeftEngine(26);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, 0.0) << "the other engine is stopped";
    PlayerControlState.flags |= CONTROL_AUTOPILOT;
    KeyToggleLeftEngine(26);
    EXPECT_EQ(PlayerControlState.engines[0].on, 1) << "no engine key on autopilot";
}

TEST_F(CommandTest, EmconOneOnlyShowsItsMessage) {
    plane->emconLevel = 1;
    for (std::uint8_t code : {2, 3, 4, 5, 8, 9, 10, 11}) {
        if (code == 6 || code == 7) continue;
        LastGameMessage[0] = 0;
        CommsMenuShown = 0;
        KeyRadioChannel(code);
        EXPECT_STREQ(LastGameMessage, EMCON_MESSAGE) << int(code);
        EXPECT_EQ(CommsMenuShown, 0);
    }
    CommsMenuShown = COMMS_MENU_FLIGHT;  // the special menus pass the guard
    LastGameMessage[0] = 0;
    KeyRadioChannel(2);
    EXPECT_STREQ(LastGameMessage, "");
}

TEST_F(CommandTest, KeyOneTwiceOpensMenuThenChoosesFirstLine) {
    plane->emconLevel = 3;
    CommsLinesSent = 0;
    KeyRadioChannel(2);
    EXPECT_EQ(CommsMenuShown, 1);
    KeyRadioChannel(2);
    EXPECT_EQ(CommsMenuChoice, 0);
    EXPECT_EQ(CommsLinesSent, 1);
    KeyRadioChannel(5);  // 4 also sets the REF mode
    EXPECT_EQ(hudmode, HUD_MODE_REF);
    EXPECT_STREQ(MODENAME, " REF HUD");
}

TEST_F(CommandTest, CanopyRefusedWhenAirborneAndFast) {
    plane->onGround = 0;
    plane->speed = 300;
    KeyToggleCanopy(23);
    EXPECT_FALSE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN);
    plane->onGround = 1;
    sequencesRun().clear();
    KeyToggleCanopy(23);
    EXPECT_TRUE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN);
    EXPECT_EQ(sequencesRun(), std::vector<int>{24}) << "the opening sequence";
    plane->onGround = 0;
    KeyToggleCanopy(23);  // an open canopy can always be closed
    EXPECT_FALSE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN);
}

TEST_F(CommandTest, AutopilotRefusedBeyondDamageLimits) {
    struct Case {
        int system, damage;
        bool engages;
    };
    const Case cases[] = {{1, 30, true}, {1, 31, false}, {0, 50, true}, {0, 51, false}, {13, 41, false},
                          {19, 60, true}, {19, 61, false}, {16, 56, false}, {4, 100, true}};
    for (const Case& c : cases) {
        std::memset(PlayerSystemDamage, 0, sizeof PlayerSystemDamage);
        PlayerSystemDamage[c.system] = static_cast<std::uint8_t>(c.damage);
        PlayerControlState.flags = 0;
        KeyToggleAutopilot(30);
        EXPECT_EQ((PlayerControlState.flags & CONTROL_AUTOPILOT) != 0, c.engages) << c.system << " " << c.damage;
    }
    std::memset(PlayerSystemDamage, 0, sizeof PlayerSystemDamage);
}

TEST_F(CommandTest, LookStepsStopAtTheRearQuarters) {
    CurrentCameraRecord().ViewNumber = 0;
    Angle& look = CurrentCameraRecord().LookHeading;
    look = 0;
    const Angle right[] = {0x2000, 0x4000, 0x6000, 0x7000, 0x7000};
    for (Angle expected : right) {
        KeyLookStepRight(73);
        EXPECT_EQ(look, expected);
    }
    look = 0;
    const Angle left[] = {0xE000, 0xC000, 0xA000, 0x9000, 0x9000};
    for (Angle expected : left) {
        KeyLookStepLeft(71);
        EXPECT_EQ(look, expected);
    }
    look = 0x7FFF;
    KeyLookStepRight(73);
    EXPECT_EQ(look, 0x7000) << "straight back is never chosen";
    look = 0;
}

TEST_F(CommandTest, BrightnessReachesItsLimitsInTheSoftwareRenderer) {
    ASSERT_FALSE(hwaclRunning());
    BrightnessBias[0] = BrightnessBias[1] = BrightnessBias[2] = 0.5f;
    for (int i = 0; i < 8; ++i) KeyBrighter(66);
    EXPECT_NEAR(BrightnessBias[0], 0.9f, 1e-6);
    KeyBrighter(66);
    EXPECT_NEAR(BrightnessBias[0], 0.9f, 1e-6);
    EXPECT_GT(ResponseCurves[0][32], 32) << "above 0.5 brightens";
    for (int i = 0; i < 20; ++i) KeyDarker(65);
    EXPECT_NEAR(BrightnessBias[2], 0.1f, 1e-6);
    BuildResponseCurves(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(ResponseCurves[1][i], i) << "0.5 is the identity";
    BuildResponseCurves(0.0f, 1.0f, 0.5f);
    EXPECT_EQ(ResponseCurves[0][40], 0);
    EXPECT_EQ(ResponseCurves[1][1], 63);
}

TEST_F(CommandTest, HudColourWrapsAndDetailWraps) {
    HUDCOLIX = 6;
    KeyNextHudColour(35);
    EXPECT_EQ(HUDCOLIX, 7);
    KeyNextHudColour(35);
    EXPECT_EQ(HUDCOLIX, 0);
    EXPECT_EQ(HUDCOL, HudColours[0] & 0xFF);
    GameOptions[OPTION_DETAIL] = 3;
    KeyWorldDetail(32);
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 0);
    EXPECT_STREQ(LastGameMessage, "WORLD DETAIL: LOW");
    KeyWorldDetail(32);
    EXPECT_STREQ(LastGameMessage, "WORLD DETAIL: MEDIUM");
}

TEST_F(CommandTest, NightVisionFollowsThePalette) {
    NightVisionOn = 0;
    std::snprintf(LevelColourName, sizeof LevelColourName, "red1000");
    KeyToggleNightVision(47);
    EXPECT_EQ(NightVisionOn, 0) << "nothing in daylight";
    std::snprintf(LevelColourName, sizeof LevelColourName, "rednomo");
    KeyToggleNightVision(47);
    EXPECT_EQ(NightVisionOn, 1);
    EXPECT_STREQ(LevelColourName, "rednvg");
    KeyToggleNightVision(47);
    EXPECT_EQ(NightVisionOn, 0);
    EXPECT_STREQ(LevelColourName, "redmoon");
    KeyToggleNightVision(47);
    EXPECT_STREQ(LevelColourName, "rednvg2");
    ToggleNightVision();
}

TEST_F(CommandTest, EscTwiceWithinThirtyTicksLeavesTheCockpit) {
    BeepStops = 0;
    KeyLeaveCockpit(1);
    EXPECT_EQ(EscArmed, 1);
    MessageTicks = 31;
    KeyLeaveCockpit(1);
    EXPECT_EQ(EscArmed, 0);
    EXPECT_EQ(BeepStops, 0) << "a late second press only disarms";
    KeyLeaveCockpit(1);
    EXPECT_EQ(EscArmed, 1) << "a third press arms again";
    MessageTicks = 30;
    KeyLeaveCockpit(1);
    EXPECT_EQ(BeepStops, 1);
    PlayerState.controlMode = CONTROL_MODE_DEMO;
    LevelEnd = 0;
    KeyLeaveCockpit(1);
    EXPECT_EQ(LevelEnd, 1) << "Esc ends a demonstration";
    LevelEnd = 0;
}

TEST_F(CommandTest, TimeSkipAndTimeWarp) {
    NETMODE = 1;
    KeyTimeSkip(31);
    EXPECT_STREQ(LastGameMessage, "CANNOT TIMESKIP");
    NETMODE = 0;
    TimeWarpRequest = 0;
    KeyToggleTimeWarp(20);
    EXPECT_EQ(TimeWarpRequest, 1);
    NetGameActive = 1;
    NetTimeWarpAllowed = 0;
    KeyToggleTimeWarp(20);
    EXPECT_EQ(TimeWarpRequest, 1) << "refused unless the network game allows it";
    NetGameActive = 0;
}

TEST_F(CommandTest, EndMissionMenuBranches) {
    struct Case {
        int answer;
        bool ends;
    };
    for (const Case c : {Case{0, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
        InFlightMenuAnswer = c.answer;
        LevelEnd = 0;
        RunEndMissionMenu(16);
        EXPECT_EQ(LevelEnd == 1, c.ends) << c.answer;
    }
    InFlightMenuAnswer = 1;
    LevelEnd = 0;
    EXPECT_FATAL(RunEndMissionMenu(16), "");
    EXPECT_EQ(LevelEnd, 1);
    LevelEnd = 0;
}

TEST_F(CommandTest, AirToAirWeaponStepsToTheGunThenSetsAirToAir) {
    // Only ground weapons aboard: the air-to-air steps end on the gun (the
    // step answers the gun when no air-to-air station is left) and the
    // command ends in air-to-air mode instead of looping.
    for (auto& station : plane->stations) station = {0, 0};
    plane->stations[3] = {40, 2};
    plane->stations[19] = {1, 200};
    plane->selectedStation = 3;
    KeyAirToAirWeapon(28);
    EXPECT_EQ(plane->selectedStation, 19);
    EXPECT_EQ(hudmode, HUD_MODE_AA);
    EXPECT_STREQ(MODENAME, " AA HUD");
}

TEST_F(CommandTest, CheatCommandsNeedCheatMode) {
    DebugPage = 5;
    KeyNextDebugPage(87);
    EXPECT_EQ(DebugPage, 0);
    CheatMode = 1;
    DebugPage = 17;
    KeyNextDebugPage(87);
    EXPECT_EQ(DebugPage, 0);
    KeyPrevDebugPage(68);
    EXPECT_EQ(DebugPage, 0);
    GameOptions[4] = 0;
    KeyToggleOption4(23);
    EXPECT_EQ(GameOptions[4], 1);
    CheatMode = 0;
}

TEST_F(CommandTest, RecentreTakesTheStickAsCentre) {
    plat::fakejoy::install();
    auto& stick = plat::fakejoy::add("Stick", true);
    stick.state.axes[0] = 30000;
    stick.state.axes[1] = 35000;
    stick.state.axes[2] = 0x12345;
    ResetJoystickState();
    ASSERT_TRUE(IsDirectInputJoystickPresent());
    DIPollJoystick();  // acquires
    ASSERT_TRUE(DIPollJoystick());
    KeyRecentreJoystick(46);
    EXPECT_EQ(JOY_X_VALUE, 30000);
    EXPECT_EQ(JOY_Y_VALUE, 35000);
    EXPECT_EQ(RUDDER_MID, 0x2345);
    ResetJoystickState();
    plat::fakejoy::uninstall();
}

}  // namespace
