/*
 * Tests the cockpit key commands on top of the InputTest fixture. Each test sets the globals a
 * command reads (player control state, the plane, game options, network and GUI state), calls the
 * Key handler with its key code and checks the globals it changes. Most tests put back what they
 * touched before they end. The in-flight menu is driven through the InFlightMenuIdle hook:
 * MenuKeys loads the shared menuKeys list, and feedMenuKey hands one key per wait step of the
 * menu.
 */
#include "input_fixture.h"

#include "ai/aimode.h"
#include "ai/radio.h"
#include "ai/zones.h"
#include "avionics/contacts.h"
#include "avionics/shootlist.h"
#include "avionics/target.h"
#include "avionics/views.h"
#include "cockpit/avm.h"
#include "cockpit/pq.h"
#include "core/capflags.h"
#include "hwacl/hwacl.h"
#include "hwacl/lighting.h"
#include "gui/guievent.h"
#include "gui/options.h"
#include "input/curves.h"
#include "input/joystick.h"
#include "missions/gameopts.h"
#include "sim/gamemain.h"
#include "net/input_pending.h"
#include "gui/level_pending.h"
#include "net/level_pending.h"
#include "platform/joystick_fake.h"
#include "render/gameprint.h"
#include "render/heavenly.h"
#include "sim/cockpitcmd_pending.h"
#include "sim/flights.h"
#include "sim/weapontypes.h"
#include "sound/input_pending.h"

using namespace inputtest;

namespace {

// Adds nothing to InputTest; every test here runs on that fixture's set-up and tear-down as they
// are.
class CommandTest : public InputTest {};

// A step up from 0 lands on THROTTLE_STEP and a second step reaches 1.0; a step down mirrors this.
// Values past the ends, such as 0.7 up or 0.3 down, are held at 1.0 and 0.0.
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
        // An engine entry is {on, values[2], throttle}; only a running engine (on = 1) is meant to
        // follow the keys.
        PlayerControlState.engines[0] = {1, {0, 0}, c.from};
        PlayerControlState.engines[1] = {0, {0, 0}, 0.4};  // stopped: never changed
        c.command(0);
        // The failing case is reported by its starting throttle, since the command and target
        // alone do not identify it.
        EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, c.to) << c.from;
        EXPECT_DOUBLE_EQ(PlayerControlState.engines[1].throttle, 0.4);
    }
}

// Starting one engine copies the throttle of the other engine while that engine runs. Example: the
// right engine runs at 0.7, so the left starts at 0.7.
TEST_F(CommandTest, EngineStartTakesTheOtherEnginesThrottle) {
    PlayerControlState.engines[1] = {1, {0, 0}, 0.7};
    KeyToggleLeftEngine(26);
    EXPECT_EQ(PlayerControlState.engines[0].on, 1);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, 0.7);
    // A running left engine with throttle 0.5 gives the right engine 0.5 when it starts; values
    // {3, 4} show that stopping clears them.
    PlayerControlState.engines[0] = {1, {3.0, 4.0}, 0.5};
    PlayerControlState.engines[1] = {0, {0, 0}, 0.9};
    KeyToggleRightEngine(27);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[1].throttle, 0.5);
    KeyToggleLeftEngine(26);  // stopping zeroes the engine state
    EXPECT_EQ(PlayerControlState.engines[0].on, 0);
    EXPECT_EQ(PlayerControlState.engines[0].values[0], 0.0);
    PlayerControlState.engines[0] = {0, {0, 0}, 0.0};
    PlayerControlState.engines[1] = {0, {0, 0}, 0.8};
    // With both engines stopped the started engine takes 0.0 rather than the stopped engine's 0.8.
    KeyToggleLeftEngine(26);
    EXPECT_DOUBLE_EQ(PlayerControlState.engines[0].throttle, 0.0) << "the other engine is stopped";
    PlayerControlState.flags |= CONTROL_AUTOPILOT;
    KeyToggleLeftEngine(26);
    EXPECT_EQ(PlayerControlState.engines[0].on, 1) << "no engine key on autopilot";
}

// At EMCON level 1 the radio keys 2-5 and 8-11 only put EMCON_MESSAGE up and never open the comms
// menu.
TEST_F(CommandTest, EmconOneOnlyShowsItsMessage) {
    plane->emconLevel = 1;
    for (std::uint8_t code : {2, 3, 4, 5, 8, 9, 10, 11}) {
        if (code == 6 || code == 7) continue;
        GameMessage.text[0] = 0;
        CommsMenuShown = 0;
        KeyRadioChannel(code);
        EXPECT_STREQ(GameMessage.text, EMCON_MESSAGE) << int(code);
        EXPECT_EQ(CommsMenuShown, 0);
    }
    CommsMenuShown = COMMS_MENU_EMCON;  // the EMCON and jettison menus pass the guard
    GameMessage.text[0] = 0;
    KeyRadioChannel(2);
    EXPECT_STREQ(GameMessage.text, "");
}

TEST_F(CommandTest, KeyOneTwiceOpensMenuThenChoosesFirstLine) {
    plane->emconLevel = 3;
    KeyRadioChannel(2);
    EXPECT_EQ(CommsMenuShown, 1);
    KeyRadioChannel(2);
    EXPECT_EQ(CommsMenuChoice, 0);
    // The player leads no flight here: menu 1 lists no line, so the choice runs nothing.
    EXPECT_EQ(CommsMenuShown, 1);
    CloseCommsMenu();
    KeyRadioChannel(5);  // 4 also sets the REF mode
    EXPECT_EQ(hudmode, HUD_MODE_REF);
    EXPECT_STREQ(MODENAME, " REF HUD");
}

TEST_F(CommandTest, CanopyRefusedWhenAirborneAndFast) {
    // Airborne at speed 300 the canopy key is refused.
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
    // The closing press runs with the plane airborne again, so the speed and ground checks apply
    // only to opening.
    KeyToggleCanopy(23);  // an open canopy can always be closed
    EXPECT_FALSE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN);
}

TEST_F(CommandTest, AutopilotRefusedBeyondDamageLimits) {
    // The limits are on display kinds: AC-GEN (1) is system 0, AIR-BRK (0)
    // system 1, HYD (13) system 12, UND (19) system 31, NWS (16) system 22,
    // AVI (4) the worst of 15-20 (no limit).
    struct Case {
        int kind, system, damage;
        bool engages;
    };
    // Traced limits: system 0 engages at 30 and refuses at 31; system 1 at 50 and 51; system 31 at
    // 60 and 61. Systems 12 at 41 and 22 at 56 refuse. System 17 at 100 still engages.
    const Case cases[] = {{1, 0, 30, true},    {1, 0, 31, false},   {0, 1, 50, true},  {0, 1, 51, false},
                          {13, 12, 41, false}, {19, 31, 60, true},  {19, 31, 61, false}, {16, 22, 56, false},
                          {4, 17, 100, true}};
    for (const Case& c : cases) {
        // The damage array is cleared before each case, so only the one system under test can
        // block the autopilot.
        std::memset(plane->damage, 0, sizeof plane->damage);
        plane->damage[c.system] = static_cast<std::uint8_t>(c.damage);
        // Flags are cleared so each press starts from autopilot off and the toggle tries to
        // engage.
        PlayerControlState.flags = 0;
        KeyToggleAutopilot(30);
        EXPECT_EQ((PlayerControlState.flags & CONTROL_AUTOPILOT) != 0, c.engages) << "kind " << c.kind << " at " << c.damage;
    }
    std::memset(plane->damage, 0, sizeof plane->damage);
}

// Each step turns the look heading by 0x2000. The fourth step to the right would reach 0x8000 but
// stops at 0x7000; leftward steps mirror this through 0xE000 down to 0x9000. Further presses stay
// at the limit.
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
    // A heading just short of 0x8000 is pulled back to 0x7000 by a step right.
    KeyLookStepRight(73);
    EXPECT_EQ(look, 0x7000) << "straight back is never chosen";
    // The look heading is restored so later tests start facing forward.
    look = 0;
}

// The software renderer is required here, since hwaclRunning must be false.
TEST_F(CommandTest, BrightnessReachesItsLimitsInTheSoftwareRenderer) {
    ASSERT_FALSE(hwaclRunning());
    BrightnessBias[0] = BrightnessBias[1] = BrightnessBias[2] = 0.5f;
    // From 0.5, eight presses add 0.05 each to reach 0.9; the ninth press is held there. Twenty
    // darker presses bottom out at 0.1.
    for (int i = 0; i < 8; ++i) KeyBrighter(66);
    EXPECT_NEAR(BrightnessBias[0], 0.9f, 1e-6);
    KeyBrighter(66);
    EXPECT_NEAR(BrightnessBias[0], 0.9f, 1e-6);
    EXPECT_GT(ResponseCurves[0][32], 32) << "above 0.5 brightens";
    for (int i = 0; i < 20; ++i) KeyDarker(65);
    EXPECT_NEAR(BrightnessBias[2], 0.1f, 1e-6);
    // The curves have 64 entries per channel, built from one bias per channel.
    BuildResponseCurves(0.5f, 0.5f, 0.5f);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(ResponseCurves[1][i], i) << "0.5 is the identity";
    // Bias 0.0 darkens channel 0 so far that entry 40 gives 0, and bias 1.0 lifts channel 1's
    // entry 1 to 63. The ends 0 and 63 still map to themselves.
    BuildResponseCurves(0.0f, 1.0f, 0.5f);
    EXPECT_EQ(ResponseCurves[0][40], 0);
    EXPECT_EQ(ResponseCurves[1][1], 63);
    EXPECT_EQ(ResponseCurves[1][0], 0) << "black stays black at the brightest";
    EXPECT_EQ(ResponseCurves[0][63], 63) << "white stays white at the darkest";
}

TEST_F(CommandTest, HudColourWrapsAndDetailWraps) {
    // The HUD colour index wraps from 7 to 0, and HUDCOL takes the low byte of the chosen
    // HudColours entry.
    HUDCOLIX = 6;
    KeyNextHudColour(35);
    EXPECT_EQ(HUDCOLIX, 7);
    KeyNextHudColour(35);
    EXPECT_EQ(HUDCOLIX, 0);
    EXPECT_EQ(HUDCOL, HudColours[0] & 0xFF);
    // World detail wraps from 3 to 0 and reports the new level by name.
    GameOptions[OPTION_DETAIL] = 3;
    KeyWorldDetail(32);
    EXPECT_EQ(GameOptions[OPTION_DETAIL], 0);
    EXPECT_STREQ(GameMessage.text, "WORLD DETAIL: LOW");
    KeyWorldDetail(32);
    EXPECT_STREQ(GameMessage.text, "WORLD DETAIL: MEDIUM");
}

// The night-vision key acts only on a night palette. "rednomo" switches to "rednvg", and switching
// off gives "redmoon".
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
    // The night-vision file's moon ("setsun") loads as instance 3.
    static const SuperShapeCallRedirect moonShapes = {[](const char*) -> std::int16_t { return 3; }, noShapeCall,
                                                      noShapeCall, recordSequence};
    SsCallRedirect = &moonShapes;
    sequencesRun().clear();
    KeyToggleNightVision(47);
    EXPECT_STREQ(LevelColourName, "rednvg2");
    EXPECT_EQ(HeavenlyBody.handle, 3);
    EXPECT_EQ(sequencesRun(), std::vector<int>{11}) << "the moon's night-vision sequence";
    // Toggles once more to undo the last switch, then the default shape redirect and the heavenly
    // body come back.
    ToggleNightVision();
    SsCallRedirect = &noShapes;
    ResetHeavenlyBody();
}

// The first Esc arms. A second Esc at MessageTicks 31 only disarms, a third arms again, and a
// fourth at 30 ticks leaves the cockpit, which BeepStops counts.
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
    // In demo control mode Esc sets LevelEnd.
    PlayerState.controlMode = CONTROL_MODE_DEMO;
    LevelEnd = 0;
    KeyLeaveCockpit(1);
    EXPECT_EQ(LevelEnd, 1) << "Esc ends a demonstration";
    LevelEnd = 0;
}

TEST_F(CommandTest, TimeSkipAndTimeWarp) {
    // With NETMODE set the time skip is refused with a message.
    NETMODE = 1;
    KeyTimeSkip(31);
    EXPECT_STREQ(GameMessage.text, "CANNOT TIMESKIP");
    NETMODE = 0;
    TimeWarpRequest = 0;
    // Time warp is requested at once outside a network game; in an active network game it needs
    // NetTimeWarpAllowed.
    KeyToggleTimeWarp(20);
    EXPECT_EQ(TimeWarpRequest, 1);
    NetGameActive = 1;
    NetTimeWarpAllowed = 0;
    KeyToggleTimeWarp(20);
    EXPECT_EQ(TimeWarpRequest, 1) << "refused unless the network game allows it";
    NetGameActive = 0;
}

// The in-flight menu's keys, handed one per wait step of the menu.
std::vector<std::uint8_t> menuKeys;
// Hands the next scripted key to the menu through PendingKey. When the script runs out it records
// a failure and feeds Esc, so the menu gets an answer instead of waiting.
void feedMenuKey() {
    if (menuKeys.empty()) {
        ADD_FAILURE() << "the menu waits for a key the test did not give";
        PendingKey.store(KEY_ESC);
        return;
    }
    PendingKey.store(menuKeys.front());
    menuKeys.erase(menuKeys.begin());
}
// Loads a key script and installs feedMenuKey as the menu's idle hook. The destructor drops any
// unread keys so the next case starts from an empty list.
struct MenuKeys {
    explicit MenuKeys(std::vector<std::uint8_t> keys) {
        menuKeys = std::move(keys);
        InFlightMenuIdle = feedMenuKey;
    }
    ~MenuKeys() { menuKeys.clear(); }
};

TEST_F(CommandTest, EndMissionMenuBranches) {
    // Scan codes for the A, C, E and Q keys.
    constexpr std::uint8_t A = 0x1E, C = 0x2E, E = 0x12, Q = 0x10;
    struct Case {
        std::vector<std::uint8_t> keys;
        bool ends;
    };
    plane->onGround = 1;
    // Esc and C leave the mission running, while E ends it. A opens a step that still lets E end
    // the mission, or C back out of it.
    const Case cases[] = {{{KEY_ESC}, false}, {{C}, false}, {{E}, true}, {{A, Q, E}, true}, {{A, C}, false}};
    for (const Case& c : cases) {
        MenuKeys keys(c.keys);
        LevelEnd = 0;
        RunEndMissionMenu(16);
        EXPECT_EQ(LevelEnd == 1, c.ends) << int(c.keys.back());
        // The menu must read exactly the scripted keys: a key left over means it answered early.
        EXPECT_TRUE(menuKeys.empty()) << "every key up to the answer was read";
        EXPECT_EQ(QuitWhileAirborne, 0) << "left on the ground";
    }
    plane->onGround = 0;
    MenuKeys keys({E});
    RunEndMissionMenu(16);
    EXPECT_EQ(QuitWhileAirborne, 1) << "left in the air";
    LevelEnd = 0;
}

// With a second player present, ending the mission leaves the network game in all three roles. A
// host that may hand over sends one migrate message and a client one end-game message; a plain
// host sends none.
TEST_F(CommandTest, LeavingANetworkGameByRole) {
    struct Case {
        const char* role;
        std::uint8_t host, handOver;
        int messages;              // migrate for a host that may hand over; end game for a client
        std::uint8_t state;        // this player's state afterwards
    };
    const Case cases[] = {{"host handing over", 1, 1, 1, 6}, {"host", 1, 0, 0, 6}, {"client", 0, 0, 1, 2}};
    for (const Case& c : cases) {
        NetGameActive = 1;
        // Player 0 is the local player (comms id 7 matches LocalCommsId) and player 1 is the other
        // one, comms id 8.
        NetPlayers[0] = NetPlayer{};
        NetPlayers[1] = NetPlayer{};
        NetPlayers[0].commsId = 7;
        NetPlayers[0].status = NET_PLAYER_PLAYING;
        NetPlayers[1].commsId = 8;
        LocalCommsId = 7;
        NetIsHost = c.host;
        NetHostMigrationAllowed = c.handOver;
        NetMessagesSent = 0;
        NetGamesLeft = 0;
        MenuKeys keys({0x12});  // E: end the mission
        RunEndMissionMenu(16);
        EXPECT_EQ(NetGamesLeft, 1) << c.role;
        EXPECT_EQ(NetMessagesSent, c.messages) << c.role;
        EXPECT_EQ(NetPlayers[0].status, c.state) << c.role;
    }
    // Alone in the game: it is left, nothing is sent and the state stays.
    NetPlayers[1].commsId = -1;
    NetPlayers[0].status = NET_PLAYER_PLAYING;
    NetMessagesSent = 0;
    {
        MenuKeys keys({0x12});
        RunEndMissionMenu(16);
    }
    EXPECT_EQ(NetMessagesSent, 0);
    EXPECT_EQ(NetPlayers[0].status, NET_PLAYER_PLAYING);
    // Network and level globals are cleared so later tests start outside a network game.
    NetPlayers[0] = NetPlayer{};
    NetGameActive = 0;
    NetIsHost = NetHostMigrationAllowed = 0;
    LevelEnd = 0;
}

TEST_F(CommandTest, InFlightOptionsAreRefusedInMapState3) {
    ResetGuiEventRing();
    FlightMusicSuspended = 0;
    // The refusal shows as music left playing and no options window opened.
    PlayState = 3;  // the options never open in map state 3
    KeyInFlightOptions(24);
    EXPECT_EQ(FlightMusicSuspended, 0);
    EXPECT_NE(CurrentGuiWindowCode, OPTIONS_WINDOW_ID);
    PlayState = 0;
}

TEST_F(CommandTest, AutopilotSetsThePlayerStateFlag) {
    // The autopilot key sets a flag in both PlayerControlState and PlayerState and clears both
    // again on the next press.
    KeyToggleAutopilot(30);
    EXPECT_TRUE(PlayerControlState.flags & CONTROL_AUTOPILOT);
    EXPECT_TRUE(PlayerState.flags & PLAYER_FLAG_AUTOPILOT) << "the world update reads this one";
    KeyToggleAutopilot(30);
    EXPECT_FALSE(PlayerState.flags & PLAYER_FLAG_AUTOPILOT);
    plane->onGround = 1;
    KeyAutoLevel(31);  // only in the air
    EXPECT_FALSE(PlayerState.flags & PLAYER_FLAG_AUTOPILOT);
    plane->onGround = 0;
    // Auto-level in the air sets the autopilot mode to AUTOPILOT_LEVEL_OFF and raises the
    // player-state flag; ResetPlayerControls clears that flag.
    KeyAutoLevel(31);
    EXPECT_EQ(PlayerControlState.autopilotMode, AUTOPILOT_LEVEL_OFF);
    EXPECT_TRUE(PlayerState.flags & PLAYER_FLAG_AUTOPILOT);
    ResetPlayerControls();
    EXPECT_FALSE(PlayerState.flags & PLAYER_FLAG_AUTOPILOT);
}

TEST_F(CommandTest, RepliesAnswerAFlightOnceAndRepeatQueuesACopy) {
    ResetQueues();
    InitAvionicsDisplays();
    PriorityQueue* list = GetAVMHistoryList(OBJECT_PLANE);
    // The counter is static so the captureless lambda can reach it as a plain AVMDone function.
    static int deliveries;
    deliveries = 0;
    const AVMDone done = [](int, const std::int32_t*) { return ++deliveries; };
    // Flight 1 is asked to change to radio frequency 3 (kind 136): accepting
    // performs the order through the flight receiver.
    ASSERT_GT(AllocFlightStore(8), 0);
    // The first allocation is discarded so that asked becomes flight 1, the id the frequency
    // checks read.
    AllocFlight();
    Flight* asked = AllocFlight();
    asked->mode = AI_CRUISING;
    for (ObjectId& member : asked->members) member = -1;
    asked->members[0] = plane->id;  // a flight has a leader
    asked->memberCount = 1;
    numflights = 2;
    SetFlightRadioFrequency(1, 1);
    const std::int32_t toFlight[AVM_DATA_WORDS] = {OBJECT_PLANE, 3, 16, 1, 3};
    const std::int32_t av[12] = {};
    // The message is added with the done callback, so it awaits a reply until one is given.
    ASSERT_EQ(AddAVMToHistory(136, 0, 0, 0, av, 0, done, toFlight, list), 1);
    plane->emconLevel = 1;
    KeyReplyYes(21);
    EXPECT_EQ(GetFlightRadioFrequency(1), 1) << "EMCON 1 sends no reply";
    plane->emconLevel = 2;
    KeyReplyYes(21);
    EXPECT_EQ(GetFlightRadioFrequency(1), 3);
    SetFlightRadioFrequency(1, 1);
    // No answers the message, so the following Yes finds nothing to answer.
    KeyReplyNo(49);
    KeyReplyYes(21);
    EXPECT_EQ(GetFlightRadioFrequency(1), 1) << "an answered message awaits no reply";
    PlayerState.replyTimer = 0;
    ASSERT_EQ(AddAVMToHistory(9, 0, 0, 0, av, 0, done, toFlight, list), 1);
    // Answering a type 9 message sets the player's reply timer to 15000.
    KeyReplyNo(49);
    EXPECT_EQ(PlayerState.replyTimer, 15000) << "message type 9 sets the reply timer";
    PlayerState.replyTimer = 0;
    FreeFlightStore();
    // Repeating the newest message queues a copy that asks for no reply.
    static int radioCalls;
    radioCalls = 0;
    // Radio sends are captured: only kind 155 is counted, and 1 is returned as success.
    RadioSend = [](int kind, const std::int32_t*, const std::int32_t*) -> std::uint8_t {
        radioCalls += kind == 155;
        return 1;
    };
    ASSERT_EQ(AddAVMToHistory(12, 0, 0, 0, av, 0, done, toFlight, list), 1);
    CommsMenuShown = 1;
    // Repeat closes the comms menu, sends one kind 155 message and queues a copy of the newest
    // history entry on the AVM queue.
    KeyRepeatLastMessage(19);
    EXPECT_EQ(radioCalls, 1);
    EXPECT_EQ(CommsMenuShown, 0);
    const AVM* copy = static_cast<const AVM*>(pqPeek(GetAVMQueue()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->messageType, 12);
    EXPECT_EQ(copy->done, nullptr);
    EXPECT_NE(static_cast<const AVM*>(pqPeek(list))->done, nullptr) << "the original still awaits its reply";
    // The normal sender and empty queues are restored for later tests.
    RadioSend = PostRadioMessage;
    ResetQueues();
}

TEST_F(CommandTest, NearestAircraftIsPickedFromTheZoneCellsRoundThePlayer) {
    ASSERT_GT(AllocFlightStore(8), 0);
    InitZones();
    // Flight-model metres a cell and a half from the grid's corner.
    const double at = 240000.0;
    struct Member {
        std::uint8_t allegiance;
        bool active;
        double north;               // metres from the player
        std::uint8_t contactFlags;  // 0: no contact
    };
    const Member members[] = {
        {1, true, 3000.0, 0x02},     // plane 1: only the radar warner hears it
        {1, true, 8000.0, 0},        // plane 2: no contact, inside 11 km
        {1, true, 20000.0, 0x01},    // plane 3: a radar contact far out
        {0, true, 1000.0, 0},        // plane 4: a friend
        {1, false, 2000.0, 0},       // plane 5: an abstract flight
        {1, true, 12000.0, 0},       // plane 6: no contact, beyond 11 km
    };
    // Adds a one-member cruising flight whose id is its store slot, raising numflights to cover
    // it, with the plane placed north of the player by the given metres. Plane 0 is the player's
    // own plane, so only the others are created.
    auto addFlight = [&](std::uint8_t allegiance, bool active, ObjectId id, double north) {
        Flight* flight = AllocFlight();
        flight->id = static_cast<std::int16_t>(flight->slot);
        if (numflights <= flight->id) numflights = static_cast<std::int16_t>(flight->id + 1);
        flight->allegiance = allegiance;
        flight->active = active ? 1 : 0;
        flight->mode = 9;  // cruising
        for (ObjectId& member : flight->members) member = -1;
        flight->members[0] = id;
        flight->memberCount = 1;
        flight->pos[0] = at + north;
        flight->pos[1] = at;
        if (id != 0) CreatePlane(id, 5, allegiance, 0, 0, 0, 0);
        Plane* p = GetPlane(id);
        p->flight = flight->id;
        p->allegiance = allegiance;
        p->onGround = 0;
        p->fmPosition = {at + north, at, -1000.0};
        return flight->id;
    };
    PlayerFlightId = addFlight(0, true, 0, 0.0);
    for (int i = 0; i < 6; ++i) addFlight(members[i].allegiance, members[i].active, static_cast<ObjectId>(i + 1), members[i].north);
    // Every flight is zoned and the zones are swapped in, so the nearest-target search sees them.
    for (std::int16_t id = 0; id < numflights; ++id) ZoneFlight(id);
    SwapFlightZones();
    ClearContacts();
    for (int i = 0; i < 6; ++i)
        if (members[i].contactFlags)
            AddContact(CONTACT_PLANES, static_cast<ObjectId>(i + 1), GetPlane(static_cast<ObjectId>(i + 1)), IntVector{},
                       members[i].allegiance, members[i].contactFlags);
    // An AIM-120C on the selected station lets the shoot list be built before the target search.
    plane->stations[0] = {WEAPON_TYPE_AIM120C, 4};
    plane->selectedStation = 0;
    ResetShootLists();
    SelectShootListWeapon();
    hudmode = HUD_MODE_AA;
    SetCurrentTarget(-1);
    KeyTargetNearestAircraft(45);
    // Plane 1 is heard only by the radar warner and plane 3's contact is 20 km out. Plane 4 is a
    // friend, plane 5's flight is inactive and plane 6 is beyond 11 km, so plane 2 at 8 km wins.
    EXPECT_EQ(CurrentTarget, 2) << "the nearest seen or close enemy of an active flight";
    AddContact(CONTACT_PLANES, 1, GetPlane(1), IntVector{}, 1, CONTACT_SHORT_RANGE);
    KeyTargetNearestAircraft(45);
    EXPECT_EQ(CurrentTarget, 1) << "now the short-range sensors show it";
    // In air-to-ground mode the key picks no aircraft.
    hudmode = HUD_MODE_AG;
    SetCurrentTarget(-1);
    KeyTargetNearestAircraft(45);
    EXPECT_EQ(CurrentTarget, -1) << "air-to-air mode only";
    // Contacts, shoot lists and flights are freed so later tests start empty.
    ClearContacts();
    ResetShootLists();
    FreeFlightStore();
    PlayerFlightId = -1;
}

TEST_F(CommandTest, TargetByPageStepsOnlyPagesWithAStep) {
    // A page without a target step leaves the target; the gun's page 6 steps
    // in both master modes and stays page 6.
    plane->stations[0] = {WEAPON_TYPE_AIM120C, 4};
    plane->selectedStation = 0;
    ResetShootLists();
    SelectShootListWeapon();
    // Plane 9 is an airborne enemy and the only shoot-list entry, so a page that steps always
    // lands on it.
    CreatePlane(9, 5, 1, 0, 0, 0, 0);
    GetPlane(9)->onGround = 0;
    AppendShootListNode(9, OBJECT_PLANE);
    struct Case {
        std::uint8_t page, mode;
        ObjectId target;
    };
    // Pages 0 and 6 step to plane 9 in air-to-air, and page 6 does so in air-to-ground as well.
    // Pages 2, 12 and 13 leave the target at -1.
    const Case cases[] = {{0, HUD_MODE_AA, 9}, {2, HUD_MODE_AA, -1}, {6, HUD_MODE_AA, 9}, {6, HUD_MODE_AG, 9},
                          {12, HUD_MODE_AG, -1}, {13, HUD_MODE_NAV, -1}};
    for (const Case& c : cases) {
        TargetingMode = c.page;
        hudmode = c.mode;
        SetCurrentTarget(-1);
        KeyTargetByPage(45);
        EXPECT_EQ(CurrentTarget, c.target) << int(c.page) << " " << int(c.mode);
        EXPECT_EQ(TargetingMode, c.page);
    }
    ResetShootLists();
}

TEST_F(CommandTest, TimeOfDayStepsThroughItsLightingAndThePlannerKeyOpensMapStateFour) {
    // Cheat mode is needed for these two keys. Each time-of-day press steps on from step 6,
    // setting the palette name, the lighting name and the clock hour together.
    CheatMode = 1;
    TimeOfDayStep = 6;  // red1800
    const char* const names[] = {"red2000", "redmoon", "rednomo", "red0600"};
    const char* const lightings[] = {"Day", "Moonlit Night", "No Moon at night", "Day"};
    const int hours[] = {20, 22, 0, 6};
    for (int i = 0; i < 4; ++i) {
        KeyNextTimeOfDay(25);
        EXPECT_STREQ(LevelColourName, names[i]);
        EXPECT_STREQ(TimeOfDayLighting, lightings[i]);
        EXPECT_EQ(GameClock.hour, hours[i]);
    }
    PlayState = 0;
    // The planner key switches to map state 4.
    KeyMissionPlanner(50);
    EXPECT_EQ(PlayState, 4);
    PlayState = 0;
    CheatMode = 0;
}

TEST_F(CommandTest, HardwareHooksRegisterTheOptionCellsAndTheTimeSlot) {
    FlashCloudsFlag = 1;
    GameClock.hour = 13;
    GameClock.minute = 45;
    // Entering hardware mode lets the layer read FlashCloudsFlag's cell, so a flip by the key
    // shows through hwaclFlashClouds.
    HardwareEnterHook();
    EXPECT_EQ(hwaclFlashClouds(), 1);
    KeyToggleFlashClouds(0);
    EXPECT_EQ(hwaclFlashClouds(), 0) << "the layer reads the key's cell itself";
    SetAntialiasFlag(1);  // the ANTIALIASING option
    EXPECT_EQ(hwaclAntialiasing(), 1);
    KeyToggleAntialiasing(0);
    EXPECT_EQ(hwaclAntialiasing(), 0) << "the option and the key share one cell";
    UpdateTimeSlot();
    // 13:45 falls in the third 20-minute slot of hour 13, so 13 * 3 + 2 = 41.
    EXPECT_EQ(CurrentTimeSlot, 13 * 3 + 2) << "the game clock's 20-minute slot";
    HardwareLeaveHook();
    // Once the hook has left, setting the flag no longer reaches the layer.
    FlashCloudsFlag = 1;
    EXPECT_EQ(hwaclFlashClouds(), 0) << "no cell after leaving";
    FlashCloudsFlag = 0;
    // The default time-slot function is put back.
    SetTimeSlotFunction(DefaultTimeSlot);
}

TEST_F(CommandTest, AirToAirWeaponStepsToTheGunThenSetsAirToAir) {
    // Only ground weapons aboard: the air-to-air steps end on the gun (the
    // step answers the gun when no air-to-air station is left) and the
    // command ends in air-to-air mode instead of looping.
    for (auto& station : plane->stations) station = {0, 0};
    // Station 3 holds weapon type 40, a ground weapon, and station 19 holds type 1 with 200
    // rounds, which is where the step ends.
    plane->stations[3] = {40, 2};
    plane->stations[19] = {1, 200};
    plane->selectedStation = 3;
    KeyAirToAirWeapon(28);
    EXPECT_EQ(plane->selectedStation, 19);
    EXPECT_EQ(hudmode, HUD_MODE_AA);
    EXPECT_STREQ(MODENAME, " AA HUD");
}

TEST_F(CommandTest, CheatCommandsNeedCheatMode) {
    // Without cheat mode the next-page key still leaves DebugPage at 0 from 5.
    DebugPage = 5;
    KeyNextDebugPage(87);
    EXPECT_EQ(DebugPage, 0);
    CheatMode = 1;
    // With cheat mode, the next page after 17 wraps to 0, and stepping back from 0 stays at 0.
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

// Recentring takes the current stick position as the centre. Axis 2 reads 0x12345, and only its
// low 16 bits, 0x2345, become RUDDER_MID.
TEST_F(CommandTest, RecentreTakesTheStickAsCentre) {
    plat::fakejoy::install();
    auto& stick = plat::fakejoy::add("Stick", true);
    stick.state.axes[0] = 30000;
    stick.state.axes[1] = 35000;
    stick.state.axes[2] = 0x12345;
    ResetJoystickState();
    ASSERT_TRUE(IsDirectInputJoystickPresent());
    // The first poll acquires the device; the second must report a reading before the recentre.
    DIPollJoystick();  // acquires
    ASSERT_TRUE(DIPollJoystick());
    KeyRecentreJoystick(46);
    EXPECT_EQ(JOY_X_VALUE, 30000);
    EXPECT_EQ(JOY_Y_VALUE, 35000);
    EXPECT_EQ(RUDDER_MID, 0x2345);
    // The joystick state is reset and the fake removed so later tests see no stick.
    ResetJoystickState();
    plat::fakejoy::uninstall();
}

}  // namespace
