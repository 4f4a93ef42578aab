// The player description reader: set-up items, sides, completion conditions,
// objective lists and its fatal messages; the neutral side's completion.
#include "missions/readpdl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "campaign/scenario.h"
#include "flight/damage.h"
#include "missions/readmdl.h"
#include "missions/readudl.h"
#include "net/mpsetup_pending.h"
#include "sim/collev.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

// Every required item; the completion block and extras go between head and matrix.
const std::string Head = "PLAYER 0 0 USA\nWORLD red1000\nWORLD_TIME 14/06/2006 09:30:15\nUDL_FILE units\nMDL_FILE m1\n"
                         "PROT NATO USA SAUDI\nPROT ARAB_COALITION YEMEN\n";
// ALLMAT is followed by one row per declared side, in PROT order. The second row is written in
// lower case and is still accepted.
const std::string Matrix = "ALLMAT\nALLY ENEMY\nenemy ally\n";

class PdlTest : public MissionTest {
protected:
    // This writes the text as pdl/T.PDL and returns its path.
    std::string file(const std::string& text) { return write("pdl/T.PDL", text); }
    void read(const std::string& text) { ReadPDL(file(text).c_str()); }
    // A completion block of the given lines.
    void conditions(const std::string& lines) {
        read(Head + Matrix + "COMPLETION_CONDITION\n" + lines + "END_COMPLETION\n");
    }
    std::string path() const { return (base() / "pdl/T.PDL").string(); }
};

TEST_F(PdlTest, SetUpItemsFillTheMissionState) {
    // The read empties the collision events of the mission before.
    CollisionEventCount = 12;
    PlayerTally.kills = 3;
    // So do the failures a mission before scheduled.
    ScheduleFailure(3, 100, 1);
    ScheduleFailure(4, 100, 1);
    // DAMAGE_PLAYER RADAR 40 12 schedules one failure after the two from before are dropped. Its
    // countdown is 12 * 50 = 600.
    read(Head + Matrix + "WEATHER RAINING\nKDL_FILE rudu.kdl\nTDL_FILE x\nMISSION_SCORE 250\n"
                         "DAMAGE_PLAYER RADAR 40 12\nCONFLICT_ZONE 1 2 3 4\nFEBA 2 10 20 30 40\n"
                         "FLIGHT_STARTS_ON_RUNWAY 1\nDEMO_TIME 2\nDEFENSIVE_CAPS\n");
    EXPECT_STREQ(LevelDirName, "red1000");
    EXPECT_STREQ(LevelColourName, "red1000");
    // WORLD_TIME is read as day/month/year, then hours:minutes:seconds.
    EXPECT_EQ(GameDate.day, 14);
    EXPECT_EQ(GameDate.month, 6);
    EXPECT_EQ(GameDate.year, 2006);
    EXPECT_EQ(MissionStartTime.hour, 9);
    EXPECT_EQ(MissionStartTime.minute, 30);
    EXPECT_EQ(MissionStartTime.second, 15);
    // The game clock starts at the mission start time, with its tick at 0.
    EXPECT_EQ(GameClock.hour, 9);
    EXPECT_EQ(GameClock.tick, 0);
    // Bare file names are upper-cased and given the extension of their kind.
    EXPECT_STREQ(UdlFileName, "UNITS.UDL");
    EXPECT_STREQ(MdlFileName, "M1.MDL");
    EXPECT_STREQ(KdlFileName, "RUDU.KDL");
    EXPECT_EQ(MissionWeather, 2);
    EXPECT_EQ(MissionScoreBase, 250);
    EXPECT_EQ(DesignatedPlayerPlane, 0);
    EXPECT_EQ(NetPlayerPlaneIds[0], 0);
    EXPECT_EQ(PlayerAllegiance, 0);
    ASSERT_EQ(ScheduledFailureCount, 1);
    EXPECT_EQ(ScheduledFailures[0].system, 25);
    EXPECT_EQ(ScheduledFailures[0].value, 40);
    EXPECT_EQ(ScheduledFailures[0].countdown, 600);
    // CONFLICT_ZONE stores its four numbers and sets the flag. FEBA 2 is followed by two x,z
    // pairs, so feba[1][1] is the last number, 40.
    EXPECT_EQ(MissionConflictZone.zone[3], 4);
    EXPECT_EQ(MissionConflictZone.flag, 1);
    EXPECT_EQ(MissionConflictZone.febaCount, 2);
    EXPECT_EQ(MissionConflictZone.feba[1][1], 40);
    EXPECT_EQ(RunwayStartFlag, 1);
    // DEMO_TIME is in minutes at 3000 ticks each, so 2 becomes 6000.
    EXPECT_EQ(DemoDurationTicks, 6000);
    EXPECT_EQ(DefensiveCapsFlag, 1);
    EXPECT_EQ(DefensiveEscortsFlag, 0);
    EXPECT_EQ(CollisionEventCount, 0);
    EXPECT_EQ(PlayerTally.kills, 0);
    // Sides: the two declared and the neutral one with everyone else.
    EXPECT_EQ(SideCount, 3);
    // A third side, for neutral nations, is added after the two declared ones. It is an ally of
    // itself and neutral to the others.
    EXPECT_EQ(SideProtagonist[2], PROTAGONIST_NEUTRAL_NATIONS);
    EXPECT_EQ(SideRelation[0][1], RELATION_ENEMY);
    EXPECT_EQ(SideRelation[1][1], RELATION_ALLY);
    EXPECT_EQ(SideRelation[2][2], RELATION_ALLY);
    EXPECT_EQ(SideRelation[0][2], RELATION_NEUTRAL);
    EXPECT_EQ(PlayerSide, 0);
    // The neutral side holds every allegiance not named in a PROT line. Only 0, 4 and 5 are named
    // (USA, SAUDI and YEMEN in Head).
    for (int a = 0; a < NUM_ALLEGIANCES; ++a)
        EXPECT_EQ(SideMembership[2][a], (a == 0 || a == 4 || a == 5) ? 0 : 1) << a;
}

TEST_F(PdlTest, FileNamesAreUpperCasedWithTheirExtension) {
    struct Case {
        const char* word;
        const char* expected;
    };
    // An extension already present, in any case, is not added again. A backslash inside the name
    // is kept.
    const Case cases[] = {{"m1", "M1.MDL"}, {"M1.MDL", "M1.MDL"}, {"m1.mdl", "M1.MDL"}, {"sub\\m2", "SUB\\M2.MDL"}};
    for (const Case& c : cases) {
        // This is a minimal file with one side and a one-row matrix.
        read("PLAYER 0 0 USA\nWORLD red1000\nWORLD_TIME 14/06/2006 09:30:15\nUDL_FILE u\nMDL_FILE " +
             std::string(c.word) + "\nPROT NATO USA\n" + "ALLMAT\nALLY\n");
        EXPECT_STREQ(MdlFileName, c.expected) << c.word;
    }
}

TEST_F(PdlTest, NamesLeavingTheDataTreeAreRefused) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each name that leaves the data tree is refused with the same not-found message as a missing
    // file, quoting the name as written.
    const Case cases[] = {
        {"MDL_FILE ..\\..\\etc\\x", "ERROR: Unable to find mission file - ..\\..\\etc\\x"},
        {"MDL_FILE c:\\x", "ERROR: Unable to find mission file - c:\\x"},
        {"UDL_FILE /etc/units", "ERROR: Unable to find UDL file - /etc/units"},
        {"UDL_FILE a/../../b", "ERROR: Unable to find UDL file - a/../../b"},
        {"KDL_FILE \\rudu", "ERROR: Unable to find KDL file - \\rudu"},
    };
    // The bad line follows Head without a matrix, so the refusal is raised before the check for a
    // missing ALLMAT.
    for (const Case& c : cases) EXPECT_FATAL(read(Head + c.line + "\n"), c.message);
    // This second MDL_FILE replaces the m1 from Head.
    read(Head + "MDL_FILE a..b\n" + Matrix);  // dots inside a name are fine
    EXPECT_STREQ(MdlFileName, "A..B.MDL");
}

TEST_F(PdlTest, ExpressionTextsEventsAndActions) {
    // Each IF line becomes one expression. A trailing backslash carries an expression onto the
    // next line. MOBILE_KILL takes a comma-separated list of ids, with any spacing.
    conditions("IF_NOT PLAYER_DEAD THEN QUIT_MENU 1\n"
               "IF (TAKEOFF & LAND) | TIMEOUT 60 THEN END_MISSION 0\n"
               "IF FLIGHT_KILL 3 & \\\n  GROUP_KILL 1 THEN DISPLAY CENTER 15 10 SUCCESS 2 SOUND STOP_PROC\n"
               "IF MOBILE_KILL 4001, 7 , 4002 THEN VIEW 7 FLYBY 3 AWARD_MEDAL SILVER_STAR 1\n");
    ASSERT_EQ(CompletionExpressionCount, 4);
    const CompletionExpression& notDead = CompletionExpressions[0];
    // The text keeps the operators and brackets and puts each event's index in place of the event
    // itself.
    EXPECT_STREQ(notDead.text, "!0");
    ASSERT_EQ(notDead.eventCount, 1);
    EXPECT_EQ(notDead.events[0].type, EVENT_PLAYER_DEAD);
    ASSERT_EQ(notDead.actionCount, 1);
    EXPECT_EQ(notDead.actions[0].type, ACTION_QUIT_MENU);
    // Action times are in seconds at 50 ticks each: QUIT_MENU 1 waits 50, and SUCCESS 2 waits 100.
    EXPECT_EQ(notDead.actions[0].delay, 50);
    const CompletionExpression& grouped = CompletionExpressions[1];
    EXPECT_STREQ(grouped.text, "(0&1)|2");
    EXPECT_EQ(grouped.events[2].type, EVENT_TIMEOUT);
    // TIMEOUT 60 becomes 3000 ticks.
    EXPECT_EQ(grouped.events[2].params[0], 3000);
    EXPECT_EQ(grouped.actions[0].type, ACTION_END_MISSION);
    const CompletionExpression& continued = CompletionExpressions[2];
    EXPECT_STREQ(continued.text, "0&1");
    EXPECT_EQ(continued.events[1].type, EVENT_GROUP_KILL);
    ASSERT_EQ(continued.actionCount, 2);  // SOUND stores nothing
    EXPECT_EQ(continued.actions[0].params[0], 2);  // CENTER
    EXPECT_EQ(continued.actions[0].params[1], 15);
    EXPECT_EQ(continued.actions[0].params[3], 0);  // SUCCESS
    EXPECT_EQ(continued.actions[0].delay, 100);
    EXPECT_EQ(continued.actions[1].type, ACTION_STOP_PROC);
    const CompletionExpression& mobile = CompletionExpressions[3];
    EXPECT_EQ(mobile.events[0].params[0], 4001);
    EXPECT_EQ(mobile.events[0].params[1], 7);
    EXPECT_EQ(mobile.events[0].params[2], 4002);
    // MOBILE_KILL has four slots, and -1 fills the slots left unused.
    EXPECT_EQ(mobile.events[0].params[3], -1);
    EXPECT_EQ(mobile.actions[0].params[1], 9);  // FLYBY
    EXPECT_EQ(mobile.actions[1].params[0], 5);  // SILVER_STAR
    // The objective lists.
    EXPECT_EQ(ObjectiveFlightCount, 1);
    EXPECT_EQ(ObjectiveFlights[0].id, 3);
    EXPECT_EQ(ObjectiveGroupCount, 1);
    EXPECT_EQ(ObjectivePlaneCount, 1);
    EXPECT_EQ(ObjectivePlanes[0].id, 7);
    EXPECT_EQ(ObjectivePlaneFlights[0].id, 7);
    EXPECT_EQ(ObjectiveGBasedCount, 2);
    EXPECT_EQ(ObjectiveGBased[1].id, 4002);
    EXPECT_EQ(ObjectiveGBased[2].id, -1);
}

TEST_F(PdlTest, NineteenExpressionsFitTheTwentiethIsFatal) {
    std::string nineteen;
    for (int i = 0; i < 19; ++i) nineteen += "IF TAKEOFF THEN END_MISSION 1\n";
    conditions(nineteen);
    EXPECT_EQ(CompletionExpressionCount, 19);
    EXPECT_FATAL(conditions(nineteen + "IF LAND THEN END_MISSION 1\n"),
                 "Too Many completion expressions in PDL, line 31");
}

TEST_F(PdlTest, WorldTimeRecordsAreChecked) {
    struct Case {
        const char* time;
        const char* message;
    };
    // The date must be ten characters with '/' separators, and the time eight characters with ':'
    // separators. Each fault is reported on the WORLD_TIME line.
    const Case cases[] = {
        {"14\\06\\2006 09:00:00", "Date seperator must be / in PDL at line 1"},
        {"14:06:2006 09:00:00", "Date seperator must be / in PDL at line 1"},
        {"4/06/2006 09:00:00", "PDL date record is wrong length at line 1"},
        {"14/06/20066 09:00:00", "PDL date record is wrong length at line 1"},
        {"14/06/2006 9:00:00", "PDL time record is wrong length at line 1"},
        {"14/06/2006 09/00/00", "Time seperator must be : in PDL at line 1"},
        {"14/06/2006 09\\00\\00", "Time seperator must be : in PDL at line 1"},
    };
    for (const Case& c : cases) EXPECT_FATAL(read(std::string("WORLD_TIME ") + c.time + "\n"), c.message);
}

TEST_F(PdlTest, RequiredItemsInTheirOrder) {
    struct Case {
        std::string text, item;
    };
    const std::string all = Head + Matrix;
    // This removes one required line from the full file, so exactly one item is missing.
    auto without = [&](const std::string& line) {
        std::string text = all;
        text.erase(text.find(line), line.size());
        return text;
    };
    const Case cases[] = {
        {without("PLAYER 0 0 USA\n"), "PLAYER"},
        {without("WORLD_TIME 14/06/2006 09:30:15\n"), "WORLDTIME"},
        {without("WORLD red1000\n"), "WORLD"},
        {without("UDL_FILE units\n"), "UDL"},
        {without("MDL_FILE m1\n"), "MDL"},
        {Head + "", "ALLMAT"},
    };
    for (const Case& c : cases)
        EXPECT_FATAL(read(c.text), c.item + " details omitted in PDL file " + path());
    // With no PROT line, the missing sides are reported even though ALLMAT is also absent.
    EXPECT_FATAL(read("PLAYER 0 0\nWORLD red1000\nWORLD_TIME 14/06/2006 09:30:15\nUDL_FILE u\nMDL_FILE m\n"),
                 "PROT details omitted in PDL file " + path());
    MissionWeather = 1;
    // Without a WEATHER line, the weather set before the read stays as it was.
    read(all);  // WEATHER is optional: the file loads and the weather stays
    EXPECT_EQ(MissionWeather, 1);
    EXPECT_EQ(SideCount, 3);
}

TEST_F(PdlTest, SevenSidesLeaveNoRoomForTheNeutralSide) {
    const std::string six = "PROT NATO USA\nPROT SOVIET RUSSIAN\nPROT GCC SAUDI\nPROT ARAB_COALITION YEMEN\n"
                            "PROT ARAB_ASIAN_COALITION CHINA\nPROT ARAB_RUSSIAN_COALITION EGYPT\n";
    // Seven declared sides leave no slot for the neutral side to be added, and the read fails at
    // the PROT line.
    EXPECT_FATAL(read(six + "PROT NATO UK\n"), "No room for the neutral side after 7 sides");
    // six.substr(0, 0) is empty, so only Head's two sides and a declared neutral side are read,
    // with a three-row matrix.
    read(Head + six.substr(0, 0) + "PROT NEUTRAL_NATIONS UK\n" + "ALLMAT\nALLY ENEMY NEUTRAL\nENEMY ALLY NEUTRAL\n"
         "NEUTRAL NEUTRAL NEUTRAL\n");
    // No extra side is added, because the declared neutral side takes every allegiance left over.
    EXPECT_EQ(SideCount, 3);  // the declared neutral side takes the rest
    EXPECT_EQ(SideMembership[2][1], 1);
    EXPECT_EQ(SideRelation[2][2], RELATION_ALLY);
    // An eighth PROT goes past the seven sides allowed.
    EXPECT_FATAL(read(six + "PROT NATO UK\nPROT GCC FRANCE\n"), "Too many prots 7 for total 7");
}

TEST_F(PdlTest, MendedLimitsAreFatal) {
    std::string fifty;
    // The variable fifty is built here but not used by the cases below.
    for (int i = 0; i < 50; ++i) fifty += "IF GROUP_ALIVE " + std::to_string(i) + " THEN END_MISSION 1\n";
    std::string twentyActions = "IF TAKEOFF THEN";
    for (int i = 0; i < 20; ++i) twentyActions += " QUIT_MENU 1";
    struct Case {
        std::string text, message;
    };
    const std::string block = Head + Matrix + "COMPLETION_CONDITION\n";
    const Case cases[] = {
        {"PLAYER 8 3 USA\n", "Player index 8 is outside the 8 player slots in PDL line 1"},
        {"PLAYER -1 3 USA\n", "Player index -1 is outside the 8 player slots in PDL line 1"},
        {"WORLD a_name_of_21_chars___\n", "World name a_name_of_21_chars___ is longer than 20 characters in PDL line 1"},
        {"FEBA 11\n", "FEBA of 11 points in PDL line 1: at most 10"},
        {"DEMO_TIME 715828\n", "DEMO_TIME 715828 out of range in PDL line 1: 0 to 715827 minutes"},
        {"DEMO_TIME 2147483647\n", "DEMO_TIME 2147483647 out of range in PDL line 1: 0 to 715827 minutes"},
        {"DEMO_TIME -1\n", "DEMO_TIME -1 out of range in PDL line 1: 0 to 715827 minutes"},
        {block + twentyActions + " QUIT_MENU 1\n", "Too many completion actions in PDL, line 12"},
        {block + "IF MOBILE_KILL 1, 2, 3, 4, 5 THEN QUIT_MENU 1\n", "Too many parameters for mobile kill in PDL, line 12"},
    };
    for (const Case& c : cases) EXPECT_FATAL(read(c.text), c.message);
    read(Head + "WORLD a_name_of_20_chars__\nDEMO_TIME 715827\n" + Matrix);
    EXPECT_STREQ(LevelDirName, "a_name_of_20_chars__");
    EXPECT_EQ(DemoDurationTicks, 715827 * 3000);
    // Fifty group objectives fit; the 51st is refused as for planes. 19
    // expressions per block: fifty need several blocks' worth of entries, so
    // they are listed through one expression's events instead.
    std::string events = "IF GROUP_KILL 0";
    for (int i = 1; i < 20; ++i) events += " & GROUP_KILL " + std::to_string(i);
    // The variable three holds two expressions with twenty GROUP_KILL events each. With the ten
    // events of the next expression, that makes 50 group entries. The same ids are counted again
    // each time they appear.
    std::string three = events + " THEN QUIT_MENU 1\n" + events + " THEN QUIT_MENU 1\n";
    std::string ten = "IF GROUP_KILL 0";
    for (int i = 1; i < 10; ++i) ten += " & GROUP_ALIVE " + std::to_string(i);
    conditions(three + ten + " THEN QUIT_MENU 1\n");
    EXPECT_EQ(ObjectiveGroupCount, 50);
    EXPECT_FATAL(conditions(three + ten + " & GROUP_KILL 51 THEN QUIT_MENU 1\n"),
                 "Out of memory in preparse array, PDL file line 14");
    std::string units = "IF MOBILE_KILL 4000, 4001, 4002, 4003";
    // Thirteen MOBILE_KILL events of four ids each make 52 ground-unit entries in one expression,
    // which also overflows.
    for (int i = 1; i < 13; ++i) units += " & MOBILE_KILL 4000, 4001, 4002, 4003";
    EXPECT_FATAL(conditions(units + " THEN QUIT_MENU 1\n"), "Out of memory in preparse array, PDL file line 12");
}

TEST_F(PdlTest, ConditionFatalMessages) {
    struct Case {
        std::string lines, message;
    };
    const Case cases[] = {
        {"COMPLETION_CONDITION\n", "Nested Completion Condition in PDL line 12"},
        {"IF TAKEOFF\nIF LAND THEN QUIT_MENU 1\n", "Nested IF condition in completion events, line 13 in PDL"},
        {"IF TAKEOFF\nIF_NOT LAND THEN QUIT_MENU 1\n", "Nested IFNOT condition in completion events, line 13 in PDL"},
        {"IF TAKEOFF THEN THEN\n", "Nested THEN condition in completion events, line 12 in PDL"},
        {"IF TAKEOFF THEN LAND\n",
         "Command given can only be used after an IF statement (line 12):\nIF TAKEOFF THEN LAND"},
        {"IF QUIT_MENU 1\n", "Command given can only be used after a THEN statement (line 12):\nIF QUIT_MENU 1"},
        {"IF TIMEOUT x THEN QUIT_MENU 1\n", "Invalid number in PDL"},
        {"IF MOBILE_KILL x THEN QUIT_MENU 1\n", "Error reading number in Mobile Kill in PDL file"},
        {"IF STATIC_KILL 1 x 0 0 THEN QUIT_MENU 1\n", "Invalid number in PDL file "},
        {"IF STATIC_KILL 5 5 0 0 THEN QUIT_MENU 1\n", "No Target Area at X:5 Z:5 in GetStaticID"},
        {"IF LAND_AT NOWHERE THEN QUIT_MENU 1\n", "Airbase Name NOWHERE not reconised in PDL line 12"},
        {"IF WP_TIMEOUT 30 10 THEN QUIT_MENU 1\n", "Waypoint doesn't exist in ReadPDL "},
        {"IF TAKEOFF THEN DISPLAY MIDDLE 1 1 SUCCESS 1\n", "Unable to identify text position MIDDLE in PDL, line 12"},
        {"IF TAKEOFF THEN DISPLAY LEFT 1 1 WON 1\n", "Display text WON is neither SUCCESS nor FAILED in PDL, line 12"},
        {"IF TAKEOFF THEN DISPLAY LEFT 1 1 " + std::string(77, 'S') + " 1\n", "String too long in PDL line 12, Max is 80"},
        {"IF TAKEOFF THEN VIEW 32501 FLYBY 1\n", "Target ID in PDL View Trigger line 12 is out of range"},
        {"IF TAKEOFF THEN VIEW 1 flyby 1\n", "Unable to process view flyby in PDL, line 12"},
        {"IF TAKEOFF THEN AWARD_MEDAL MEDAL 1\n", "Failed to read medal MEDAL from PDL file - line 12"},
        {"IF TAKEOFF THEN AWARD_MEDAL AIR_MEDAL 1\nIF LAND THEN AWARD_MEDAL AIR_MEDAL 1\n",
         "You can only award one medal in a mission, See PDL"},
        {"IF TAKEOFF THEN FLY\n", "Unknown command \"FLY\" in PDL file - line 12"},
        {"IF TAKEOFF " + std::string(20, '&') + std::string(60, '|') + " THEN QUIT_MENU 1\n",
         "Expression is too big to fit in completion expression array in PDL, line 12"},
    };
    for (const Case& c : cases) EXPECT_FATAL(conditions(c.lines), c.message);
    // A completion event outside a COMPLETION_CONDITION block is fatal.
    EXPECT_FATAL(read("TAKEOFF\n"),
                 "Command given can only be used in completion condition declaration (line 1):\nTAKEOFF");
    std::string events = "IF TAKEOFF";
    // TAKEOFF and twenty LAND events make twenty-one in one expression, one more than is allowed.
    for (int i = 0; i < 20; ++i) events += " & LAND";
    EXPECT_FATAL(conditions(events + " THEN QUIT_MENU 1\n"), "Too many completion condition in PDL, line 12");
}

TEST_F(PdlTest, StaticKillAndKillBoxesUseTheGrid) {
    addTargetArea(340, 110, {{0, 0}, {64, -32}});
    conditions("IF STATIC_KILL 340 110 64 -32 THEN QUIT_MENU 1\n");
    // STATIC_KILL takes square x, square z and element offsets, and stores the element id found,
    // the same way as ATTACK_STATIC in mission files.
    EXPECT_EQ(CompletionExpressions[0].events[0].params[0], 6501);
    EXPECT_FATAL(conditions("IF STATIC_KILL 340 110 1 1 THEN QUIT_MENU 1\n"),
                 "Unable to find Target X:340 Z:110 Xoff:1 Zoff:1,\nin PDL file line 12");
    std::string boxes;
    // Each KILL_BOX gives four square-and-offset pairs. Each pair is converted with
    // MapGridToWorld, so box 4 starts at MapGridToWorld(4, 0).
    for (int i = 0; i < 6; ++i) boxes += "KILL_BOX " + std::to_string(i) + " 0 1 0 2 0 3 0\n";
    read(Head + Matrix + boxes);
    // Only five boxes are kept, and the sixth line is dropped without a fatal message.
    EXPECT_EQ(KillBoxCount, 5);  // the sixth is ignored
    EXPECT_EQ(KillBoxes[4][0], MapGridToWorld(4, 0));
    EXPECT_EQ(KillBoxes[4][3], MapGridToWorld(3, 0));
}

TEST_F(PdlTest, FileAndKeywordFaults) {
    const std::string wrong = write("pdl/T.TXT", "");
    // Any extension other than pdl is refused.
    EXPECT_FATAL(ReadPDL(wrong.c_str()), wrong + " is not a pdl file");
    // Unlike mission files, the extension of a player file is matched in any case.
    ReadPDL(write("pdl/lower.pdl", Head + Matrix).c_str());  // any case of the extension
    const std::string missing = (base() / "pdl/NONE.PDL").string();
    EXPECT_FATAL(ReadPDL(missing.c_str()), "ERROR: Unable to find PDL file - " + missing);
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        {"FLY 1\n", "Unknown command \"FLY\" in PDL file - line 1"},
        {"WEATHER SUNNY\n", "Failed to read weather type SUNNY from player file - line 1"},
        {"WORLD\n", "Too few arguments for line:\n\"WORLD\"\nPDL file: " + path() + "\nLine number: 1"},
        {"WORLD a b\n", "Too many arguments for line:\n\"WORLD a b\"\nCFG file: " + path() +
                            "\nLine number: 1\nArgument \"b\" was not expected."},
        {"PROT NATO MARS\n", "unable to match allegiance string MARS"},
        {"PROT NATO USA\nALLMAT\nFRIEND\n", "FRIEND failed in allegiance matrix"},
        {"DAMAGE_PLAYER WINGS 1 1\n", "Failed to read damage system WINGS from PDL file - line 1"},
        {"MISSION_SCORE many\n", "Invalid number in PDL"},
    };
    for (const Case& c : cases) EXPECT_FATAL(read(c.text), c.message);
}

TEST(NeutralSideTest, AppendedAfterTheDeclaredSidesWithEveryoneElse) {
    // Two sides are set up by hand: allegiance 0 on the first, and 11 on the second.
    SideCount = 2;
    std::memset(SideMembership, 0, sizeof SideMembership);
    // Every relation starts neutral, so only the new side's relation to itself is set by
    // CompleteNeutralSide.
    std::memset(SideRelation, RELATION_NEUTRAL, sizeof SideRelation);
    SideProtagonist[0] = 0;
    SideProtagonist[1] = 1;
    SideMembership[0][0] = 1;
    SideMembership[1][11] = 1;
    CompleteNeutralSide();
    EXPECT_EQ(SideCount, 3);
    EXPECT_EQ(SideProtagonist[2], PROTAGONIST_NEUTRAL_NATIONS);
    // The new side goes at index 2, right after the existing sides. It holds every allegiance
    // except 0 and 11.
    for (int a = 0; a < NUM_ALLEGIANCES; ++a) EXPECT_EQ(SideMembership[2][a], (a == 0 || a == 11) ? 0 : 1) << a;
    EXPECT_EQ(SideRelation[2][2], RELATION_ALLY);
    EXPECT_EQ(SideRelation[2][0], RELATION_NEUTRAL);
    // SideCount is cleared so the sides made here do not carry into other tests.
    SideCount = 0;
}

TEST(DefaultMissionFilesTest, NamesModeAndState) {
    // What a campaign flight left behind.
    PlayState = 6;
    GameMode = 3;
    LevelEnd = PauseRequest = Paused = 1;
    ViewSuspended = AwacsMapShown = AwacsCommand = QuitWhileAirborne = 1;
    DesignatedPlayerPlane = PlayerPlaneId = 7;
    PlayerFlightId = 2;
    // SetDefaultMissionFiles clears the flags left over, sets every player id to -1, names the
    // defmiss files in lower case with their extensions, and sets GameMode to 2 and PlayState to
    // 0.
    SetDefaultMissionFiles();
    EXPECT_EQ(LevelEnd, 0);
    EXPECT_EQ(PauseRequest, 0);
    EXPECT_EQ(Paused, 0);
    EXPECT_EQ(ViewSuspended, 0);
    EXPECT_EQ(AwacsMapShown, 0);
    EXPECT_EQ(AwacsCommand, 0);
    EXPECT_EQ(QuitWhileAirborne, 0);
    EXPECT_EQ(DesignatedPlayerPlane, -1);
    EXPECT_EQ(PlayerPlaneId, -1);
    EXPECT_EQ(PlayerFlightId, -1);
    EXPECT_STREQ(PdlFileName, "defmiss.pdl");
    EXPECT_STREQ(MdlFileName, "defmiss.mdl");
    EXPECT_STREQ(UdlFileName, "defmiss.udl");
    EXPECT_STREQ(KdlFileName, "defmiss.kdl");
    EXPECT_EQ(GameMode, 2);
    EXPECT_EQ(PlayState, 0);
    // GameMode goes back to 0 so later tests do not run in the mode set here.
    GameMode = 0;
}

}  // namespace
