// Custom combat: the entry list and its rules, the three description files
// the writer makes (exact texts, mission and term grouping, ignored kinds,
// random ranges), that the readers take them, the record's bytes and the
// checks on a peer's record, and the summary texts.
#include "missions/custom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/fixmath.h"
#include "core/startup.h"
#include "missions/mdlwords.h"
#include "missions/readmdl.h"
#include "missions/readpdl.h"
#include "missions/readudl.h"
#include "net/level_pending.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

// Stands in for the warning dialog. It keeps every text and answers with WarningAnswer: 1 lets the
// action go on, and 2 makes CheckCustomTerrain return 0.
std::vector<std::string> Warnings;
int WarningAnswer = 1;
int recordWarning(const char* text, int) {
    Warnings.push_back(text);
    return WarningAnswer;
}

class CustomTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        // The real hook is saved here and put back in TearDown, so later tests get the original
        // dialog.
        saved_ = CustomWarning;
        CustomWarning = recordWarning;
        Warnings.clear();
        WarningAnswer = 1;
        // New entries become pairs of guns-only aircraft, which is why the files show two planes
        // per entry. The last used ship type starts at 32, the first type in the ship list.
        CustomScreenChoices = CustomChoices{CUSTOM_AIRCRAFT, 2, 0, 0, CUSTOM_GUNS, {CUSTOM_PLAYER_TYPE, 0, 32}};
        ResetCustomEntries();
        // A fixed seed makes the call signs, formations and random ranges written by
        // WriteCustomMission repeat from run to run.
        SetRandomSeed(1234);
    }
    void TearDown() override {
        CustomWarning = saved_;
        MissionTest::TearDown();
    }
    // The mission's entries in list order.
    std::vector<int> list() const {
        std::vector<int> order;
        // The size guard ends the walk after CUSTOM_ENTRIES + 1 steps. A linked list that loops
        // therefore gives an over-long result instead of hanging.
        for (std::int32_t i = CustomDetails.first; i != -1 && order.size() <= CUSTOM_ENTRIES; i = CustomDetails.entries[i].next)
            order.push_back(i);
        return order;
    }
    struct Files {
        std::string pdl, udl, mdl;
    };
    // Reads in binary mode so that the \r\n line ends come back unchanged for the exact
    // comparisons.
    std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The enemy allegiance defaults to 5, which the files write as YEMEN. The files go to the
    // per-test directory and are read back whole.
    Files writeFiles(const CustomCombatDetails& details, std::uint8_t enemy = 5) {
        const std::string pdl = (base() / "custom.pdl").string(), udl = (base() / "custom.udl").string(),
                          mdl = (base() / "custom.mdl").string();
        WriteCustomMission(details, enemy, pdl.c_str(), udl.c_str(), mdl.c_str());
        return {read(pdl), read(udl), read(mdl)};
    }
    int (*saved_)(const char*, int) = nullptr;
};

// Enemy entries of the kinds and types after one allied Q71 pair.
void buildMission(const std::vector<std::pair<std::uint8_t, int>>& enemies) {
    // After a reset the free list hands out 0, 1, 2 and so on, so the allied entry is always index
    // 0 and the enemies follow in order.
    AddCustomEntry(CUSTOM_AIRCRAFT, CUSTOM_PLAYER_TYPE, CUSTOM_ALLIED);
    for (const auto& [kind, type] : enemies) AddCustomEntry(kind, type, CUSTOM_ENEMY);
}

}  // namespace

TEST_F(CustomTest, ResetPutsEveryEntryOnTheFreeList) {
    EXPECT_EQ(CustomDetails.first, -1);
    EXPECT_EQ(CustomDetails.firstFree, 0);
    EXPECT_EQ(CustomDetails.edited, -1);
    EXPECT_EQ(CustomDetails.location, CUSTOM_HILLS);
    EXPECT_EQ(CustomDetails.advantage, CUSTOM_ADV_NONE);
    EXPECT_EQ(CustomDetails.timeOfDay, 0);
    for (int i = 0; i < CUSTOM_ENTRIES; ++i) {
        EXPECT_EQ(CustomDetails.entries[i].index, i);
        EXPECT_EQ(CustomDetails.entries[i].next, i + 1 < CUSTOM_ENTRIES ? i + 1 : -1);
        // The first entry's prev is 0, not -1.
        EXPECT_EQ(CustomDetails.entries[i].prev, i > 0 ? i - 1 : 0);
    }
}

TEST_F(CustomTest, TheEleventhEntryIsRefused) {
    // Each add takes the next free index, 0 to 9 in turn, and makes it the edited entry.
    for (int i = 0; i < CUSTOM_ENTRIES; ++i) EXPECT_EQ(AddCustomEntry(CUSTOM_AIRCRAFT, 10, CUSTOM_ENEMY), i);
    EXPECT_TRUE(Warnings.empty());
    EXPECT_EQ(AddCustomEntry(CUSTOM_AIRCRAFT, 10, CUSTOM_ENEMY), -1);
    EXPECT_EQ(Warnings, std::vector<std::string>{"The maximum enemy groups have already been assigned to this mission"});
    EXPECT_EQ(list().size(), 10u);
    EXPECT_EQ(CustomDetails.edited, 9);
}

TEST_F(CustomTest, DeletionKeepsAlliesAndTheLastEnemyAndRelinksTheList) {
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    // Deleting the allied entry and deleting the only enemy are both refused, each with its own
    // warning.
    CustomDetails.edited = 0;
    DeleteCustomEntry();
    CustomDetails.edited = 1;
    DeleteCustomEntry();
    EXPECT_EQ(Warnings, (std::vector<std::string>{"You cannot delete allied flights.",
                                                  "You need at least one enemy mobile in the custom mission."}));
    EXPECT_EQ(list(), (std::vector<int>{0, 1}));

    AddCustomEntry(CUSTOM_GROUND, 3, CUSTOM_ENEMY);  // 2
    AddCustomEntry(CUSTOM_SHIPS, 40, CUSTOM_ENEMY);  // 3
    CustomDetails.edited = 2;                        // a middle entry: the next one is edited after
    DeleteCustomEntry();
    EXPECT_EQ(list(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(CustomDetails.entries[3].prev, 1);
    EXPECT_EQ(CustomDetails.edited, 3);
    EXPECT_EQ(CustomDetails.firstFree, 2);  // to the front of the free list
    DeleteCustomEntry();                    // the last: the previous one is edited after
    EXPECT_EQ(list(), (std::vector<int>{0, 1}));
    EXPECT_EQ(CustomDetails.edited, 1);
    EXPECT_EQ(CustomDetails.firstFree, 3);
    // The most recently freed entry, 3, heads the free list and is handed out first, then 2.
    // Entries are appended at the tail, so the list becomes 0, 1, 3, 2.
    EXPECT_EQ(AddCustomEntry(CUSTOM_AIRCRAFT, 12, CUSTOM_ENEMY), 3);  // the freed entry is reused
    EXPECT_EQ(AddCustomEntry(CUSTOM_AIRCRAFT, 12, CUSTOM_ENEMY), 2);
    EXPECT_EQ(list(), (std::vector<int>{0, 1, 3, 2}));
}

TEST_F(CustomTest, AlliedEntriesStayQ71sAndEnemyChangesClearTheirLoads) {
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    CustomDetails.edited = 0;
    SetCustomEntryKind(CUSTOM_SHIPS);
    SelectCustomType(12);
    EXPECT_EQ(CustomDetails.entries[0].kind, CUSTOM_AIRCRAFT);
    EXPECT_EQ(CustomDetails.entries[0].type, CUSTOM_PLAYER_TYPE);
    EXPECT_EQ(Warnings, (std::vector<std::string>{"Allied planes must be Q71s in custom missions",
                                                  "Allied planes must be Q71s in custom missions"}));
    // While a network game is active the allied count stays at 2; afterwards the same call sets it
    // to 3.
    NetGameActive = 1;
    SetCustomEntryCount(3);
    NetGameActive = 0;
    EXPECT_EQ(Warnings.back(), "You cannot change the number of allied planes");
    EXPECT_EQ(CustomDetails.entries[0].number, 2);
    SetCustomEntryCount(3);
    EXPECT_EQ(CustomDetails.entries[0].number, 3);

    Warnings.clear();
    CustomEntry& enemy = CustomDetails.entries[1];
    CustomDetails.edited = 1;
    // Changing the type of an entry with custom loads returns it to guns only and clears its
    // loads. The new type is also remembered as the last aircraft type.
    enemy.weapons = CUSTOM_CUSTOM_LOADS;
    enemy.loads[3] = 6;
    SelectCustomType(14);
    EXPECT_EQ(enemy.type, 14);
    EXPECT_EQ(enemy.weapons, CUSTOM_GUNS);
    EXPECT_EQ(enemy.loads[3], 0);
    EXPECT_EQ(CustomScreenChoices.lastType[CUSTOM_AIRCRAFT], 14);
    CustomScreenChoices.lastType[CUSTOM_SHIPS] = 45;
    enemy.weapons = CUSTOM_CUSTOM_LOADS;
    enemy.loads[0] = 6;
    // A change of kind takes that kind's last remembered type, here 45, and clears the loads in
    // the same way.
    SetCustomEntryKind(CUSTOM_SHIPS);
    EXPECT_EQ(enemy.kind, CUSTOM_SHIPS);
    EXPECT_EQ(enemy.type, 45);
    EXPECT_EQ(enemy.weapons, CUSTOM_GUNS);
    EXPECT_EQ(enemy.loads[0], 0);
    EXPECT_TRUE(Warnings.empty());
}

TEST_F(CustomTest, TerrainCheckWarnsOnceAboutTheIgnoredKind) {
    struct Case {
        std::uint8_t location, kind;
        int answer;
        const char* warning;
        int result;
    };
    const Case cases[] = {
        {CUSTOM_SEA, CUSTOM_GROUND, 1, "This is a sea based mission. Ground vehicles selected will be ignored", 1},
        {CUSTOM_SEA, CUSTOM_GROUND, 2, "This is a sea based mission. Ground vehicles selected will be ignored", 0},
        {CUSTOM_DESERT, CUSTOM_SHIPS, 2, "This is a land based mission. Ships selected will be ignored", 0},
        {CUSTOM_HILLS, CUSTOM_GROUND, 2, nullptr, 1},
        {CUSTOM_SEA, CUSTOM_SHIPS, 2, nullptr, 1},
    };
    for (const Case& c : cases) {
        ResetCustomEntries();
        Warnings.clear();
        // Each case has two enemies of the same kind, so the single warning shows the check warns
        // once per mission and not once per entry.
        buildMission({{c.kind, c.kind == CUSTOM_SHIPS ? 40 : 3}, {c.kind, c.kind == CUSTOM_SHIPS ? 41 : 4}});
        CustomDetails.location = c.location;
        WarningAnswer = c.answer;
        EXPECT_EQ(CheckCustomTerrain(), c.result) << int(c.location) << " " << int(c.kind);
        if (c.warning)
            EXPECT_EQ(Warnings, std::vector<std::string>{c.warning});
        else
            EXPECT_TRUE(Warnings.empty());
    }
}

// Desert location, range 5 and advantage to the player. The allied waypoints start at x 45 and the
// enemy's at x 50, so the gap equals the range.
TEST_F(CustomTest, WritesTheThreeFilesExactly) {
    // A pair of Q71s against two SU27s with the advantage, at dusk, in the desert.
    CustomScreenChoices.range = 1;     // 5 squares
    CustomScreenChoices.altitude = 2;  // 20000 feet
    buildMission({{CUSTOM_AIRCRAFT, 10}, {CUSTOM_GROUND, 3}});
    CustomDetails.location = CUSTOM_DESERT;
    CustomDetails.advantage = CUSTOM_ADV_YOU;
    CustomDetails.timeOfDay = 1;
    // The draws in order: the allied Q71s' call sign (WOLF or IRON), then the group's formation.
    SetRandomSeed(1234);
    // These two draws must come in the same order as the writer's: first the allied call sign,
    // then the ground group's formation.
    const char* callsign = (Random15() & 1) ? "IRON" : "WOLF";
    const int formationDraw = Random15() % 10;
    SetRandomSeed(1234);
    const Files files = writeFiles(CustomDetails);
    const char* const formations[] = {"WEDGE",         "FORWARD_WEDGE", "COLUMN",       "LATERAL_COLUMN",  "IN_DEPTH",
                                      "WIDE_IN_DEPTH", "RIGHT_ECHELON", "LEFT_ECHELON", "FORWARD_ECHELON", "COIL"};
    // MISSION_SCORE is 200 for one enemy flight and one group. Later cases give 500 for five
    // flights and 300 for three, which fits 100 per enemy flight or group written.
    EXPECT_EQ(files.pdl, "PLAYER 0 1 USA \r\nWORLD_TIME 06/05/2015 18:00:00 \r\nWORLD RED1000 \r\nWEATHER FINE \r\n"
                         "MDL_FILE " + (base() / "custom.mdl").string() + " \r\nUDL_FILE " +
                             (base() / "custom.udl").string() +
                             " \r\nPROT NATO USA \r\nPROT ARAB_COALITION YEMEN \r\nALLMAT \r\nALLY  ENEMY \r\n"
                             "ENEMY ALLY  \r\nCOMPLETION_CONDITION \r\n"
                             "IF_NOT PLAYER_DEAD THEN DISPLAY CENTER 15 10 FAILED 1 QUIT_MENU 1 \r\n"
                             "IF FLIGHT_KILL 1 & GROUP_KILL 0 \\\r\n"
                             "THEN DISPLAY CENTER 15 10 SUCCESS 1 QUIT_MENU 1 \r\nEND_COMPLETION \r\n"
                             "MISSION_SCORE 200 \r\n");
    // Planes are numbered from 1 across all flights, two per entry. Ground units are numbered from
    // 4000.
    EXPECT_EQ(files.udl, "PLANE Q71 1 USA 0 0 0 OK \r\nPLANE Q71 2 USA 0 0 0 OK \r\n"
                         "PLANE SU27 3 YEMEN 0 0 0 OK \r\nPLANE SU27 4 YEMEN 0 0 0 OK \r\n"
                         "GBASED " + std::string(UnitTypeNames[3]) + " 4000 YEMEN OK \r\n"
                         "GBASED " + std::string(UnitTypeNames[3]) + " 4001 YEMEN OK \r\n");
    // The enemy flight flies 100 feet higher than the allies and its two offsets are 120 and 100.
    // Enemy flights are always called MAGIC.
    EXPECT_EQ(files.mdl, "MISSION 0 PLANE USA CAP \r\nFLIGHT 0 " + std::string(callsign) + " Q71 AIR_INTERCEPT \r\n"
                         "WAYPOINT 0 PASS 45 50 0 0 20000 \r\nWAYPOINT 1 PASS 50 50 0 0 20000 \r\n"
                         "ASSIGN_PLANES 1 LEAD \r\nASSIGN_PLANES 2 TWO \r\nENDFLIGHT \r\nENDMISSION \r\n"
                         "MISSION 1 PLANE YEMEN CAP \r\nFLIGHT 1 MAGIC SU27 AIR_INTERCEPT \r\n"
                         "WAYPOINT 0 PASS 50 50 120 100 20100 \r\nWAYPOINT 1 PASS 55 50 120 100 20100 \r\n"
                         "ASSIGN_PLANES 3 LEAD \r\nASSIGN_PLANES 4 TWO \r\nENDFLIGHT \r\nENDMISSION \r\n"
                         "MISSION 2 GBASED YEMEN GB_DEFAULT \r\nGROUP 0 NAME " +
                             std::string(formations[formationDraw]) +
                             " WAITING \r\nWAYPOINT 0 55 50 0 1 WAIT \r\nASSIGN_GBASED 4000 4001\r\nENDGROUP\r\n"
                             "ENDMISSION\r\n");
}

TEST_F(CustomTest, EnemyFlightsFillMissionsOfFourAndTermsJoinWithAmpersands) {
    // Five enemy flights after one allied: the first opens mission 1, the fifth mission 2.
    buildMission({{CUSTOM_AIRCRAFT, 10}, {CUSTOM_AIRCRAFT, 10}, {CUSTOM_AIRCRAFT, 10}, {CUSTOM_AIRCRAFT, 10},
                  {CUSTOM_AIRCRAFT, 10}});
    Files files = writeFiles(CustomDetails);
    // Flights 1 to 4 fill mission 1, so flight 5 must open a second mission right after the first
    // one's ENDMISSION.
    EXPECT_LT(files.mdl.find("MISSION 1 PLANE YEMEN CAP \r\nFLIGHT 1 "), files.mdl.find("MISSION 2 PLANE YEMEN CAP \r\nFLIGHT 5 "));
    EXPECT_NE(files.mdl.find("ENDMISSION \r\nMISSION 2 PLANE YEMEN CAP \r\nFLIGHT 5 "), std::string::npos) << files.mdl;
    EXPECT_EQ(files.mdl.find("MISSION 3"), std::string::npos);
    EXPECT_NE(files.pdl.find("MISSION_SCORE 500 \r\n"), std::string::npos);

    // One allied flight, three enemy flights and two groups: two term lines, each group's ended by a backslash.
    ResetCustomEntries();
    buildMission({{CUSTOM_AIRCRAFT, 10}, {CUSTOM_GROUND, 3}, {CUSTOM_AIRCRAFT, 11}, {CUSTOM_GROUND, 4},
                  {CUSTOM_AIRCRAFT, 12}});
    // Flight terms stay on the IF line. Each group term ends in a backslash, and the second
    // group's term continues on the next line starting with &.
    files = writeFiles(CustomDetails);
    EXPECT_NE(files.pdl.find("IF_NOT PLAYER_DEAD THEN DISPLAY CENTER 15 10 FAILED 1 QUIT_MENU 1 \r\n"
                             "IF FLIGHT_KILL 1 & FLIGHT_KILL 2 & FLIGHT_KILL 3 & GROUP_KILL 0 \\\r\n"
                             "& GROUP_KILL 1 \\\r\nTHEN DISPLAY CENTER 15 10 SUCCESS 1 QUIT_MENU 1 \r\n"),
              std::string::npos)
        << files.pdl;

    // At sea the ground vehicles are left out of the files and the score.
    CustomDetails.location = CUSTOM_SEA;
    // The sea location is the only change. The two ground entries drop out of all three files,
    // which removes them from the score and leaves the flight terms followed directly by THEN.
    files = writeFiles(CustomDetails);
    EXPECT_EQ(files.mdl.find("GROUP"), std::string::npos) << files.mdl;
    EXPECT_EQ(files.udl.find("GBASED"), std::string::npos);
    EXPECT_NE(files.pdl.find("IF FLIGHT_KILL 1 & FLIGHT_KILL 2 & FLIGHT_KILL 3 THEN"), std::string::npos) << files.pdl;
    EXPECT_NE(files.pdl.find("MISSION_SCORE 300 \r\n"), std::string::npos);
}

TEST_F(CustomTest, RandomRangeReachesTheFourthSlot) {
    CustomScreenChoices.range = CUSTOM_RANDOM;
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    CustomDetails.advantage = CUSTOM_ADV_YOU;  // the allied flight starts r squares west of the location
    std::set<int> ranges;
    // Sixty-four writes give the random range enough draws to reach each of the four distances.
    for (int i = 0; i < 64; ++i) {
        const Files files = writeFiles(CustomDetails);
        const std::size_t at = files.mdl.find("WAYPOINT 0 PASS ");
        // The default hills location is at x 172 (see the border test), and the allied flight
        // starts r squares west of it, so 172 minus the waypoint x gives r.
        ranges.insert(172 - std::stoi(files.mdl.substr(at + 16)));
    }
    EXPECT_EQ(ranges, (std::set<int>{1, 5, 10, 20}));
}

TEST_F(CustomTest, TheReadersTakeTheWrittenFiles) {
    CustomScreenChoices.number = 4;
    buildMission({{CUSTOM_AIRCRAFT, 10}, {CUSTOM_SHIPS, 40}, {CUSTOM_GROUND, 6}});
    CustomDetails.location = CUSTOM_DESERT;
    // The files are written and named as a flight does: beside the program.
    const std::filesystem::path before = std::filesystem::current_path();
    // Relative names are used, so the readers find the files in the test directory; the old
    // directory is restored before any assertion can stop the test.
    std::filesystem::current_path(base());
    WriteCustomMission(CustomDetails, 5, "custom.pdl", "custom.udl", "custom.mdl");
    ReadPDL("custom.pdl");
    GameMode = GAME_MODE_CUSTOM;
    ReadUDL(UdlFileName);
    READMDL(MdlFileName);
    std::filesystem::current_path(before);
    // The file was written as custom.mdl, but the name read back from the PDL is CUSTOM.MDL.
    EXPECT_STREQ(MdlFileName, "CUSTOM.MDL");
    ASSERT_NE(GetFlightSlot(1), nullptr);
    // The number 4 was set before the entries were added, so every entry, allied ones included,
    // has four members.
    EXPECT_EQ(GetFlightSlot(0)->memberCount, 4);
    EXPECT_EQ(GetFlightSlot(1)->memberCount, 4);
    EXPECT_EQ(GetFlightSlot(1)->allegiance, 5);
    ASSERT_NE(GetGroup(0), nullptr);
    EXPECT_EQ(GetGroup(0)->memberCount, 4);
    EXPECT_EQ(GetGroup(1), nullptr);  // the ships are left out on land
}

// Custom loads are written by weapon keyword, so stores whose display names
// differ from their keywords (tanks, pods, the predictor bombs) read back
// onto their stations.
TEST_F(CustomTest, CustomLoadsReadBackOnTheirStations) {
    CustomScreenChoices.number = 1;
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    CustomDetails.location = CUSTOM_DESERT;
    CustomEntry& enemy = CustomDetails.entries[list().at(1)];
    enemy.weapons = CUSTOM_CUSTOM_LOADS;
    // One load per station, including the store indices that the comment above singles out.
    const std::uint8_t loads[CUSTOM_STATIONS] = {12, 12, 0, 0, 10, 10, 69, 69, 70, 71, 40, 47, 26, 2};
    std::memcpy(enemy.loads, loads, sizeof loads);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(base());
    WriteCustomMission(CustomDetails, 5, "custom.pdl", "custom.udl", "custom.mdl");
    ReadPDL("custom.pdl");
    GameMode = GAME_MODE_CUSTOM;
    ReadUDL(UdlFileName);
    READMDL(MdlFileName);
    std::filesystem::current_path(before);
    const Flight* flight = GetFlightSlot(1);
    ASSERT_NE(flight, nullptr);
    for (int station = 0; station < CUSTOM_STATIONS; ++station)
        EXPECT_EQ(flight->pylonLoad[station], loads[station]) << "station " << station;
}

TEST_F(CustomTest, AFileThatCannotBeCreatedIsFatal) {
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    const std::string nowhere = (base() / "no" / "dir" / "x").string();
    const std::string ok = (base() / "ok").string();
    // In each call only one path points into a directory that does not exist, so each message
    // belongs to exactly one file.
    EXPECT_FATAL(WriteCustomMission(CustomDetails, 5, (nowhere + ".pdl").c_str(), (ok + ".udl").c_str(), (ok + ".mdl").c_str()),
                 "ERROR: Unable to create custom PDL file");
    EXPECT_FATAL(WriteCustomMission(CustomDetails, 5, (ok + ".pdl").c_str(), (nowhere + ".udl").c_str(), (ok + ".mdl").c_str()),
                 "ERROR: Unable to create custom UDL file");
    EXPECT_FATAL(WriteCustomMission(CustomDetails, 5, (ok + ".pdl").c_str(), (ok + ".udl").c_str(), (nowhere + ".mdl").c_str()),
                 "ERROR: Unable to create custom MDL file");
}

TEST_F(CustomTest, EveryLocationLiesInAnEnemyCountry) {
    // Every custom location must be owned by a real allegiance other than 0, so the enemy's side
    // has a country to fight from.
    for (const auto& square : CustomLocationSquares) {
        const std::uint8_t owner = GetAllegianceAt(square[0], square[1]);
        EXPECT_LT(owner, NUM_ALLEGIANCES) << square[0] << " " << square[1];
        EXPECT_NE(owner, 0) << square[0] << " " << square[1];  // not the player's USA
    }
}

TEST_F(CustomTest, RecordBytesRoundTripAndBadRecordsAreRefused) {
    buildMission({{CUSTOM_AIRCRAFT, 10}, {CUSTOM_SHIPS, 40}});
    // 120 is the largest load the decoder accepts; the load case below uses 121.
    CustomDetails.entries[1].loads[19] = 120;
    std::uint8_t bytes[CUSTOM_DETAILS_BYTES];
    EncodeCustomCombatDetails(CustomDetails, bytes);
    // The record starts with 3 bytes (location, advantage, time of day), followed by ten 45-byte
    // entries. Entry 1 begins at 48, and its type, at offset 8, is the SU27's index 10.
    EXPECT_EQ(bytes[3 + 45 + 8], 10);       // the second entry's type
    // After the ten entries, at 3 + 450, come the first list index, the first free index at 457
    // and the edited index at 461, each four bytes little-endian.
    EXPECT_EQ(bytes[453], 0);               // first entry
    EXPECT_EQ(bytes[461], 2);               // edited
    ByteReader good(bytes, sizeof bytes);
    CustomCombatDetails decoded;
    // A null result means the record was accepted; otherwise the decoder returns a short text
    // naming the first check that failed.
    ASSERT_EQ(DecodeCustomCombatDetails(good, &decoded), nullptr);
    std::uint8_t again[CUSTOM_DETAILS_BYTES];
    EncodeCustomCombatDetails(decoded, again);
    EXPECT_EQ(std::vector<std::uint8_t>(again, again + sizeof again), std::vector<std::uint8_t>(bytes, bytes + sizeof bytes));

    struct Case {
        int offset;
        std::uint32_t value;
        int width;
        const char* fault;
    };
    // Inside an entry the cases use next at 0, prev at 4, type at 8, count at 12, own index at 16
    // and loads from 25. Two separate bytes, at 20 and 24, are checked as the kind.
    const int e1 = 3 + 45, e2 = 3 + 90;
    // The accepted ranges, traced from the cases: counts from 1 to 4, aircraft types up to 65,
    // ship types from 32 to 67, and first, free and edited indices that point at entries actually
    // on the matching list.
    const Case cases[] = {
        {0, 3, 1, "location"},
        {1, 3, 1, "advantage"},
        {2, 3, 1, "time of day"},
        {453, 10, 4, "list index"},
        {457, 0xFFFFFFFE, 4, "list index"},
        {e1 + 0, 1, 4, "entry list"},   // points at itself
        {e2 + 0, 0, 4, "entry list"},   // loops back to the start
        {e1 + 4, 2, 4, "entry list"},   // does not point back
        {e1 + 16, 4, 4, "entry list"},  // the wrong own index
        {e1 + 24, 3, 1, "entry kind"},
        {e1 + 20, 2, 1, "entry kind"},
        {e1 + 8, 66, 4, "entry type"},
        {e2 + 8, 31, 4, "entry type"},  // a ground type in a ship entry
        {e2 + 8, 68, 4, "entry type"},
        {e1 + 12, 0, 4, "entry count"},
        {e1 + 12, 5, 4, "entry count"},
        {e1 + 21, 4, 1, "entry choice"},
        {e1 + 23, 4, 1, "entry choice"},
        {e2 + 25 + 19, 121, 1, "entry load"},
        {461, 5, 4, "edited entry"},
        {457, 1, 4, "free list"},
    };
    for (const Case& c : cases) {
        std::uint8_t bad[CUSTOM_DETAILS_BYTES];
        std::memcpy(bad, bytes, sizeof bad);
        if (c.width == 1)
            bad[c.offset] = static_cast<std::uint8_t>(c.value);
        else
            writeLe32(bad + c.offset, c.value);
        ByteReader in(bad, sizeof bad);
        // A fresh output for each case keeps one rejected record from leaving fields that another
        // case would read.
        CustomCombatDetails out{};
        const char* fault = DecodeCustomCombatDetails(in, &out);
        // "accepted" turns a null result into a string, so a record that was wrongly accepted is
        // reported by name.
        EXPECT_STREQ(fault ? fault : "accepted", c.fault) << c.offset << " " << c.value;
    }
    // The record is one byte short of CUSTOM_DETAILS_BYTES, so decoding stops before any field is
    // checked.
    ByteReader shortRecord(bytes, sizeof bytes - 1);
    EXPECT_STREQ(DecodeCustomCombatDetails(shortRecord, &decoded), "short record");
}

TEST_F(CustomTest, SummaryTextsOfTheFlownMission) {
    CustomScreenChoices.weapons = CUSTOM_AIR;
    buildMission({{CUSTOM_AIRCRAFT, 10}, {CUSTOM_GROUND, 3}});
    CustomFlownDetails = CustomDetails;
    CustomFlownDetails.location = CUSTOM_SEA;
    CustomFlownDetails.advantage = CUSTOM_ADV_ENEMY;
    // The summary texts read CustomFlownDetails, the copy that was flown, not the details still
    // being edited.
    EXPECT_EQ(FormatCustomLocation(), "<c=g>Location:</c>\t\tSea");
    EXPECT_EQ(FormatCustomAdvantage(), "<c=g>Advantage:</c>\t\tEnemy");
    // The allied entry is labelled plainly; enemy entries carry their list index in brackets.
    EXPECT_EQ(FormatCustomEnemy(0), "<c=g>Mobile:</c>\t\tAlly 2 x Q71 Guns, Air");
    EXPECT_EQ(FormatCustomEnemy(1), "<c=g>Mobile (1):</c>\t\tEnemy 2 x SU27 Guns, Air");
    // Entries 0 to 2 are in use, so 3 heads the free list and gives an empty text. With firstFree
    // moved to 5, entry 3 is still free and still gives an empty text, and so does 10, which is
    // beyond the table.
    EXPECT_EQ(FormatCustomEnemy(3), "");  // the first free entry
    CustomFlownDetails.firstFree = 5;
    EXPECT_EQ(FormatCustomEnemy(3), "");  // a free entry off the list
    EXPECT_EQ(FormatCustomEnemy(10), "");
    EXPECT_EQ(CountCustomEntries(), 3);
    EndCustomCombat();
    EXPECT_EQ(CustomCombatActive, 0);
    // After EndCustomCombat the count never falls below 1.
    EXPECT_EQ(CountCustomEntries(), 1);  // at least one
}

TEST_F(CustomTest, AnAdvantageOutsideTheThreeIsWrittenAsNone) {
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    CustomDetails.advantage = CUSTOM_ADV_NONE;
    const Files none = writeFiles(CustomDetails);
    // 7 is none of the three advantages, and the MDL written for it matches the one for
    // CUSTOM_ADV_NONE.
    CustomDetails.advantage = 7;
    EXPECT_EQ(writeFiles(CustomDetails).mdl, none.mdl);
    CustomDetails.advantage = CUSTOM_ADV_YOU;
    EXPECT_NE(writeFiles(CustomDetails).mdl, none.mdl);
}

TEST_F(CustomTest, ALocationInsideNoBorderIsFatal) {
    buildMission({{CUSTOM_AIRCRAFT, 10}});
    FreeBorders();
    // With the borders freed the location's square lies inside no border. GameMode has already
    // been switched before the fatal error, so EndCustomCombat is still needed to clean up.
    EXPECT_FATAL(SetupCustomCombat(CustomDetails), "Custom combat location (172, 58) lies inside no border");
    EXPECT_EQ(GameMode, GAME_MODE_CUSTOM);
    EndCustomCombat();
}

TEST_F(CustomTest, TypeListsLeaveOutTheDecoyAndTrains) {
    std::int32_t types[CUSTOM_TYPE_LIST_MAX];
    struct Case {
        std::uint8_t kind;
        const char* world;
        std::uint8_t lobby;
        int count, first, last;
    };
    const Case cases[] = {
        {CUSTOM_AIRCRAFT, "RED1000", 0, 63, 0, 63},
        {CUSTOM_AIRCRAFT, "Aliens", 0, 65, 0, 65},
        {CUSTOM_AIRCRAFT, "ALIENS", 2, 63, 0, 63},  // not in lobby mode
        {CUSTOM_GROUND, "RED1000", 0, 31, 0, 31},
        {CUSTOM_SHIPS, "RED1000", 0, 36, 32, 67},
    };
    for (const Case& c : cases) {
        std::snprintf(LevelDirName, sizeof LevelDirName, "%s", c.world);
        LobbyMode = c.lobby;
        const int count = CustomTypeList(c.kind, types);
        ASSERT_EQ(count, c.count) << int(c.kind) << " " << c.world;
        EXPECT_EQ(types[0], c.first);
        EXPECT_EQ(types[count - 1], c.last);
        for (int i = 0; i < count; ++i) {
            EXPECT_NE(types[i], c.kind == CUSTOM_AIRCRAFT ? 37 : -1);
            if (c.kind == CUSTOM_GROUND) {
                EXPECT_NE(GetUnitTypeKind(types[i]), OBJECT_TRAIN) << types[i];
            }
        }
    }
    // Lobby mode and the world name are global, so they are reset for the tests that come after.
    LobbyMode = 0;
    LevelDirName[0] = '\0';
}
