// The war-save mission writer: what it writes for flights and groups, that
// the mission reader in campaign mode rebuilds the same missions from it,
// which missions it leaves out, and its fatal messages.
#include "missions/writemdl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "missions/readmdl.h"
#include "missions/readudl.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/loadout.h"
#include "sim/newmiss.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/missions/mission_fixture.h"
#include "tests/support/fatal_throw.h"

namespace {

constexpr double UNIT_METRES = 2.4384;  // one 8-foot unit

// Every test starts from the same world, so the unit ids, the static target and the airbase named
// by WarMissions already exist when it is read.
class WriteMdlTest : public MissionTest {
protected:
    void SetUp() override {
        MissionTest::SetUp();
        world();
    }
    // The sides, units, the static target and the airbase every file here uses.
    void world() {
        declareSides();
        ReadUDL(write("udl/T.UDL", StandardUdl).c_str());
        // Its point offsets 0,0 and 100,-50 at 340,110 are what ASSIGN_PLANES 0 names with
        // ATTACK_STATIC 340 110 100 -50.
        addTargetArea(340, 110, {{0, 0}, {100, -50}});
        // The airbase is built on a target area named RIYADH, the name the takeoff and land
        // waypoints use; it is written back and rebuilt as airbase 0.
        addAirbase(addTargetArea(300, 220, {{0, 0}}, "RIYADH", 120), 4);
    }
    // Writes the stores to a file and gives its text.
    std::string save() {
        // The writer does not make folders: a path in a missing folder is fatal, as the last test
        // shows.
        std::filesystem::create_directories(base() / "mdl");
        const std::string path = (base() / "mdl" / "SAVE.MDL").string();
        WriteMdlFile(path.c_str());
        // Read in binary so any carriage return the writer puts out survives to be caught by the
        // check after the fragments.
        std::ifstream in(path, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // Empties the world and reads the text back as the campaign's loader does.
    void reload(const std::string& text) {
        // A full teardown empties every store; the world is then rebuilt in the same order so the
        // unit ids and the airbase index match the saved file.
        MissionTest::TearDown();
        MissionTest::SetUp();
        world();
        // Campaign mode is set before reading, as the campaign loader does, and the saved file
        // carries CAMP_POS, FUEL, CAMP_DATA and MUNIT lines.
        GameMode = GAME_MODE_CAMPAIGN;
        READMDL(write("mdl/SAVE.MDL", text).c_str());
    }
};

// Four missions: flight 0 with planes 0 and 1 and a static target, flight 1 with planes 2 and 3, a
// SAM group of units 4000 and 4001, and a ship group of unit 4003.
const char* const WarMissions =
    "MISSION 0 PLANE USA CAP\n"
    "FLIGHT 0 BLADE Q71 AIR_KILL\n"
    "PYLON 0 AIM120C\nPYLON 19 CANNON\n"
    "WAYPOINT 0 TAKEOFF RIYADH\n"
    "WAYPOINT 1 PASS 300 230 10 -20 1000 09:30:00\n"
    "WAYPOINT 2 PASS 310 240 0 0 5000 10:15:30 DAY 2\n"
    "WAYPOINT 3 LAND RIYADH\n"
    "ASSIGN_PLANES 0 LEAD ATTACK_STATIC 340 110 100 -50\nASSIGN_PLANES 1 TWO\n"
    "ENDFLIGHT\nENDMISSION\n"
    "MISSION 1 PLANE YEMEN CAP\nFLIGHT 1 SHURTA SU27 AIR_KILL\nASSIGN_PLANES 2 LEAD\nASSIGN_PLANES 3 TWO\n"
    "ENDFLIGHT\nENDMISSION\n"
    "MISSION 2 SAM YEMEN GB_DEFAULT\nGROUP 0 SITE WEDGE WAITING\n"
    "WAYPOINT 0 320 230 10 20 WAIT\nWAYPOINT 1 330 231 -5 0 GOTO\n"
    "ASSIGN_GBASED 4000 4001\nENDGROUP\nENDMISSION\n"
    "MISSION 3 SHIP YEMEN SHIP_DEFAULT\nGROUP 1 BOATS COLUMN SAILING\nWAYPOINT 0 150 300 0 0 GOTO\n"
    "ASSIGN_GBASED 4003\nENDGROUP\nENDMISSION\n";

// Snapshot of a group taken before saving and compared field by field after the reload.
struct GroupState {
    std::uint8_t formation, mode;
    ObjectId members[GROUP_MEMBERS];
    std::vector<std::int32_t> route;  // x, z, task of each waypoint
    std::vector<int> rounds;
};

GroupState groupState(std::int16_t id) {
    GroupState state{};
    const Group* group = GetGroup(id);
    if (!group) return state;
    state.formation = group->formation;
    state.mode = group->mode;
    for (int i = 0; i < GROUP_MEMBERS; ++i) state.members[i] = group->members[i];
    // Routes may loop back to their head, so the walk stops on reaching the head again as well as
    // on a null next.
    for (const GroupWaypoint* w = GroupRoutes[group->route]; w; w = w->next) {
        state.route.insert(state.route.end(), {w->x, w->z, w->task});
        if (w->next == GroupRoutes[group->route]) break;
    }
    // Rounds are collected per turret in member order; member ids without a unit are skipped.
    for (ObjectId member : group->members)
        if (const GBased* unit = GetGBased(member))
            for (int t = 0; t < GetGBVType(unit->unitType)->turretCount; ++t) state.rounds.push_back(unit->turrets[t].rounds);
    return state;
}

}  // namespace

TEST_F(WriteMdlTest, WritesWhatTheCampaignReaderRebuilds) {
    READMDL(write("mdl/WAR.MDL", WarMissions).c_str());
    Flight* flight = GetFlightSlot(0);
    flight->currentWaypoint = 2;
    // CAMP_POS carries only the square 230, so the 1500 units are dropped and the reload puts the
    // flight at the square's corner.
    flight->pos[0] = (230 * 2048 + 1500) * UNIT_METRES;  // mid-square: written as the square
    flight->pos[1] = (300 * 2048 + 7) * UNIT_METRES;
    // The height is written whole: -1500.7 goes out as -1500.
    flight->pos[2] = -1500.7;
    flight->waypoints[1].altitude = -304.8f;  // 1000 feet
    Plane* leader = GetPlane(0);
    // Fuel is set to capacity and then halved, which the save writes as FUEL 50 and the reload
    // restores to half the capacity.
    UpdateFuelCapacity(leader);
    const float capacity = leader->fuel;
    leader->fuel = capacity * 0.5f;
    flight->pylonLoad[2] = 70;  // its display name "CENTRE FUEL" is not its keyword
    // Both values come back through the CAMP_DATA 12 3 line.
    GetMission(0)->campWord = 12;
    GetMission(0)->campByte = 3;
    // Each turret gets id - 3990 + t rounds, so unit 4000 has 10, 11 and so on and unit 4001
    // starts at 11; the MUNIT line must therefore start with 10.
    for (ObjectId id : {4000, 4001})
        for (int t = 0; t < GetGBVType(GetGBased(id)->unitType)->turretCount; ++t)
            GetGBased(id)->turrets[t].rounds = static_cast<std::int16_t>(id - 3990 + t);
    // Taken before saving, since the reload rebuilds both groups from the file.
    const GroupState sites = groupState(0), boats = groupState(1);
    ASSERT_FALSE(sites.rounds.empty());

    const std::string text = save();
    // These are fragments, not the whole file: group names sit between GROUP n and the formation
    // and are not checked, and the takeoff line ends in a space.
    const char* const lines[] = {
        "\nMISSION 0 PLANE USA CAP",
        "\nFLIGHT 0 BLADE Q71 AIR_KILL",
        "\nWEAPONS CUSTOM\nPYLON 0 AIM120C\nPYLON 2 CENTRE_FUEL\nPYLON 19 CANNON\n",
        "\nWAYPOINT 0 TAKEOFF \"RIYADH\" \n",
        "\nWAYPOINT 1 PASS 300 230 10 -20 1000 09:30:00\n",
        "\nWAYPOINT 2 PASS 310 240 0 0 5000 10:15:30 DAY 2\n",
        "\nWAYPOINT 3 LAND \"RIYADH\"\n",
        "\nCAMP_POS 230 300 -1500 2\nHOME_LAND_BASE 0 0\n",
        "\nASSIGN_PLANES 0 LEAD ATTACK_STATIC 340 110 100 -50\nASSIGN_PLANES 1 TWO\n",
        "\nFUEL 50\n\nENDFLIGHT\n\nCAMP_DATA 12 3\nENDMISSION\n",
        "\nMISSION 2 SAM YEMEN GB_DEFAULT\nGROUP 0 ",
        " WEDGE WAITING\nWAYPOINT 0 320 230 10 20 WAIT\nWAYPOINT 1 330 231 -5 0 GOTO\nASSIGN_GBASED 4000 4001\nMUNIT 10 ",
        "\nENDGROUP\nENDMISSION\n",
        "\nGROUP 1 ",
        " COLUMN SAILING\nWAYPOINT 0 150 300 0 0 GOTO\nASSIGN_GBASED 4003\nMUNIT ",
    };
    for (const char* line : lines) EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    EXPECT_EQ(text.find('\r'), std::string::npos);

    reload(text);
    const Flight* back = GetFlightSlot(0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->planeType, 5);
    EXPECT_EQ(back->members[0], 0);
    EXPECT_EQ(back->members[1], 1);
    EXPECT_EQ(back->pylonLoad[0], WEAPON_TYPE_AIM120C);
    EXPECT_EQ(back->pylonLoad[2], 70);
    EXPECT_EQ(back->pylonLoad[19], 1);
    ASSERT_EQ(back->waypointCount, 4);
    // A PASS waypoint is rebuilt as square times 2048 plus 1024 plus the offset: 300*2048 + 1024 +
    // 10 = 615434 for x, and 230*2048 + 1024 - 20 = 472044 for z.
    EXPECT_EQ(back->waypoints[1].x, 300 * 2048 + 1024 + 10);
    EXPECT_EQ(back->waypoints[1].z, 230 * 2048 + 1024 - 20);
    // 1000 feet comes back as -304.8 metres.
    EXPECT_NEAR(back->waypoints[1].altitude, -304.8, 0.01);
    EXPECT_EQ(back->waypoints[2].day, 2);
    EXPECT_EQ(back->waypoints[2].hour, 10);
    EXPECT_EQ(back->waypoints[2].second, 30);
    EXPECT_EQ(back->currentWaypoint, 2);
    EXPECT_DOUBLE_EQ(back->pos[0], 230 * 2048 * UNIT_METRES);  // the square's corner
    EXPECT_DOUBLE_EQ(back->pos[1], 300 * 2048 * UNIT_METRES);
    EXPECT_DOUBLE_EQ(back->pos[2], -1500.0);
    EXPECT_EQ(back->homeAirbase, 0);
    EXPECT_EQ(back->landAirbase, 0);
    EXPECT_EQ(back->targetKind, TARGET_STATIC);
    EXPECT_EQ(back->memberTargets[0], 6501);
    EXPECT_NEAR(GetPlane(0)->fuel, capacity * 0.5, 0.01);
    EXPECT_EQ(GetMission(0)->campWord, 12);
    EXPECT_EQ(GetMission(0)->campByte, 3);
    ASSERT_NE(GetFlightSlot(1), nullptr);
    EXPECT_EQ(GetFlightSlot(1)->members[1], 3);
    // Both groups must come back with the formation, mode, members, route and rounds snapshotted
    // before saving.
    for (const auto& [id, before] : {std::pair{0, sites}, std::pair{1, boats}}) {
        const GroupState after = groupState(static_cast<std::int16_t>(id));
        EXPECT_EQ(after.formation, before.formation) << id;
        EXPECT_EQ(after.mode, before.mode) << id;
        for (int i = 0; i < GROUP_MEMBERS; ++i) EXPECT_EQ(after.members[i], before.members[i]) << id << " " << i;
        EXPECT_EQ(after.route, before.route) << id;
        EXPECT_EQ(after.rounds, before.rounds) << id;
    }
}

// With planes 2 and 3 released, mission 1's flight has no planes and the whole mission is dropped,
// while ship mission 3 is still written.
TEST_F(WriteMdlTest, MissionsWithoutPlanesOrUnitsAreLeftOut) {
    READMDL(write("mdl/WAR.MDL", WarMissions).c_str());
    ReleasePlane(2);
    ReleasePlane(3);
    GetFlightSlot(0)->callsign = -1;
    const std::string text = save();
    EXPECT_EQ(text.find("MISSION 1 "), std::string::npos) << text;
    EXPECT_NE(text.find("MISSION 0 "), std::string::npos) << text;
    EXPECT_NE(text.find("MISSION 3 "), std::string::npos) << text;
    // A flight without a call sign gets the first one.
    EXPECT_NE(text.find("\nFLIGHT 0 MAGIC Q71 AIR_KILL"), std::string::npos) << text;
    // An empty world writes an empty file.
    MissionTest::TearDown();
    MissionTest::SetUp();
    EXPECT_EQ(save(), "");
}

// Each fault is set, checked and undone before the next, so every message comes from one fault.
TEST_F(WriteMdlTest, FaultsAreFatalAndWriteNothing) {
    READMDL(write("mdl/WAR.MDL", WarMissions).c_str());
    const std::string path = (base() / "mdl" / "SAVE.MDL").string();
    // The old content shows that none of the failed writes touched an existing file.
    write("mdl/SAVE.MDL", "old");
    GetMission(1)->allegiance = 20;
    EXPECT_FATAL(WriteMdlFile(path.c_str()), "Mission 1 has no name for allegiance 20 in writemdl");
    GetMission(1)->allegiance = 5;
    GetFlightSlot(0)->waypoints[1].task = 77;
    EXPECT_FATAL(WriteMdlFile(path.c_str()), "Flight 0 has no name for task 77 in writemdl");
    GetFlightSlot(0)->waypoints[1].task = 3;
    GetFlightSlot(0)->homeAirbase = 200;
    EXPECT_FATAL(WriteMdlFile(path.c_str()), "Flight 0 has no name for airbase 200 in writemdl");
    GetFlightSlot(0)->homeAirbase = 0;
    GetMission(3)->targetType = OBJECT_STATIC;
    EXPECT_FATAL(WriteMdlFile(path.c_str()), "Mission Class cannot be identified in writemdl\nMission 3");
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "old");
    GetMission(3)->targetType = OBJECT_SHIP;
    // A folder that does not exist makes opening the file fatal.
    const std::string nowhere = (base() / "no" / "such" / "dir" / "SAVE.MDL").string();
    EXPECT_FATAL(WriteMdlFile(nowhere.c_str()), "Unable to open file " + nowhere + " in writemdl");
}
