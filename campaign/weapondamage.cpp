/*
 * Builds the weapon damage table at compile time from runs of weapon types that share a row. It
 * picks the table's column for a target from its object class and type through one small
 * classifier per class, and GetWeaponDamage joins the two into one lookup. SetDebrisDamageRow
 * changes the one mutable table and ResetWeaponDamageTable restores it. The abstract air combat
 * rolls a six-sided die against a results table whose column comes from the two types' rating
 * difference.
 */
#include "campaign/weapondamage.h"

#include <initializer_list>

#include "core/fixmath.h"
#include "sim/objects.h"

namespace {

using DamageRow = WeaponDamageRow;
using DamageRows = std::array<DamageRow, WEAPON_DAMAGE_ROWS>;

// A run of weapon types [first, last] that share one row of values.
struct DamageRun {
    // Both bounds are inclusive; the runs cover types 0-99 without overlap, so their order in the
    // list does not change any row.
    int first;
    int last;
    DamageRow values;
};

// The built-in rows. Types not listed (rows 100-120: debris types whose
// values only the collision data gives) stay 0.
constexpr DamageRun DAMAGE_RUNS[] = {
    {0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {1, 1, {10, 20, 0, 5, 0, 1, 3, 3, 1, 14, 40}},
    {2, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {4, 5, {50, 100, 10, 20, 4, 5, 10, 20, 0, 20, 100}},
    {6, 7, {75, 100, 20, 30, 6, 15, 20, 30, 0, 30, 100}},
    {8, 8, {100, 100, 30, 40, 6, 15, 20, 30, 0, 30, 100}},
    {9, 14, {75, 100, 20, 30, 6, 15, 20, 30, 0, 30, 100}},
    {15, 15, {100, 100, 100, 100, 60, 60, 100, 100, 0, 100, 100}},
    {16, 16, {75, 100, 20, 34, 20, 60, 100, 100, 0, 100, 100}},
    {17, 17, {75, 100, 20, 30, 20, 100, 100, 30, 0, 0, 100}},
    {18, 19, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {20, 20, {75, 100, 20, 30, 0, 15, 20, 30, 0, 100, 100}},
    {21, 21, {75, 100, 20, 30, 20, 40, 80, 100, 0, 100, 100}},
    {22, 23, {75, 100, 20, 30, 0, 15, 100, 100, 0, 0, 100}},
    {24, 24, {75, 100, 20, 30, 0, 15, 20, 30, 0, 100, 100}},
    {25, 25, {75, 100, 20, 30, 0, 15, 100, 100, 0, 100, 100}},
    {26, 26, {50, 100, 10, 20, 0, 5, 10, 20, 0, 100, 100}},
    {27, 27, {100, 100, 100, 100, 100, 50, 100, 100, 100, 100, 100}},
    {28, 29, {100, 100, 100, 100, 60, 100, 100, 100, 100, 100, 100}},
    {30, 33, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {34, 34, {75, 100, 100, 100, 61, 40, 80, 100, 100, 0, 100}},
    {35, 35, {75, 100, 100, 100, 61, 15, 20, 100, 100, 0, 100}},
    {36, 37, {100, 100, 60, 76, 43, 80, 100, 30, 50, 100, 100}},
    {38, 38, {100, 100, 100, 100, 61, 100, 100, 30, 76, 100, 100}},
    {39, 39, {75, 100, 100, 100, 61, 15, 20, 30, 0, 0, 100}},
    {40, 40, {75, 100, 60, 76, 43, 15, 20, 30, 0, 0, 100}},
    {41, 41, {75, 100, 100, 100, 51, 15, 20, 30, 0, 0, 100}},
    {42, 42, {100, 100, 100, 100, 75, 50, 75, 75, 100, 75, 75}},
    {43, 43, {75, 100, 20, 30, 5, 20, 40, 30, 0, 51, 100}},
    {44, 44, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {45, 45, {100, 100, 10, 35, 3, 20, 40, 10, 2, 55, 100}},
    {46, 46, {100, 100, 15, 30, 8, 15, 20, 10, 0, 100, 100}},
    {47, 49, {100, 100, 15, 20, 5, 15, 20, 10, 0, 100, 100}},
    {50, 54, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {55, 55, {100, 100, 0, 0, 0, 100, 100, 0, 0, 50, 100}},
    {56, 57, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {58, 60, {75, 100, 80, 100, 100, 80, 100, 90, 90, 80, 100}},
    {61, 65, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {66, 66, {52, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {67, 67, {75, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {68, 68, {75, 100, 20, 30, 0, 15, 20, 30, 0, 0, 100}},
    {69, 76, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {77, 78, {75, 100, 20, 30, 5, 15, 20, 30, 0, 55, 100}},
    {79, 79, {75, 100, 15, 20, 5, 15, 20, 10, 0, 100, 100}},
    {80, 80, {75, 100, 20, 30, 1, 15, 20, 30, 0, 55, 100}},
    {81, 90, {100, 100, 50, 50, 50, 50, 50, 50, 50, 50, 100}},
    {91, 91, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {92, 99, {100, 100, 50, 50, 50, 50, 50, 50, 50, 50, 100}},
};

// Starts from a zeroed table and copies each run's values into every row of its range. Being
// constexpr, it runs while compiling, so DEFAULT_ROWS needs no start-up code. Example: the run
// {47, 49, ...} fills rows 47, 48 and 49 with the same eleven values.
constexpr DamageRows buildDefaultRows() {
    DamageRows rows{};
    for (const DamageRun& run : DAMAGE_RUNS)
        for (int t = run.first; t <= run.last; ++t) rows[t] = run.values;
    return rows;
}

// The copy ResetWeaponDamageTable restores from; debris rows replaced by SetDebrisDamageRow come
// back as they are here.
constexpr DamageRows DEFAULT_ROWS = buildDefaultRows();

bool inList(int value, std::initializer_list<int> list) {
    for (int v : list)
        if (v == value) return true;
    return false;
}

// Any type outside the listed set, including negative or very large ones, falls to DAMAGE_PLANE.
std::uint8_t aircraftCategory(int type) {
    // Bombers, the A10, the TORNADO, and the transports, tankers, AWACS and
    // airliners (types 50-62) are the big, slow targets.
    if (type == 17 || type == 18 || type == 20 || (type >= 50 && type <= 62)) return DAMAGE_HEAVY_PLANE;
    return DAMAGE_PLANE;
}

std::uint8_t shipCategory(int type) {
    // Type 38 lies between the two ranges and takes DAMAGE_SHIP, like every other type outside
    // them.
    if ((type >= 32 && type <= 37) || (type >= 39 && type <= 49)) return DAMAGE_WARSHIP;
    return DAMAGE_SHIP;
}

std::uint8_t staticCategory(int kind) {
    // Kinds 0 and below, and 82 and above, share column 0 with heavy planes, because
    // DAMAGE_STATIC_NONE is that column.
    if (kind < 1 || kind > 81) return DAMAGE_STATIC_NONE;
    // The hard list is tested first, so a kind added to both lists would take the hard column.
    // Example: kind 52 is in neither list and reaches DAMAGE_STATIC_52.
    if (inList(kind, {5, 6, 12, 14, 15, 16, 21, 43, 47, 54})) return DAMAGE_STATIC_HARD;
    if ((kind >= 7 && kind <= 11) || kind == 13 || kind == 44 || kind == 50 || kind >= 59)
        return DAMAGE_STATIC_SOFT;
    if (kind == 52) return DAMAGE_STATIC_52;
    if (kind == 46 || kind == 51) return DAMAGE_STATIC_46_51;
    return DAMAGE_STATIC_OTHER;
}

std::uint8_t groundCategory(int type) {
    return inList(type, {0, 2, 4, 5, 15, 25, 26}) ? DAMAGE_ARMOUR : DAMAGE_GROUND;
}

}  // namespace

// Constant-initialised: the built-in values are in place before any code runs.
constinit DamageRows WeaponDamageTable = DEFAULT_ROWS;

// Any class without a case here returns -1, which GetWeaponDamage turns into 0 damage.
int GetDamageCategory(std::uint8_t objectClass, int objectType) {
    switch (objectClass) {
    case OBJECT_PLANE: return aircraftCategory(objectType);
    case OBJECT_SHIP: return shipCategory(objectType);
    case OBJECT_STATIC: return staticCategory(objectType);
    case OBJECT_GBASED:
    case OBJECT_SAM:
    case OBJECT_TRAIN: return groundCategory(objectType);
    default: return -1;
    }
}

int GetWeaponDamage(std::uint8_t objectClass, int objectType, std::uint8_t weaponType) {
    const int category = GetDamageCategory(objectClass, objectType);
    // Checks both indexes before reading the table. Example: a ship of type 40 hit by weapon 4 is
    // DAMAGE_WARSHIP (column 5), and row 4's column 5 gives 5 percent.
    if (category < 0 || weaponType >= WEAPON_DAMAGE_ROWS) return 0;
    return WeaponDamageTable[weaponType][category];
}

bool SetDebrisDamageRow(int weaponType, const WeaponDamageRow& values) {
    // Rows below 81 belong to the built-in weapons and stay fixed; only the debris range may be
    // replaced.
    if (weaponType < FIRST_DEBRIS_DAMAGE_ROW || weaponType > LAST_DEBRIS_DAMAGE_ROW) return false;
    WeaponDamageTable[weaponType] = values;
    return true;
}

// A whole-array copy from the compile-time rows, so it also undoes every SetDebrisDamageRow.
void ResetWeaponDamageTable() { WeaponDamageTable = DEFAULT_ROWS; }

// Indexed by aircraft type; GetAirCombatRating bounds the index before reading it.
const std::array<std::uint8_t, AIR_COMBAT_RATED_TYPES> AirCombatRatings = {
    10, 8, 7, 5, 8, 9, 8, 7, 9, 8, 6, 6, 9, 7, 10, 2, 8, 1, 2, 7, 5, 4, 2, 6, 4, 1, 8, 5, 4, 4, 0, 4, 4,
    3,  4, 4, 4, 0, 4, 2, 2, 0, 0, 0, 2, 1, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9,
};

namespace {

// Combat results: [die][column], 1 the attacker wins.
constexpr std::uint8_t COMBAT_RESULTS[6][7] = {
    {1, 1, 1, 1, 1, 1, 1}, {0, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 1, 1},
    {0, 0, 0, 0, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 1}, {0, 0, 0, 0, 0, 0, 0},
};

}  // namespace

int GetAirCombatRating(int planeType) {
    // Negative and past-the-list types rate 0, the lowest value in the list.
    return planeType >= 0 && planeType < AIR_COMBAT_RATED_TYPES ? AirCombatRatings[static_cast<std::size_t>(planeType)] : 0;
}

// Together with the results table, the attacker wins on 1, 2, 2, 3, 4, 4 and 5 of the six die
// faces for columns 0 to 6, so equal ratings (column 3) are an even fight.
int AirCombatColumn(int d) {
    if (d < -11) return 0;
    if (d <= -7) return 1;
    if (d <= -3) return 2;
    if (d <= 2) return 3;
    if (d <= 6) return 4;
    if (d <= 11) return 5;
    return 6;
}

// The die is drawn once per call. Example: ratings 10 and 2 give a difference of 8 and column 5,
// so dice 0-3 win and dice 4-5 lose.
int ResolveAirCombat(int attackerType, int defenderType) {
    const int die = NextRandom() % 6;
    return COMBAT_RESULTS[die][AirCombatColumn(GetAirCombatRating(attackerType) - GetAirCombatRating(defenderType))];
}
