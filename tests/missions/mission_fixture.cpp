/*
 * Implements MissionTest. SetUp gives each test an empty scratch directory named after the test,
 * points KBT at it and swaps the fatal reporter for a throwing one. It installs no-op shape
 * callbacks and reads the turret, vehicle, formation and border data from the source tree. It
 * allocates empty world stores, and points the target area, static element and airbase views at
 * small file-local arrays. TearDown frees those stores, clears the views, and restores the
 * reporter and KBT. The helpers write files, fill the side tables, and append target areas and
 * airbases to the arrays.
 */
#include "tests/missions/mission_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "ai/tanker.h"
#include "ai/turrets.h"
#include "core/datapath.h"
#include "core/memory.h"
#include "core/files.h"
#include "missions/readpdl.h"
#include "net/mpsetup_pending.h"
#include "render/ss.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/sides.h"
#include "sim/worldstores.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

// Two USA Q71 planes and two YEMEN SU27s with ids 0–3, plus four YEMEN ground units with ids
// 4000–4003.
const char* const StandardUdl =
    "PLANE Q71 0 USA 0 0 0 OK\n"
    "PLANE Q71 1 USA 0 0 0 OK\n"
    "PLANE SU27 2 YEMEN 0 0 0 OK\n"
    "PLANE SU27 3 YEMEN 0 0 0 OK\n"
    "SAM SA_6 4000 YEMEN OK\n"
    "SAM ZSU_23_4_SHILKA 4001 YEMEN OK\n"
    "GBASED T80 4002 YEMEN OK\n"
    "SHIP TYPE42 4003 YEMEN OK\n";

namespace {

// Shape loading answers 1 for every name, and unload, reset and run do nothing, so no shape file
// is needed.
std::int16_t shapeLoad(const char*) { return 1; }
void shapeUnload(std::int16_t) {}
void shapeReset(std::int16_t) {}
void shapeRun(std::int16_t, int) {}
const SuperShapeCallRedirect noShapes{shapeLoad, shapeUnload, shapeReset, shapeRun};

// Holds the reporter from SetUp until TearDown puts it back.
FatalErrorFn savedFatal;

// Small stores of target areas and elements that the tests build.
SSTarget testAreas[8];
Static testElements[64];
Airbase testAirbases[4];

}  // namespace

// The Q71's part shapes: this program links its own shape loader in place of
// the engine's (no ".3" files are read; every part is shape 1).
std::int16_t LoadShape(const char*) { return 1; }
void ssSetLocalGlobal(std::int16_t, std::int32_t, int) {}

void MissionTest::SetUp() {
    // The test's own name keeps each test's files apart, and the remove_all clears anything left
    // by an earlier run of that test.
    base_ = testWorkDir("missions") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(base_);
    std::filesystem::create_directories(base_);
    setenv("KBT", base_.c_str(), 1);
    // Makes the new KBT take effect for the readers below.
    resetBaseDir();
    savedFatal = FatalError;
    // Fatal reports now throw, which lets EXPECT_FATAL catch them and lets the test go on.
    FatalError = ThrowingFatalError;
    SsCallRedirect = &noShapes;
    BuildSineTables();  // formation places are turned through them
    SideHooks = {};
    GameMode = GAME_MODE_SINGLE;
    NetGameActive = 0;
    CoopGame = 0;
    GameClock = {0, 9, 0, 0, 0};
    PlayerAllegiance = 0;

    const std::string data = std::string(Q71_SOURCE_DIR) + "/data/q71data/";
    ResetTurretTypes();
    ReadTurretTypes((data + "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes((data + "gbvtypes.txt").c_str(), &count);
    ReadGBasedFormations((data + "gbfmtn.txt").c_str());
    int borders = 0;
    FreeBorders();
    // The borders are freed before reading, so none from an earlier test remain alongside the new
    // ones.
    LoadBorders((data + "borders.txt").c_str(), &borders);

    AllocEmptyWorldStores();
    ResetTeamStarts();
    // Every refueller record free, as the level load leaves them before it
    // reads a mission (a tanker of an earlier test's mission stays registered
    // otherwise).
    InitRefuellers();

    // -1 marks a tile with no target area; addTargetArea writes an area index into its own tile.
    for (auto& column : TargetGrid)
        for (std::int16_t& cell : column) cell = -1;
    TargetAreas = testAreas;
    TargetAreaCount = 0;
    StaticElements = testElements;
    StaticCount = 0;
    Airbases = testAirbases;
    AirbaseCount = 0;
    ResetPdlState();
}

void MissionTest::TearDown() {
    CloseAllFiles();
    FreeGroupRoutes();
    FreeGroupStore();
    FreeGBasedStore();
    FreeMissionStore();
    FreeFlightStore();
    FreePlanes();
    FreeRefuellers();
    FreeGBVTypes();
    FreeBorders();
    // The views are nulled and their counts zeroed, so no later code sees this file's arrays.
    TargetAreas = nullptr;
    TargetAreaCount = 0;
    StaticElements = nullptr;
    StaticCount = 0;
    Airbases = nullptr;
    AirbaseCount = 0;
    SideCount = 0;
    SsCallRedirect = nullptr;
    FatalError = savedFatal;
    GameMode = 0;
    // KBT is removed and the base directory reset, so later tests do not resolve paths into this
    // test's scratch directory.
    unsetenv("KBT");
    resetBaseDir();
}

std::string MissionTest::write(const std::string& relative, const std::string& text) {
    const std::filesystem::path path = base_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // Binary mode writes the text byte for byte, line endings included.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

void MissionTest::declareSides() {
    SideCount = 3;
    std::memset(SideMembership, 0, sizeof SideMembership);
    std::memset(SideRelation, RELATION_NEUTRAL, sizeof SideRelation);
    SideProtagonist[0] = 0;
    SideProtagonist[1] = 3;
    SideProtagonist[2] = 6;
    // Allegiances 0 and 4 join side 0 and allegiance 5 joins side 1; the loop below puts every
    // other allegiance on side 2.
    SideMembership[0][0] = SideMembership[0][4] = 1;  // USA, SAUDI
    SideMembership[1][5] = 1;                         // YEMEN
    for (int a = 0; a < NUM_ALLEGIANCES; ++a)
        if (!SideMembership[0][a] && !SideMembership[1][a]) SideMembership[2][a] = 1;
    // Every relation starts neutral from the memset; each side is its own ally, and only sides 0
    // and 1 are enemies of each other.
    SideRelation[0][0] = SideRelation[1][1] = SideRelation[2][2] = RELATION_ALLY;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
}

int MissionTest::addTargetArea(int tileX, int tileZ, const std::vector<std::pair<int, int>>& offsets,
                               const char* name, std::uint8_t type) {
    // Areas take consecutive indexes, and each area's elements follow the previous ones in
    // testElements, starting at the current StaticCount.
    const int n = TargetAreaCount++;
    SSTarget& area = testAreas[n];
    area = SSTarget{};
    std::snprintf(area.name, sizeof area.name, "%s", name);
    area.tileX = static_cast<std::int16_t>(tileX);
    area.tileZ = static_cast<std::int16_t>(tileZ);
    area.type = type;
    area.firstElement = StaticCount;
    area.elementCount = static_cast<std::uint8_t>(offsets.size());
    area.airbase = area.port = -1;
    area.index = static_cast<std::int16_t>(n);
    for (const auto& [x, z] : offsets) {
        Static& element = testElements[StaticCount];
        element = Static{};
        // The tile is 2048 units with its centre at +1024, and the sum is scaled by 256: tile 2
        // with offset 8 gives (4096 + 1024 + 8) × 256 = 1,312,768.
        element.pos = IntVector{(tileX * 2048 + 1024 + x) * 256, 0, (tileZ * 2048 + 1024 + z) * 256};
        element.kind = 20;
        // The id is 6500 plus the element's index in the shared array, so ids stay distinct across
        // areas.
        element.id = static_cast<std::int16_t>(6500 + StaticCount);
        element.xOffset = static_cast<std::int16_t>(x);
        element.zOffset = static_cast<std::int16_t>(z);
        ++StaticCount;
    }
    // Registers the area on its tile; a second area on the same tile would replace the first in
    // the grid.
    TargetGrid[tileX][tileZ] = static_cast<std::int16_t>(n);
    return n;
}

void MissionTest::addAirbase(int area, std::uint8_t allegiance) {
    const int n = AirbaseCount++;
    Airbase& airbase = testAirbases[n];
    airbase = Airbase{};
    // The airbase takes the area's name, and the two are linked both ways; the area also takes the
    // airbase's allegiance.
    std::snprintf(airbase.name, sizeof airbase.name, "%s", testAreas[area].name);
    airbase.allegiance = allegiance;
    airbase.area = static_cast<std::int16_t>(area);
    airbase.number = n;
    testAreas[area].airbase = static_cast<std::int16_t>(n);
    testAreas[area].allegiance = allegiance;
}
