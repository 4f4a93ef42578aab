// The campaign airbase scramble over the real flight store and war state: the
// watch and scramble distances, the timer, the limit and readiness, the offer
// to the player and the screen's texts. The mission generation and the sortie
// start are recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "ai/scramble.h"
#include "campaign/airbaseman.h"
#include "campaign/war_pending.h"
#include "core/gametime.h"
#include "gui/frontloop.h"
#include "gui/level_pending.h"
#include "missions/mdlwords.h"
#include "sim/airbase.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "tests/flight/genworld.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Every stubbed call is recorded here in order, as text such as "Launch(a,t,d)", "Backup", "Start"
// or "Generate(a,c)". Tests compare whole sequences, so each SetUp clears it.
std::vector<std::string> Calls;
// This is what the GetAirbasePackagePlanes stub answers for any base and class. SetUp resets it to
// 0.
int AvailablePlanes = 0;

}  // namespace

// The launch stub records the airbase index, the target flight id and the third flag, and answers
// 1. The tests expect the flag to be 1 only when the player takes the scramble, and 0 when the
// computer flies it.
int LaunchScrambleMission(int airbase, std::int16_t target, int direct) {
    Calls.push_back("Launch(" + std::to_string(airbase) + "," + std::to_string(target) + "," +
                    std::to_string(direct) + ")");
    return 1;
}
// Both arguments are ignored, so every base and class reports the same count.
std::int32_t GetAirbasePackagePlanes(int, int) { return AvailablePlanes; }
void BackupCampaignBlocks() { Calls.push_back("Backup"); }
// When the player accepts, the tests expect this call after "Backup", and both after the launch.
int StartCampaignMission() {
    Calls.push_back("Start");
    return 1;
}
namespace {
int MissionsLaunched = 0;  // GenerateAirbaseMission's answer
}  // namespace
// The stub records the base index and the class it was asked for. It answers the preset
// MissionsLaunched, and the class test checks that this answer is what the active count grows by.
int GenerateAirbaseMission(int airbase, int airbaseClass) {
    Calls.push_back("Generate(" + std::to_string(airbase) + "," + std::to_string(airbaseClass) + ")");
    return MissionsLaunched;
}

namespace {

// The plane type is used both for each intruder's members and for the flight's planeType, and the
// screen test expects its name "MIG21".
constexpr int MIG21 = 11;
// One terrain tile in metres.
constexpr double TILE = 1.0 / 0.0002002465756233398;
// Countdowns are held in seconds, so a fresh scramble timer is INTERVAL * 60 = 1800.
constexpr int INTERVAL = 30;  // minutes
// This is the number of class-0 scrambles that may be active at once at zone 0.
constexpr int LIMIT = 2;

// answerStep writes this value into ScrambleAnswer. 0 means the player never answers.
std::int32_t Answer = 0;
int Steps = 0;
// This stands in for the front end's frame step and counts its calls. A nonzero return closes the
// front end, which happens only with no answer after the fifth frame. An accepted offer is
// expected to end at Steps == 3, so the scramble must stop on the answer itself.
std::uint8_t answerStep(int, char**) {
    ++Steps;
    if (Steps == 3) ScrambleAnswer = Answer;  // the player answers on the third frame
    return Answer == 0 && Steps > 5 ? 1 : 0;
}

// The fixture sets up one computer-side airbase, KHAMIS, with allegiance 0, at the centre of tile
// (100, 100). It has one war record in zone 0, where class 0 has INTERVAL and LIMIT. Every global
// it overwrites is saved, and TearDown restores it. Case loops call TearDown then SetUp so that
// each case starts fresh.
class Scramble : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        Calls.clear();
        AvailablePlanes = 0;
        Steps = 0;
        Answer = 0;
        savedBases = Airbases;
        savedCount = AirbaseCount;
        // Both entries are zeroed. Only bases[0] is filled here; AirbaseManager later copies it
        // into bases[1].
        std::memset(bases, 0, sizeof bases);
        std::snprintf(bases[0].name, sizeof bases[0].name, "%s", "KHAMIS");
        bases[0].allegiance = 0;
        // Putting the base at the tile centre means an intruder offset by whole tiles lies exactly
        // that many tiles away.
        bases[0].position[0] = 100.5 * TILE;
        bases[0].position[1] = 100.5 * TILE;
        Airbases = bases;
        AirbaseCount = 1;
        // Only allegiance 0's count and first record are saved here. AirbaseManager saves the
        // whole arrays.
        savedWarCount = CampaignWar.airbaseCount[0];
        savedRecord = CampaignWar.airbases[0][0];
        CampaignWar.airbaseCount[0] = 1;
        CampaignWar.airbases[0][0] = AirbaseWar{};
        CampaignWar.airbases[0][0].airbase = 0;
        CampaignWar.airbases[0][0].zone = 0;
        savedRating = CampaignWar.ratingScore;
        CampaignWar.ratingScore = 0;
        // The clock and the record's lastUpdate both start at zero, so elapsed time is measured
        // purely by the ticks a test adds to GameClock.
        ClearGameTime(&GameClock);
        ClearGameTime(&CampaignWar.airbases[0][0].lastUpdate);
        savedZone = AirbaseZoneTable[0];
        AirbaseZoneTable[0].interval[0] = INTERVAL;
        AirbaseZoneTable[0].limit[0] = LIMIT;
        savedStep = ScrambleFrontEndStep;
        // No real screen runs: the scramble's front-end loop calls answerStep instead.
        ScrambleFrontEndStep = answerStep;
        savedPlayerSide = PlayerSide;
        PlayerSide = 1;  // the base is the computer's
        savedScreen = CurrentGuiWindowCode;
    }
    void TearDown() override {
        Airbases = savedBases;
        AirbaseCount = savedCount;
        CampaignWar.airbaseCount[0] = savedWarCount;
        CampaignWar.airbases[0][0] = savedRecord;
        CampaignWar.ratingScore = savedRating;
        AirbaseZoneTable[0] = savedZone;
        ScrambleFrontEndStep = savedStep;
        PlayerSide = savedPlayerSide;
        CurrentGuiWindowCode = savedScreen;
        // These three are zeroed rather than restored, because SetUp never saves them.
        WarRoomScrambleAlert = 0;
        CurrentSortie = nullptr;
        std::memset(SideWarMode, 0, sizeof SideWarMode);
        ClearGameTime(&GameClock);
        GenWorld::TearDown();
    }
    // A flight of `planes` of the allegiance, `north` and `east` tiles from the base.
    std::int16_t intruder(ObjectId first, int planes, double north, double east, std::uint8_t allegiance = 1) {
        // Members get consecutive ids from `first`, each a MiG-21 at speed 200 and down -5000. The
        // flight is placed at the base's tile centre plus the offsets, so its distance in tiles is
        // hypot(north, east).
        std::vector<ObjectId> members;
        for (int i = 0; i < planes; ++i) {
            flyingPlane(static_cast<ObjectId>(first + i), MIG21, 200.0, 0.0, -5000.0);
            members.push_back(static_cast<ObjectId>(first + i));
        }
        Flight* flight = flightOf(members, allegiance);
        // pos[0] is north and pos[1] is east, converted from tiles to metres like the base's
        // position.
        flight->pos[0] = (100.5 + north) * TILE;
        flight->pos[1] = (100.5 + east) * TILE;
        flight->planeType = MIG21;
        return flight->id;
    }
    // This is the only war record: base 0 under allegiance 0.
    AirbaseWar& record() { return CampaignWar.airbases[0][0]; }
    // This returns ScrambleTargets in list order with its empty (-1) slots dropped.
    std::vector<std::int16_t> listed() const {
        std::vector<std::int16_t> out;
        for (std::int16_t t : ScrambleTargets)
            if (t != -1) out.push_back(t);
        return out;
    }

    // There are two entries so that the AirbaseManager fixture can add a second base.
    Airbase bases[2];
    Airbase* savedBases = nullptr;
    std::int32_t savedCount = 0, savedWarCount = 0, savedRating = 0, savedPlayerSide = 0;
    AirbaseWar savedRecord{};
    AirbaseZoneRecord savedZone{};
    std::uint8_t (*savedStep)(int, char**) = nullptr;
    std::uint8_t savedScreen = 0;
};

TEST_F(Scramble, WatchAndScrambleDistances) {
    struct Case {
        const char* name;
        double north, east;  // tiles
        bool listed, launched;
    };
    // 12 tiles scrambles and 13 only watches. 12 north and 5 east is 13 tiles (144 + 25 = 169 =
    // 13²), so the scramble range is a straight-line distance between 12 and 13 tiles. The watch
    // range lies between 17 and 18 tiles.
    const Case cases[] = {
        {"12 tiles: scrambled", 12, 0, true, true},
        {"13 tiles: watched only", 13, 0, true, false},
        {"12 and 5 tiles (169): watched only", 12, 5, true, false},
        {"17 tiles: watched", 0, 17, true, false},
        {"18 tiles: ignored", -18, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::int16_t f = intruder(10, 2, c.north, c.east);
        CheckAirbaseScramble(0);
        EXPECT_EQ(listed(), c.listed ? std::vector<std::int16_t>{f} : std::vector<std::int16_t>{});
        EXPECT_EQ(Calls, c.launched ? std::vector<std::string>{"Launch(0," + std::to_string(f) + ",0)"}
                                    : std::vector<std::string>{});
        // A flight that is watched but not launched against leaves the countdown at -1, meaning no
        // timer is running. A launch sets it to 1800 seconds.
        EXPECT_EQ(record().countdown[0], c.launched ? INTERVAL * 60 : -1);
        EXPECT_EQ(record().active[0], c.launched ? 1 : 0);
    }
}

TEST_F(Scramble, OnlyEnemyFlightsInTheAirCount) {
    // Allegiance 0 is the base's own side, so this flight is never listed even though it is 3
    // tiles away.
    intruder(10, 2, 3, 0, 0);  // the base's own side
    const std::int16_t parked = intruder(20, 2, 3, 0);
    // This flight is 3 tiles away and hostile, but waiting in the hangar, so it is skipped.
    SetFlightRecordMode(parked, AI_WAITING_IN_HANGAR);
    CheckAirbaseScramble(0);
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(record().countdown[0], -1);

    // A side out of the war watches nothing: the timer is left alone.
    const std::int16_t f = intruder(30, 2, 3, 0);
    record().countdown[0] = 7;
    // With side 0's war mode set to 6, the check returns before touching the timer, so the
    // countdown of 7 survives.
    SideWarMode[0] = 6;
    CheckAirbaseScramble(0);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(record().countdown[0], 7);
    SideWarMode[0] = 0;
    record().countdown[0] = -1;
    CheckAirbaseScramble(0);
    EXPECT_EQ(Calls, std::vector<std::string>{"Launch(0," + std::to_string(f) + ",0)"});
    // Not the base of a record: nothing.
    CampaignWar.airbaseCount[0] = 0;
    Calls.clear();
    record().countdown[0] = -1;
    CheckAirbaseScramble(0);
    EXPECT_TRUE(Calls.empty());
    // Index 5 is beyond AirbaseCount of 1, and it must be refused without a call.
    CheckAirbaseScramble(5);  // no such airbase
    EXPECT_TRUE(Calls.empty());
}

TEST_F(Scramble, TheTimerHoldsTheNextScrambleUntilTheAirIsClear) {
    const std::int16_t f = intruder(10, 2, 5, 0);
    // A value-initialised record has countdown 0, so the first check launches at once.
    CheckAirbaseScramble(0);  // timer 0: at once
    EXPECT_EQ(Calls.size(), 1u);
    EXPECT_EQ(record().countdown[0], 1800);
    // Ten minutes on the timer still runs: nothing.
    AddGameTimeTicks(&GameClock, 600 * 50);
    CheckAirbaseScramble(0);
    EXPECT_EQ(Calls.size(), 1u);
    EXPECT_EQ(record().countdown[0], 1200);
    // The manager notes its visit; 20 minutes after it the timer has run out.
    CopyGameTime(&GameClock, &record().lastUpdate);
    AddGameTimeTicks(&GameClock, 1200 * 50);
    CheckAirbaseScramble(0);
    EXPECT_EQ(Calls.size(), 2u);
    EXPECT_EQ(record().countdown[0], 1800);
    EXPECT_EQ(record().active[0], 2);
    // The air clears: -1, and the next intrusion scrambles at once.
    GetFlightSlot(f)->pos[0] = 160.0 * TILE;
    CheckAirbaseScramble(0);
    EXPECT_EQ(record().countdown[0], -1);
    // At 105 tiles the flight is 4.5 tiles away, and with active reset below the limit, the -1
    // countdown launches without waiting.
    GetFlightSlot(f)->pos[0] = 105.0 * TILE;
    record().active[0] = 0;
    CheckAirbaseScramble(0);
    EXPECT_EQ(Calls.size(), 3u);
}

TEST_F(Scramble, LimitAndReadiness) {
    struct Case {
        const char* name;
        int active;
        std::uint8_t damage;
        bool launched;
    };
    // Active one below LIMIT with effectiveDamage 29 still launches. Either active at LIMIT or
    // damage 30 blocks the launch, but the timer restarts in every case.
    const Case cases[] = {
        {"below the limit, ready", LIMIT - 1, 29, true},
        {"at the limit", LIMIT, 0, false},
        {"readiness 30", 0, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        intruder(10, 2, 5, 0);
        record().active[0] = c.active;
        record().effectiveDamage = c.damage;
        CheckAirbaseScramble(0);
        EXPECT_EQ(Calls.size(), c.launched ? 1u : 0u);
        EXPECT_EQ(record().active[0], c.active + (c.launched ? 1 : 0));
        EXPECT_EQ(record().countdown[0], INTERVAL * 60) << "the timer restarts either way";
    }
}

TEST_F(Scramble, ListsThreeWatchedAndTheDueFlightOnce) {
    // Flights a, b and c are at 15 tiles (watched only) and d is at 11 tiles (in scramble range).
    // All are listed in creation order, and only d, the listed flight within scramble range, is
    // launched against.
    const std::int16_t a = intruder(10, 4, 15, 0);
    const std::int16_t b = intruder(20, 4, 0, 15);
    const std::int16_t c = intruder(30, 4, -15, 0);
    const std::int16_t d = intruder(40, 4, 0, -11);
    const std::int16_t e = intruder(50, 4, 2, 2);  // not listed: the scan ends at four
    CheckAirbaseScramble(0);
    EXPECT_EQ(listed(), (std::vector<std::int16_t>{a, b, c, d}));
    EXPECT_EQ(Calls, std::vector<std::string>{"Launch(0," + std::to_string(d) + ",0)"});
    (void)e;

    // A single close flight is listed once.
    TearDown();
    SetUp();
    // A one-plane flight 1.4 tiles away checks that a single close flight is listed without
    // duplicates.
    const std::int16_t only = intruder(10, 1, 1, 1);
    CheckAirbaseScramble(0);
    EXPECT_EQ(listed(), std::vector<std::int16_t>{only});
}

TEST_F(Scramble, TheOffersPlanesAndScore) {
    struct Case {
        int available, intruders, planes, score;
    };
    // planes = a quarter of the intruders, capped by what the base has, and never below 1. score =
    // planes × intruders × 3. For example, (6, 8) gives 2 planes and 2 × 8 × 3 = 48, and (9, 3)
    // gives 1 × 3 × 3 = 9.
    const Case cases[] = {
        {0, 1, 1, 3},    // at least one plane, even against one intruder
        {6, 8, 2, 48},   // a quarter of the intruders
        {1, 16, 1, 48},  // what the base has
        {9, 3, 1, 9},
    };
    for (const Case& c : cases) {
        const ScrambleOffer offer = MakeScrambleOffer(c.available, c.intruders);
        EXPECT_EQ(offer.planes, c.planes) << c.available << " " << c.intruders;
        EXPECT_EQ(offer.score, c.score) << c.available << " " << c.intruders;
    }
}

TEST_F(Scramble, ThePlayerTakesOrDeclinesInTheWarRoom) {
    for (const std::int32_t answer : {1, 2, 0}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        // Side 0 owns the base, so the offer goes to the player, given the alert and the right
        // screen.
        PlayerSide = 0;
        WarRoomScrambleAlert = 1;
        // The tests show the offer with window code 53, and the computer flies the scramble with
        // code 12.
        CurrentGuiWindowCode = 53;
        AvailablePlanes = 4;
        Answer = answer;
        // The flight at 6 tiles is the target. The one at 15 tiles is only watched, yet its planes
        // count: 4 + 4 = 8 intruders gives 2 planes, since 4 are available.
        const std::int16_t f = intruder(10, 4, 6, 0);
        intruder(20, 4, 15, 0);
        CheckAirbaseScramble(0);
        EXPECT_STREQ(TitleBarText, "Scramble!");
        const std::string target = std::to_string(f);
        if (answer == 1) {
            // On acceptance, the launch carries flag 1 and is followed by the campaign backup and
            // the mission start, and CurrentSortie points at ScrambleSortie.
            EXPECT_EQ(Calls, (std::vector<std::string>{"Launch(0," + target + ",1)", "Backup", "Start"}));
            ASSERT_EQ(CurrentSortie, &ScrambleSortie);
            EXPECT_EQ(ScrambleSortie.missionType, 22);
            EXPECT_EQ(ScrambleSortie.playerRole, 2);
            EXPECT_STREQ(ScrambleSortie.description, "Scramble!");
            EXPECT_EQ(ScrambleSortie.planes, 2);  // 8 intruders: a quarter
            // The sortie's value is the offer's score: 2 planes × 8 intruders × 3.
            EXPECT_EQ(ScrambleSortie.value, 2 * 8 * 3);
            EXPECT_EQ(Steps, 3);
        } else {
            // Declined, or the front end closed before an answer.
            EXPECT_EQ(Calls, std::vector<std::string>{"Launch(0," + target + ",0)"});
            EXPECT_EQ(CurrentSortie, nullptr);
        }
    }
    // Outside the war room, or with the alert off, the computer flies it.
    TearDown();
    SetUp();
    PlayerSide = 0;
    WarRoomScrambleAlert = 1;
    // With window code 12 the front end is never stepped (Steps stays 0), and the computer
    // launches.
    CurrentGuiWindowCode = 12;
    intruder(10, 4, 6, 0);
    CheckAirbaseScramble(0);
    EXPECT_EQ(Calls.size(), 1u);
    EXPECT_EQ(Steps, 0);
}

TEST_F(Scramble, TheScreensTexts) {
    const std::int16_t f = intruder(10, 4, 6, 0);
    Flight* flight = GetFlightSlot(f);
    // The callsign text is CallsignNames[callsign] followed by the number, here "… 3".
    flight->callsign = 0;
    flight->callsignNumber = 3;
    CheckAirbaseScramble(0);
    // An offer of (1, 4) gives 1 plane and score 1 × 4 × 3 = 12, which is the ": 12" shown below.
    const ScrambleOffer offer = MakeScrambleOffer(1, 4);
    std::vector<ScrambleText> texts = ScrambleScreenTexts(0, offer);
    ASSERT_EQ(texts.size(), 11u);
    // The title is large at (10, 20), and the following lines step down 20 pixels: 40, 60, 80.
    EXPECT_EQ(texts[0].text, "Scramble!");
    EXPECT_TRUE(texts[0].large);
    EXPECT_EQ(texts[0].x, 10);
    EXPECT_EQ(texts[0].y, 20);
    EXPECT_EQ(texts[1].text, "INTERCEPT AND DESTROY:");
    EXPECT_EQ(texts[1].y, 40);
    // The line shows the target flight's type, its plane count, then its callsign.
    EXPECT_EQ(texts[2].text, std::string("MIG21 x 4 - ") + CallsignNames[0] + " 3");
    EXPECT_EQ(texts[2].y, 60);
    EXPECT_EQ(texts[3].text, "Rating");
    EXPECT_EQ(texts[3].y, 80);
    EXPECT_EQ(texts[5].text, "Mission Score");
    EXPECT_EQ(texts[6].text, ": 12");
    EXPECT_EQ(texts[7].text, "Possible Promotion");
    EXPECT_EQ(texts[8].text, ": No");
    EXPECT_EQ(texts[9].text, "Take Off");
    EXPECT_EQ(texts[10].text, ": KHAMIS");
    // 490 points and these 12 make rank 2 (500).
    CampaignWar.ratingScore = 490;
    texts = ScrambleScreenTexts(0, offer);
    EXPECT_EQ(texts[8].text, ": Yes");
}

// One plane icon per plane offered, after the rating's colon on its line,
// side by side, and no further than the screen's 400 pixels.
TEST_F(Scramble, TheRatingShowsAPlaneIconPerPlane) {
    intruder(10, 4, 6, 0);
    CheckAirbaseScramble(0);
    const std::vector<ScrambleText> texts = ScrambleScreenTexts(0, MakeScrambleOffer(3, 12));
    ASSERT_EQ(texts[3].text, "Rating");
    // The icons are placed relative to the rating line's y and the x of its colon text, texts[4].
    const int ratingY = texts[3].y, colonX = texts[4].x;
    const std::vector<ScrambleIcon> three = ScrambleScreenIcons(MakeScrambleOffer(3, 12));
    ASSERT_EQ(three.size(), 3u);
    for (std::size_t i = 0; i < three.size(); ++i) {
        // x and y are icon centres, 8 pixels from each edge of a 16-pixel step.
        EXPECT_EQ(three[i].y, ratingY + 8) << "centred on the rating's line";
        EXPECT_GE(three[i].x - 8, colonX + 8) << "clear of the colon";
        if (i > 0) {
            EXPECT_EQ(three[i].x - three[i - 1].x, 16) << "side by side";
        }
    }
    EXPECT_EQ(ScrambleScreenIcons(MakeScrambleOffer(0, 1)).size(), 1u) << "at least one plane";
    // This offer is built directly with far more planes than fit, so the icons must be cut off
    // before the 400-pixel edge.
    const std::vector<ScrambleIcon> many = ScrambleScreenIcons(ScrambleOffer{40, 160, 0});
    ASSERT_FALSE(many.empty());
    EXPECT_LE(many.back().x + 8, 400);
    EXPECT_LT(many.size(), 40u);
}

// ---- the airbase manager: its zone table, records and visits ----

// Our zone table, row by row; a fourth BASE block fills no row, and a value
// line outside a block is refused.
TEST(AirbaseZones, TheTableIsReadRowByRowAndKeepsThreeRows) {
    // The file reads overwrite the global table and its read flag, so both are saved here and put
    // back at the end.
    AirbaseZoneRecord saved[AIRBASE_ZONES];
    std::memcpy(saved, AirbaseZoneTable, sizeof saved);
    const std::uint8_t savedRead = AirbaseZoneTableRead;
    ReadAirbaseZoneTable((std::string(Q71_BINARY_DIR) + "/q71data/baseman.txt").c_str());
    EXPECT_EQ(AirbaseZoneTableRead, 1);
    EXPECT_EQ(AirbaseZoneTable[0].limit[0], 2) << "front line: two scrambles";
    EXPECT_EQ(AirbaseZoneTable[0].interval[0], 10);
    EXPECT_EQ(AirbaseZoneTable[1].interval[1], 45) << "middle: a patrol every 45 minutes";
    EXPECT_EQ(AirbaseZoneTable[2].limit[8], 2) << "rear: two bombers";
    EXPECT_EQ(AirbaseZoneTable[2].interval[8], 90);
    // This file has four blocks. The fourth block's BOMBER line would set limit[8], but it fills
    // no row. Row 2's limit[8] stays 0 because its own BASE line cleared the row.
    const std::string four = writeTestFile("zones", "four.txt",
                                           "BASE\nSCRAMBLE 1 1\nEND_BASE\nBASE\nSCRAMBLE 2 2\nEND_BASE\n"
                                           "BASE\nSCRAMBLE 3 3\nEND_BASE\nBASE\nSCRAMBLE 4 4\nBOMBER 4 4\nEND_BASE\n");
    ReadAirbaseZoneTable(four.c_str());
    EXPECT_EQ(AirbaseZoneTable[0].limit[0], 1);
    EXPECT_EQ(AirbaseZoneTable[2].limit[0], 3);
    EXPECT_EQ(AirbaseZoneTable[2].limit[8], 0) << "a BASE line starts its row at 0; the fourth block goes nowhere";
    {
        // Inside this scope, fatal errors throw, so EXPECT_FATAL can catch them and check their
        // messages.
        ThrowingFatalScope fatal;
        const std::string outside = writeTestFile("zones", "outside.txt", "BASE\nEND_BASE\nSCAP 1 5\n");
        EXPECT_FATAL(ReadAirbaseZoneTable(outside.c_str()), "SCAP outside a BASE block in baseman.txt at line 3");
        EXPECT_FATAL(ReadAirbaseZoneTable("no_such_baseman.txt"), "ERROR: Unable to find no_such_baseman.txt");
    }
    std::memcpy(AirbaseZoneTable, saved, sizeof saved);
    AirbaseZoneTableRead = savedRead;
}

// A war resumed from its save has its records but no start in this run: the
// first visit draws the visiting order and the base still scrambles.
TEST_F(Scramble, AResumedWarIsVisitedWithoutAStart) {
    const std::uint8_t savedRead = AirbaseZoneTableRead;
    // Marking the table as read keeps the manager step from loading the file. StartAirbaseManager
    // is never called, yet the 12-tile intruder is still launched against on the first step.
    AirbaseZoneTableRead = 1;
    const std::int16_t f = intruder(10, 2, 12, 0);
    AirbaseManagerStep();
    EXPECT_EQ(Calls, std::vector<std::string>{"Launch(0," + std::to_string(f) + ",0)"});
    EXPECT_EQ(record().active[0], 1);
    AirbaseZoneTableRead = savedRead;
}

// This fixture adds TABUK with allegiance 1 at KHAMIS's position, and gives zone row 1 class 0
// (INTERVAL, LIMIT) and class 2 (every 5 minutes, limit 1). Because StartAirbaseManager rebuilds
// every record, it saves the whole war arrays.
class AirbaseManager : public Scramble {
protected:
    void SetUp() override {
        Scramble::SetUp();
        std::memcpy(savedCounts, CampaignWar.airbaseCount, sizeof savedCounts);
        std::memcpy(savedRecords, CampaignWar.airbases, sizeof savedRecords);
        std::memcpy(savedZones, AirbaseZoneTable, sizeof savedZones);
        savedRead = AirbaseZoneTableRead;
        AirbaseZoneTableRead = 1;  // the table below stands for the file
        // Every base is in the middle zone until the zoning is built.
        AirbaseZoneTable[1] = AirbaseZoneRecord{};
        AirbaseZoneTable[1].interval[0] = INTERVAL;
        AirbaseZoneTable[1].limit[0] = LIMIT;
        AirbaseZoneTable[1].interval[2] = 5;
        AirbaseZoneTable[1].limit[2] = 1;
        MissionsLaunched = 0;
        // The copy keeps base 0's position and zeroed fields; only the name and allegiance change.
        bases[1] = bases[0];
        std::snprintf(bases[1].name, sizeof bases[1].name, "%s", "TABUK");
        bases[1].allegiance = 1;
        AirbaseCount = 2;
    }
    void TearDown() override {
        std::memcpy(CampaignWar.airbaseCount, savedCounts, sizeof savedCounts);
        std::memcpy(CampaignWar.airbases, savedRecords, sizeof savedRecords);
        std::memcpy(AirbaseZoneTable, savedZones, sizeof savedZones);
        AirbaseZoneTableRead = savedRead;
        Scramble::TearDown();
    }
    // Visits until the base's visit; the number of visits it took.
    int visitUntil(int airbase) {
        // Each visit adds 50 ticks (one second) and runs one manager step. A visit is detected
        // when lastUpdate changes on record 0 of the base's allegiance, which is that base's
        // record here because each allegiance has one base. This returns 1 or 2, or 0 if two steps
        // pass without the base being visited.
        for (int visits = 1; visits <= 2; ++visits) {
            const GameTime before = CampaignWar.airbases[bases[airbase].allegiance][0].lastUpdate;
            AddGameTimeTicks(&GameClock, 50);
            AirbaseManagerStep();
            const GameTime& after = CampaignWar.airbases[bases[airbase].allegiance][0].lastUpdate;
            if (GameTimeToTicks(&after) != GameTimeToTicks(&before)) return visits;
        }
        return 0;
    }
    std::int32_t savedCounts[WAR_ALLEGIANCES]{};
    AirbaseWar savedRecords[WAR_ALLEGIANCES][WAR_AIRBASES]{};
    AirbaseZoneRecord savedZones[AIRBASE_ZONES]{};
    std::uint8_t savedRead = 0;
};

TEST_F(AirbaseManager, TheStartListsEachBaseUnderItsAllegiance) {
    StartAirbaseManager();
    EXPECT_EQ(CampaignWar.airbaseCount[0], 1);
    EXPECT_EQ(CampaignWar.airbaseCount[1], 1);
    // TABUK is record 0 of allegiance 1, and the slot after it holds airbase -1.
    EXPECT_EQ(CampaignWar.airbases[1][0].airbase, 1);
    EXPECT_EQ(CampaignWar.airbases[1][1].airbase, -1);
    EXPECT_EQ(record().zone, 1);
    // The record index is counted within the base's own allegiance, so TABUK is 0 there.
    EXPECT_EQ(GetAirbaseRecordIndex(1), 0);
    // The scramble's countdown starts at a random whole number of minutes
    // below its interval; a class without an interval at 0.
    EXPECT_EQ(record().countdown[0] % 60, 0);
    EXPECT_LT(record().countdown[0], INTERVAL * 60);
    EXPECT_EQ(record().countdown[1], 0);
}

TEST_F(AirbaseManager, AThirtiethBaseOfOneAllegianceIsRefused) {
    // Every copy has allegiance 0, so all of them go into the same allegiance's records, and only
    // WAR_AIRBASES - 1 fit.
    Airbase many[WAR_AIRBASES];
    for (Airbase& base : many) base = bases[0];
    Airbases = many;
    AirbaseCount = WAR_AIRBASES - 1;
    BuildAirbaseRecords();
    EXPECT_EQ(CampaignWar.airbaseCount[0], WAR_AIRBASES - 1);
    AirbaseCount = WAR_AIRBASES;
    ThrowingFatalScope fatal;
    EXPECT_FATAL(BuildAirbaseRecords(), "Too many airbases in alleg");
}

TEST_F(AirbaseManager, EachVisitTakesTheNextBaseAndRunsItsScramble) {
    StartAirbaseManager();
    // A zero countdown lets the base's first visit launch at once.
    record().countdown[0] = 0;
    const std::int16_t f = intruder(10, 2, 12, 0);
    // Two bases: each visited once in two visits, in the drawn order.
    const int first = visitUntil(0);
    ASSERT_NE(first, 0) << "the base was visited";
    EXPECT_EQ(visitUntil(0), 2) << "and again two visits later";
    // Only seconds pass between the two visits, so the second visit is still inside the
    // 1800-second timer.
    EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "Launch(0," + std::to_string(f) + ",0)"), 1)
        << "its first visit scrambled; the second waits out the interval";
    EXPECT_EQ(record().active[0], 1);
}

TEST_F(AirbaseManager, OtherClassesLaunchOnTheirCountdownsAndWaitAgainEitherWay) {
    StartAirbaseManager();
    struct Case {
        const char* name;
        int launched, active;  // GenerateAirbaseMission's answer, active before
        bool asked;
        int activeAfter;
    };
    const Case cases[] = {
        {"launched", 1, 0, true, 1},
        {"the generation launches nothing", 0, 0, true, 0},
        {"at the limit: not asked", 1, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls.clear();
        MissionsLaunched = c.launched;
        record().active[2] = c.active;
        // The countdown is 60 seconds, and the clock is set 61 seconds past lastUpdate, so class 2
        // is due on the next visit.
        record().countdown[2] = 60;
        CopyGameTime(&GameClock, &record().lastUpdate);
        AddGameTimeTicks(&GameClock, 61 * 50);  // a second past the countdown
        ASSERT_NE(visitUntil(0), 0);
        // Generation is asked for only while active is below class 2's limit of 1.
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "Generate(0,2)"), c.asked ? 1 : 0);
        EXPECT_EQ(record().active[2], c.activeAfter);
        // (random 0-9 + the 5-minute interval) minutes, launched or not.
        EXPECT_GE(record().countdown[2], 5 * 60);
        EXPECT_LE(record().countdown[2], 14 * 60);
        EXPECT_EQ(record().countdown[2] % 60, 0);
        // Class 1 has no interval in row 1, so it never generates, even while its countdown is 0.
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "Generate(0,1)"), 0) << "a class without an interval waits";
    }
}

}  // namespace

