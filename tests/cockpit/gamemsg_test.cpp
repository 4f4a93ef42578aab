// The texts over the flight screen, the in-flight menu, the small font's
// printer and the pilot names.
#include "cockpit/gamemsg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "acmi/acmi.h"
#include "ai/commsmenu.h"
#include "avionics/director.h"
#include "avionics/viewobjects.h"
#include "cockpit/pilotnames.h"
#include "cockpit/radiomenu.h"
#include "cockpit/smallfont.h"
#include "core/datapath.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "gui/bitmaps.h"
#include "hwacl/tables.h"
#include "input/keyboard.h"
#include "input/keycmds.h"
#include "net/level_pending.h"
#include "net/mprules_pending.h"
#include "planner/awacs.h"
#include "planner/level_pending.h"
#include "render/gameprint.h"
#include "render/ss.h"
#include "render/textwin.h"
#include "render/viewclip.h"
#include "sim/collev.h"
#include "sim/complete.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/gamestate.h"
#include "sim/overlays.h"
#include "sim/weaponflight.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/swscreen.h"

namespace {

// The padlock state the identification lines read: no object, no timers.
void resetPadlock() {
    // Clears every padlock global the identification lines read, so each case starts with no kind,
    // no object and both timers at zero. PadlockLinesByKind calls it again between cases because
    // DrawPadlockInfo counts BrowseInfoTimer down.
    BrowseType = 0;
    BrowseObject = nullptr;
    BrowseInfoTimer = 0;
    CameraMessageTimer = 0;
    CameraMessage[0] = '\0';
}

// The texts printed since the log was cleared, in order.
std::vector<std::string> printed() {
    // Reads at most GAME_PRINT_LOG records. The min keeps the index inside the log if
    // GamePrintCount runs past its capacity; texts beyond the log are then not seen.
    std::vector<std::string> texts;
    for (int i = 0; i < std::min(GamePrintCount, GAME_PRINT_LOG); ++i) texts.emplace_back(GamePrintLog[i].text);
    return texts;
}
// Matches whole texts only, so "MISSILE" is not found inside "MISSILE (I)". framesShowing adds the
// bool as 0 or 1 per frame.
bool wasPrinted(const std::string& text) {
    for (const std::string& t : printed())
        if (t == text) return true;
    return false;
}
// Returns a pointer into the global log. Its fields must be read before the next ClearGamePrintLog
// and draw reuse that record.
const GamePrintRecord* findPrint(const std::string& text) {
    for (int i = 0; i < std::min(GamePrintCount, GAME_PRINT_LOG); ++i)
        if (text == GamePrintLog[i].text) return &GamePrintLog[i];
    return nullptr;
}

// Puts the globals the cockpit texts read into a known state: no message, no network game,
// single-player mode, no warnings and a fixed clock. Results then do not depend on test order.
class GameMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sends fatal errors through the throwing handler, so EXPECT_FATAL can catch the
        // bad-position message instead of ending the run.
        FatalError = ThrowingFatalError;
        ResetCockpitMessages();
        ClearGamePrintLog();
        // Each DrawCockpitTexts call then counts as 2 ticks. That is why the tick durations below
        // halve into frame counts: 3 seconds is 150 ticks, which is 75 frames.
        FrameTicks = 2;
        // Value-initialises every player, clearing any commsId, message and timer left by an
        // earlier test.
        for (NetPlayer& player : NetPlayers) player = NetPlayer{};
        NetGameActive = 0;
        MpRules = MultiplayerRules{};
        GameMode = GAME_MODE_SINGLE;
        TimeWarp = 0;
        Director.Active = 0;
        AwacsMapShown = 0;
        CommsMenuShown = 0;
        MissileWarning = 0;
        resetPadlock();
        // The clock that DrawMissionClock shows whenever no network limit applies, printed as
        // "14:05:09" in the cases below.
        GameClock = GameTime{0, 14, 5, 9, 0};
    }
    // Resets what the tests change. PlayerPlaneId -1 is the "no player plane" state that the
    // indicator tests check for.
    void TearDown() override {
        ResetCockpitMessages();
        NetGameActive = 0;
        TimeWarp = 0;
        PlayerPlaneId = -1;
    }
    // Frames of DrawCockpitTexts in which the text was printed.
    int framesShowing(const std::string& text, int frames) {
        // Each iteration clears the log, draws one frame and adds 1 if the exact text was printed.
        // A display time of t ticks therefore gives about t / 2 frames.
        int shown = 0;
        for (int i = 0; i < frames; ++i) {
            ClearGamePrintLog();
            DrawCockpitTexts();
            shown += wasPrinted(text);
        }
        return shown;
    }
};

TEST_F(GameMessageTest, ShowsForItsSecondsUpperCasedAndANewOneReplacesIt) {
    SetGameMessage("Mission Goals Completed", 2, 100, 3);  // 150 ticks, 75 frames of 2
    // Asking for 80 frames, more than the 75 the message lasts, shows that it stops when its 3
    // seconds run out.
    EXPECT_EQ(framesShowing("MISSION GOALS COMPLETED", 80), 75);
    SetGameMessage("first", 0, 40, 3);
    // A 3-second message still shows on all 50 of 50 frames, because 50 frames is only 100 of its
    // 150 ticks.
    EXPECT_EQ(framesShowing("FIRST", 50), 50);
    SetGameMessage("second", 1, 60, 1);  // replaces the text and restarts the timer: 25 frames
    ClearGamePrintLog();
    DrawCockpitTexts();
    const GamePrintRecord* line = findPrint("SECOND");
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(wasPrinted("FIRST"));
    EXPECT_EQ(line->position, 1);
    EXPECT_EQ(line->y, 60);
    EXPECT_EQ(line->colour, 254);
    EXPECT_EQ(line->shadow, 1);
    // One second is 50 ticks, or 25 frames. One frame was already drawn at the DrawCockpitTexts
    // above, so 24 remain.
    EXPECT_EQ(framesShowing("SECOND", 30), 24);
}

TEST_F(GameMessageTest, PositionTypesLengthAndFormatCharacters) {
    // Only positions 0, 1 and 2 are accepted. 3 and -1 check both sides of that range.
    EXPECT_FATAL(SetGameMessage("x", 3, 100, 1), "Unreconised text position in SetGameMessage");
    EXPECT_FATAL(SetGameMessage("x", -1, 100, 1), "Unreconised text position in SetGameMessage");
    const std::string longText(200, 'w');
    SetGameMessage(longText.c_str(), 0, 100, 1);
    // A 200-character text keeps 79 characters, so the copy is bounded and terminated.
    EXPECT_EQ(std::strlen(GameMessage.text), 79u) << "cut to its buffer";
    SetGameMessage("100% %s %n", 0, 100, 1);  // printed as text, never as a format
    ClearGamePrintLog();
    DrawCockpitTexts();
    // Upper-casing reaches the conversion letters too: "%s" comes out as "%S". This shows the text
    // went through unformatted.
    EXPECT_TRUE(wasPrinted("100% %S %N"));
}

TEST_F(GameMessageTest, OverTheAwacsMapTheMessageGoesIntoTheMapsBitmap) {
    std::vector<std::uint8_t> pixels(640 * 400, 0);
    std::vector<std::uint8_t> map(400 * 400, 0);
    SoftwareScreen screen(pixels.data(), 640, 400);
    SetClipWindow(0, 639, 0, 399);
    SetTextWindow(0, 639, 0, 399);
    // AwacsMapRegion is global. It is saved here and put back at the end so later tests see the
    // original region.
    const BitmapRegion keptRegion = AwacsMapRegion;
    AwacsMapRegion.width = AwacsMapRegion.height = 400;
    AwacsMapRegion.pixels = map.data();
    AwacsMapRegion.blitWidth = 0;  // never shown: no window thread here
    // Shown first, then hidden. The hidden pass proves that drawing into the map left the screen,
    // clip window and text window as the target afterwards.
    for (const std::uint8_t shown : {1, 0}) {
        AwacsMapShown = shown;
        SetGameMessage("flight 2 engaged", 2, 60, 1);
        ClearGamePrintLog();
        DrawGameMessage();
        const GamePrintRecord* line = findPrint("FLIGHT 2 ENGAGED");
        ASSERT_NE(line, nullptr) << int{shown};
        // While the map is shown, the print's target is the map's pixels rather than the screen
        // buffer.
        EXPECT_EQ(line->target, shown ? map.data() : pixels.data()) << int{shown};
        EXPECT_EQ(Logbase.buffer, pixels.data()) << "the screen is the target again";
        EXPECT_EQ(ClipWindow.right, 639);
        EXPECT_EQ(TextWindow.bottom, 399);
    }
    AwacsMapShown = 0;
    AwacsMapRegion = keptRegion;
}

TEST_F(GameMessageTest, NetworkMessagesStay280TicksBoundedToTheirField) {
    // Messages are addressed by commsId, not by table index. Id 9 belongs to the player at index
    // 1, which sets the line's y.
    NetPlayers[0].commsId = 5;
    NetPlayers[1].commsId = 9;
    SetNetPlayerMessage(9, "Bandits %s north");
    // An id that no player holds is dropped without a print or a change to any player.
    SetNetPlayerMessage(77, "nobody");  // no such player: nothing
    const GamePrintRecord* line = nullptr;
    ClearGamePrintLog();
    DrawCockpitTexts();
    line = findPrint("BANDITS %S NORTH");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->y, 95) << "85 + 10 x its place in the table";
    EXPECT_EQ(line->position, 0);
    // 280 ticks at 2 a frame is 140 frames. One was drawn just above, so 139 remain within the 200
    // tried.
    EXPECT_EQ(framesShowing("BANDITS %S NORTH", 200), 139) << "280 ticks, one frame already drawn";
    const std::string longText(500, 'q');
    SetNetPlayerMessage(5, longText.c_str());
    // A 500-character text is cut to NET_TEXT_SIZE - 1 characters. Each new message also restarts
    // the player's timer.
    EXPECT_EQ(std::strlen(NetPlayers[0].message), static_cast<std::size_t>(NET_TEXT_SIZE - 1));
    EXPECT_EQ(NetPlayers[0].messageTimer, NET_MESSAGE_TICKS);
}

TEST_F(GameMessageTest, TheClockShows220TicksAfterASkip) {
    // Hour 26 is reduced into the day and prints as 02.
    GameClock.hour = 26;  // reduced into the day
    // Setting the counter to GAME_CLOCK_TICKS starts the clock display. It shows for 220 ticks:
    // one frame here, 109 more in framesShowing, and the counter ends at 0.
    GameClockCounter = GAME_CLOCK_TICKS;
    ClearGamePrintLog();
    DrawCockpitTexts();
    const GamePrintRecord* line = findPrint("02 : 05 HRS");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->y, 110);
    EXPECT_EQ(line->shadow, 0);
    EXPECT_EQ(framesShowing("02 : 05 HRS", 120), 109);
    EXPECT_EQ(GameClockCounter, 0);
}

TEST_F(GameMessageTest, RadioMenuListNumbersItsLinesAndGreysTheDisabledOnes) {
    CommsMenuLine lines[COMMS_SHOWN_LINES] = {};
    const char* texts[] = {"ENGAGE", "DISENGAGE", "COVER ME", "FORM UP", "RETURN", "HOLD", "SPLIT", "RTB", "BUGOUT",
                           "TANKER", "HELP", "..."};
    // Each line gets number i + 1. Only the third line (i == 2) has its flag set, and that line is
    // drawn grey.
    for (int i = 0; i < COMMS_SHOWN_LINES; ++i) lines[i] = {texts[i], static_cast<std::uint8_t>(i + 1), i == 2};
    ClearGamePrintLog();
    DrawRadioMenuList("FLIGHT COMMANDS", lines, COMMS_SHOWN_LINES);
    // 13 prints: the title plus 12 lines.
    ASSERT_EQ(GamePrintCount, 13);
    EXPECT_STREQ(GamePrintLog[0].text, "FLIGHT COMMANDS");
    EXPECT_EQ(GamePrintLog[0].colour, 1);
    EXPECT_EQ(GamePrintLog[0].y, 40);
    EXPECT_STREQ(GamePrintLog[1].text, "1 ENGAGE");
    // Line index 9 has number 10 and shows as "0".
    EXPECT_STREQ(GamePrintLog[10].text, "0 TANKER") << "numbers run modulo 10";
    // Log record 3 is line index 2, the flagged one, drawn in colour 2. Record 4 is an ordinary
    // line in 254.
    EXPECT_EQ(GamePrintLog[3].colour, 2);
    EXPECT_EQ(GamePrintLog[4].colour, 254);
    // The title sits at y 40. Lines start at 50 and step 10, so the twelfth line (index 11) is at
    // 160.
    EXPECT_EQ(GamePrintLog[12].y, 50 + 10 * 11);
    lines[4].text = nullptr;  // the list ends at a null text
    ClearGamePrintLog();
    // With a null title no title is printed, and the null text at index 4 ends the list: 4 prints.
    DrawRadioMenuList(nullptr, lines, COMMS_SHOWN_LINES);
    EXPECT_EQ(GamePrintCount, 4);
}

TEST_F(GameMessageTest, MissionClockLimitsAndTimeWarpMark) {
    struct Case {
        const char* name;
        std::uint8_t net;
        std::int16_t limit;
        std::int32_t elapsed;
        std::uint8_t over;
        const char* clock;
        bool expiring;
        std::uint8_t warningAfter;  // the limit-warning flag, set before the call
    };
    // With a 10-minute limit, 7:05 elapsed leaves 2:55. Exactly 300 s left keeps the preset
    // warning flag at 1, while 299 s left clears it to 0. 12 s left adds the expiring line. Time
    // past the limit, or a finished game, shows zeros. With no network game or no limit, the game
    // clock is shown.
    const Case cases[] = {
        {"game clock", 0, 0, 0, 0, "14:05:09", false, 1},
        {"network limit", 1, 10, 60 * 7 + 5, 0, "00:02:55", false, 0},
        {"five minutes left", 1, 10, 60 * 5, 0, "00:05:00", false, 1},
        {"just under five minutes", 1, 10, 60 * 5 + 1, 0, "00:04:59", false, 0},
        {"under half a minute", 1, 10, 60 * 10 - 12, 0, "00:00:12", true, 0},
        {"past the limit", 1, 10, 60 * 10 + 40, 0, "00:00:00", false, 0},
        {"far past the limit", 1, 10, 60 * 12 + 40, 0, "00:00:00", false, 0},
        {"game over", 1, 10, 60, 1, "00:00:00", false, 0},
        {"no limit", 1, 0, 500, 0, "14:05:09", false, 1},
    };
    for (const Case& c : cases) {
        NetGameActive = c.net;
        MpRules.timeLimit = c.limit;
        NetMissionSeconds = c.elapsed;
        NetGameOver = c.over;
        // The flag is preset to 1 each round, so warningAfter shows whether DrawMissionClock
        // cleared it.
        NetLimitWarning = 1;
        IndicatorBlink = 0;
        ClearGamePrintLog();
        DrawMissionClock();
        const GamePrintRecord* line = findPrint(c.clock);
        // LastGamePrintfText is streamed on failure, so the mismatching clock text can be seen.
        ASSERT_NE(line, nullptr) << c.name << ": " << LastGamePrintfText;
        EXPECT_EQ(line->y, 190) << c.name;
        EXPECT_EQ(wasPrinted("TIME  LIMIT  EXPIRING"), c.expiring) << c.name;
        EXPECT_EQ(NetLimitWarning, c.warningAfter) << c.name;
    }
    NetGameOver = 0;
    NetLimitWarning = 0;
    // The warning blinks: not shown once the blink counter reaches 30.
    NetMissionSeconds = 60 * 10 - 12;
    // The same 12-seconds-left state as the expiring case, but with the blink counter at 30 the
    // warning line is hidden.
    IndicatorBlink = 30;
    ClearGamePrintLog();
    DrawMissionClock();
    EXPECT_FALSE(wasPrinted("TIME  LIMIT  EXPIRING"));
    NetGameActive = 0;
    TimeWarp = 1;
    int marked = 0;
    // 21 calls with time warp on. The " T" mark follows the blink counter and shows on 10 of them.
    for (int i = 0; i < 21; ++i) {
        ClearGamePrintLog();
        DrawMissionClock();
        marked += wasPrinted("14:05:09 T");
    }
    EXPECT_EQ(marked, 10) << "\" T\" on 10 of every 21 calls";
}

// The test plane shows no shape.
std::int16_t noShape(const char*) { return 0; }
void noShapeCall(std::int16_t) {}
void noShapeSequence(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes = {noShape, noShapeCall, noShapeCall, noShapeSequence};

// Adds a player plane in slot 0 to the message fixture, because the status indicators and padlock
// lines read the player's plane.
class IndicatorTest : public GameMessageTest {
protected:
    void SetUp() override {
        GameMessageTest::SetUp();
        // The plane's part shapes load from the built data tree.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        emmInit();
        SsCallRedirect = &noShapes;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        // Creates plane 0 and makes it the player's plane. Most indicator lines are skipped while
        // PlayerPlaneId is -1.
        CreatePlane(0, 5, 0, 0, 0, 0, 0);
        PlayerPlaneId = 0;
    }
    void TearDown() override {
        // Clears the autopilot flag that BlinkThresholds sets, then frees the planes before the
        // redirect and base directory go away.
        PlayerState.flags = 0;
        FreePlanes();
        SsCallRedirect = nullptr;
        unsetenv("KBT");
        resetBaseDir();
        GameMessageTest::TearDown();
    }
};

TEST_F(IndicatorTest, BlinkThresholdsOfTheWarnings) {
    MissileWarning = 1;
    PlayerState.flags |= PLAYER_FLAG_AUTOPILOT;
    // The counter advances 2 ticks a call and wraps past 60: MISSILE and the
    // autopilot show below 30, so 15 of every 30 calls.
    int missile = 0, autopilot = 0;
    // The counter advances 2 a call and wraps past 60, so 30 calls cover one full cycle. EXPECT_LE
    // checks that the counter never goes above 60.
    for (int i = 0; i < 30; ++i) {
        ClearGamePrintLog();
        DrawStatusIndicators();
        missile += wasPrinted("MISSILE");
        autopilot += wasPrinted("AUTOPILOT ENGAGED");
        EXPECT_LE(IndicatorBlink, 60);
    }
    EXPECT_EQ(missile, 15);
    EXPECT_EQ(autopilot, 15);
    const GamePrintRecord* line = nullptr;
    // A counter of 0 is inside the visible half, so MISSILE is printed for the placement checks.
    IndicatorBlink = 0;
    ClearGamePrintLog();
    DrawStatusIndicators();
    line = findPrint("MISSILE");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->position, 2);
    EXPECT_EQ(line->y, 190);
    EXPECT_EQ(line->colour, 12);
    // Over the smart view, the in-flight map or the AWACS map the cockpit
    // texts keep the game message but show no indicator.
    SetGameMessage("still here", 0, 100, 1);
    // Each cover is set alone and cleared afterwards, so only that one suppresses the indicator.
    for (std::uint8_t* cover : {&Director.Active, &InFlightMapOpen, &AwacsMapShown}) {
        *cover = 1;
        ClearGamePrintLog();
        DrawCockpitTexts();
        EXPECT_TRUE(wasPrinted("STILL HERE"));
        EXPECT_FALSE(wasPrinted("MISSILE"));
        *cover = 0;
    }
    // With all covers cleared and the counter back at 0, the full cockpit draw shows MISSILE
    // again.
    IndicatorBlink = 0;
    ClearGamePrintLog();
    DrawCockpitTexts();
    EXPECT_TRUE(wasPrinted("MISSILE"));
    // No player plane: no indicator at all.
    PlayerPlaneId = -1;
    ClearGamePrintLog();
    DrawStatusIndicators();
    EXPECT_EQ(GamePrintCount, 0);
}

TEST_F(IndicatorTest, WideViewAndTheSeekersOfTheMissilesComing) {
    struct Case {
        std::uint8_t infraRed, radar;
        const char* line;
    };
    // The infra-red and radar flags each add their own suffix, in the order (I) then (R).
    const Case cases[] = {{0, 0, "MISSILE"}, {1, 0, "MISSILE (I)"}, {0, 1, "MISSILE (R)"}, {1, 1, "MISSILE (I) (R)"}};
    MissileWarning = 1;
    for (const Case& c : cases) {
        InfraRedMissileWarning = c.infraRed;
        RadarMissileWarning = c.radar;
        IndicatorBlink = 0;
        ClearGamePrintLog();
        DrawStatusIndicators();
        EXPECT_TRUE(wasPrinted(c.line)) << c.line << ": " << LastGamePrintfText;
    }
    // Clears the missile warnings, so the wide-view check runs without missile lines.
    ClearMissileWarnings();
    for (const std::uint8_t wide : {1, 0}) {
        WideAngleView = wide;
        ClearGamePrintLog();
        DrawStatusIndicators();
        const GamePrintRecord* line = findPrint("WIDE");
        EXPECT_EQ(line != nullptr, wide == 1);
        if (line) {
            EXPECT_EQ(line->position, 1);
            EXPECT_EQ(line->y, 190);
            EXPECT_EQ(line->colour, 12);
        }
    }
}

TEST_F(IndicatorTest, ArcadeScoreAndRepairNotice) {
    // In arcade mode the score is printed as 8 zero-padded digits: 4200 becomes "SCORE 00004200".
    GameMode = GAME_MODE_ARCADE;
    ArcadeScore = 4200;
    PlayerTally.repaired = 1;
    ClearGamePrintLog();
    DrawStatusIndicators();
    EXPECT_TRUE(wasPrinted("SCORE 00004200"));
    EXPECT_TRUE(wasPrinted("Your Plane Has Been Repaired"));
    // Drawing the notice consumes the repaired flag, so it is shown once per repair.
    EXPECT_EQ(PlayerTally.repaired, 0);
    // shown starts at 1 to count the call above. 500 ticks is 250 frames, and the 300 calls reach
    // past the point where the notice stops.
    int shown = 1;
    for (int i = 0; i < 300; ++i) {
        ClearGamePrintLog();
        DrawStatusIndicators();
        shown += wasPrinted("Your Plane Has Been Repaired");
    }
    EXPECT_EQ(shown, 250) << "500 ticks";
    ArcadeScore = 0;
}

// The arcade clock counts down the time left at the current waypoint; a
// co-operative network game shows the player's place in his flight under the
// clock.
TEST_F(IndicatorTest, ArcadeCountdownAndThePlayersPlaceInACoOperativeGame) {
    // The destructor puts the globals back even when an ASSERT leaves the test early.
    struct Restore {
        ~Restore() {
            WaypointTimeLeft = 0;
            GameMode = GAME_MODE_SINGLE;
            NetGameActive = 0;
            MpRules = MultiplayerRules{};
        }
    } restore;
    GameMode = GAME_MODE_ARCADE;
    struct Case {
        std::int32_t ticks;
        const char* clock;
        bool expiring;
    };
    // 50 ticks make a second, and leftover ticks are dropped: 49 extra ticks still print 01:02:05,
    // and 49 ticks alone print zeros. The expiring warning shows from 1 s up to 29 s, not at 30 s
    // and not at zero. A negative count clamps to 00:00:00.
    const Case cases[] = {
        {(3600 + 2 * 60 + 5) * 50 + 49, "01:02:05", false},
        {29 * 50, "00:00:29", true},
        {50, "00:00:01", true},
        {49, "00:00:00", false},
        {-120, "00:00:00", false},  // run out past 0
        {30 * 50, "00:00:30", false},
    };
    for (const Case& c : cases) {
        WaypointTimeLeft = c.ticks;
        IndicatorBlink = 0;
        ClearGamePrintLog();
        DrawMissionClock();
        EXPECT_TRUE(wasPrinted(c.clock)) << c.ticks << " ticks: " << LastGamePrintfText;
        EXPECT_EQ(wasPrinted("TIME  LIMIT  EXPIRING"), c.expiring) << c.ticks << " ticks";
    }
    GameMode = GAME_MODE_SINGLE;
    // Wing position 1 is the second place in the flight and prints as "TWO" under the clock.
    SetWingPosition(*GetPlane(PlayerPlaneId), 1);
    NetGameActive = 1;
    ClearGamePrintLog();
    DrawMissionClock();
    EXPECT_FALSE(wasPrinted("TWO")) << "a game of its own flight per player shows no place";
    // Only with the co-operative rule set is the place printed, at y 195.
    MpRules.coop = 1;
    ClearGamePrintLog();
    DrawMissionClock();
    const GamePrintRecord* place = findPrint("TWO");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->y, 195);
    EXPECT_EQ(place->position, 0);
    EXPECT_EQ(place->colour, 254);
}

TEST_F(IndicatorTest, PadlockLinesByKind) {
    struct Case {
        std::uint8_t kind;
        const char* line;
    };
    const Case empty[] = {{1, "NO AIR PADLOCK OBJECT IN VISUAL RANGE"},
                          {2, "NO GROUND MOBILE PADLOCK OBJECT IN VISUAL RANGE"},
                          {3, "NO STATIC PADLOCK OBJECT IN VISUAL RANGE"}};
    for (const Case& c : empty) {
        resetPadlock();
        BrowseType = c.kind;
        // After one call the timer reads 2, so DrawPadlockInfo takes one frame's 2 ticks from it.
        BrowseInfoTimer = 4;
        ClearGamePrintLog();
        DrawPadlockInfo();
        const GamePrintRecord* line = findPrint(c.line);
        ASSERT_NE(line, nullptr) << int(c.kind);
        EXPECT_EQ(line->colour, 12);
        EXPECT_EQ(line->y, 10);
        EXPECT_EQ(BrowseInfoTimer, 2);
    }
    // An air padlock on a plane: its type and place in the flight, upper-cased.
    resetPadlock();
    BrowseType = BROWSE_AIRCRAFT;
    BrowseObject = GetPlane(0);
    BrowseInfoTimer = 1;
    ClearGamePrintLog();
    DrawPadlockInfo();
    ASSERT_GE(GamePrintCount, 1);
    EXPECT_NE(std::strstr(GamePrintLog[0].text, " - LEAD"), nullptr) << GamePrintLog[0].text;
    // The place is the plane's wing position, not the low bits of its slot word.
    SetWingPosition(*GetPlane(0), 2);
    // Setting the low bit of the slot word while the wing position is 2 shows the printed place
    // ("THREE") comes from the wing position alone.
    GetPlane(0)->flightSlot |= 1;
    BrowseInfoTimer = 1;
    ClearGamePrintLog();
    DrawPadlockInfo();
    ASSERT_GE(GamePrintCount, 1);
    EXPECT_NE(std::strstr(GamePrintLog[0].text, " - THREE"), nullptr) << GamePrintLog[0].text;
    // Every line the padlock printed must already be upper-case.
    for (const std::string& text : printed()) {
        std::string upper = text;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(text, upper);
    }
    // A timer of 1 less 2 ticks ends at 0, not below, and the next call prints nothing.
    EXPECT_EQ(BrowseInfoTimer, 0);
    ClearGamePrintLog();
    DrawPadlockInfo();  // the timer ran out
    EXPECT_EQ(GamePrintCount, 0);
}

TEST_F(IndicatorTest, GroundPadlockLinesOnlyWhileTheGroupIsInTheWorld) {
    AllocGBVTypes(1);
    std::strcpy(GBVTypes[0].name, "truck");
    AllocGBasedTable();
    AllocGBaseds();
    AllocGroupStore(4);
    // One group with every member slot empty except the one unit added below. Route -1 and mission
    // 12 are the values the lines are built from.
    numGroups = 1;
    Group* group = GroupSlots[0];
    group->id = 0;
    group->mission = 12;
    group->route = -1;
    for (ObjectId& member : group->members) member = -1;
    const ObjectId unit = FIRST_GBASED_ID;
    CreateGBased(unit, 0, 0, 0);
    GetGBased(unit)->group = 0;
    // Formation slot 2 prints as place 3 in "TRUCK: 3".
    GetGBased(unit)->formationSlot = 2;
    group->members[0] = unit;
    group->memberCount = 1;
    // While the group is active the unit is identified on three lines. While it is inactive
    // nothing is printed.
    for (const std::uint8_t active : {1, 0}) {
        group->active = active;
        resetPadlock();
        BrowseType = BROWSE_GROUND;
        BrowseObject = GetGBased(unit);
        BrowseInfoTimer = 10;
        ClearGamePrintLog();
        DrawPadlockInfo();
        if (active) {
            const GamePrintRecord* first = findPrint("TRUCK: 3");
            ASSERT_NE(first, nullptr) << LastGamePrintfText;
            EXPECT_EQ(first->y, 10);
            EXPECT_EQ(GamePrintCount, 3) << "type and place, country, mission";
        } else {
            EXPECT_EQ(GamePrintCount, 0) << "an abstract group's unit is not identified";
        }
    }
    resetPadlock();
    // Frees the ground store before the group store and the types, the reverse of the order they
    // were made in.
    FreeGBasedStore();
    FreeGroupStore();
    numGroups = 0;
    FreeGBVTypes();
}

// ---- the in-flight menu ----

std::vector<std::uint8_t> keysToGive;
// Counts how often the menu waited, so each case can check that the menu took exactly one wait per
// key given.
int waits = 0;
// Stands in for the menu's idle wait. Each call moves the next queued key into PendingKey. With
// the queue empty it records a failure and gives ESC, so the menu still ends.
void giveKey() {
    ++waits;
    if (keysToGive.empty()) {
        ADD_FAILURE() << "the menu waits for a key the test did not give";
        PendingKey.store(KEY_ESC);
        return;
    }
    PendingKey.store(keysToGive.front());
    keysToGive.erase(keysToGive.begin());
}

TEST_F(GameMessageTest, InFlightMenuAnswersOnlyEscCAndE) {
    constexpr std::uint8_t A = 0x1E, Q = 0x10, C = 0x2E, E = 0x12;
    struct Case {
        std::vector<std::uint8_t> keys;
        int answer;
    };
    // ESC and C give 0 and E gives 3. The other keys are ignored, and the menu keeps waiting until
    // one of the three arrives.
    const Case cases[] = {{{KEY_ESC}, 0}, {{C}, 0}, {{E}, 3}, {{A, Q, 0x39, E}, 3}, {{Q, A, C}, 0}};
    // The idle hook is global. It is saved and restored after the loop so later tests keep the
    // original wait.
    void (*const keptIdle)() = InFlightMenuIdle;
    InFlightMenuIdle = giveKey;
    for (const Case& c : cases) {
        keysToGive = c.keys;
        waits = 0;
        // E is already pending when the menu opens, yet the first case still answers 0 from ESC.
        // The earlier key is discarded.
        PendingKey.store(E);  // a key pressed before the menu opened is not an answer
        ClearGamePrintLog();
        EXPECT_EQ(RunInFlightMenu(), c.answer);
        EXPECT_EQ(waits, static_cast<int>(c.keys.size()));
        EXPECT_TRUE(wasPrinted("E - END MISSION"));
        EXPECT_TRUE(wasPrinted("C - CANCEL MENU"));
    }
    InFlightMenuIdle = keptIdle;
    // The entries of a 2-entry menu of 15 characters: x (320 - 60) / 2, y 88 and 101.
    const GamePrintRecord* first = findPrint("E - END MISSION");
    const GamePrintRecord* second = findPrint("C - CANCEL MENU");
    ASSERT_TRUE(first && second);
    // 15 characters of 4 pixels are 60 wide, centred in 320. The second entry sits 13 rows below
    // the first.
    EXPECT_EQ(first->x, 130);
    EXPECT_EQ(first->y, 88);
    EXPECT_EQ(second->y, 101);
}

// Records the order in which the save, wait and restore hooks run.
std::vector<std::string> screenCalls;

TEST_F(GameMessageTest, UnderTheHardwareRendererTheScreenIsKeptAroundTheMenu) {
    const DrawTable keptTable = HardwareDrawTable;
    DrawTable* const keptCurrent = CurrentDrawTable;
    void (*const keptIdle)() = InFlightMenuIdle;
    // An empty table with only the two screen hooks filled in. The hardware path is then told
    // apart by these calls alone.
    HardwareDrawTable = DrawTable{};
    HardwareDrawTable.saveScreen = [] { screenCalls.push_back("save"); };
    HardwareDrawTable.restoreScreen = [] { screenCalls.push_back("restore"); };
    InFlightMenuIdle = [] {
        screenCalls.push_back("wait");
        // Gives E, so the menu ends after one wait with the answer 3.
        PendingKey.store(0x12);
    };
    for (const bool hardware : {true, false}) {
        CurrentDrawTable = hardware ? &HardwareDrawTable : keptCurrent;
        screenCalls.clear();
        EXPECT_EQ(RunInFlightMenu(), 3);
        // Only under the hardware table is the screen saved before the wait and restored after it.
        EXPECT_EQ(screenCalls, hardware ? (std::vector<std::string>{"save", "wait", "restore"})
                                        : (std::vector<std::string>{"wait"}));
    }
    HardwareDrawTable = keptTable;
    CurrentDrawTable = keptCurrent;
    InFlightMenuIdle = keptIdle;
}

TEST_F(GameMessageTest, MenuBoxIsFilledInColour12ScaledToTheScreen) {
    std::vector<std::uint8_t> pixels(640 * 400, 0);
    SoftwareScreen screen(pixels.data(), 640, 400);
    SetClipWindow(0, 639, 0, 399);
    DrawMenuBox(InFlightMenu);
    // Box of the layout: x 126..194, y 82..110; doubled on 640 x 400.
    EXPECT_EQ(pixels[static_cast<std::size_t>(2 * 90) * 640 + 2 * 160], 12);
    EXPECT_EQ(pixels[static_cast<std::size_t>(2 * 90) * 640 + 2 * 120], 0) << "left of the box";
    EXPECT_EQ(pixels[static_cast<std::size_t>(2 * 115) * 640 + 2 * 160], 0) << "below the box";
}

// ---- the small font ----

TEST_F(GameMessageTest, OverTheRecorderViewerTheMenuIsDrawnIntoTheViewersBitmap) {
    std::vector<std::uint8_t> pixels(640 * 400, 0);
    std::vector<std::uint8_t> viewer(320 * 200, 0);
    SoftwareScreen screen(pixels.data(), 640, 400);
    SetClipWindow(0, 639, 0, 399);
    BitmapRegion region;
    region.width = 320;
    region.height = 200;
    region.pixels = viewer.data();  // blitWidth 0: never shown, no window thread here
    RecorderViewBitmap = &region;
    void (*const keptIdle)() = InFlightMenuIdle;
    InFlightMenuIdle = giveKey;
    // Samples the layout point (160, 90) at the target's scale: 1 for the 320 x 200 viewer, 2 for
    // the 640 x 400 screen.
    const auto boxed = [](const std::vector<std::uint8_t>& target, int width, int scale) {
        return target[static_cast<std::size_t>(scale * 90) * width + scale * 160] == 12;
    };
    // With the viewer on, the box lands only in the viewer's bitmap. With it off, only on the
    // screen. Either way the screen and its clip window are the target again afterwards.
    for (const int viewerOn : {1, 0}) {
        std::fill(pixels.begin(), pixels.end(), 0);
        std::fill(viewer.begin(), viewer.end(), 0);
        // Switches the recorder display on or off, which decides whether RunInFlightMenu draws
        // into RecorderViewBitmap.
        SetACMIDisplayOn(viewerOn);
        keysToGive = {KEY_ESC};
        EXPECT_EQ(RunInFlightMenu(), 0);
        EXPECT_EQ(boxed(viewer, 320, 1), viewerOn == 1) << viewerOn;
        EXPECT_EQ(boxed(pixels, 640, 2), viewerOn == 0) << viewerOn;
        EXPECT_EQ(Logbase.buffer, pixels.data()) << "the screen is the target again";
        EXPECT_EQ(ClipWindow.right, 639);
        EXPECT_EQ(ClipWindow.bottom, 399);
    }
    SetACMIDisplayOn(0);
    RecorderViewBitmap = nullptr;
    InFlightMenuIdle = keptIdle;
}

TEST(SmallText, BlanksAdvanceThreeAndCharactersWithoutGlyphDrawNothing) {
    std::vector<std::uint8_t> pixels(64 * 16, 0);
    SoftwareScreen screen(pixels.data(), 64, 16);
    // The text window covers the whole 64 x 16 buffer, so no glyph pixel is clipped.
    SetTextWindow(0, 64, 0, 16);
    // The columns a text's pixels cover.
    auto columns = [&](const char* text) {
        std::fill(pixels.begin(), pixels.end(), 0);
        DrawSmallText(7, 2, 4, text);
        std::set<int> used;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 64; ++x)
                if (pixels[static_cast<std::size_t>(y) * 64 + x]) {
                    EXPECT_EQ(pixels[static_cast<std::size_t>(y) * 64 + x], 7);
                    used.insert(x);
                }
        return used;
    };
    const int a = SmallFontWidths[SmallFontGlyph('A')];
    const std::set<int> aOnly = columns("A");
    ASSERT_FALSE(aOnly.empty());
    EXPECT_EQ(*aOnly.begin(), 2);
    // Drawn at x 2, A covers columns 2 to 1 + a.
    EXPECT_EQ(*aOnly.rbegin(), 2 + a - 1);
    const std::set<int> ab = columns("A B");
    // B starts after A's width, its gap and the blank's 3.
    EXPECT_EQ(*ab.rbegin(), 2 + a + 1 + 3 + SmallFontWidths[SmallFontGlyph('B')] - 1);
    // B's first column is 6 + a: A's width, one pixel of gap and the blank's 3.
    EXPECT_TRUE(ab.count(2 + a + 1 + 3));
    EXPECT_EQ(columns("#"), std::set<int>{}) << "no glyph: nothing";
    // An unknown character before A does not move it, so the columns match A alone.
    EXPECT_EQ(columns("#A"), aOnly) << "and no advance";
    // The degree sign (0xB0) sits 2 pixels higher than the letters.
    std::fill(pixels.begin(), pixels.end(), 0);
    DrawSmallText(7, 2, 4, "\xB0");
    int top = 16;
    // top stays 16 until the first row holding a pixel, and the loop stops at that row.
    for (int y = 0; y < 16 && top == 16; ++y)
        for (int x = 0; x < 64; ++x)
            if (pixels[static_cast<std::size_t>(y) * 64 + x]) top = y;
    EXPECT_EQ(top, 2);
}

// ---- the pilot names ----

TEST(PilotNames, TablesHoldShortDistinctNamesAndTheDrawFollowsTheSeed) {
    struct Table {
        const char* const* names;
        int count, expected;
        const char* (*draw)();
    };
    // The expected counts pin each table's size: 119, 40, 93 and 155.
    const Table tables[] = {{MaleNames, MALE_NAME_COUNT, 119, RandomMaleName},
                            {FemaleNames, FEMALE_NAME_COUNT, 40, RandomFemaleName},
                            {Surnames, SURNAME_COUNT, 93, RandomSurname},
                            {Nicknames, NICKNAME_COUNT, 155, RandomNickname}};
    for (const Table& t : tables) {
        EXPECT_EQ(t.count, t.expected);
        std::set<std::string> seen;
        for (int i = 0; i < t.count; ++i) {
            ASSERT_NE(t.names[i], nullptr);
            const std::size_t length = std::strlen(t.names[i]);
            EXPECT_GT(length, 0u);
            EXPECT_LE(length, static_cast<std::size_t>(PILOT_NAME_MAX)) << t.names[i];
            // set::insert reports a duplicate as false, so a name listed twice fails.
            EXPECT_TRUE(seen.insert(t.names[i]).second) << t.names[i];
        }
        // Reseeding with the same value must repeat the same 20 draws. Every drawn name must come
        // from its table, and more than 5 of the 20 must differ.
        SetRandomSeed(1234);
        std::vector<std::string> first;
        for (int i = 0; i < 20; ++i) first.emplace_back(t.draw());
        SetRandomSeed(1234);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(first[static_cast<std::size_t>(i)], t.draw());
        for (const std::string& name : first) EXPECT_TRUE(seen.count(name)) << name;
        EXPECT_GT(std::set<std::string>(first.begin(), first.end()).size(), 5u) << "the draw varies";
    }
    // Restores the random seed, so later code does not run with a fixed one.
    ResetRandomSeed();
}

}  // namespace
