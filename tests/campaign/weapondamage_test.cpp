// The weapon damage table: the target category of every object class and
// type at the edges of its ranges, cells of each row that tell neighbouring
// rows apart, the refused classes and weapon types, and the debris rows that
// the collision data overwrites.
#include <gtest/gtest.h>

#include "campaign/weapondamage.h"
#include "core/fixmath.h"
#include "sim/objects.h"

namespace {

class WeaponDamage : public ::testing::Test {
protected:
    // Resetting after every test matters because CollisionDataOverwritesOnlyTheDebrisRows writes
    // rows 81, 100 and 120; without it, later tests would read the values 1 to 11 from those rows
    // instead of the built-in ones.
    void TearDown() override { ResetWeaponDamageTable(); }
};

// Each case pairs a class and type with the category the lookup must return, chosen on both sides
// of every boundary so that an off-by-one in any range shows up.
TEST_F(WeaponDamage, CategoryAtTheEdgesOfEachClassRanges) {
    struct Case {
        std::uint8_t objectClass;
        int type;
        int category;
    };
    // Categories seen here: planes use 0 and 1, ships 5 and 6, static kinds 2, 3, 4, 7 and 8,
    // ground units 9 and 10, and -1 for a class that takes no damage; type -1 on a plane falls
    // into the ordinary category 1.
    const Case cases[] = {
        // Aircraft: A10, B2, TORNADO and types 50-62 are heavy; their neighbours are not.
        {OBJECT_PLANE, 0, 1}, {OBJECT_PLANE, 16, 1}, {OBJECT_PLANE, 17, 0}, {OBJECT_PLANE, 18, 0},
        {OBJECT_PLANE, 19, 1}, {OBJECT_PLANE, 20, 0}, {OBJECT_PLANE, 21, 1}, {OBJECT_PLANE, 49, 1},
        {OBJECT_PLANE, 50, 0}, {OBJECT_PLANE, 62, 0}, {OBJECT_PLANE, 63, 1}, {OBJECT_PLANE, 65, 1},
        {OBJECT_PLANE, -1, 1},
        // Ships: 32-37 and 39-49 are warships, 38 is not.
        {OBJECT_SHIP, 0, 6}, {OBJECT_SHIP, 31, 6}, {OBJECT_SHIP, 32, 5}, {OBJECT_SHIP, 37, 5},
        {OBJECT_SHIP, 38, 6}, {OBJECT_SHIP, 39, 5}, {OBJECT_SHIP, 49, 5}, {OBJECT_SHIP, 50, 6},
        // Static element kinds: outside 1-81 category 0.
        {OBJECT_STATIC, -1, 0}, {OBJECT_STATIC, 0, 0}, {OBJECT_STATIC, 82, 0}, {OBJECT_STATIC, 1000, 0},
        {OBJECT_STATIC, 1, 2}, {OBJECT_STATIC, 4, 2}, {OBJECT_STATIC, 5, 3}, {OBJECT_STATIC, 6, 3},
        {OBJECT_STATIC, 7, 4}, {OBJECT_STATIC, 11, 4}, {OBJECT_STATIC, 12, 3}, {OBJECT_STATIC, 13, 4},
        {OBJECT_STATIC, 14, 3}, {OBJECT_STATIC, 16, 3}, {OBJECT_STATIC, 17, 2}, {OBJECT_STATIC, 20, 2},
        {OBJECT_STATIC, 21, 3}, {OBJECT_STATIC, 22, 2}, {OBJECT_STATIC, 42, 2}, {OBJECT_STATIC, 43, 3},
        {OBJECT_STATIC, 44, 4}, {OBJECT_STATIC, 45, 2}, {OBJECT_STATIC, 46, 8}, {OBJECT_STATIC, 47, 3},
        {OBJECT_STATIC, 48, 2}, {OBJECT_STATIC, 49, 2}, {OBJECT_STATIC, 50, 4}, {OBJECT_STATIC, 51, 8},
        {OBJECT_STATIC, 52, 7}, {OBJECT_STATIC, 53, 2}, {OBJECT_STATIC, 54, 3}, {OBJECT_STATIC, 55, 2},
        {OBJECT_STATIC, 58, 2}, {OBJECT_STATIC, 59, 4}, {OBJECT_STATIC, 81, 4},
        // Ground units, SAM units and trains share one split.
        {OBJECT_GBASED, 0, 9}, {OBJECT_GBASED, 1, 10}, {OBJECT_GBASED, 2, 9}, {OBJECT_GBASED, 3, 10},
        {OBJECT_GBASED, 4, 9}, {OBJECT_GBASED, 5, 9}, {OBJECT_GBASED, 6, 10}, {OBJECT_GBASED, 14, 10},
        {OBJECT_GBASED, 15, 9}, {OBJECT_GBASED, 16, 10}, {OBJECT_GBASED, 24, 10}, {OBJECT_GBASED, 25, 9},
        {OBJECT_GBASED, 26, 9}, {OBJECT_GBASED, 27, 10}, {OBJECT_SAM, 0, 9}, {OBJECT_SAM, 1, 10},
        {OBJECT_TRAIN, 26, 9}, {OBJECT_TRAIN, 27, 10},
        // Classes above 5 take no damage.
        {OBJECT_LANTIRN, 0, -1}, {OBJECT_FLIGHT, 5, -1}, {OBJECT_INVALID, 0, -1},
    };
    // The class is printed through int because a uint8_t would stream as a character rather than a
    // number.
    for (const Case& c : cases)
        EXPECT_EQ(GetDamageCategory(c.objectClass, c.type), c.category)
            << "class " << int(c.objectClass) << " type " << c.type;
}

// Each cell is a percentage from the row of one weapon type and the column of the target's
// category, so these cases rely on the categories fixed by the previous test; for example, a plane
// of type 17 is category 0 and one of type 0 is category 1, which is how gun row 1 gives 10 and
// 20.
TEST_F(WeaponDamage, CellsThatTellNeighbouringRowsApart) {
    struct Case {
        std::uint8_t weapon;
        std::uint8_t objectClass;
        int type;
        int damage;
    };
    // Cases are picked where two adjacent weapon rows differ in at least one column, so swapping
    // or shifting a row breaks a case.
    const Case cases[] = {
        // A bomb of type 27 destroys a TORNADO, an F16 and a hard static of kind 5.
        {27, OBJECT_PLANE, 20, 100}, {27, OBJECT_PLANE, 2, 100}, {27, OBJECT_STATIC, 5, 100},
        {27, OBJECT_SHIP, 32, 50},
        // The gun.
        {1, OBJECT_PLANE, 17, 10}, {1, OBJECT_PLANE, 0, 20}, {1, OBJECT_STATIC, 1, 0}, {1, OBJECT_STATIC, 5, 5},
        {1, OBJECT_SHIP, 32, 1}, {1, OBJECT_SHIP, 0, 3}, {1, OBJECT_STATIC, 52, 3}, {1, OBJECT_STATIC, 46, 1},
        {1, OBJECT_GBASED, 0, 14}, {1, OBJECT_GBASED, 1, 40},
        // Rows with no damage at all, and their neighbours.
        {0, OBJECT_PLANE, 0, 0}, {2, OBJECT_PLANE, 0, 0}, {3, OBJECT_GBASED, 1, 0}, {4, OBJECT_PLANE, 0, 100},
        {5, OBJECT_PLANE, 17, 50}, {68, OBJECT_GBASED, 1, 100}, {69, OBJECT_GBASED, 1, 0},
        {76, OBJECT_PLANE, 0, 0}, {77, OBJECT_GBASED, 0, 55}, {91, OBJECT_PLANE, 0, 0},
        // Type 8 hits a heavy plane harder than 6, 7 and 9.
        {7, OBJECT_PLANE, 18, 75}, {8, OBJECT_PLANE, 18, 100}, {8, OBJECT_STATIC, 1, 30},
        {9, OBJECT_PLANE, 18, 75}, {14, OBJECT_STATIC, 7, 6},
        {15, OBJECT_STATIC, 7, 60}, {16, OBJECT_STATIC, 5, 34}, {17, OBJECT_SHIP, 32, 100},
        {17, OBJECT_GBASED, 0, 0},
        // 18-19 against 20 and 24: only armour differs.
        {19, OBJECT_GBASED, 0, 0}, {20, OBJECT_GBASED, 0, 100}, {24, OBJECT_GBASED, 0, 100},
        {21, OBJECT_SHIP, 0, 80}, {22, OBJECT_SHIP, 0, 100}, {23, OBJECT_GBASED, 0, 0},
        {25, OBJECT_GBASED, 0, 100}, {26, OBJECT_PLANE, 50, 50}, {26, OBJECT_SHIP, 32, 5},
        {28, OBJECT_STATIC, 7, 60}, {29, OBJECT_SHIP, 32, 100}, {30, OBJECT_STATIC, 7, 0},
        {33, OBJECT_GBASED, 0, 0}, {34, OBJECT_SHIP, 32, 40}, {35, OBJECT_SHIP, 32, 15},
        {35, OBJECT_STATIC, 52, 100}, {36, OBJECT_STATIC, 46, 50}, {37, OBJECT_STATIC, 5, 76},
        {38, OBJECT_STATIC, 46, 76}, {39, OBJECT_STATIC, 52, 30}, {40, OBJECT_STATIC, 1, 60},
        {41, OBJECT_STATIC, 7, 51}, {42, OBJECT_GBASED, 1, 75}, {43, OBJECT_GBASED, 0, 51},
        {44, OBJECT_GBASED, 0, 0}, {45, OBJECT_STATIC, 46, 2}, {45, OBJECT_STATIC, 5, 35},
        {46, OBJECT_STATIC, 7, 8}, {47, OBJECT_STATIC, 5, 20}, {49, OBJECT_STATIC, 7, 5},
        {50, OBJECT_PLANE, 17, 75}, {54, OBJECT_GBASED, 1, 100}, {55, OBJECT_STATIC, 5, 0},
        {55, OBJECT_SHIP, 32, 100}, {55, OBJECT_GBASED, 0, 50}, {56, OBJECT_SHIP, 32, 15},
        {57, OBJECT_STATIC, 5, 30}, {58, OBJECT_STATIC, 52, 90}, {60, OBJECT_STATIC, 7, 100},
        {61, OBJECT_STATIC, 7, 0}, {65, OBJECT_GBASED, 1, 100}, {66, OBJECT_PLANE, 50, 52},
        {66, OBJECT_PLANE, 0, 77}, {66, OBJECT_GBASED, 1, 0}, {67, OBJECT_PLANE, 17, 75},
        {67, OBJECT_STATIC, 5, 0}, {79, OBJECT_STATIC, 52, 10}, {80, OBJECT_STATIC, 7, 1},
        // Built-in debris rows: 81-90 and 92-99; 100-120 only come from the collision data.
        {81, OBJECT_STATIC, 7, 50}, {90, OBJECT_GBASED, 1, 100}, {92, OBJECT_PLANE, 50, 100},
        {99, OBJECT_SHIP, 0, 50}, {100, OBJECT_PLANE, 0, 0}, {120, OBJECT_GBASED, 1, 0},
        // Weapon types past the table and classes above 5 do nothing.
        {121, OBJECT_PLANE, 0, 0}, {255, OBJECT_GBASED, 1, 0},
        {27, OBJECT_LANTIRN, 0, 0}, {27, OBJECT_AIRBASE, 0, 0}, {27, OBJECT_INVALID, 0, 0},
    };
    // The lookup takes class, type, weapon in that order, unlike the field order of Case.
    for (const Case& c : cases)
        EXPECT_EQ(GetWeaponDamage(c.objectClass, c.type, c.weapon), c.damage)
            << "weapon " << int(c.weapon) << " class " << int(c.objectClass) << " type " << c.type;
}

// Only an upper bound of 100 is checked, over every row and every category column of the table.
TEST_F(WeaponDamage, EveryValueIsAPercentage) {
    for (int t = 0; t < WEAPON_DAMAGE_ROWS; ++t)
        for (int c = 0; c < DAMAGE_CATEGORIES; ++c)
            EXPECT_LE(WeaponDamageTable[t][c], 100) << "weapon " << t << " category " << c;
}

// Weapon types 81 to 120 are the only rows SetDebrisDamageRow accepts; the loop writes the two
// ends and a middle value.
TEST_F(WeaponDamage, CollisionDataOverwritesOnlyTheDebrisRows) {
    // The row holds one value per category 0 to 10, so category c reads c + 1: a plane of type 17
    // (category 0) gives 1, static kind 52 (category 7) gives 8, and ground type 1 (category 10)
    // gives 11.
    const WeaponDamageRow row{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int type : {81, 100, 120}) {
        ASSERT_TRUE(SetDebrisDamageRow(type, row)) << type;
        EXPECT_EQ(GetWeaponDamage(OBJECT_PLANE, 17, std::uint8_t(type)), 1) << type;
        EXPECT_EQ(GetWeaponDamage(OBJECT_STATIC, 52, std::uint8_t(type)), 8) << type;
        EXPECT_EQ(GetWeaponDamage(OBJECT_GBASED, 1, std::uint8_t(type)), 11) << type;
    }
    // This snapshot is taken after the three accepted writes, so the comparison below proves that
    // every refused call left the whole table untouched.
    const auto before = WeaponDamageTable;
    // -1, 0, 27 and 80 lie below the debris range and 121 and 1000 lie above it; each must return
    // false.
    for (int type : {-1, 0, 27, 80, 121, 1000}) EXPECT_FALSE(SetDebrisDamageRow(type, row)) << type;
    EXPECT_EQ(WeaponDamageTable, before);

    // The reset brings back the built-in rows: row 81 returns to 100 for category 0 and 50 for
    // category 7, and row 120, which only collision data fills, goes back to 0.
    ResetWeaponDamageTable();
    EXPECT_EQ(GetWeaponDamage(OBJECT_PLANE, 17, 81), 100);
    EXPECT_EQ(GetWeaponDamage(OBJECT_STATIC, 52, 81), 50);
    EXPECT_EQ(GetWeaponDamage(OBJECT_PLANE, 17, 120), 0);
}

}  // namespace

namespace {

// Over many seeds, the exchange's result against the die the same seed gives.
void expectWinsOnDiceUpTo(int attacker, int defender, int lastWinningDie) {
    // Recording which faces came up lets the last check prove that all six dice rows were
    // exercised over the 199 seeds.
    bool seen[6] = {};
    for (std::uint32_t seed = 1; seed < 200; ++seed) {
        // The seed is set twice so that ResolveAirCombat draws the same first random number that
        // was just reduced to a die here; the expected result is therefore 1 for dice 0 up to
        // lastWinningDie and 0 above.
        SetRandomSeed(seed);
        const int die = NextRandom() % 6;
        seen[die] = true;
        SetRandomSeed(seed);
        EXPECT_EQ(ResolveAirCombat(attacker, defender), die <= lastWinningDie ? 1 : 0)
            << attacker << " v " << defender << " die " << die;
    }
    for (bool s : seen) EXPECT_TRUE(s) << "every die was tried";
}

}  // namespace

// An aircraft type's rating is looked up, the defender's is subtracted from the attacker's, the
// difference selects a column, and the die selects the winning rows within it.
TEST(AirCombat, TheRatingDifferencePicksTheColumnAndTheDieTheRow) {
    constexpr int F14 = 0, F16 = 2, A10 = 17, MIG31 = 14, EC130 = 30;
    // Ratings at the ends of the table: type 65 still has a rating of 9, while 66 and -1 lie
    // outside it and give 0.
    EXPECT_EQ(GetAirCombatRating(F14), 10);
    EXPECT_EQ(GetAirCombatRating(A10), 1);
    EXPECT_EQ(GetAirCombatRating(65), 9);
    EXPECT_EQ(GetAirCombatRating(66), 0);
    EXPECT_EQ(GetAirCombatRating(-1), 0);
    // F14 10 minus A10 1 is +9, which falls in the 7 to 11 band (column 5), where dice 0 to 3 win;
    // the reverse, -9, lands in column 1, where only dice 0 and 1 win.
    expectWinsOnDiceUpTo(F14, A10, 3);     // +9: column 5
    expectWinsOnDiceUpTo(F14, MIG31, 2);   // equal: column 3
    expectWinsOnDiceUpTo(A10, F14, 1);     // -9: column 1
    expectWinsOnDiceUpTo(F14, F16, 3);     // +3: column 4
    expectWinsOnDiceUpTo(EC130, EC130, 2); // 0 and 0: column 3
}

// The bands traced here are: at most -12 gives column 0, -11 to -7 gives 1, -6 to -3 gives 2, -2
// to 2 gives 3, 3 to 6 gives 4, 7 to 11 gives 5, and 12 or more gives 6; far values such as -100
// and 100 clamp to the end columns.
TEST(AirCombat, ColumnEdges) {
    struct Case {
        int difference, column;
    };
    for (const Case c : {Case{-12, 0}, Case{-11, 1}, Case{-7, 1}, Case{-6, 2}, Case{-3, 2}, Case{-2, 3}, Case{2, 3},
                         Case{3, 4}, Case{6, 4}, Case{7, 5}, Case{11, 5}, Case{12, 6}, Case{-100, 0}, Case{100, 6}})
        EXPECT_EQ(AirCombatColumn(c.difference), c.column) << c.difference;
}
