// Ground units, vehicle types, turrets, formations, routes and groups.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ai/turrets.h"
#include "ai/zones.h"
#include "core/bytes.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "flight/gbdrive.h"
#include "net/commain.h"
#include "sim/explosion.h"
#include "sim/gamestate.h"
#include "sim/gbfmtn.h"
#include "sim/gbvtypes.h"
#include "sim/groundrules.h"
#include "sim/groups.h"
#include "sim/mainloop.h"
#include "sim/planestate.h"
#include "sim/terrain.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

// Writes the text through writeTestFile under the "ground" name and returns its result, the path
// each test then hands to a reader; writing the same file name again replaces what the readers see
// at that path.
std::string fixture(const std::string& file, const std::string& text) { return writeTestFile("ground", file, text); }

// ---- readers ----

TEST(GBVTypesTest, SpeedConversionTruncatesAfterTheWholeProduct) {
    // One row per input: the km/h given and the stored speed it must come out as.
    struct Case {
        double kmh;
        std::int16_t expected;
    };
    // 1 giving 0 and 2 giving 1 show the product is cut toward zero rather than rounded, -36
    // mirrors 36 exactly, and a million lands on INT16_MAX instead of wrapping into a negative
    // 16-bit value.
    const Case cases[] = {{36, 20}, {0, 0}, {1, 0}, {2, 1}, {100, 56}, {-36, -20}, {1000000, INT16_MAX}};
    for (const Case& c : cases) EXPECT_EQ(GBVSpeedFromKmh(c.kmh), c.expected) << c.kmh;
}

// The header declares three types but the file holds two GBV rows, so the store is sized from
// NUM_GBV_TYPES while the reported count follows the rows actually read; the turret table is reset
// first so the kinds come from a known state.
TEST(GBVTypesTest, ReadsRowsAndTurretTemplates) {
    ResetTurretTypes();
    // Starts at -1 so a reader that never writes the count fails the check below.
    int count = -1;
    ReadGBVTypes(fixture("gbv.txt", "NUM_GBV_TYPES 3\n"
                                    "GBV tank, SURFACE_TO_SURFACE, 90, 36, 40, 3000\n"
                                    "NUM_TURRETS 2\nTURRET SABOT\nTURRET CANNON\n"
                                    "GBV truck, UNARMED, 70, 80, 5, 1500\nNUM_TURRETS 0\n")
                     .c_str(),
                 &count);
    // Two rows read, against the three slots NUM_GBV_TYPES made room for.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(NumGBVTypes, 3);
    const GBVType* tank = GetGBVType(0);
    EXPECT_STREQ(tank->name, "tank");
    EXPECT_EQ(tank->role, GBV_SURFACE_TO_SURFACE);
    EXPECT_EQ(tank->handling, 90);
    // The 36 km/h of the file, stored through the same conversion as the test above: 36 gives 20.
    EXPECT_EQ(tank->maxSpeed, 20);
    EXPECT_EQ(tank->typeValue, 40);
    EXPECT_EQ(tank->detectRange, 3000);
    ASSERT_EQ(tank->turretCount, 2);
    // The SABOT keyword is matched to weapon 77, and weapon 77 maps to the shell turret kind in
    // the weapon-to-kind table tested below.
    EXPECT_EQ(tank->turretTemplates[0].weaponType, 77);
    EXPECT_EQ(tank->turretTemplates[0].turretKind, TURRET_SHELL);
    EXPECT_EQ(tank->turretTemplates[1].turretKind, TURRET_CANNON);
    EXPECT_EQ(GetGBVType(1)->turretTemplates, nullptr);  // NUM_TURRETS 0: no templates
    // Index 3 is past the three declared slots, so the lookup gives no row.
    EXPECT_EQ(GetGBVType(3), nullptr);
    // An index far outside the store gives the unarmed role rather than stopping.
    EXPECT_EQ(GetGBVTypeRole(200), GBV_UNARMED);
    FreeGBVTypes();
}

// The path is taken once and the same file is rewritten for each case, so the file name in the
// expected messages stays valid; line numbers in the messages count from 1.
TEST(GBVTypesTest, FatalMessagesNameTheFileAndLine) {
    const std::string path = fixture("bad.txt", "");
    struct Case {
        std::string text;
        std::string message;
    };
    // Role and weapon keywords are matched with case kept ("unarmed" fails), FLARE is a known
    // weapon with no turret kind, the out-of-order cases name their line, and counts of -2 and 257
    // are both refused at allocation.
    const Case cases[] = {
        {"NUM_GBV_TYPES 1\nGBV a, unarmed, 1, 1, 1, 1\n", "Unable to match gbv role unarmed"},
        {"NUM_GBV_TYPES 1\nGBV a, UNARMED, 1, 1, 1, 1\nNUM_TURRETS 1\nTURRET LASER\n", "Unable to match weapon LASER"},
        {"NUM_GBV_TYPES 1\nGBV a, UNARMED, 1, 1, 1, 1\nNUM_TURRETS 1\nTURRET FLARE\n",
         "FLARE failed in GetTurretTypeFromWeaponType"},
        {"NUM_GBV_TYPES 1\nGBV a, UNARMED, 1, 1, 1, 1\nGBV b, UNARMED, 1, 1, 1, 1\n",
         "GBV beyond NUM_GBV_TYPES in " + path + " at line 3"},
        {"NUM_GBV_TYPES 1\nGBV a, UNARMED, 1, 1, 1, 1\nNUM_TURRETS 1\nTURRET CANNON\nTURRET CANNON\n",
         "TURRET beyond NUM_TURRETS in " + path + " at line 5"},
        {"NUM_GBV_TYPES 1\nTURRET CANNON\n", "TURRET before GBV in " + path + " at line 2"},
        {"NUM_GBV_TYPES 1\nNUM_TURRETS 2\n", "NUM_TURRETS before GBV in " + path + " at line 2"},
        {"GBV a, UNARMED, 1, 1, 1, 1\n", "GBV before NUM_GBV_TYPES in " + path + " at line 1"},
        {"NUM_GBV_TYPES -2\n", "unable to alloc gbv list [-2]"},
        {"NUM_GBV_TYPES 257\n", "unable to alloc gbv list [257]"},
    };
    // The store is freed before every case so a row or allocation left by the previous failed read
    // cannot change how the next file is taken.
    for (const Case& c : cases) {
        FreeGBVTypes();
        fixture("bad.txt", c.text);
        EXPECT_FATAL(ReadGBVTypes(path.c_str(), nullptr), c.message);
    }
    FreeGBVTypes();
    // A path that cannot be opened stops with this exact message, the path appended after the
    // dash.
    EXPECT_FATAL(ReadGBVTypes("/nonexistent/gbvtypes.txt", nullptr),
                 "ERROR: Unable to find flat shape desc file - /nonexistent/gbvtypes.txt");
}

// Two DEFTURRET blocks name the same kind: the second updates that kind's entry instead of
// clearing it, so its INIT_ROUNDS replaces 3 while the first block's RELOAD_TIME stays.
TEST(TurretTypesTest, ReadsKindsWithTheTurnRateDefaultAndLaterValuesWinning) {
    ResetTurretTypes();
    ReadTurretTypes(fixture("turrets.txt", "DEFTURRET TURRET_SA6\nTURNRATE 0\nINIT_ROUNDS 3\nRELOAD_TIME 700\n"
                                           "ALTITUDE_MIN_MAX 150, 0x10000\nEND\n"
                                           "DEFTURRET TURRET_SA6\nINIT_ROUNDS 5\nEND\n")
                        .c_str());
    const TurretType* sa6 = GetTurretType(TURRET_SA6);
    EXPECT_EQ(sa6->kind, TURRET_SA6);
    // TURNRATE 0 in the file is stored as 200, the default, not as zero.
    EXPECT_EQ(sa6->turnRate, 200);
    EXPECT_EQ(sa6->initRounds, 5);
    // Set only by the first block; the second block leaves it as it was.
    EXPECT_EQ(sa6->reloadTime, 700);
    // The maximum was written in hex (0x10000) and is read as that number.
    EXPECT_EQ(sa6->altitudeMax, 0x10000);
}

// Kinds are counted by END lines: nine blocks pass, and the tenth, stray END in the longer text is
// what trips the limit.
TEST(TurretTypesTest, FatalMessages) {
    std::string nineEnds, tenEnds;
    for (int i = 0; i < 9; ++i) nineEnds += "DEFTURRET TURRET_SAM\nEND\n";
    tenEnds = nineEnds + "END\n";
    ResetTurretTypes();
    ReadTurretTypes(fixture("t9.txt", nineEnds).c_str());  // nine are accepted
    struct Case {
        std::string text;
        std::string message;
    };
    // The count message names turrets.txt whatever path was read, while the out-of-order message
    // names it together with the line.
    const Case cases[] = {
        {tenEnds, "Turret type count exceed in turrets.txt"},
        {"DEFTURRET turret_sam\n", "Unable to match turret type turret_sam"},
        {"INIT_ROUNDS 4\n", "INIT_ROUNDS before DEFTURRET in turrets.txt at line 1"},
    };
    for (const Case& c : cases) EXPECT_FATAL(ReadTurretTypes(fixture("tbad.txt", c.text).c_str()), c.message);
    // Weapon 4 is a known weapon with no turret kind, so asking for one stops with the weapon's
    // name.
    EXPECT_FATAL(GetTurretTypeFromWeaponType(4), "AIM9X failed in GetTurretTypeFromWeaponType");
}

// Each row lists weapon types that share one turret kind; -1 means no kind. Weapon 1 (the fixture
// tank's gun) is kind 0 and 54 (the fixture SAM site's) kind 4.
TEST(TurretTypesTest, WeaponToKindTable) {
    const std::vector<std::pair<std::vector<int>, int>> table = {
        {{1, 2, 3}, 0}, {{77, 78}, 1}, {{50, 51, 52, 53, 55, 56, 57}, 2}, {{58, 59, 60}, 3},
        {{54, 61, 63, 64, 65}, 4}, {{66}, 5}, {{62, 67}, 6}, {{68}, 7}, {{0, 4, 49, 69, 79, 120}, -1}};
    for (const auto& [types, kind] : table)
        for (int type : types) EXPECT_EQ(TurretKindOfWeapon(type), kind) << type;
}

// The keyword list and the weapon rows share their indexes, though a keyword and its row's name
// can differ ("M61" against "M61A2"); matching keeps case, so "shell" fails, and index 0 has no
// row.
TEST(WeaponTypesTest, KeywordsAndRowsAgreeWhereTheListSaysSo) {
    EXPECT_EQ(MatchWeaponKeyword("NO_WEAPON"), 0);
    EXPECT_EQ(MatchWeaponKeyword("M61"), 2);
    EXPECT_STREQ(GetWeaponTypeRow(2)->name, "M61A2");
    EXPECT_EQ(MatchWeaponKeyword("SHRAPNEL_40"), 120);
    EXPECT_EQ(MatchWeaponKeyword("shell"), -1);
    EXPECT_EQ(GetWeaponTypeRow(78)->weaponClass, WEAPON_CLASS_SHELL);
    EXPECT_EQ(GetWeaponTypeRow(78)->seeker, SEEKER_SHELL);
    EXPECT_EQ(GetWeaponTypeRow(66)->weaponClass, WEAPON_CLASS_HEAVY);
    EXPECT_EQ(GetWeaponTypeRow(0), nullptr);
    // Every index past 0 must have a named row, and its keyword must match back to that same
    // index, which holds only if no earlier keyword has the same text.
    for (int i = 1; i < WEAPON_KEYWORD_COUNT; ++i) {
        ASSERT_NE(GetWeaponTypeRow(i)->name, nullptr) << i;
        EXPECT_EQ(MatchWeaponKeyword(WeaponKeywords[i]), i) << WeaponKeywords[i];  // no duplicate keyword
    }
}

// Two FPOS lines fill places 0 and 1 of one COLUMN block; the angle column becomes a 16-bit turret
// offset.
TEST(FormationFileTest, ReadsPlacesWithTurretOffsetsTruncated) {
    ReadGBasedFormations(fixture("fm.txt", "FORMATION COLUMN\nFPOS 10, -20, VANGUARD, 90\nFPOS 0, -3, NONE, -90\n"
                                           "END_FORMATION\n")
                             .c_str());
    // One FORMATION block read gives a count of one.
    EXPECT_EQ(FormationCount, 1);
    // Looked up by the formation's id, not by its position in the file.
    const FormationPlace* places = GetGBasedFormation(COLUMN);
    EXPECT_EQ(places[0].offsetX, 10);
    EXPECT_EQ(places[0].offsetZ, -20);
    EXPECT_EQ(places[0].placeRole, VANGUARD);
    // 90 degrees gives 16383, one below a quarter of 65536, and -90 gives -16383: the conversion
    // cuts toward zero on both signs.
    EXPECT_EQ(places[0].turretOffset, 16383);
    EXPECT_EQ(places[1].turretOffset, -16383);
    EXPECT_EQ(places[2].placeRole, ROLE_NONE);  // places not in the file stay clear
}

TEST(FormationFileTest, FatalMessages) {
    const std::string path = fixture("fbad.txt", "");
    std::string twenty, thirteen = "FORMATION WEDGE\n";
    for (int i = 0; i < 20; ++i) twenty += "FORMATION WEDGE\nEND_FORMATION\n";
    for (int i = 0; i < 13; ++i) thirteen += "FPOS 1, 1, NONE, 0\n";
    struct Case {
        std::string text;
        std::string message;
    };
    // An angle of 1e999 overflows a double and is refused with the text as written, and a file
    // that ends inside a block or has no block at all is refused once reading reaches its end.
    const Case cases[] = {
        {twenty, "GBased formation count exceeded"},
        {"FORMATION ARROW\n", "Unable to match formation ARROW"},
        {"FORMATION WEDGE\nFPOS 1, 1, SCOUT, 0\n", "Unable to match gbased role SCOUT"},
        {thirteen, "More than 12 FPOS in " + path + " at line 14"},
        {"FPOS 1, 1, NONE, 0\n", "FPOS before FORMATION in " + path + " at line 1"},
        {"FORMATION WEDGE\nFPOS 1, 1, NONE, 1e999\n", "GBased Formation file error 1e999 at line 2"},
        // Emptied of its formations, or cut short inside one.
        {"; nothing but a comment\n", "No FORMATION in " + path},
        {"FORMATION WEDGE\nEND_FORMATION\nFORMATION COLUMN\nFPOS 1, 1, NONE, 0\n",
         "FORMATION without END_FORMATION at the end of " + path},
    };
    for (const Case& c : cases) {
        fixture("fbad.txt", c.text);
        EXPECT_FATAL(ReadGBasedFormations(path.c_str()), c.message);
    }
    // The formation with id 14 was not in the last file read, so looking it up stops with its
    // number.
    EXPECT_FATAL(GetGBasedFormation(BOUNDING_OVERWATCH_A), "Unable to match formation 14");
}

// Reads the data files the build installs, turrets before vehicle types as the game's own load
// does, and checks them against one another and against the built shape files.
TEST(FormationFileTest, OurDataFilesRead) {
    const std::string dir = std::string(Q71_BINARY_DIR) + "/q71data/";
    ResetTurretTypes();
    ReadGBasedFormations((dir + "gbfmtn.txt").c_str());
    EXPECT_EQ(FormationCount, NUM_FORMATIONS);
    ReadTurretTypes((dir + "turrets.txt").c_str());
    int count = 0;
    ReadGBVTypes((dir + "gbvtypes.txt").c_str(), &count);
    // ASSERT so the loops below, which index every type, never run past a short store.
    ASSERT_EQ(count, 68);
    // Every type's shape template is built into the data tree ("ss/<key>.ssd",
    // the key being the name cut to 8 characters).
    for (int type = 0; type < count; ++type) {
        // The shape key is the type's name cut to its first 8 characters.
        const std::string key = std::string(GetGBVType(type)->name).substr(0, 8);
        EXPECT_TRUE(std::filesystem::exists(std::string(Q71_BINARY_DIR) + "/ss/" + key + ".ssd")) << key;
    }
    // Roles agree with the unit-type kinds of the description files.
    const std::vector<int> sams = {6, 7, 12, 14, 18, 19, 20, 22, 23, 24, 27};
    for (int type = 0; type < 68; ++type) {
        const bool sam = std::find(sams.begin(), sams.end(), type) != sams.end();
        const std::uint8_t role = GetGBVType(type)->role;
        // Ship rows are only checked not to be pure surface-to-air, since their role may also be
        // all roles.
        if (type < FIRST_SHIP_TYPE)
            EXPECT_EQ(role == GBV_SURFACE_TO_AIR || role == GBV_ALL_ROLES, sam) << type;
        else
            EXPECT_NE(role, GBV_SURFACE_TO_AIR) << type;
    }
    FreeGBVTypes();
}

// The outnumbered flag picks between the two tables; an own formation of NO_FORMATION or an enemy
// formation missing from the tables gives -1 instead of a formation.
TEST(BattleFormationTest, CellsOfBothTables) {
    struct Case {
        int own, enemy;
        bool outnumbered;
        int expected;
    };
    const Case cases[] = {
        {FORWARD_WEDGE, COLUMN, false, FORWARD_ECHELON},  {LATERAL_COLUMN, COLUMN, false, LATERAL_COLUMN},
        {COLUMN, RIGHT_ECHELON, false, RIGHT_ECHELON},    {COLUMN, LEFT_ECHELON, false, LEFT_ECHELON},
        {FLOTILLA_1, PARKING, false, COIL},               {WEDGE, FLOTILLA_1, false, FORWARD_WEDGE},
        {WEDGE, FORWARD_ECHELON, false, WEDGE},           {PARKING, COLUMN, false, FORWARD_ECHELON},
        {RIGHT_ECHELON, LEFT_ECHELON, true, LEFT_ECHELON}, {LEFT_ECHELON, RIGHT_ECHELON, true, RIGHT_ECHELON},
        {RIGHT_ECHELON, IN_DEPTH, true, IN_DEPTH},        {COIL, WEDGE, true, FLOTILLA_1},
        {WEDGE, LATERAL_COLUMN, true, IN_DEPTH},          {WEDGE, WEDGE, true, WEDGE},
        {CLOSE_COLUMN, FORWARD_WEDGE, true, FLOTILLA_1},  {FLOTILLA_1, COIL, true, COIL},
        {NO_FORMATION, WEDGE, false, -1},                 {WEDGE, BOUNDING_OVERWATCH_A, true, -1},
    };
    // A failure prints the two formation names and whether the group was outnumbered.
    for (const Case& c : cases)
        EXPECT_EQ(BattleFormation(c.own, c.enemy, c.outnumbered), c.expected)
            << FormationNames[c.own] << " v " << FormationNames[c.enemy] << (c.outnumbered ? " outnumbered" : "");
}

// ---- the stores ----

class GroundTest : public WorldTest {
protected:
    // Builds a world of known types and one formation: the sine tables are needed by formation
    // placement, and the turret figures set here are the ones the tests read back (400 rounds,
    // reload up to 9, a four-round SAM).
    void SetUp() override {
        WorldTest::SetUp();
        BuildSineTables();
        ResetTurretTypes();
        // Tank turrets (weapon 1) get this reload range and round count when units are created.
        TurretTypes[TURRET_CANNON].reloadTime = 9;
        TurretTypes[TURRET_CANNON].initRounds = 400;
        TurretTypes[TURRET_SAM].kind = TURRET_SAM;
        TurretTypes[TURRET_SAM].initRounds = 4;
        TurretTypes[TURRET_SAM].reloadTime = -1;  // no reload range: must not divide by zero
        // 68 rows, so type 68 is the first unknown one in the misuse test.
        AllocGBVTypes(68);
        // Row, name, role, speed and turret weapons; the names are what the shape fake logs when a
        // unit is created.
        defineType(0, "tank", GBV_SURFACE_TO_SURFACE, 40, {1});
        defineType(6, "sam", GBV_SURFACE_TO_AIR, 20, {54});
        defineType(8, "flagged", GBV_UNARMED, 20, {});
        defineType(9, "train", GBV_UNARMED, 60, {});
        // Row 40 is a ship row, with a gun and every role.
        defineType(40, "frigate", GBV_ALL_ROLES, 20, {1});
        defineType(52, "landing", GBV_UNARMED, 20, {});
        AllocGBasedTable();
        AllocGBaseds();
        AllocGroupStore(max_groups);
        InitZones();
        std::memset(Formations, 0, sizeof Formations);
        Formations[0].formationId = COLUMN;
        // Place i lies 3·i eight-foot units behind the leader, so place 1 is 3 behind.
        for (int i = 0; i < FORMATION_PLACES; ++i) Formations[0].places[i].offsetZ = -3 * i;
        FormationCount = 1;
        // PlayState 6 would force every group abstract; 0 leaves activation to distance.
        PlayState = 0;
        // Clears whatever creating the fixture logged so each test sees only its own calls.
        Fake.calls.clear();
    }
    // Frees the unit store, routes, groups and types that SetUp and the tests allocated, then the
    // base world.
    void TearDown() override {
        FreeGBasedStore();
        FreeGroupRoutes();
        FreeGroupStore();
        FreeGBVTypes();
        WorldTest::TearDown();
    }
    // Writes a type row straight into the store; turret templates are allocated only when weapons
    // are given, and each template's kind comes from its weapon, so a weapon with no turret kind
    // stops the test here.
    void defineType(int row, const char* name, std::uint8_t role, std::int16_t speed, std::vector<int> weapons) {
        GBVType& type = GBVTypes[row];
        std::strcpy(type.name, name);
        type.role = role;
        type.maxSpeed = speed;
        type.turretCount = static_cast<std::uint8_t>(weapons.size());
        if (!weapons.empty()) type.turretTemplates = AllocTurrets(static_cast<int>(weapons.size()));
        for (std::size_t i = 0; i < weapons.size(); ++i) {
            type.turretTemplates[i].weaponType = static_cast<std::uint8_t>(weapons[i]);
            type.turretTemplates[i].turretKind = GetTurretTypeFromWeaponType(weapons[i]);
        }
    }
    // A group of the given units (created alive), active, at 8-foot position (x, z).
    Group* makeGroup(std::vector<int> unitTypes, std::int32_t x = 100000, std::int32_t z = 100000) {
        // Groups take ids in order from 0, which the fatal messages below rely on ("gid 0", "Group
        // 0").
        const std::int16_t id = numGroups++;
        Group* group = GroupSlots[id];
        group->id = id;
        group->mission = -1;
        group->route = -1;
        group->battleIndex = NO_BATTLE;
        group->battleTargetKind = BATTLE_NONE;
        group->battleTarget = -1;
        group->active = 1;
        group->mode = DRIVING;
        group->formation = COLUMN;
        group->kind = OBJECT_GBASED;
        group->pos[0] = x;
        group->pos[2] = z;
        for (ObjectId& member : group->members) member = -1;
        for (std::size_t i = 0; i < unitTypes.size(); ++i) {
            // Units take the next free id after the units already made, so a group's members are
            // consecutive from FIRST_GBASED_ID upward.
            const ObjectId unitId = static_cast<ObjectId>(FIRST_GBASED_ID + numGBased);
            CreateGBased(unitId, unitTypes[i], 0, 0);
            GBased* unit = GetGBased(unitId);
            unit->group = id;
            unit->formationSlot = static_cast<std::uint8_t>(i);
            // World positions are 256 times the 8-foot group position, so x = 100000 puts the unit
            // at 25600000.
            unit->pos = IntVector{x * 256, 0, z * 256};
            // Members past the given units stay at -1.
            group->members[i] = unitId;
        }
        group->memberCount = static_cast<std::int16_t>(unitTypes.size());
        return group;
    }
    // ZoneGroup writes into the buffer readers do not see; the swap makes this filing the one that
    // explosion and collision lookups search.
    void fileGroups() {
        for (std::int16_t g = 0; g < numGroups; ++g) ZoneGroup(g);
        SwapGroupZones();
    }
};

// Ground unit ids run from 4000 to 5499 here: GetGBased gives only slots in use, while
// GetGBasedSlot gives any slot in range, used or free.
TEST_F(GroundTest, LookupsByIdRange) {
    CreateGBased(4000, 0, 0, 0);
    EXPECT_EQ(GetGBased(3999), nullptr);
    EXPECT_EQ(GetGBased(5500), nullptr);
    EXPECT_NE(GetGBased(4000), nullptr);
    EXPECT_EQ(GetGBased(4001), nullptr);       // free
    EXPECT_NE(GetGBasedSlot(4001), nullptr);   // the slot whatever its state
    EXPECT_EQ(GetGBasedSlot(5500), nullptr);
}

// The object class follows the type row and role: the tank and the unarmed type are plain ground
// units, the SAM type a SAM, row 9 a train and row 40 a ship.
TEST_F(GroundTest, CreateGivesClassesByTypeAndRole) {
    struct Case {
        int unitType;
        ObjectClass expected;
    };
    const Case cases[] = {{0, OBJECT_GBASED}, {6, OBJECT_SAM}, {9, OBJECT_TRAIN}, {40, OBJECT_SHIP}, {8, OBJECT_GBASED}};
    ObjectId id = FIRST_GBASED_ID;
    for (const Case& c : cases) {
        EXPECT_EQ(CreateGBased(id, c.unitType, 0, 0), id);
        const GBased* unit = GetGBased(id);
        EXPECT_EQ(unit->objectClass, c.expected) << c.unitType;
        // 255 is the unplaced formation slot; a new unit belongs to no group until one claims it.
        EXPECT_EQ(unit->formationSlot, 255);
        EXPECT_EQ(unit->mode, DRIVING);
        EXPECT_EQ(unit->group, -1);
        ++id;
    }
    // Each create adds one to the count, which is how makeGroup picks its next id.
    EXPECT_EQ(numGBased, 5);
}

// The seed is fixed so the random turret reload is the same each run; every unit is loaded by type
// name and gets its sequences in creation order, the shape handles numbered 1, 2 and 3.
TEST_F(GroundTest, CreateRunsShapeSequencesAndBuildsTurrets) {
    SetRandomSeed(42);
    Fake.everyoneEnemies = true;
    CreateGBased(4000, 8, 5, 0);  // allegiance 5 is the player's enemy
    CreateGBased(4001, 0, 0, 0);
    CreateGBased(4002, 6, 0, 0);
    // The flagged unit of an enemy allegiance gets sequence 100, and the SAM adds sequence 83
    // after the two common ones.
    const std::vector<std::string> expected = {"ssLoad flagged", "ssRunSequence 1 100", "ssRunSequence 1 96",
                                               "ssRunSequence 1 94", "ssLoad tank", "ssRunSequence 2 96",
                                               "ssRunSequence 2 94", "ssLoad sam", "ssRunSequence 3 96",
                                               "ssRunSequence 3 94", "ssRunSequence 3 83"};
    EXPECT_EQ(Fake.calls, expected) << "the launcher shows its 4 rounds (80 + 4 - 1)";
    const GBased* tank = GetGBased(4001);
    ASSERT_NE(tank->turrets, nullptr);
    EXPECT_EQ(tank->turrets[0].target, -1);
    // Rounds come from the turret type set in SetUp, and the reload starts somewhere in 0 to 9,
    // the cannon's reload time.
    EXPECT_EQ(tank->turrets[0].rounds, 400);
    EXPECT_GE(tank->turrets[0].reload, 0);
    EXPECT_LE(tank->turrets[0].reload, 9);
    EXPECT_EQ(GetGBased(4002)->turrets[0].reload, 0);  // reload time -1
    // A type without turret templates builds no turrets.
    EXPECT_EQ(GetGBased(4000)->turrets, nullptr);
    Fake.calls.clear();
    CreateGBased(4003, 8, PlayerAllegiance, 0);
    EXPECT_EQ(Fake.calls.at(1), "ssRunSequence 4 101");  // the player's own colours
}

// Each misuse stops with its own message: an id already used, an id below 4000 or at 5500, type 68
// past the 68 rows, and a slot pointer that is null.
TEST_F(GroundTest, CreateMisuseMessages) {
    CreateGBased(4000, 0, 0, 0);
    EXPECT_FATAL(CreateGBased(4000, 0, 0, 0), "Mobile 4000 is already in use in CreateGBased");
    EXPECT_FATAL(CreateGBased(3999, 0, 0, 0), "Mobile number is out of range in CreateGBased");
    EXPECT_FATAL(CreateGBased(5500, 0, 0, 0), "Mobile number is out of range in CreateGBased");
    EXPECT_FATAL(CreateGBased(4001, 68, 0, 0), "Unknown unit type 68 in CreateGBased");
    // The slot pointer is put back after the check so TearDown can free it.
    GBased* saved = GBasedSlots[2];
    GBasedSlots[2] = nullptr;
    EXPECT_FATAL(CreateGBased(4002, 0, 0, 0), "gb is NULL in CreateGBased");
    GBasedSlots[2] = saved;
}

// The last argument 1 makes the unit already destroyed: it starts burning for the full burn time,
// and, being a ship, ends its sequences on 93 rather than 94.
TEST_F(GroundTest, CreatedDestroyedBurnsUntilTheRepackKillsBurnsNot) {
    CreateGBased(4000, 40, 0, 1);
    const GBased* wreck = GetGBased(4000);
    EXPECT_TRUE(wreck->status & GBASED_DESTROYED);
    EXPECT_EQ(wreck->burnTimer, GBASED_BURN_TICKS);
    EXPECT_EQ(Fake.callsStartingWith("ssRunSequence 1 9").back(), "ssRunSequence 1 93");  // ship: no wake

    // A unit killed inside a group is repacked behind the live members: the live one moves to slot
    // 0, the dead one to slot 1, and the repack sets its burn timer to 0.
    Group* group = makeGroup({0, 0});
    GBased* victim = GetGBased(group->members[0]);
    KillGBased(victim);
    EXPECT_TRUE(victim->status & GBASED_DESTROYED);
    EXPECT_EQ(victim->burnTimer, 0);  // the repack inside the kill clears it
    // The member count covers live members only, while the dead one stays in the list after them.
    EXPECT_EQ(group->memberCount, 1);
    EXPECT_EQ(group->members[1], victim->id);  // destroyed members follow the live ones
    EXPECT_EQ(GetGBased(group->members[0])->formationSlot, 0);
    EXPECT_EQ(victim->formationSlot, 1);
}

// Iteration returns only units that belong to a group, dead ones included, and wraps from the last
// back to the first; a start at a groupless unit still finds the next group unit.
TEST_F(GroundTest, IterationWrapsAndKeepsDeadUnitsOfAGroup) {
    Group* group = makeGroup({0});
    CreateGBased(4001, 0, 0, 0);  // no group: never returned
    const ObjectId only = group->members[0];
    EXPECT_EQ(GetNextGBased(only), only);
    EXPECT_EQ(GetPrevGBased(4001), only);
    KillGBased(GetGBased(only));
    EXPECT_EQ(GetNextGBased(4001), only);
    // With no turret aimed at anything the search returns null after one lap instead of looping.
    EXPECT_EQ(NextGBasedEngagingAir(only), nullptr);  // one full cycle, none engaging
    EXPECT_EQ(NextGBasedEngagingAir(4001), nullptr);  // a start outside the cycle still ends
    GetGBased(only)->turrets[0].target = 17;          // a plane
    EXPECT_EQ(NextGBasedEngagingAir(4001), GetGBased(only));
    // Returns 1 only for the object the turret is aimed at.
    EXPECT_EQ(IsGBasedTurretTargeting(only, 17), 1);
    EXPECT_EQ(IsGBasedTurretTargeting(only, 18), 0);
}

// A shell explosion counts units inside a box of ±52480 world units across and ±10496 up, edges
// included; one unit past either limit misses.
TEST_F(GroundTest, ExplosionBoxEdgesAre52480UnitsInclusive) {
    Group* group = makeGroup({0});
    GBased* unit = GetGBased(group->members[0]);
    fileGroups();
    struct Case {
        std::int32_t dx, dy, dz;
    };
    const Case cases[] = {{52480, 0, 0}, {52481, 0, 0}, {0, 0, -52480}, {0, 0, 52481}, {0, 10496, 0},
                          {0, -10497, 0}, {-52480, -10496, 52480}};
    for (const Case& c : cases) {
        Weapon weapon{};
        weapon.type = 78;  // a shell does 51
        weapon.launcher = -1;
        weapon.pos = IntVector{unit->pos.x + c.dx, unit->pos.y + c.dy, unit->pos.z + c.dz};
        // Expected from the same limits, so each case checks one edge from each side.
        const int expected = (std::abs(c.dx) <= 52480 && std::abs(c.dy) <= 10496 && std::abs(c.dz) <= 52480) ? 1 : 0;
        EXPECT_EQ(ExplosionDamageGroundUnits(&weapon), expected) << c.dx << " " << c.dy << " " << c.dz;
    }
    EXPECT_FALSE(unit->status & GBASED_DESTROYED);  // 51 is below the stand-in's destruction
    // A shot the unit itself launched, exploding at its position, hits nothing.
    Weapon launcherShot{};
    launcherShot.type = 1;
    launcherShot.launcher = unit->id;
    launcherShot.pos = unit->pos;
    EXPECT_EQ(ExplosionDamageGroundUnits(&launcherShot), 0);  // its own launcher is spared
}

// Outside a battle the matrix mode is turned into the plain mode and copied to each member, the
// old mode kept in prevMode; once the group has a battle index the matrix value is stored as
// given.
TEST_F(GroundTest, SetGroupModeMatrixModesOutsideABattle) {
    Group* group = makeGroup({0, 0});
    SetGroupMode(group->id, MATRIX_ATTACKING_VEHICLES);
    EXPECT_EQ(group->mode, ATTACKING_VEHICLES);
    EXPECT_EQ(group->prevMode, DRIVING);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(GetGBased(group->members[i])->mode, ATTACKING_VEHICLES);
    SetGroupMode(group->id, MATRIX_RETREATING);
    EXPECT_EQ(group->mode, RETREATING);
    group->battleIndex = 3;
    SetGroupMode(group->id, MATRIX_RETREATING);
    EXPECT_EQ(group->mode, MATRIX_RETREATING);
}

// Route slots run 0 to 399; 400 and -1 stop with the range message.
TEST_F(GroundTest, RouteSlotsAcceptZeroTo399) {
    const GameTime none{};
    AddGroupWaypointToList(399, 0, GB_GOTO, 1, 0, 2, -1, none);
    EXPECT_NE(GroupRoutes[399], nullptr);
    EXPECT_FATAL(AddGroupWaypointToList(400, 0, GB_GOTO, 1, 0, 2, -1, none),
                 "AddGroupWaypointToList() - ID out of currently specified range");
    EXPECT_FATAL(AddGroupWaypointToList(-1, 0, GB_GOTO, 1, 0, 2, -1, none),
                 "AddGroupWaypointToList() - ID out of currently specified range");
    AddGroupWaypointToList(399, 1, GB_WAIT, 3, 0, 4, -1, none);
    GroupWaypoint* first = GroupRoutes[399];
    // Waypoints of a route form a ring: the next of the last is the first again.
    EXPECT_EQ(NextGroupWaypoint(399, first)->number, 1);
    EXPECT_EQ(NextGroupWaypoint(399, first->next), first);  // wraps
    // Going back from the first waypoint gives the first itself rather than wrapping to the last.
    EXPECT_EQ(PrevGroupWaypoint(399, first), first);
    // StartGroupWaypointRoute hands out free slots, and adding a waypoint fills one; with 399
    // already used, this loop fills every slot, so one more start finds none.
    for (int i = 0; i < GROUP_ROUTE_SLOTS - 1; ++i)
        AddGroupWaypointToList(StartGroupWaypointRoute(), 0, GB_GOTO, 0, 0, 0, -1, none);
    EXPECT_FATAL(StartGroupWaypointRoute(), "StartGroupWaypointRoute() - Too many waypoints");
}

// An abstract group moves without its units; its waypoint lies off the map, past x 819200 and
// below z 0, and each step adds 3000 ticks to the clock.
TEST_F(GroundTest, AbstractMovesStayOnTheMapAndStopWithoutAWaypoint) {
    Group* group = makeGroup({9}, 819100, 10);  // a train: 60 units a tick
    group->active = 0;
    const GameTime none{};
    group->route = StartGroupWaypointRoute();
    AddGroupWaypointToList(group->route, 0, GB_GOTO, 900000, 0, -5000, -1, none);
    group->currentWaypoint = GroupRoutes[group->route];
    for (int step = 0; step < 20; ++step) {
        AddGameTimeTicks(&GameClock, 50 * 60);
        MoveAbstractGroup(group);
        EXPECT_GE(group->pos[0], 0);
        EXPECT_LE(group->pos[0], 819200);
        EXPECT_GE(group->pos[2], 0);
        EXPECT_LE(group->pos[2], 819200);
    }
    // It ends on the map's corner nearest the waypoint: x held at 819200 and z at 0.
    EXPECT_EQ(group->pos[0], 819200);
    EXPECT_EQ(group->pos[2], 0);
    // A battle point at the far ends of 32 bits pulls the group to a corner, no further.
    group->mode = ATTACKING_VEHICLES;
    group->battlePos[0] = INT32_MIN;
    group->battlePos[2] = INT32_MAX;
    // Far more steps than needed to cross the map, so the group would pass the corner if its move
    // were not held at the edge.
    for (int step = 0; step < 4000; ++step) {
        AddGameTimeTicks(&GameClock, 50 * 60);
        MoveAbstractGroup(group);
    }
    EXPECT_EQ(group->pos[0], 0);
    EXPECT_EQ(group->pos[2], 819200);
    group->mode = DRIVING;
    // A driving group with no waypoint left stops and waits.
    group->currentWaypoint = nullptr;
    AddGameTimeTicks(&GameClock, 50 * 10);
    MoveAbstractGroup(group);
    EXPECT_EQ(group->mode, WAITING);
}

// Two groups at the same 130 km keep opposite states: that distance lies between where groups are
// switched on and where they are switched off.
TEST_F(GroundTest, ActivationHysteresisKeepsEitherStateAt130Km) {
    Plane* player = makePlane(1);
    PlayerPlaneId = 1;
    Group* far = makeGroup({0});
    far->mode = WAITING;
    far->active = 0;
    Group* near = makeGroup({0});
    near->mode = WAITING;
    near->active = 1;
    // Both 130 km east of the player.
    for (Group* group : {far, near}) {
        group->posMetres[0] = 0.0;
        group->posMetres[1] = 130000.0;
        // The 8-foot position is made from the metres and cut to an integer; the leader gets the
        // same position times 256.
        group->pos[0] = truncToInt32(130000.0 * METRES_TO_EIGHT_FEET);
        group->pos[2] = 0;
        GBased* leader = GetGBased(group->members[0]);
        leader->pos = IntVector{group->pos[0] * 256, 0, 0};
    }
    player->pos = IntVector{0, 0, 0};
    UpdateGroup(far->id, 0.0, 0);
    UpdateGroup(near->id, 0.0, 0);
    EXPECT_EQ(far->active, 0);
    EXPECT_EQ(near->active, 1);
    // Play state 6 switches even a near active group to abstract.
    PlayState = 6;  // between campaign flights every group goes abstract
    UpdateGroup(near->id, 0.0, 0);
    EXPECT_EQ(near->active, 0);
}

// The burn timer drops by FrameTicks each update and stops at 0: 5, 3, 1, then 0 rather than -1.
TEST_F(GroundTest, UpdateBurnsDownAndChecksGroupIdsInTheCampaign) {
    Group* group = makeGroup({0});
    GBased* unit = GetGBased(group->members[0]);
    unit->burnTimer = 5;
    FrameTicks = 2;
    UpdateGroundUnits();
    EXPECT_EQ(unit->burnTimer, 3);
    UpdateGroundUnits();
    UpdateGroundUnits();
    EXPECT_EQ(unit->burnTimer, 0);
    // Only in the campaign is a unit's group id checked; 7 names no group that holds it.
    GameMode = GAME_MODE_CAMPAIGN;
    unit->group = 7;
    EXPECT_FATAL(UpdateGroundUnits(), "inconsistant group id");
}

// In a battle the formation comes from the tables tested above: four members against six is
// outnumbered, so COLUMN against WEDGE becomes IN_DEPTH.
TEST_F(GroundTest, FormationPicksFromTheBattleTablesAndByMode) {
    Group* own = makeGroup({0, 0, 0, 0});
    Group* enemy = makeGroup({0, 0, 0, 0, 0, 0});
    own->formation = COLUMN;
    enemy->formation = WEDGE;
    own->battleTargetKind = BATTLE_GROUP;
    own->battleTarget = enemy->id;
    PlaceGroupInFormation(own->id);
    EXPECT_EQ(own->formation, IN_DEPTH);  // four against six
    own->formation = COLUMN;
    // Only the count changes: seven against six is not outnumbered, giving the other table's
    // WEDGE.
    own->memberCount = 7;
    PlaceGroupInFormation(own->id);
    EXPECT_EQ(own->formation, WEDGE);
    // COIL_REG has no row in the tables, and the enemy's BOUNDING_OVERWATCH_B below has no column;
    // both stop with the group id and formation name.
    own->formation = COIL_REG;
    EXPECT_FATAL(PlaceGroupInFormation(own->id), "gid 0 fmtn COIL_REG failed");
    own->formation = COLUMN;
    enemy->formation = BOUNDING_OVERWATCH_B;
    EXPECT_FATAL(PlaceGroupInFormation(own->id), "gid 0 fmtn BOUNDING_OVERWATCH_B failed");

    // Out of battle the mode decides: a waiting group whose leader has speed 0 keeps its
    // formation, while a moving leader makes it coil.
    own->battleTargetKind = BATTLE_NONE;
    own->memberCount = 5;
    own->mode = WAITING;
    own->formation = COLUMN;
    GetGBased(own->members[0])->speed = 0;
    PlaceGroupInFormation(own->id);
    EXPECT_EQ(own->formation, COLUMN);  // a still leader keeps its formation
    GetGBased(own->members[0])->speed = 3;
    PlaceGroupInFormation(own->id);
    EXPECT_EQ(own->formation, COIL);
    // Three members coil even when driving; four or more pick at random from the four driving
    // formations.
    own->memberCount = 3;
    own->mode = DRIVING;
    PlaceGroupInFormation(own->id);
    EXPECT_EQ(own->formation, COIL);  // small groups coil
    own->memberCount = 4;
    SetRandomSeed(9);
    const std::uint8_t driving[4] = {LATERAL_COLUMN, COLUMN, IN_DEPTH, WEDGE};
    // The same seed is set again so the call draws the very number used here: (NextRandom() >> 1)
    // % 4 gives the index.
    const std::uint8_t expected = driving[(NextRandom() >> 1) % 4];
    SetRandomSeed(9);
    PlaceGroupInFormation(own->id);
    EXPECT_EQ(own->formation, expected);
}

// A zone holds 65536 eight-foot units on a side, so x = 3·65536+5 files the group in column 3 and
// z = 7·65536 in row 7.
TEST_F(GroundTest, ZonesAreDoubleBufferedAndRefuseGroupsOffTheGrid) {
    Group* group = makeGroup({0}, 3 * 65536 + 5, 7 * 65536);
    ZoneGroup(group->id);
    EXPECT_EQ(GetGroupZone(3, 7)->head, nullptr);  // readers see the last complete filing
    SwapGroupZones();
    EXPECT_EQ(GetGroupZone(3, 7)->head, group);
    EXPECT_EQ(NextZonedGroup(group), nullptr);
    // Column 13 is off the grid, like -1, so there is no zone to return.
    EXPECT_EQ(GetGroupZone(13, 0), nullptr);
    EXPECT_EQ(GetGroupZone(-1, 0), nullptr);
    // A swap with nothing filed since the last one leaves the visible buffer empty.
    SwapGroupZones();  // nothing refiled
    EXPECT_EQ(GetGroupZone(3, 7)->head, nullptr);
    group->pos[0] = 13 * 65536;
    // A group whose position falls off the grid stops the game rather than being skipped.
    EXPECT_FATAL(ZoneGroup(group->id), "Group 0 is not in a zone");
}

// Only seeking weapons count, and nearness is the larger of the x and z distances: radar at (1000,
// -200) is 1000 away, the IR at (300, 2000) is 2000 and stays out.
TEST_F(GroundTest, IncomingMissileKeepsTheNearerSeekingWeapon) {
    Group* group = makeGroup({0});
    GBased* unit = GetGBased(group->members[0]);
    const auto weaponAt = [unit](std::uint8_t type, std::int32_t dx, std::int32_t dz) {
        Weapon weapon{};
        weapon.type = type;
        weapon.pos = IntVector{unit->pos.x + dx, unit->pos.y, unit->pos.z + dz};
        return weapon;
    };
    Weapon radar = weaponAt(6, 1000, -200);
    Weapon farIr = weaponAt(4, 300, 2000);
    Weapon nearShell = weaponAt(78, 10, 10);
    Weapon nearIr = weaponAt(4, -500, 100);
    Weapon unguided = weaponAt(36, 5, 5);
    SetGBasedIncomingMissile(unit->id, &radar);
    EXPECT_EQ(unit->incomingMissile, &radar);
    SetGBasedIncomingMissile(unit->id, &farIr);  // 2000 on its larger axis: farther
    // The shell at 10 and type 36 at 5 are nearer but are not taken, so the radar missile stays.
    SetGBasedIncomingMissile(unit->id, &nearShell);
    SetGBasedIncomingMissile(unit->id, &unguided);
    EXPECT_EQ(unit->incomingMissile, &radar);
    // At (-500, 100) this IR is 500 away, nearer than the radar's 1000, so it replaces it.
    SetGBasedIncomingMissile(unit->id, &nearIr);
    EXPECT_EQ(unit->incomingMissile, &nearIr);
    // Clearing a weapon that is not the current one leaves the current one in place.
    ClearGBasedIncomingMissile(unit->id, &radar);
    EXPECT_EQ(unit->incomingMissile, &nearIr);
    ClearGBasedIncomingMissile(unit->id, &nearIr);
    EXPECT_EQ(unit->incomingMissile, nullptr);
}

// Damage 50 leaves the unit alive and 100 destroys it; in an active group the kill runs sequences
// 96 then 95 and the group is repacked.
TEST_F(GroundTest, HitsKillUnitsOfActiveGroupsAndMarkThoseOfAbstractOnes) {
    Group* active = makeGroup({0, 0});
    Group* abstract = makeGroup({0});
    abstract->active = 0;
    const ObjectId first = active->members[0];
    // Attacker -1 stands for no attacking object.
    EXPECT_EQ(GBasedTakeHit(-1, first, 50), 0);
    Fake.calls.clear();
    EXPECT_EQ(GBasedTakeHit(-1, first, 100), 1);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence 1 96", "ssRunSequence 1 95"}));
    // A hit on a unit already destroyed reports no new kill.
    EXPECT_EQ(GBasedTakeHit(-1, first, 100), 0);  // already destroyed
    EXPECT_EQ(active->members[0], 4001);          // the live unit leads now
    EXPECT_EQ(active->members[1], first);

    // In an abstract group the unit is marked destroyed with no shape sequences and no burn.
    Fake.calls.clear();
    const ObjectId lone = abstract->members[0];
    EXPECT_EQ(GBasedTakeHit(-1, lone, 100), 1);
    EXPECT_TRUE(Fake.calls.empty());  // no sequences and no burn away from the player
    EXPECT_EQ(GetGBased(lone)->burnTimer, 0);
    EXPECT_TRUE(GetGBased(lone)->status & GBASED_DESTROYED);
    EXPECT_EQ(abstract->memberCount, 0);
    EXPECT_EQ(GetGroup(abstract->id), nullptr);  // a group without live members
    EXPECT_EQ(GetNextGBased(4001), lone);        // the unit still has its group
}

// A plane that destroys a unit calls the kill on its flight's channel: 149
// for an enemy unit, 159 or 160 (at random) for a friendly one; a unit
// destroyed by a ground unit, a hit that does not destroy, and a remote
// plane's kill say nothing here.
TEST_F(GroundTest, APlanesGroundKillIsCalledOnTheRadio) {
    // Every allegiance is hostile to every other; plane 1 flies alone in a flight, and member 1 of
    // the group is moved to allegiance 1.
    Fake.everyoneEnemies = true;
    makePlane(1, 2, 0);
    Flight* flight = makeFlight({1}, 0);
    Group* group = makeGroup({0, 0, 0, 0});
    GetGBased(group->members[1])->allegiance = 1;
    // Keeps each radio call only up to " m:", so the friendly loop compares call kinds alone.
    const auto radioKinds = [] {
        std::vector<std::string> kinds;
        for (const std::string& call : Fake.callsStartingWith("radio ")) kinds.push_back(call.substr(0, call.find(" m:")));
        return kinds;
    };
    // Plane 1 to its flight, no speech data (the fake leaves out trailing zeros).
    const std::string call = "radio 149 m:0,1,16" + (flight->id ? "," + std::to_string(flight->id) : "") + " av:";
    Fake.calls.clear();
    EXPECT_EQ(GBasedTakeHit(1, group->members[1], 100), 1);
    ASSERT_EQ(Fake.callsStartingWith("radio ").size(), 1u);
    EXPECT_EQ(Fake.callsStartingWith("radio ")[0], call);
    Fake.calls.clear();
    // A hit that does not destroy and a kill by ground unit 4000 make no radio call.
    EXPECT_EQ(GBasedTakeHit(1, group->members[0], 50), 0);
    EXPECT_EQ(GBasedTakeHit(4000, group->members[0], 100), 1);
    EXPECT_TRUE(radioKinds().empty());
    // A friendly unit: over a few kills both cheers, and nothing else.
    for (int i = 0; i < 16; ++i) AnnounceGroundKill(1, group->members[2]);
    std::vector<std::string> kinds = radioKinds();
    EXPECT_EQ(kinds.size(), 16u);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "radio 159"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "radio 160"), kinds.end());
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "radio 159") + std::count(kinds.begin(), kinds.end(), "radio 160"), 16);
    Fake.calls.clear();
    // An id with no unit, and then a kill by a plane not on this machine, make no call.
    AnnounceGroundKill(1, 5000);  // no such unit
    NetGameActive = 1;
    CommsInfo.localId = 1;        // the plane is another machine's
    AnnounceGroundKill(1, group->members[3]);
    NetGameActive = 0;
    CommsInfo.localId = 0;
    EXPECT_TRUE(radioKinds().empty());
}

// In the campaign a SAM group's kill leaves the member list and count as they were, so the dead
// unit keeps its place and its full burn timer.
TEST_F(GroundTest, CampaignAirDefenceGroupsAreNotRepacked) {
    Group* group = makeGroup({6, 6});
    group->kind = OBJECT_SAM;
    GameMode = GAME_MODE_CAMPAIGN;
    const ObjectId first = group->members[0];
    KillGBased(GetGBased(first));
    EXPECT_EQ(group->members[0], first);
    EXPECT_EQ(group->memberCount, 2);
    EXPECT_EQ(GetGBased(first)->burnTimer, GBASED_BURN_TICKS);  // no repack to clear it
}

// Activation puts the leader at the group's position (metres east to x, north to z, cut to world
// units), clears turret targets, and lays each member out on its formation place.
TEST_F(GroundTest, ActivationPlacesMembersInFormation) {
    Group* group = makeGroup({0, 0, 6});
    group->posMetres[0] = 1000.0;  // north
    group->posMetres[1] = 2000.0;  // east
    group->heading = 0;
    // Place 1's turret offset, which the second unit's turret heading must take.
    Formations[0].places[1].turretOffset = 0x2000;
    GetGBased(group->members[0])->turrets[0].target = 17;
    ActivateGroup(group);
    const GBased* leader = GetGBased(group->members[0]);
    EXPECT_EQ(leader->pos.x, truncToInt32(2000.0 * METRES_TO_WORLD_UNITS));
    EXPECT_EQ(leader->pos.z, truncToInt32(1000.0 * METRES_TO_WORLD_UNITS));
    EXPECT_EQ(leader->turrets[0].target, -1);
    // Place 1 is 3 eight-foot units behind, spaced by 12: (-3 x 0x7FFF x 12) >> 7.
    const GBased* second = GetGBased(group->members[1]);
    EXPECT_EQ(second->pos.x, leader->pos.x);
    // At heading 0 the cosine is 0x7FFF: (-3·32767·12) >> 7 = -1179612 >> 7 = -9216, the shift
    // rounding the negative value down.
    EXPECT_EQ(second->pos.z, leader->pos.z + ((-3 * 0x7FFF * 12) >> 7));
    // Followers start at two-thirds of the type's 40: 80 / 3 = 26 in integers.
    EXPECT_EQ(second->speed, 2 * 40 / 3);
    EXPECT_EQ(second->turrets[0].heading, 0x2000);
    EXPECT_EQ(GetGBased(group->members[2])->speed, 0);  // air defence stands

    const GameTime none{};
    // A WAIT waypoint as the current one makes the followers start at speed 0.
    group->route = StartGroupWaypointRoute();
    AddGroupWaypointToList(group->route, 0, GB_WAIT, 0, 0, 0, -1, none);
    group->currentWaypoint = GroupRoutes[group->route];
    ActivateGroup(group);
    EXPECT_EQ(second->speed, 0);  // waiting
    // 4005 is in range but no unit was created there, so activation stops.
    group->members[0] = 4005;
    EXPECT_FATAL(ActivateGroup(group), "GBased failed");
}

// The plane at 1000, 1000 keeps the group active, so UpdateGroup takes the active path that
// follows waypoints through the leader's position.
TEST_F(GroundTest, ActiveStepFollowsTheRoute) {
    Group* group = makeGroup({0});
    GBased* leader = GetGBased(group->members[0]);
    Plane* player = makePlane(1);  // near enough to keep the group active
    PlayerPlaneId = 1;
    player->pos = IntVector{1000 * 256, 0, 1000 * 256};
    const GameTime none{};
    group->route = StartGroupWaypointRoute();
    AddGroupWaypointToList(group->route, 0, GB_DEPLOY, 1000, 0, 1000, -1, none);
    group->currentWaypoint = GroupRoutes[group->route];
    const auto placeLeader = [leader](std::int32_t x, std::int32_t z) { leader->pos = IntVector{x * 256, 0, z * 256}; };
    // 1031 and 969 are both 31 off the waypoint, inside the 32 that counts as reached, so the
    // DEPLOY stops the group.
    placeLeader(1031, 969);  // within 32 of the DEPLOY waypoint on both axes
    UpdateGroup(group->id, 0.0, 0);
    EXPECT_EQ(group->mode, WAITING);
    // The group position follows the leader's: 1031·256 in world units gives 1031.
    EXPECT_EQ(group->pos[0], 1031);

    // A WAIT waypoint whose time has passed moves on; a GOTO at the end waits.
    group->mode = DRIVING;
    FreeGroupRoute(group->id);
    group->route = StartGroupWaypointRoute();
    // The WAIT waypoint holds until the clock passes its time, 3600, and is followed by a GOTO.
    AddGroupWaypointToList(group->route, 0, GB_WAIT, 1000, 0, 1000, 3600, none);
    AddGroupWaypointToList(group->route, 1, GB_GOTO, 5000, 0, 5000, -1, none);
    group->currentWaypoint = GroupRoutes[group->route];
    placeLeader(1010, 990);
    GameClock.hour = 0;
    UpdateGroup(group->id, 0.0, 0);
    EXPECT_EQ(group->currentWaypoint->number, 0);  // holds until one o'clock
    GameClock.hour = 1;
    // One second past the hour is past the wait time, so the route moves to waypoint 1.
    GameClock.second = 1;
    UpdateGroup(group->id, 0.0, 0);
    EXPECT_EQ(group->currentWaypoint->number, 1);
    // 15 off the final GOTO is reached, and with no further waypoint the group waits.
    placeLeader(5000, 5015);
    UpdateGroup(group->id, 0.0, 0);
    EXPECT_EQ(group->mode, WAITING);

    // Retreating walks the route backwards.
    group->mode = RETREATING;
    // Within reach of waypoint 1 while retreating, the route steps back to waypoint 0.
    placeLeader(5004, 4996);
    UpdateGroup(group->id, 0.0, 0);
    EXPECT_EQ(group->currentWaypoint->number, 0);
    // An id at MAX_GROUPS is past the store and stops the game.
    EXPECT_FATAL(UpdateGroup(MAX_GROUPS, 0.0, 0), "Group 401 failed");
}

// At night each unit runs sequence 102 and then 96; a second call with no change runs nothing; at
// day each runs 103 only.
TEST_F(GroundTest, LightsFollowDaylightOnlyOnAChange) {
    Group* group = makeGroup({0, 0});
    Fake.calls.clear();
    DaylightFlag = 0;
    UpdateGroupLights(group);
    EXPECT_EQ(group->lightsOn, 1);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence 1 102", "ssRunSequence 1 96",
                                                    "ssRunSequence 2 102", "ssRunSequence 2 96"}));
    Fake.calls.clear();
    UpdateGroupLights(group);
    EXPECT_TRUE(Fake.calls.empty());
    DaylightFlag = 1;
    UpdateGroupLights(group);
    EXPECT_EQ(group->lightsOn, 0);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence 1 103", "ssRunSequence 2 103"}));
}

// A point is a collision up to 131071 world units from the tank on x and not at 131072; a group
// counts as armed if any of its members carries turrets.
TEST_F(GroundTest, CollisionsArmamentAndCycling) {
    Group* group = makeGroup({0, 9});
    Group* unarmed = makeGroup({9}, 300000, 300000);
    fileGroups();
    const GBased* tank = GetGBased(group->members[0]);
    EXPECT_EQ(FindGroundUnitCollision(IntVector{tank->pos.x + 131071, tank->pos.y, tank->pos.z}), tank->id);
    EXPECT_EQ(FindGroundUnitCollision(IntVector{tank->pos.x + 131072, tank->pos.y, tank->pos.z}), -1);
    EXPECT_EQ(GroupIsArmed(group->id), 1);
    EXPECT_EQ(GroupIsArmed(unarmed->id), 0);
    // Id -1 names no group and stops the game.
    EXPECT_FATAL(GroupIsArmed(-1), "Null group");
    EXPECT_EQ(NextUnitInGroup(group->id, group->members[0]), group->members[1]);
    EXPECT_EQ(NextUnitInGroup(group->id, group->members[1]), group->members[0]);  // the next belongs elsewhere
    // Going back from the first member wraps to the last member of the group.
    EXPECT_EQ(PrevUnitInGroup(group->id, group->members[0]), group->members[1]);  // wraps to the group's last
}

// Speed 10 at direction 0 gives a wind of 10 along x and none along y or z; WindSet marks that the
// vector has been computed.
TEST_F(GroundTest, WindComesFromTheWorldsSpeedAndDirection) {
    WorldWindSpeed = 10.0;
    WorldWindDirection = 0.0;
    SetWind();
    EXPECT_EQ(WindSet, 1);
    EXPECT_DOUBLE_EQ(WindVector.x, 10.0);
    EXPECT_DOUBLE_EQ(WindVector.y, 0.0);
    EXPECT_DOUBLE_EQ(WindVector.z, 0.0);
    WorldWindSpeed = 0.0;
    SetWind();
    EXPECT_DOUBLE_EQ(WindVector.x, 0.0);
}

// ---- tile routes ----

// A "ROUTES" block route: seven header words (kind at byte 10, count at 12), then points.
void appendRoute(std::vector<std::uint8_t>& block, std::uint8_t kind, std::vector<std::pair<int, int>> points) {
    // Fourteen header bytes, only the kind and the point count set; the count is one byte, so a
    // route holds at most 255 points.
    std::uint8_t header[14] = {};
    header[10] = kind;
    header[12] = static_cast<std::uint8_t>(points.size());
    block.insert(block.end(), header, header + 14);
    for (auto [x, z] : points) {
        std::uint8_t bytes[4];
        // Each point is x then z, 16-bit little-endian, negative values written as their unsigned
        // bit pattern.
        writeLe16(bytes, static_cast<std::uint16_t>(x));
        writeLe16(bytes + 2, static_cast<std::uint16_t>(z));
        block.insert(block.end(), bytes, bytes + 4);
    }
}

// Four routes on tile (2, 3) give eight: route i's reverse is stored at i + 4. Sides are 0 for +z,
// 1 for -z, 2 for +x and 3 for -x.
TEST(TileRoutesTest, RoutesAndTheirReversesWithExitSides) {
    std::vector<std::uint8_t> routes;
    appendRoute(routes, ROUTE_ROAD, {{-1024, 0}, {0, 0}, {1024, 0}});
    appendRoute(routes, ROUTE_RAIL, {{0, 1024}, {0, -1024}});
    appendRoute(routes, ROUTE_SEA, {{0, 0}, {10, 10}});
    appendRoute(routes, ROUTE_ROAD, {{500, 1001}, {0, 0}});
    const std::uint8_t count[1] = {4};
    // Count block of size 1 holding 4, the route block, and the tile's x and z.
    ReadTileRouteBlocks(count, 1, routes.data(), routes.size(), 2, 3);
    ASSERT_EQ(TileRouteCount, 8);
    EXPECT_EQ(TileRoutes[0].exitSide, 2);
    EXPECT_EQ(TileRoutes[4].exitSide, 3);  // the reverse of route 0
    // A point becomes tile·524288 + coordinate·256 + 262144: 2·524288 + 1023·256 + 262144 =
    // 1572608, with 1024 held to 1023.
    EXPECT_EQ(TileRoutes[0].points[2][0], 2 * 524288 + 1023 * 256 + 262144);  // 1024 counts as 1023
    EXPECT_EQ(TileRoutes[0].points[0][1], 3 * 524288 + 262144);
    EXPECT_EQ(TileRoutes[1].exitSide, 1);
    EXPECT_EQ(TileRoutes[5].exitSide, 0);
    // The sea route ends at 0, 0 and 10, 10, neither end near an edge.
    EXPECT_EQ(TileRoutes[2].exitSide, NO_EXIT_SIDE);  // no end near an edge
    // Route 3 ends at the centre, so its first point, near +z, decides and the exit is the
    // opposite edge, -z.
    EXPECT_EQ(TileRoutes[3].exitSide, 1);  // by its first point: the opposite edge
    for (int i = 0; i < 4; ++i) {
        const GroundRoute& forward = TileRoutes[i];
        const GroundRoute& reverse = TileRoutes[i + 4];
        // Each reverse ends where its forward route begins.
        EXPECT_EQ(reverse.points[reverse.count - 1][0], forward.points[0][0]);
        EXPECT_EQ(reverse.points[reverse.count - 1][1], forward.points[0][1]);
    }
    // A short block keeps only its complete routes.
    ReadTileRouteBlocks(count, 1, routes.data(), routes.size() - 1, 2, 3);
    EXPECT_EQ(TileRouteCount, 6);
    // A count block of size 0 yields no routes.
    ReadTileRouteBlocks(count, 0, routes.data(), routes.size(), 2, 3);
    EXPECT_EQ(TileRouteCount, 0);
}

// The tile shapes of a test: every tile carries the same route blocks.
std::vector<std::uint8_t> testCountBlock, testRouteBlock;

// Ignores the tile and gives every tile the same two blocks; an empty route block reports the tile
// as having none.
bool testTileBlocks(std::int32_t, std::int32_t, const std::uint8_t** countBlock, std::size_t* countSize,
                    const std::uint8_t** routeBlock, std::size_t* routeSize) {
    if (testRouteBlock.empty()) return false;
    *countBlock = testCountBlock.data();
    *countSize = testCountBlock.size();
    *routeBlock = testRouteBlock.data();
    *routeSize = testRouteBlock.size();
    return true;
}

class AssignRouteTest : public GroundTest {
protected:
    // Replaces the tile-shape lookup with the test blocks; TearDown puts TileShapeRouteBlocks back
    // so later tests see real shapes.
    void SetUp() override {
        GroundTest::SetUp();
        TileRouteBlocks = testTileBlocks;
    }
    void TearDown() override {
        TileRouteBlocks = TileShapeRouteBlocks;
        GroundTest::TearDown();
    }
};

// The group sits at the centre of tile (10, 10): 2048 eight-foot units per tile, plus 1024.
TEST_F(AssignRouteTest, ChoosesBySidesTowardsTheWaypointAndAvoidsTheEntry) {
    testRouteBlock.clear();
    appendRoute(testRouteBlock, ROUTE_ROAD, {{-1024, 0}, {1024, 0}});  // 2, reverse 3
    appendRoute(testRouteBlock, ROUTE_ROAD, {{0, -1024}, {0, 1024}});  // 0, reverse 1
    testCountBlock = {2};
    Group* group = makeGroup({0}, 2048 * 10 + 1024, 2048 * 10 + 1024);
    const GameTime none{};
    group->route = StartGroupWaypointRoute();
    struct Case {
        std::int32_t wx, wz;
        std::uint8_t side;
    };
    // The route taken exits by the side the waypoint lies on along its larger axis: (+100, +5000)
    // gives +z, side 0, and (+5000, -4000) gives +x, side 2.
    const Case cases[] = {
        {+5000, 0, 2}, {-5000, 0, 3}, {0, +5000, 0}, {0, -5000, 1}, {+100, +5000, 0}, {+5000, -4000, 2},
    };
    for (const Case& c : cases) {
        FreeGroupRoute(group->id);
        group->route = StartGroupWaypointRoute();
        AddGroupWaypointToList(group->route, 0, GB_GOTO, group->pos[0] + c.wx, 0, group->pos[2] + c.wz, -1, none);
        group->currentWaypoint = GroupRoutes[group->route];
        // Point 0 marks the group as starting inside its tile rather than at the end of a route.
        group->groundPoint = 0;
        ASSERT_EQ(AssignGroupRoute(group->id), 1);
        EXPECT_EQ(group->groundRoute.exitSide, c.side) << c.wx << " " << c.wz;
    }
    // On a route that leaves by +x, the next tile is entered from -x: even with
    // the waypoint to the west, the road leaving by -x is not taken while
    // another road leaves the tile; the rail route is of the wrong kind.
    testRouteBlock.clear();
    appendRoute(testRouteBlock, ROUTE_RAIL, {{0, 0}, {-1024, 0}});
    appendRoute(testRouteBlock, ROUTE_ROAD, {{-1024, 0}, {1024, 0}});
    group->currentWaypoint->x = group->pos[0] - 5000;
    group->currentWaypoint->z = group->pos[2] - 100;
    group->groundRoute.exitSide = 2;
    // Point 3 is past the end of the two-point route the group was on, so the next tile along its
    // exit side, x + 1, is searched.
    group->groundPoint = 3;
    ASSERT_EQ(AssignGroupRoute(group->id), 1);
    EXPECT_EQ(group->groundRoute.kind, ROUTE_ROAD);
    EXPECT_EQ(group->groundRoute.exitSide, 2);
    // The new route starts from its first point.
    EXPECT_EQ(group->groundPoint, 0);
    // 11·524288 + (-1024)·256 + 262144 = 5767168, the -x edge of tile 11, where the road starts.
    EXPECT_EQ(group->groundRoute.points[0][0], 11 * 524288 + (-1024) * 256 + 262144);  // the tile at x + 1
    testRouteBlock.clear();
    // The empty route block makes the tile lookup fail, and assigning returns 0.
    EXPECT_EQ(AssignGroupRoute(group->id), 0);  // no routes on the tile
}

}  // namespace
