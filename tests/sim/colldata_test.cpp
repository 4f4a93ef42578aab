// The collision data reader on small files of our own in a scratch base
// directory, and the data tree's own "\lev\coll.dat".
#include "sim/colldata.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "campaign/weapondamage.h"
#include "core/datapath.h"
#include "sim/weapontypes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

namespace fs = std::filesystem;

// The 40 debris lines: type t has impact bytes (t, 1, 2), mass t, drag 0.5 and
// damage values 1..11.
std::string debrisLines() {
    // Types 81 to 120, one per line. t % 256 leaves each value unchanged here, so line i (from 0)
    // is type 81 + i; e.g. the line for type 100 gives it mass 100.
    std::string text;
    for (int t = 81; t <= 120; ++t)
        text += "shrapnel " + std::to_string(t % 256) + " 1 2 " + std::to_string(t) + " 0.5 1 2 3 4 5 6 7 8 9 10 11\n";
    return text;
}

// The type name is given in lower case, and the debris names pick lines by number: SHRAPNEL_3 is
// the third line (type 83) and shrapnel_40 the last (type 120). Each projectile's last value is
// its speed spread. The pitch, spread and generation lines are read by position, since the next
// test gives them other labels.
const std::string kBlock =
    "target_type gb_m\nnum_projectiles 2\np0 SHRAPNEL_3 7 8 9 300 0\np1 shrapnel_40 0 0 0 500 -4\n"
    "pitch 30\nspread 50\ngeneration 2\nend_type\n";
// Each look-up section maps a static kind, plane or ground unit name to an explosion name;
// NO_SH_COLL_TYPE stands for no explosion.
const std::string kLookups =
    "start_static_target_lookup\nFACTORY BL_H\nNO_TARG NO_SH_COLL_TYPE\nend_static_target_lookup\n"
    "start_plane_target_lookup\nB2 AC_H\nend_plane_target_lookup\n"
    "start_gbased_target_lookup\nT80 GB_H\nend_gbased_target_lookup\n";

// Lines are numbered as the faults test counts them: two head lines, the 40 debris lines at 3-42,
// a skipped line at 43, start_targets at 44, then the blocks from 45.
std::string file(const std::string& head, const std::string& blocks, const std::string& lookups) {
    return head + debrisLines() + "skipped\nstart_targets\n" + blocks + "end_targets\n" + lookups;
}
const std::string kHead = "default BL_M\nstart_debris\n";

class CollisionData : public ::testing::Test {
protected:
    fs::path base;
    ThrowingFatalScope throwing;
    void SetUp() override {
        base = testWorkDir("colldata");
        fs::create_directories(base / "lev");
        // Setting KBT and then resetting the base directory makes the loader read the scratch
        // lev/coll.dat.
        setenv("KBT", base.c_str(), 1);
        resetBaseDir();
    }
    void TearDown() override {
        // The loader writes the debris damage values into the weapon damage table, so it is reset
        // for the tests after this one.
        ResetWeaponDamageTable();
        unsetenv("KBT");
        resetBaseDir();
    }
    // Binary mode keeps each "\n" as a single byte, so line counts match the expected messages.
    void write(const std::string& text) { std::ofstream(base / "lev" / "coll.dat", std::ios::binary) << text; }
};

TEST_F(CollisionData, ReadsDebrisExplosionsAndLookups) {
    write(file(kHead, kBlock, kLookups));
    LoadCollisionData();
    EXPECT_EQ(DefaultExplosionType, EXPLO_BL_M);
    EXPECT_EQ(DebrisImpactBytes[0][0], 81);
    EXPECT_EQ(DebrisImpactBytes[39][2], 2);
    EXPECT_FLOAT_EQ(WeaponTypeTable[100].mass, 100.0f);
    EXPECT_FLOAT_EQ(WeaponTypeTable[120].dragArea, 0.5f);
    EXPECT_EQ(WeaponDamageTable[95][10], 11);
    const ExplosionType& gb = ExplosionTypes[EXPLO_GB_M];
    ASSERT_EQ(gb.projectileCount, 2);
    EXPECT_EQ(gb.projectiles[0].weaponType, 83);
    EXPECT_EQ(gb.projectiles[0].values[2], 9);
    EXPECT_EQ(gb.projectiles[0].speedSpread, 1) << "a spread of 0 becomes 1";
    EXPECT_EQ(gb.projectiles[1].weaponType, 120);
    EXPECT_EQ(gb.projectiles[1].speedSpread, 1) << "and so does one below 1";
    EXPECT_EQ(gb.pitchBase, 30);
    EXPECT_EQ(gb.pitchSpread, -50) << "stored negated";
    EXPECT_EQ(gb.generationLimit, 2);
    EXPECT_EQ(GetStaticExplosionType(22), 14) << "FACTORY is kind 22";
    EXPECT_EQ(GetStaticExplosionType(0), 0);
    // Unlisted kinds, kind 82 and out-of-range kinds all fall back to the file's default, BL_M.
    EXPECT_EQ(GetStaticExplosionType(5), EXPLO_BL_M) << "not listed: the default";
    EXPECT_EQ(GetStaticExplosionType(82), EXPLO_BL_M) << "kind 82 has no entry";
    EXPECT_EQ(GetStaticExplosionType(300), EXPLO_BL_M);
    EXPECT_EQ(GetPlaneExplosionType(18), 2);
    // Planes and ground units fall back to their own AC_M and GB_M, not to the file's default.
    EXPECT_EQ(GetPlaneExplosionType(0), EXPLO_AC_M);
    EXPECT_EQ(GetGBasedExplosionType(25), 10) << "T80 is unit type 25";
    EXPECT_EQ(GetGBasedExplosionType(-1), EXPLO_GB_M);
}

TEST_F(CollisionData, PitchSpreadOfZeroIsStoredAsMinusOne) {
    // The labels a, b and c stand where pitch, spread and generation go, which shows only their
    // position counts. The spread of 0 is stored as -1 rather than negated.
    write(file(kHead, "target_type EXPLO_3\nnum_projectiles 0\na 5\nb 0\nc 1\nend_type\n", kLookups));
    LoadCollisionData();
    EXPECT_EQ(ExplosionTypes[24].pitchSpread, -1);
    EXPECT_EQ(ExplosionTypes[24].projectileCount, 0);
}

TEST_F(CollisionData, FaultsAreFatalWithTheLine) {
    // Lines: 1 the default, 2 start_debris, 3-42 the debris, 43 skipped,
    // 44 start_targets, 45 on the blocks or end_targets.
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {file("default NOPE\nstart_debris\n", kBlock, kLookups), "Cannot find explo 'NOPE' in coll.dat"},
        {file("default BL_M\nstart_derbis\n", kBlock, kLookups), "Cannot find 'start_debris' line:2"},
        {kHead + debrisLines() + "skipped\nstart_target\n", "Cannot find 'start_targets' line:44"},
        {file(kHead, "target_typ BL_M\n", kLookups), "Cannot find 'target_type' line:45"},
        {file(kHead, "target_type BIG\n", kLookups), "Cannot find explo 'BIG' in coll.dat"},
        {file(kHead, "target_type BL_M\nprojectiles 1\n", kLookups), "Cannot find 'num_projectiles' line:46"},
        {file(kHead, "target_type BL_M\nnum_projectiles 21\n", kLookups), "Bad projectile count 21 in coll.dat line:46"},
        {file(kHead, "target_type BL_M\nnum_projectiles -1\n", kLookups), "Bad projectile count -1 in coll.dat line:46"},
        {file(kHead, "target_type BL_M\nnum_projectiles 1\np NAPALM 0 0 0 1 1\n", kLookups),
         "Cannot find debris type:NAPALM in coll.dat line:47"},
        {file(kHead, "target_type BL_M\nnum_projectiles 0\na 1\nb 1\nc 1\nend\n", kLookups),
         "Cannot find 'end_type' line:50"},
        {file(kHead, "", "static\n"), "Cannot find 'start_static_target_lookup' line:46"},
        {file(kHead, "", "start_static_target_lookup\nPALACE BL_M\n"), "Cannot find shape 'PALACE' in coll.dat at line 47"},
        {file(kHead, "", "start_static_target_lookup\nTENT BOOM\n"), "Cannot find explo 'BOOM' in coll.dat at line 47"},
        {file(kHead, "", "start_static_target_lookup\nend_static_target_lookup\nstart_plane_target_lookup\nZEPPELIN AC_M\n"),
         "Cannot find plane 'ZEPPELIN' in coll.dat at line 49"},
        {file(kHead, "", "start_static_target_lookup\nend_static_target_lookup\nstart_plane_target_lookup\n"
                         "end_plane_target_lookup\nstart_gbased_target_lookup\nTANKETTE GB_M\n"),
         "Cannot find gbased 'TANKETTE' in coll.dat at line 51"},
    };
    // Every case rewrites the file before loading it, and EXPECT_FATAL checks the fatal message.
    for (const Case& c : cases) {
        write(c.text);
        EXPECT_FATAL(LoadCollisionData(), c.message);
    }
    // Without the file the loader fails to open it and names the full path built from the base
    // directory.
    fs::remove(base / "lev" / "coll.dat");
    char path[DataPathMax];
    MakeBasePath(path, "\\lev\\coll.dat");
    EXPECT_FATAL(LoadCollisionData(), std::string("Cannot open ") + path);
}

TEST(CollisionDataFile, OurDataTreeLoads) {
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    {
        // A fault in our data fails here with its message (not the whole run).
        ThrowingFatalScope scope;
        try {
            LoadCollisionData();
        } catch (const FatalErrorRaised& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_EQ(GetPlaneExplosionType(5), 1) << "Q71";
    EXPECT_GE(ExplosionTypes[EXPLO_AC_M].projectileCount, 1);
    EXPECT_GE(ExplosionTypes[EXPLO_SMALL_DAMAGE_STATIC].projectileCount, 1);
    // Every explosion type an object can make (the defaults, the small-damage
    // types and each type a look-up names, NO_SH_COLL_TYPE aside) throws
    // debris: a type without a block would make a silent, harmless explosion.
    std::vector<int> used = {EXPLO_AC_M, EXPLO_GB_M, EXPLO_BL_M, EXPLO_SMALL_DAMAGE_STATIC, EXPLO_SMALL_DAMAGE_PLANE,
                             EXPLO_SMALL_DAMAGE_GBASED};
    // Adds every explosion type the three look-up tables name; entries of 0 are passed over below.
    used.insert(used.end(), std::begin(StaticExplosionType), std::end(StaticExplosionType));
    used.insert(used.end(), std::begin(PlaneExplosionType), std::end(PlaneExplosionType));
    used.insert(used.end(), std::begin(GBasedExplosionType), std::end(GBasedExplosionType));
    for (int type : used) {
        if (type == 0) continue;
        // Each explosion type an object can produce must throw at least one projectile and allow
        // at least one generation.
        EXPECT_GE(ExplosionTypes[type].projectileCount, 1) << ExplosionTypeNames[type];
        EXPECT_GE(ExplosionTypes[type].generationLimit, 1) << ExplosionTypeNames[type];
    }
    // Loading filled the shared weapon damage table, so it is reset together with the base
    // directory.
    ResetWeaponDamageTable();
    unsetenv("KBT");
    resetBaseDir();
}

}  // namespace
