// Mission completion events on small worlds: expressions, events, actions and
// their delays, the outcome and points, the objective-target ring, medals.
#include "sim/complete.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "cockpit/gamemsg.h"
#include "cockpit/input_pending.h"
#include "input/keyboard.h"
#include "core/gametime.h"
#include "gui/pilotlog.h"
#include "gui/roster.h"
#include "missions/gameopts.h"
#include "missions/readpdl.h"
#include "sim/cg_targ.h"
#include "sim/collev.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "tests/support/workdir.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// One event for expression(); unset parameters stay -1.
struct EventDesc {
    std::uint8_t type;
    std::int32_t p0 = -1, p1 = -1, p2 = -1, p3 = -1;
};
// One action for expression(), with the delay given in seconds and turned into ticks there.
struct ActionDesc {
    std::uint8_t type;
    std::int16_t delaySeconds = 0;
    std::int16_t p0 = 0, p1 = 0, p2 = 0, p3 = 0;
};

// Expressions, met flags, collision events and the pilot log are globals, so SetUp empties them
// and TearDown empties the expressions again.
class Completion : public WorldTest {
protected:
    SSTarget areas[1]{};
    Static elements[2]{};

    void SetUp() override {
        WorldTest::SetUp();
        std::strcpy(GBVTypes[8].name, "truck");
        AllocGBasedTable();
        AllocGBaseds();
        std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
        std::memset(CompletionExpressionMet, 0, sizeof CompletionExpressionMet);
        CompletionExpressionCount = 0;
        // -1 means no expression has stopped the others; the quit-menu test sees 0 after a
        // failure.
        CompletionStopIndex = -1;
        ClearCollevData();
        MissionScoreBase = 1000;
        // One tick per CheckCompletionEvents call, so the tests count frames and ticks alike;
        // Paused 0 lets timers run.
        FrameTicks = 1;
        PassCount = 1;
        Paused = 0;
        LevelEnd = 0;
        // An empty message lets a test see the frame on which a display action first writes one.
        GameMessage.text[0] = '\0';
        PilotLog = PilotLogRecord{};
        // The medal step saves the log: into a scratch folder.
        std::snprintf(PilotDirectory, sizeof PilotDirectory, "%s/", testWorkDir("complete").c_str());
    }
    void TearDown() override {
        TargetAreas = nullptr;
        TargetAreaCount = 0;
        StaticElements = nullptr;
        StaticCount = 0;
        // The expressions are read by every frame's completion check (the
        // time skip's too): none is left for the tests that follow.
        std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
        std::memset(CompletionExpressionMet, 0, sizeof CompletionExpressionMet);
        CompletionExpressionCount = 0;
        FreeGBasedStore();
        WorldTest::TearDown();
    }
    // Adds an expression; returns its index.
    int expression(const char* text, std::initializer_list<EventDesc> events, std::initializer_list<ActionDesc> actions = {}) {
        const int n = CompletionExpressionCount++;
        CompletionExpression& ex = CompletionExpressions[n];
        std::strcpy(ex.text, text);
        for (const EventDesc& e : events) {
            CompletionEvent& event = ex.events[ex.eventCount++];
            event.type = e.type;
            event.params[0] = e.p0;
            event.params[1] = e.p1;
            event.params[2] = e.p2;
            event.params[3] = e.p3;
        }
        for (const ActionDesc& a : actions) {
            CompletionAction& action = ex.actions[ex.actionCount++];
            action.type = a.type;
            action.delay = static_cast<std::int16_t>(a.delaySeconds * 50);
            action.params[0] = a.p0;
            action.params[1] = a.p1;
            action.params[2] = a.p2;
            action.params[3] = a.p3;
        }
        return n;
    }
    // A flight of one live plane; its id.
    std::int16_t liveFlight(ObjectId plane) {
        makePlane(plane);
        return makeFlight({plane})->id;
    }
};

// Each case rebuilds one expression over the same three events and checks whether one pass meets
// it: digits pick events by index, & and | combine, brackets group, and text that does not parse,
// an event number with no event, or empty text is false.
TEST_F(Completion, ExpressionsTakeEveryFactor) {
    const std::int16_t alive = liveFlight(1);
    Flight* empty = makeFlight({});
    // Events: 0 the empty flight is killed (true), 1 the live one (false), 2 FLIGHT_ALIVE (true).
    const EventDesc events[] = {{EVENT_FLIGHT_KILL, empty->id}, {EVENT_FLIGHT_KILL, alive}, {EVENT_FLIGHT_ALIVE, alive}};
    const struct {
        const char* text;
        bool value;
    } cases[] = {
        {"0", true}, {"1", false}, {"!0", true} /* "!" marks failure, it does not negate */, {"!1", false},
        {"0&1", false}, {"0|1", true}, {"(0&1)|2", true}, {"(1|0)&(2)", true}, {"1&(0|2)", false},
        {"x", false}, {"0&x", false}, {"7", false} /* no event 7 */, {"", false},
    };
    // Met flags latch, so each case starts from zeroed expressions; a flag left from the previous
    // case would pass the next.
    for (const auto& c : cases) {
        std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
        std::memset(CompletionExpressionMet, 0, sizeof CompletionExpressionMet);
        CompletionExpressionCount = 0;
        expression(c.text, {events[0], events[1], events[2]});
        CheckCompletionEvents();
        EXPECT_EQ(CompletionExpressionMet[0], c.value ? 1 : 0) << c.text;
        // Every event is tested even where the result is decided: event 0 latches.
        if (std::strchr(c.text, '0')) {
            EXPECT_EQ(CompletionExpressions[0].events[0].met, 1) << c.text;
        }
    }
    std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
    CompletionExpressionCount = 0;
    // Expression 0 is well formed, so the fatal message names index 1, the one with the unclosed
    // bracket.
    expression("0", {});
    expression("(0&1", {events[0], events[1]});
    EXPECT_FATAL(CheckCompletionEvents(), "Closing bracket expected in completion string 1");
}

// LAND needs the expression's other events to have latched in an earlier pass. First pass: the
// flight is alive. Second: FLIGHT_KILL latches, but LAND was tested before it. Third: both are
// met.
TEST_F(Completion, LandCountsOnlyAfterTheOtherEvents) {
    // An airfield area of type 120 on the player's tile.
    areas[0] = SSTarget{};
    areas[0].type = 120;
    TargetAreas = areas;
    TargetAreaCount = 1;
    Plane* player = makePlane(1);
    PlayerPlaneId = 1;
    // Inside tile (30, 40), which TargetGrid points at area 0 below; the test resets the grid at
    // its end.
    player->pos = {(30 << 19) + 5, 0, (40 << 19) + 5};
    TargetGrid[30][40] = 0;
    Plane* enemy = makePlane(2);
    Flight* target = makeFlight({2});
    expression("0&1", {{EVENT_LAND}, {EVENT_FLIGHT_KILL, target->id}});
    player->onGround = 1;
    player->speed = 8;
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressions[0].events[0].met, 0) << "landed before the flight was killed";
    // An empty flight whose plane is dead counts as killed.
    target->memberCount = 0;
    enemy->status |= PLANE_DEAD;
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 0) << "LAND is tested before FLIGHT_KILL latches";
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 1);
    // Speeding up afterwards does not undo LAND, because met flags latch.
    player->speed = 11;
    EXPECT_EQ(CompletionExpressions[0].events[0].met, 1) << "latched";
    TargetGrid[30][40] = -1;
}

// A TIMEOUT of 500 ticks is true on frame index 500; the display action runs 100 ticks (2 s)
// later, at 600, and the end-mission action 150 ticks (3 s) after that plus one frame, at 751.
TEST_F(Completion, TimeoutShowsTheTextAndEndsTheLevelAfterTheirDelays) {
    expression("0", {{EVENT_TIMEOUT, 10 * 50}},
               {{ACTION_DISPLAY, 2, 2, 15, 10, 0}, {ACTION_END_MISSION, 3}});
    int frame = 0, shown = -1, ended = -1;
    // The 2000-frame bound stops the loop if LevelEnd is never set.
    for (; frame < 2000 && ended < 0; ++frame) {
        CheckCompletionEvents();
        if (shown < 0 && GameMessage.text[0]) shown = frame;
        if (ended < 0 && LevelEnd) ended = frame;
    }
    EXPECT_STREQ(GameMessage.text, "Mission Goals Completed");
    EXPECT_EQ(shown, 500 + 100) << "true at the 501st frame, shown 100 ticks later";
    EXPECT_EQ(ended, shown + 150 + 1);
    // Paused frames do not count down.
    std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
    std::memset(CompletionExpressionMet, 0, sizeof CompletionExpressionMet);
    CompletionExpressionCount = 0;
    expression("0", {{EVENT_TIMEOUT, 2}});
    // While paused the 2-tick timeout does not advance, so ten calls leave it unmet.
    Paused = 1;
    for (int n = 0; n < 10; ++n) CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 0);
}

// Expression 0 is a failure expression ("!") whose action opens the end-of-mission menu;
// expression 1 is a success expression with a display action.
TEST_F(Completion, FailureQuitMenuStopsTheSuccessActions) {
    const std::int16_t gone = makeFlight({})->id;
    expression("!0", {{EVENT_FLIGHT_KILL, gone}}, {{ACTION_QUIT_MENU}});
    expression("0", {{EVENT_FLIGHT_KILL, gone}}, {{ACTION_DISPLAY, 0, 2, 1, 2, 0}});
    // The end-of-mission menu opens; the player cancels it.
    static int menusShown;
    // The hook must be a plain function pointer, so the lambda captures nothing and the counter is
    // static, reset by hand for each run.
    menusShown = 0;
    void (*savedIdle)() = InFlightMenuIdle;
    // Escape cancels the menu; the saved hook is put back right after the check.
    InFlightMenuIdle = [] {
        ++menusShown;
        PendingKey.store(KEY_ESC);
    };
    CheckCompletionEvents();
    InFlightMenuIdle = savedIdle;
    EXPECT_EQ(menusShown, 1);
    // Stop index 0 is the failure expression: later expressions are still evaluated and met, but
    // their actions do not run.
    EXPECT_EQ(CompletionStopIndex, 0);
    EXPECT_EQ(CompletionExpressionMet[1], 1) << "met all the same";
    EXPECT_EQ(CompletionExpressions[1].actions[0].done, 0);
    EXPECT_STREQ(GameMessage.text, "");
}

// With no expressions the outcome is 1, nothing is completed and no points are given.
TEST_F(Completion, OutcomeWithoutConditionsIsSuccess) {
    CalcCollevData();
    EXPECT_EQ(PlayerTally.outcome, 1);
    EXPECT_EQ(PlayerTally.completion, 0.0);
    EXPECT_EQ(PlayerTally.points, 0);
}

TEST_F(Completion, UnmetMobileKillGivesItsShareOfDestroyedIds) {
    // Planes 1 and 2 are dead out of the four ids in the MOBILE_KILL event.
    for (ObjectId id : {1, 2, 3, 4}) makePlane(id);
    GetPlaneSlot(1)->status |= PLANE_DEAD;
    GetPlaneSlot(2)->status |= PLANE_DEAD;
    // Two expressions: 50 each; the MOBILE_KILL is the success one's only event.
    expression("0", {{EVENT_MOBILE_KILL, 1, 2, 3, 4}});
    expression("!0", {{EVENT_TIMEOUT, 1000}});
    CheckCompletionEvents();
    PlayerTally.killScore = 1;  // points are given for kills as well
    CalcMissionOutcome();
    EXPECT_DOUBLE_EQ(PlayerTally.completion, 25.0 + 50.0) << "half of the success share, all of the unmet failure";
    // 75 percent at 10 points a percent.
    EXPECT_EQ(PlayerTally.points, 10 * 75);
    EXPECT_EQ(PlayerTally.outcome, 2) << "the success expression is not met";
}

// Unit 4001 carries GBASED_FREE and plane 1 is dead, so the first expression is met; unit 4000
// still stands, so the second is not.
TEST_F(Completion, MobileKillCountsFreedUnitsAndRefusesUnknownIds) {
    CreateGBased(4000, 8, 5, 0);
    CreateGBased(4001, 8, 5, 0);
    GetGBasedSlot(4001)->status |= GBASED_FREE;  // freed by an abstract fight
    makePlane(1)->status |= PLANE_DEAD;
    expression("0", {{EVENT_MOBILE_KILL, 4001, 1}});
    expression("0", {{EVENT_MOBILE_KILL, 4000, 4001}});
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 1);
    EXPECT_EQ(CompletionExpressionMet[1], 0);
    // 5600 and an id one past the last ground-unit slot name no object; the check is fatal for
    // either.
    for (ObjectId bad : {5600, 4000 + MAX_GBASED}) {
        std::memset(CompletionExpressions, 0, sizeof CompletionExpressions);
        CompletionExpressionCount = 0;
        expression("0", {{EVENT_MOBILE_KILL, bad}});
        EXPECT_FATAL(CheckCompletionEvents(), "NULL pointer in Evaluate Condition, collev");
    }
}

// WP_TIMEOUT takes a waypoint and a tick count: 60 s at waypoint 1, 30 s at waypoint 2. After 2000
// frames at waypoint 1, 1000 ticks (20 s) are left.
TEST_F(Completion, WaypointTimeCarriesOverInArcade) {
    makePlane(1);
    PlayerPlaneId = 1;
    Flight* flight = makeFlight({1});
    PlayerFlightId = flight->id;
    flight->currentWaypoint = 1;
    expression("0|1", {{EVENT_WP_TIMEOUT, 1, 60 * 50}, {EVENT_WP_TIMEOUT, 2, 30 * 50}});
    for (int n = 0; n < 40 * 50; ++n) CheckCompletionEvents();
    EXPECT_EQ(WaypointTimeLeft, 20 * 50);
    // The arcade flight AI moves the flight on and sets the carry flag.
    flight->currentWaypoint = 2;
    WaypointCarryFlag = 1;
    CheckCompletionEvents();
    EXPECT_EQ(WaypointTimeLeft, 50 * 50 - 1);
    EXPECT_EQ(WaypointCarryFlag, 0);
    // 2499 further frames run the count down to zero without meeting the event; the frame after
    // that meets it.
    for (int n = 1; n < 50 * 50; ++n) CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 0);
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 1) << "50 seconds at waypoint 2";
}

TEST_F(Completion, ObjectiveRingKeepsTheLast99) {
    // 25 MOBILE_KILL events of four ids each: 100 ids, the first overwritten.
    std::string text;
    // Twenty events are too many to list inline, so the first expression is added empty and filled
    // by hand with ids 100 to 179 and the text "0&1&...&19".
    CompletionExpression& ex = CompletionExpressions[expression("", {})];
    for (int e = 0; e < 20; ++e) {
        text += (e ? "&" : "") + std::to_string(e);
        ex.events[e].type = EVENT_MOBILE_KILL;
        for (int k = 0; k < 4; ++k) ex.events[e].params[k] = 100 + 4 * e + k;
    }
    ex.eventCount = 20;
    std::strcpy(ex.text, text.c_str());
    // Five more events hold ids 180 to 199, 100 objective ids in all.
    CompletionExpression& more = CompletionExpressions[expression("0&1&2&3&4", {})];
    for (int e = 0; e < 5; ++e) {
        more.events[e].type = EVENT_MOBILE_KILL;
        for (int k = 0; k < 4; ++k) more.events[e].params[k] = 180 + 4 * e + k;
    }
    more.eventCount = 5;
    // A failure expression's MOBILE_KILL is not an objective.
    expression("!0", {{EVENT_MOBILE_KILL, 7, 8}});
    BuildObjectiveTargetList();
    // The count reports all 100 adds, but the oldest id, 100, is no longer found.
    EXPECT_EQ(ObjectiveTargetCount, 100);
    EXPECT_EQ(IsObjectiveTarget(100), 0) << "the first id was overwritten";
    EXPECT_EQ(IsObjectiveTarget(101), 1);
    EXPECT_EQ(IsObjectiveTarget(199), 1);
    EXPECT_EQ(IsObjectiveTarget(7), 0);
    ClearObjectiveTargets();
    EXPECT_EQ(IsObjectiveTarget(101), 0);
}

// GetImportanceNumber covers event types 0 to 18; type 19 is fatal.
TEST_F(Completion, ImportanceTable) {
    const int expected[19] = {0, 3, 3, 3, 1, 2, 2, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 1, 2};
    for (int type = 0; type <= 18; ++type) EXPECT_EQ(GetImportanceNumber(type), expected[type]) << type;
    EXPECT_FATAL(GetImportanceNumber(19), "Couldn't find completion event in GetImportanceNumber");
}

TEST_F(Completion, KillAndOccupyNeedsElements) {
    areas[0] = SSTarget{};
    areas[0].elementCount = 2;
    elements[0].damage = 100;
    elements[1].damage = 41;
    TargetAreas = areas;
    TargetAreaCount = 1;
    StaticElements = elements;
    StaticCount = 2;
    // Tile (3, 4) points at area 0, whose firstElement is 0 from the zeroed area, so its two
    // elements are elements[0] and [1].
    TargetGrid[3][4] = 0;
    // With damages 100 and 41, a third parameter of 70 is met and 69 is not.
    expression("0", {{EVENT_SS_KILL_AND_OCCUPY, 3, 4, 70}});   // mean 70
    expression("0", {{EVENT_SS_KILL_AND_OCCUPY, 3, 4, 69}});
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[0], 1);
    EXPECT_EQ(CompletionExpressionMet[1], 0);
    // Expression 2 is added after the first check; the earlier met flags stay as they were.
    areas[0].elementCount = 0;
    expression("0", {{EVENT_SS_KILL_AND_OCCUPY, 3, 4, 100}});
    CheckCompletionEvents();
    EXPECT_EQ(CompletionExpressionMet[2], 0) << "an area without elements";
    TargetGrid[3][4] = -1;
}

// At rank 5, kill scores of 46, 95, 140, 180 and 300 give medal indexes 0, 1, 3, 5 and 2. At rank
// 1 the 300 award is held to index 1, rank + 1, and 45 gives none.
TEST_F(Completion, CampaignMedalsByKillScore) {
    GameMode = GAME_MODE_CAMPAIGN;
    const struct {
        int killScore, rank;
        int medal;
    } cases[] = {{46, 5, 0 /* AIR_MEDAL */}, {95, 5, 1 /* BRONZE_STAR */}, {140, 5, 3 /* DIST_FLYING_CROSS */},
                 {180, 5, 5 /* SILVER_STAR */}, {300, 5, 2 /* CONGRESS_MDL_HON */}, {300, 1, 1 /* capped at rank + 1 */},
                 {45, 5, -1 /* not above 45 */}};
    for (const auto& c : cases) {
        PilotLog = PilotLogRecord{};
        PilotLog.rank = static_cast<std::uint8_t>(c.rank);
        // MedalAwarded 1 stands for an AWARD_MEDAL action having run; with 0 no medal is given at
        // any score.
        MedalAwarded = 1;
        PlayerTally.killScore = static_cast<std::int16_t>(c.killScore);
        CalcMissionOutcome();
        EXPECT_EQ(CampaignMedal, c.medal) << c.killScore;
        if (c.medal >= 0) {
            EXPECT_EQ(PilotLog.medals[c.medal], 1) << c.killScore;
        }
    }
    MedalAwarded = 0;
    PlayerTally.killScore = 300;
    CalcMissionOutcome();
    EXPECT_EQ(CampaignMedal, -1) << "no AWARD_MEDAL action ran";
}

// Plane 2 shares the player's allegiance 0 and plane 3 has 5; both kills count in kills and
// planesKilled, while killScore comes to 15.
TEST_F(Completion, AlliedKillsCountButDoNotScore) {
    makePlane(1);
    PlayerPlaneId = 1;
    makePlane(2, 2, 0);   // ally
    makePlane(3, 2, 5);   // enemy
    Fake.everyoneEnemies = true;
    RecordCollisionEvent(1, 2, 5, COLLEV_KILL, COLLEV_CLASS_PLANE, 0);
    RecordCollisionEvent(1, 3, 5, COLLEV_KILL, COLLEV_CLASS_PLANE, 0);
    // PlayerAllegiance is set just before tallying; it decides which kill is allied.
    PlayerAllegiance = 0;
    CalcCollevData();
    EXPECT_EQ(PlayerTally.kills, 2);
    EXPECT_EQ(PlayerTally.planesKilled, 2);
    EXPECT_EQ(PlayerTally.killScore, 15);
}

}  // namespace
