// Sides, relations and borders over the real tables (the world fakes' hooks
// are cleared for each test and put back after it).
#include "sim/sides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/fixmath.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Each test runs the real side functions on tables that start empty. SetUp zeroes every table a
// test reads, so membership and relations set by one test cannot reach the next.
class SidesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SideHooks = {};
        // LoadBorders keeps the first file it loaded (the last step of the first border test shows
        // this). Freeing here and in TearDown lets each test's load actually read its own text.
        FreeBorders();
        SideCount = 0;
        std::memset(SideMembership, 0, sizeof SideMembership);
        std::memset(SideRelation, 0, sizeof SideRelation);
        PlayerSide = 0;
        GameMode = 0;
    }
    void TearDown() override {
        FreeBorders();
        SideHooks = FakeSideHooks;
        GameMode = 0;
    }
    // Four sides: 0 = USA, UK; 1 = YEMEN; 2 = EGYPT; 3 = every other
    // allegiance. 0 and 1 enemies, 2 and 3 neutral to the others; side 6 (no
    // allegiance) enemy of side 0 only.
    void threeSides() {
        // Side 3 first takes every allegiance. The lines after it also put some allegiances on
        // sides 0 to 2, and the lowest side holding an allegiance is the one that counts.
        SideCount = 4;
        for (int a = 0; a < NUM_ALLEGIANCES; ++a) SideMembership[3][a] = 1;
        // Side 3 is set neutral both ways. The zeroed diagonal entries, such as side 0 to side 0,
        // read as RELATION_ALLY: allegiances 0 and 2 share side 0 and are expected to be allies.
        for (int side = 0; side < 3; ++side) SideRelation[3][side] = SideRelation[side][3] = RELATION_NEUTRAL;
        SideMembership[0][0] = SideMembership[0][2] = 1;
        SideMembership[1][5] = 1;
        SideMembership[2][6] = 1;
        SideMembership[2][0] = 1;  // also on side 2: the lowest side wins
        SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
        SideRelation[0][2] = SideRelation[2][0] = SideRelation[1][2] = SideRelation[2][1] = RELATION_NEUTRAL;
        // Only the side 0 to side 6 direction is set. Side 6 to side 0 stays zero from the memset,
        // which is why the case from ALLEGIANCE_NONE to allegiance 0 expects RELATION_ALLY.
        SideRelation[0][6] = RELATION_ENEMY;
    }
    // The count starts at -1 so that a LoadBorders that never writes it shows up. It is returned
    // as a string so tests can compare it with "2".
    std::string load(const std::string& text) {
        const std::string path = writeTestFile("sides", "borders.txt", text);
        int count = -1;
        LoadBorders(path.c_str(), &count);
        return std::to_string(count);
    }
};

TEST_F(SidesTest, RelationsFollowTheSideOfEachAllegiance) {
    threeSides();
    // Traced: 0 and 5 are on sides 0 and 1, so enemies. 6 is on side 2, so 0 to 6 is neutral.
    // ALLEGIANCE_NONE maps to side 6 outside the campaign, and SideRelation[0][6] is
    // RELATION_ENEMY.
    struct Case { std::uint8_t a, b, relation; } cases[] = {
        {0, 2, RELATION_ALLY}, {0, 5, RELATION_ENEMY}, {5, 0, RELATION_ENEMY}, {0, 6, RELATION_NEUTRAL},
        {6, 5, RELATION_NEUTRAL}, {0, ALLEGIANCE_NONE, RELATION_ENEMY}, {ALLEGIANCE_NONE, 0, RELATION_ALLY}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        EXPECT_EQ(GetRelation(c.a, c.b), c.relation);
        EXPECT_EQ(AreAllied(c.a, c.b), c.relation == RELATION_ALLY);
        EXPECT_EQ(AreEnemies(c.a, c.b), c.relation == RELATION_ENEMY);
        EXPECT_EQ(AreNeutral(c.a, c.b), c.relation == RELATION_NEUTRAL);
    }
    // With the player on side 1: allegiance 2 resolves to side 0 (lowest side wins), so enemy.
    // Allegiance 6 is on side 2, so neutral. Allegiance 5 shares side 1, so ally through the
    // zeroed diagonal.
    PlayerSide = 1;
    EXPECT_EQ(GetPlayerRelation(2), RELATION_ENEMY);
    EXPECT_EQ(IsPlayerEnemy(0), 1);
    EXPECT_EQ(IsPlayerNeutral(6), 1);
    EXPECT_EQ(IsPlayerAlly(5), 1);
}

TEST_F(SidesTest, NoAllegianceIsSideSixOutsideTheCampaignAndTwoInIt) {
    threeSides();
    // GameMode is 0 from SetUp, so this is the non-campaign mapping.
    EXPECT_EQ(GetAllegianceSide(ALLEGIANCE_NONE), 6);
    GameMode = GAME_MODE_CAMPAIGN;
    EXPECT_EQ(GetAllegianceSide(ALLEGIANCE_NONE), 2);
    EXPECT_EQ(GetAllegianceSide(0), 0);
    // Clearing allegiance 9 from side 3 leaves it on no side at all, and looking it up is fatal.
    SideMembership[3][9] = 0;
    EXPECT_FATAL(GetAllegianceSide(9), "Alleg ERITREA not found protagonist");
    // The mixed-case "Yemen" is not matched, although the upper-case YEMEN in the border files is.
    EXPECT_FATAL(MatchAllegiance("Yemen"), "unable to match allegiance string Yemen");
    EXPECT_EQ(MatchAllegiance("RED_SEA"), ALLEGIANCE_RED_SEA);
}

TEST_F(SidesTest, RevealSetsTheLowBitsOfEveryAlliedAllegiance) {
    threeSides();
    AllocFlightStore(4);
    Flight* flight = AllocFlight();
    ASSERT_NE(flight, nullptr);
    // Every word starts at 0x100 so the test can see the reveal adds bits without clearing others.
    // Allegiance 2 sits on side 0 with allegiance 0, so both words become 0x100 | 0x3F = 0x13F.
    // All other allegiances stay 0x100.
    for (auto& word : flight->sideKnowledge) word = 0x100;
    RevealFlightToAllies(flight->id, 2);
    for (int i = 0; i < NUM_ALLEGIANCES; ++i) {
        const bool allied = i == 0 || i == 2;
        EXPECT_EQ(flight->sideKnowledge[i], allied ? 0x13F : 0x100) << "allegiance " << i;
    }
    FreeFlightStore();
}

TEST_F(SidesTest, Random15FollowsTheSharedGenerator) {
    // Each expected value is the low 16 bits of NextRandom shifted right by one, so the largest
    // possible is 0xFFFF >> 1 = 32767. Reseeding replays the same sequence for Random15.
    ResetRandomSeed();
    std::uint32_t expected[64];
    for (auto& e : expected) e = (NextRandom() & 0xFFFFu) >> 1;
    ResetRandomSeed();
    for (std::uint32_t e : expected) {
        const std::uint16_t value = Random15();
        EXPECT_EQ(value, e);
        EXPECT_LE(value, 32767);
    }
}

TEST_F(SidesTest, ConflictZoneClears) {
    // feba row 9 lies beyond febaCount 3, so checking it shows the clear covers the whole
    // structure, not only the counted rows.
    MissionConflictZone.zone[2] = 7;
    MissionConflictZone.febaCount = 3;
    MissionConflictZone.feba[9][1] = 5;
    MissionConflictZone.flag = 1;
    ClearConflictZone();
    EXPECT_EQ(MissionConflictZone.zone[2], 0);
    EXPECT_EQ(MissionConflictZone.febaCount, 0);
    EXPECT_EQ(MissionConflictZone.feba[9][1], 0);
    EXPECT_EQ(MissionConflictZone.flag, 0);
}

// A square of stored corners (10, 10) - (20, 20), closed, counter-clockwise.
const char* const Square =
    "NUM_BORDERS 2\n"
    "GBPL SAUDI 5\nGBP 10 390\nGBP 20 390\nGBP 20 380\nGBP 10 380\nGBP 10 390\n"
    "PBPL 5\nPBP 10 390\nPBP 20 390\nPBP 20 380\nPBP 10 380\nPBP 10 390\n"
    "BNAME 15 384\nBCOL 9\nNO_CASP\nNO_NFZ\nMAX_AWACS 3\nMAX_JSTARS 1\nEND_BORDER\n"
    "GBPL YEMEN 5\nGBP 15 390\nGBP 30 390\nGBP 30 380\nGBP 15 380\nGBP 15 390\n"
    "PBPL 5\nPBP 15 390\nPBP 30 390\nPBP 30 380\nPBP 15 380\nPBP 15 390\nEND_BORDER\n";

TEST_F(SidesTest, BordersGiveTheFirstOwnerEdgesIncluded) {
    EXPECT_EQ(load(Square), "2");
    ASSERT_EQ(BorderCount, 2);
    const Border& saudi = Borders[0];
    EXPECT_EQ(saudi.allegiance, 4);
    EXPECT_EQ(saudi.centreX, 15);
    EXPECT_EQ(saudi.centreZ, 15);
    EXPECT_EQ(saudi.nameZ, 399 - 384);
    EXPECT_EQ(saudi.colour, 9);
    EXPECT_EQ(saudi.maxAwacs, 3);
    // The farthest corner is 5 tiles from the centre in x and in z.
    EXPECT_NEAR(saudi.radius, 5.0 * 1.41421356 * 2.4384 * 2048.0, 1.0);
    // The list holds each border once, though GBPL and PBPL both append.
    ASSERT_NE(BorderListHead, nullptr);
    // GBPL and PBPL both append the border to the list, yet the list links the borders in file
    // order with each one present once.
    EXPECT_EQ(BorderListHead, &Borders[0].links);
    EXPECT_EQ(BorderListHead->next, &Borders[1].links);
    EXPECT_EQ(Borders[1].links.next, nullptr);
    // (x, tile z) in map form: the stored point is (x, 399 - tile z).
    struct Case { int x, tileZ; std::uint8_t owner; } cases[] = {
        {12, 399 - 12, 4}, {10, 399 - 10, 4}, {20, 399 - 15, 4},  // inside, corner, edge
        {17, 399 - 17, 4},                                        // both: the first in the file
        {25, 399 - 15, 5}, {31, 399 - 15, ALLEGIANCE_NONE}, {15, 399 - 9, ALLEGIANCE_NONE}};
    // The cases are traced against the Square text: a point on the right edge at x 20 counts as
    // inside. x 17 lies in both SAUDI (x 10 to 20) and YEMEN (x 15 to 30), and goes to SAUDI, read
    // first. x 31 is past both borders and has no owner.
    for (const Case& c : cases) EXPECT_EQ(GetAllegianceAt(c.x, c.tileZ), c.owner) << c.x << ", " << c.tileZ;
    // FindBorder looks up by allegiance: 5 is YEMEN's. No border has allegiance 6, so the result
    // is nullptr.
    EXPECT_EQ(FindBorder(5), &Borders[1]);
    EXPECT_EQ(FindBorder(6), nullptr);
    // Loaded once: a second call keeps the first file.
    int count = 0;
    // The path does not exist, yet this is not fatal, unlike the final check of the faults test.
    // The loaded borders are kept and their count of 2 is reported.
    LoadBorders("no such file", &count);
    EXPECT_EQ(count, 2);
}

TEST_F(SidesTest, ASinglePointBorderHoldsNothing) {
    load("NUM_BORDERS 1\nGBPL UK 1\nGBP 5 395\nPBPL 1\nPBP 5 395\nEND_BORDER\n");
    EXPECT_EQ(IsInsideBorder(5, 5, &Borders[0]), 0);
    EXPECT_EQ(Borders[0].radius, 0.0);
}

TEST_F(SidesTest, CaspAndNfzListsAreRead) {
    load("NUM_BORDERS 1\nGBPL UK 0\nNUM_CASP 2\nCASPL WEST 2\nCP 1 2\nCP 3 4\nEND_CASPL\nCASPL EAST 1\nCP 5 6\n"
         "END_CASPL\nEND_CASP\nNUM_NFZ 1\nNFZL CITY 1\nNP 7 8\nEND_NFZL\nEND_NFZ\nEND_BORDER\n");
    const Border& b = Borders[0];
    ASSERT_EQ(b.caspCount, 2);
    EXPECT_STREQ(b.caspLists[1].name, "EAST");
    // CP z values are stored as 400 minus the file value, so 4 becomes 396.
    EXPECT_EQ(b.caspLists[0].z[1], 400 - 4);
    ASSERT_EQ(b.nfzCount, 1);
    EXPECT_EQ(b.nfzLists[0].x[0], 7);
}

// The shipped border file covers all 400 by 400 tiles. Land is counted apart from the sea
// allegiance so the test also shows that not every tile falls to the last, sea border.
TEST_F(SidesTest, EveryTileOfTheMapHasAnOwner) {
    int count = 0;
    LoadBorders((std::string(Q71_SOURCE_DIR) + "/data/q71data/borders.txt").c_str(), &count);
    ASSERT_GT(count, 1);
    EXPECT_EQ(Borders[count - 1].allegiance, ALLEGIANCE_RED_SEA);
    int unowned = 0, land = 0;
    for (int z = 0; z < 400; ++z)
        for (int x = 0; x < 400; ++x) {
            const std::uint8_t owner = GetAllegianceAt(x, z);
            unowned += owner == ALLEGIANCE_NONE;
            land += owner != ALLEGIANCE_RED_SEA && owner != ALLEGIANCE_NONE;
        }
    EXPECT_EQ(unowned, 0);
    EXPECT_GT(land, 0);
}

// Builds n identical point lines, used to overrun a declared count or a list's limit.
std::string points(const char* keyword, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(keyword) + " 1 1\n";
    return s;
}

TEST_F(SidesTest, FaultsInTheFileAreFatal) {
    // Overruns are checked against both the count a list line declares and the limit on the points
    // themselves. List lines are bounded by their NUM_ line, border keywords before NUM_BORDERS
    // meet a limit of 0, and NUM_BORDERS 0 fails its allocation.
    struct Case { std::string text, message; } cases[] = {
        {"NUM_BORDERS 1\nGBPL UK 40\n" + points("GBP", 41), "Too many geog border points 41 in 2"},
        {"NUM_BORDERS 1\nGBPL UK 3\nPBPL 40\n" + points("PBP", 41), "Too many polit border points 41 in 2"},
        {"NUM_BORDERS 1\nGBPL UK 41\n", "Too many geog border points 41 in 2"},
        {"NUM_BORDERS 1\nGBPL UK 1\nPBPL 41\n", "Too many polit border points 41 in 2"},
        {"NUM_BORDERS 1\nNUM_CASP 1\nCASPL A 1\nCP 1 1\nCP 2 2\n", "Too many pts 2 in casp list 0,casp_pt_count"},
        {"NUM_BORDERS 1\nNUM_CASP 1\nCASPL A 7\n", "Too many pts 7 in casp list 0,casp_pt_count"},
        {"NUM_BORDERS 1\nNUM_NFZ 1\nNFZL A 0\nNP 1 1\n", "Too many pts 1 in nfz list 0"},
        {"NUM_BORDERS 1\nNUM_CASP 1\nCASPL A 1\nEND_CASPL\nCASPL B 1\n", "Too many casp lists 2 for border 0, casp_count"},
        {"NUM_BORDERS 1\nNUM_NFZ 0\nNFZL A 1\n", "Too many nfz lists 1 for border 0"},
        {"NUM_BORDERS 1\nEND_BORDER\nBCOL 3\n", "too many borders 2, num_bdrs 1"},
        {"GBPL UK 1\n", "too many borders 1, num_bdrs 0"},
        {"NUM_BORDERS 1\nGBPL WAKANDA 1\n", "unable to match allegiance string WAKANDA"},
        {"NUM_BORDERS 1\nFRONTIER 3\n", "Borders file error FRONTIER at line 2"},
        {"NUM_BORDERS 0\n", "Unable to alloc border list [0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Freed before every case because a load after a successful one would otherwise keep the
        // old borders and never reach the faulty text.
        FreeBorders();
        EXPECT_FATAL(load(c.text), c.message);
    }
    FreeBorders();
    EXPECT_FATAL(LoadBorders("/nonexistent/borders.txt", nullptr), "ERROR: Unable to find border file - /nonexistent/borders.txt");
}

}  // namespace
