/*
 * Holds the weapon types as one table built at compile time by row(), one column per field, plus
 * the keywords a type is matched by. Row 0 is an empty record the lookups here never hand out;
 * rows 1 to 120 are the types, each at the index given as its first column. Shape handles start at
 * -1 and nextInstance at 0; LoadWeaponTypeShapes writes the handles at a data load and InitWeapon
 * advances nextInstance on each launch, so the table is written at run time though built constant.
 * The lookups return null, "" or false outside 1 to WEAPON_TYPE_ROWS - 1.
 */
#include "sim/weapontypes.h"

#include <cstring>

// Entry i is the keyword of table row i over the 121 given: NO_WEAPON 0, CANNON 1, FLARE 75, CHAFF
// 76, SHRAPNEL_1 81, SHRAPNEL_40 120. MatchWeaponKeyword compares against these, not the table's
// name column, which spells several differently, such as M61 against row 2's M61A2 and JSOW_AS
// against row 30's JSOWAS.
const char* const WeaponKeywords[WEAPON_KEYWORD_COUNT] = {
    "NO_WEAPON", "CANNON", "M61", "GSH30", "AIM9X", "ASRAAM", "AIM120C", "AIM120R", "S225", "S225XR", "R73",
    "R27ET", "R27ER", "R77", "R77R", "AGM65G", "AGM65H", "AGM84A", "AGM84E", "AGM86ALCM", "AGM88", "KH29",
    "KH31A", "KH35", "KH58", "KH59M", "ALARM", "SEA_EAGLE", "JDAM", "GBU24", "JSOW_AS", "JSOW_AR", "JSOW_AT",
    "JSOW_AP", "KAB500L", "KAB1500", "MK82R", "MK82F", "MK83F", "FAB500R", "FAB250F", "FAB500F", "DURANDAL",
    "LAU68", "B8W", "CRV7", "MK20", "MK20_PREDICTOR", "RBK500", "RBK500_PREDICTOR", "TOMAHAWK1", "TOMAHAWK2",
    "SHIP_KH35", "SHIP_KH59M", "SHIP_SAM", "HARPOON", "MLRS", "BMZ", "SS23N", "SS23C", "SS23E", "PATRIOT1",
    "CHAPPARAL", "JERNAS", "ROLAND", "CROTALE", "SA6", "SA11", "SA17", "WING_FUEL", "CENTRE_FUEL",
    "LASER_POD", "TIALD_POD", "ECM_POD", "DECOY", "FLARE", "CHAFF", "SABOT", "SHELL", "MINI_BOMB", "MISSILE",
    "SHRAPNEL_1", "SHRAPNEL_2", "SHRAPNEL_3", "SHRAPNEL_4", "SHRAPNEL_5", "SHRAPNEL_6", "SHRAPNEL_7",
    "SHRAPNEL_8", "SHRAPNEL_9", "SHRAPNEL_10", "SHRAPNEL_11", "SHRAPNEL_12", "SHRAPNEL_13", "SHRAPNEL_14",
    "SHRAPNEL_15", "SHRAPNEL_16", "SHRAPNEL_17", "SHRAPNEL_18", "SHRAPNEL_19", "SHRAPNEL_20", "SHRAPNEL_21",
    "SHRAPNEL_22", "SHRAPNEL_23", "SHRAPNEL_24", "SHRAPNEL_25", "SHRAPNEL_26", "SHRAPNEL_27", "SHRAPNEL_28",
    "SHRAPNEL_29", "SHRAPNEL_30", "SHRAPNEL_31", "SHRAPNEL_32", "SHRAPNEL_33", "SHRAPNEL_34", "SHRAPNEL_35",
    "SHRAPNEL_36", "SHRAPNEL_37", "SHRAPNEL_38", "SHRAPNEL_39", "SHRAPNEL_40",
};

namespace {

using Names7 = const char* [WEAPON_OWN_SHAPES];

// Fills one row in the order of the table's column heading; the type argument only picks the
// built-in phase programme. Being constexpr and called from a constinit initializer, it runs at
// compile time, so BuiltInPhaseProgramme must also be usable in a constant expression.
constexpr WeaponType row(int type, const char* name, const char* display, const char* closeUp,
                         const char* store, const char* inFlight, const Names7& own, std::uint8_t weaponClass,
                         std::uint16_t bays, std::uint8_t seeker, float mass, std::int16_t minRange,
                         std::int32_t maxRange, std::uint8_t motor, float storeDrag, std::uint8_t burst,
                         std::uint8_t refire, float g, float dragArea, float induced, float lift, float thrust,
                         float seekerLimit, float burn, float flight, std::uint8_t hit) {
    // Value-initialized first, so nextInstance and every field not assigned below start at zero or
    // null.
    WeaponType t{};
    // Row 0's programme is the one InitWeapon gives every jettisoned store.
    t.programme = BuiltInPhaseProgramme(type);
    // CountWeaponTypes stops at the first null name and GetWeaponTypeName returns this text; only
    // row 0 passes null.
    t.name = name;
    // Rows 1 to 80 repeat the name here; the shrapnel rows 81 to 120 all show "SHR".
    t.displayName = display;
    // Rows 1-3, 43-45, 69-73, 75-78 and 81-119 pass null, which leaves closeUpShape at -1 after
    // LoadWeaponTypeShapes.
    t.closeUpShapeName = closeUp;
    // Every row from 1 up names a store shape.
    t.storeShapeName = store;
    // Used only when the third own-aircraft name is null: rows 1-3, 43-45, 69-73, 75-78 and 81-119
    // fly this shape, while every other row flies its "fz" own-aircraft shape.
    t.inFlightShapeName = inFlight;
    // A handle left at -1 is skipped by DrawWeapons and ResetWeaponTypeShapes, and a -1 flight
    // instance makes a real launch of the type fatal in InitWeapon.
    t.closeUpShape = -1;
    t.storeShape = -1;
    // In row 0 these stay -1, since GetWeaponTypeRow never hands row 0 to LoadWeaponTypeShapes.
    for (std::int16_t& instance : t.instances) instance = -1;
    // The table fills at most the first three names; the rest are null and load nothing.
    for (int i = 0; i < WEAPON_OWN_SHAPES; ++i) {
        t.ownShapeNames[i] = own[i];
        t.ownShapes[i] = -1;
    }
    // The table uses AIR, GROUND, HEAVY (rows 55, 66, 67), FUEL (69, 70), DECOY (75, 76 and row 0)
    // and SHELL (77, 78); the shrapnel rows are AIR.
    t.weaponClass = weaponClass;
    // Passed through unchanged into a 16-bit field; every value in the table fits in a byte.
    t.bayCounts = bays;
    // InitWeapon links a real weapon to its target as an incoming missile unless this is NONE or
    // SHELL: rows 1-3, 36-49, 69-73 and 75-119 never link, while rows 74 and 120 do.
    t.seeker = seeker;
    // Mass runs from 0.5 on rows 1-3 to 601 on rows 19, 50 and 51; rows 69 and 70 carry 200 and
    // 210.
    t.mass = mass;
    // Rows 75 and 76 have 0 for both ranges, rows 1-3 have 0 and 1236, rows 79 and 80 have 600 for
    // both; the largest maximum is 41200 on rows 19, 50 and 51.
    t.minRange = minRange;
    t.maxRange = maxRange;
    // Every row gets -1, so InitWeapon sets intercept mode for no built-in type; only a row
    // changed at run time would.
    t.interceptRange = -1;
    // The table has 1 on rows 4-27, 30-35, 39-45, 50-68 and 81-120, and 0 on the rest.
    t.motor = motor;
    // Ranges from 0 to 0.0075, the highest on rows 69 and 70.
    t.storeDrag = storeDrag;
    // Nonzero only on rows 1-3 and 43-45, which makes WeaponRepeats true for exactly those six
    // types.
    t.burst = burst;
    // From 0 on rows 1-3 up to 200 on row 14; the other nonzero values run from 10 to 100.
    t.refireDelay = refire;
    // The highest load factor is 35, on rows 4, 66, 67 and 120.
    t.maxLoadFactor = g;
    // Ranges from 1e-05 on rows 1-3, 77 and 78 to 0.3 on row 55.
    t.dragArea = dragArea;
    t.inducedDrag = induced;
    t.liftArea = lift;
    // 0 on rows such as 1-3 and 69-73; the largest is 82500 on rows 66 and 67.
    t.thrust = thrust;
    // Ranges from 0 to 170 on row 120; row 1 has 15 where rows 2 and 3 have 0.
    t.seekerLimit = seekerLimit;
    // At most 60, on row 74; rows 17, 18 and 27 have 50.
    t.burnTime = burn;
    // The longest is 420, on rows 19, 50 and 51; rows 1-3 have 16 and rows 77 and 78 have 64 and
    // 128.
    t.flightTime = flight;
    // No row of the table sets either picture.
    t.pictures[0] = t.pictures[1] = nullptr;
    // From 0 to 90; rows 2, 3, 47 and 49 have 0 while row 1 has 50.
    t.hitPercent = hit;
    return t;
}

constexpr WeaponType emptyRow() {
    // The null name is what CountWeaponTypes tests on, though its count begins at row 1, so row 0
    // is never tested.
    WeaponType t = row(0, nullptr, "", nullptr, nullptr, nullptr, {}, WEAPON_CLASS_DECOY, 0, SEEKER_NONE, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    return t;
}

}  // namespace

// Columns: type, name, display name, close-up, store and in-flight shape
// names, own-aircraft shape names, class, bay counts, seeker, mass, minimum
// and maximum range, motor, store drag index, burst, refire ticks, load
// factor, drag area, induced drag, lift area, thrust, seeker limit, burn time,
// time of flight, hit percentage.
constinit WeaponType WeaponTypeTable[WEAPON_TYPE_ROWS] = {
    emptyRow(),
    row(1, "CANNON", "CANNON", nullptr, "xshell", "wshell", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 0.5f, 0, 1236, 0, 0.0f, 1, 0, 0.0f, 1e-05f, 0.0f, 0.0f, 0.0f, 15.0f, 0.0f, 16.0f, 50),
    row(2, "M61A2", "M61A2", nullptr, "xshell", "wshell", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 0.5f, 0, 1236, 0, 0.0f, 1, 0, 0.0f, 1e-05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 16.0f, 0),
    row(3, "GSH30", "GSH30", nullptr, "xshell", "wshell", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 0.5f, 0, 1236, 0, 0.0f, 1, 0, 0.0f, 1e-05f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 16.0f, 0),
    row(4, "AIM9X", "AIM9X", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x0A, SEEKER_IR, 85.0f, 412, 5356, 1, 0.0004f, 0, 0, 35.0f, 0.002f, 0.05f, 0.35f, 25000.0f, 120.0f, 2.2f, 17.2f, 60),
    row(5, "ASRAAM", "ASRAAM", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x55, SEEKER_IR, 100.0f, 412, 3296, 1, 0.0004f, 0, 50, 24.0f, 0.002f, 0.0f, 0.33f, 28000.0f, 45.0f, 3.0f, 9.0f, 60),
    row(6, "AIM120C", "AIM120C", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0xAA, SEEKER_RADAR, 150.0f, 2060, 12772, 1, 0.0005f, 0, 100, 20.0f, 0.003f, 0.05f, 0.25f, 19000.0f, 35.0f, 10.0f, 30.0f, 85),
    row(7, "AIM120R", "AIM120R", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0xA0, SEEKER_RADAR, 150.0f, 2884, 18128, 1, 0.0005f, 0, 100, 20.0f, 0.002f, 0.05f, 0.25f, 19000.0f, 35.0f, 10.0f, 40.0f, 75),
    row(8, "S225", "S225", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 160.0f, 8240, 37080, 1, 0.0008f, 0, 100, 25.0f, 0.015f, 0.0f, 0.25f, 32000.0f, 30.0f, 6.0f, 80.0f, 80),
    row(9, "S225XR", "S225XR", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 100, 22.0f, 0.005f, 0.0f, 0.25f, 31400.0f, 30.0f, 0.0f, 0.0f, 70),
    row(10, "R73", "R73", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x50, SEEKER_IR, 110.0f, 412, 4120, 1, 0.0005f, 0, 50, 10.0f, 0.002f, 0.05f, 0.37f, 26000.0f, 90.0f, 2.6f, 13.6f, 60),
    row(11, "R27ET", "R27ET", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x50, SEEKER_IR, 343.0f, 2060, 11124, 1, 0.0005f, 0, 100, 8.0f, 0.004f, 0.05f, 0.57f, 32000.0f, 40.0f, 8.0f, 37.0f, 60),
    row(12, "R27ER", "R27ER", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x50, SEEKER_RADAR, 350.0f, 3296, 18952, 1, 0.0005f, 0, 100, 8.0f, 0.004f, 0.05f, 0.57f, 40000.0f, 30.0f, 10.0f, 45.0f, 60),
    row(13, "R77", "R77", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x50, SEEKER_RADAR, 175.0f, 2060, 12360, 1, 0.0005f, 0, 100, 10.0f, 0.002f, 0.05f, 0.44f, 31400.0f, 35.0f, 5.0f, 31.0f, 80),
    row(14, "R77R", "R77R", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x50, SEEKER_RADAR, 225.0f, 6180, 28016, 1, 0.0005f, 0, 200, 8.0f, 0.003f, 0.0f, 0.38f, 30000.0f, 35.0f, 12.0f, 55.0f, 70),
    row(15, "AGM65G", "AGM65G", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_IR, 250.0f, 824, 6180, 1, 0.0014f, 0, 100, 22.0f, 0.02f, 0.0f, 0.5f, 17000.0f, 30.0f, 10.0f, 26.0f, 75),
    row(16, "AGM65H", "AGM65H", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_RADAR, 250.0f, 824, 6180, 1, 0.0014f, 0, 100, 22.0f, 0.02f, 0.0f, 0.5f, 17000.0f, 30.0f, 10.0f, 26.0f, 75),
    row(17, "AGM84A", "AGM84A", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 450.0f, 4120, 22660, 1, 0.002f, 0, 100, 22.0f, 0.04f, 0.0f, 0.5f, 30000.0f, 30.0f, 50.0f, 60.0f, 85),
    row(18, "AGM84E", "AGM84E", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 450.0f, 4120, 22660, 1, 0.002f, 0, 100, 22.0f, 0.04f, 0.0f, 0.5f, 30000.0f, 30.0f, 50.0f, 60.0f, 85),
    row(19, "AGM86ALCM", "AGM86ALCM", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 601.0f, 8240, 41200, 1, 0.0025f, 0, 100, 15.0f, 0.1f, 0.0f, 0.2f, 54090.0f, 90.0f, 1.0f, 420.0f, 85),
    row(20, "AGM88", "AGM88", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_IR, 320.0f, 2060, 10300, 1, 0.0014f, 0, 100, 22.0f, 0.04f, 0.0f, 0.5f, 50000.0f, 30.0f, 12.0f, 32.0f, 90),
    row(21, "KH29", "KH29", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 100, 22.0f, 0.005f, 0.0f, 0.5f, 31400.0f, 30.0f, 6.0f, 51.0f, 60),
    row(22, "KH31A", "KH31A", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 100, 22.0f, 0.005f, 0.0f, 0.5f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(23, "KH35", "KH35", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 100, 22.0f, 0.005f, 0.0f, 0.5f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(24, "KH58", "KH58", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 100, 22.0f, 0.005f, 0.0f, 0.5f, 31400.0f, 30.0f, 6.0f, 51.0f, 70),
    row(25, "KH59M", "KH59M", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 100, 22.0f, 0.005f, 0.0f, 0.5f, 31400.0f, 30.0f, 6.0f, 51.0f, 70),
    row(26, "AGM88", "AGM88", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_IR, 320.0f, 2060, 10300, 1, 0.0014f, 0, 100, 22.0f, 0.04f, 0.0f, 0.5f, 50000.0f, 30.0f, 12.0f, 32.0f, 90),
    row(27, "AGM84A", "AGM84A", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 450.0f, 4120, 22660, 1, 0.0005f, 0, 100, 22.0f, 0.04f, 0.0f, 0.5f, 30000.0f, 30.0f, 50.0f, 60.0f, 85),
    row(28, "JDAM", "JDAM", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_LASER, 454.0f, 412, 8240, 0, 0.0019f, 0, 20, 2.0f, 0.05f, 0.05f, 0.2f, 0.0f, 90.0f, 0.0f, 0.0f, 90),
    row(29, "GBU24", "GBU24", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_LASER, 454.0f, 300, 1500, 0, 0.0019f, 0, 20, 2.0f, 0.05f, 0.0f, 0.2f, 0.0f, 90.0f, 0.0f, 0.0f, 70),
    row(30, "JSOWAS", "JSOWAS", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 85),
    row(31, "JSOWAR", "JSOWAR", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(32, "JSOWAT", "JSOWAT", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(33, "JSOWAP", "JSOWAP", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 70),
    row(34, "KAB500L", "KAB500L", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 20, 2.0f, 0.005f, 0.0f, 0.2f, 0.0f, 90.0f, 0.0f, 51.0f, 70),
    row(35, "KAB1500", "KAB1500", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 20, 2.0f, 0.005f, 0.0f, 0.2f, 0.0f, 90.0f, 6.0f, 51.0f, 70),
    row(36, "MK82R", "MK82R", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 241.0f, 300, 600, 0, 0.0015f, 0, 10, 0.0f, 0.07f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 70),
    row(37, "MK82F", "MK82F", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 241.0f, 300, 600, 0, 0.0012f, 0, 10, 0.0f, 0.07f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 70),
    row(38, "MK83F", "MK83F", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 241.0f, 300, 600, 0, 0.0016f, 0, 10, 0.0f, 0.07f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 70),
    row(39, "FAB500R", "FAB500R", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_NONE, 157.0f, 2884, 28840, 1, 0.0005f, 0, 10, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 70),
    row(40, "FAB250R", "FAB250R", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_NONE, 157.0f, 2884, 28840, 1, 0.0005f, 0, 10, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 70),
    row(41, "FAB500F", "FAB500F", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_NONE, 157.0f, 2884, 28840, 1, 0.0005f, 0, 10, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(42, "DURANDAL", "DURANDAL", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 185.0f, 412, 824, 1, 0.0008f, 0, 10, 0.0f, 0.05f, 0.0f, 0.0f, 37000.0f, 0.0f, 0.0f, 0.0f, 90),
    row(43, "LAU68", "LAU68", nullptr, "xpod", "wpod", {"fxpod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 10.0f, 412, 2472, 1, 0.004f, 1, 25, 0.0f, 0.0004f, 0.0f, 0.0f, 2000.0f, 0.0f, 6.0f, 10.0f, 80),
    row(44, "B8W", "B8W", nullptr, "xpod", "wpod", {"fxpod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_NONE, 10.0f, 412, 2472, 1, 0.0001f, 1, 25, 0.0f, 0.0004f, 0.0f, 0.0f, 2000.0f, 0.0f, 6.0f, 10.0f, 80),
    row(45, "CRV7", "CRV7", nullptr, "xpod", "wpod", {"fxpod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x50, SEEKER_NONE, 10.0f, 412, 2472, 1, 0.0001f, 1, 25, 0.0f, 0.0004f, 0.0f, 0.0f, 2000.0f, 0.0f, 6.0f, 10.0f, 80),
    row(46, "MK20", "MK20", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 277.0f, 412, 2472, 0, 0.0028f, 0, 20, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 75),
    row(47, "MK20P", "MK20P", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0xFF, SEEKER_NONE, 277.0f, 412, 2472, 0, 0.0028f, 0, 0, 0.0f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(48, "RBK500", "RBK500", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x00, SEEKER_NONE, 500.0f, 300, 600, 0, 0.0f, 0, 20, 0.0f, 0.04f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 75),
    row(49, "RBK500P", "RBK500P", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x00, SEEKER_NONE, 500.0f, 300, 600, 0, 0.0f, 0, 0, 0.0f, 0.04f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(50, "TOMAHAWK", "TOMAHAWK", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 601.0f, 8240, 41200, 1, 0.0025f, 0, 50, 15.0f, 0.1f, 0.0f, 15.26f, 54090.0f, 90.0f, 1.0f, 420.0f, 90),
    row(51, "TOMAHAWK", "TOMAHAWK", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_RADAR, 601.0f, 8240, 41200, 1, 0.0025f, 0, 50, 15.0f, 0.1f, 0.0f, 15.26f, 54090.0f, 90.0f, 1.0f, 420.0f, 90),
    row(52, "KH35", "KH35", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 85),
    row(53, "KH59M", "KH59M", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 90),
    row(54, "SAM", "SAM", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 60),
    row(55, "HARPOON", "HARPOON", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_HEAVY, 0x55, SEEKER_RADAR, 500.0f, 6180, 37080, 1, 0.0f, 0, 20, 25.0f, 0.3f, 0.0f, 16.31f, 50000.0f, 50.0f, 11.0f, 350.0f, 85),
    row(56, "MLRS", "MLRS", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(57, "BMZ", "BMZ", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 80),
    row(58, "SS23N", "SS23N", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 90),
    row(59, "SS23C", "SS23C", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 90),
    row(60, "SS23E", "SS23E", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 50, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 90),
    row(61, "PATRIOT", "PATRIOT", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 0, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 75),
    row(62, "CHAPPARAL", "CHAPPARAL", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 0, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 55),
    row(63, "JERNAS", "JERNAS", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 0, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 60.0f, 6.0f, 51.0f, 70),
    row(64, "ROLAND", "ROLAND", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 0, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 70),
    row(65, "CROTALE", "CROTALE", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 0, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 30.0f, 6.0f, 51.0f, 60),
    row(66, "SA6", "SA6", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_HEAVY, 0x55, SEEKER_RADAR, 550.0f, 206, 9888, 1, 0.0f, 0, 0, 35.0f, 0.0193f, 0.15f, 16.31f, 82500.0f, 90.0f, 5.0f, 33.0f, 55),
    row(67, "SA11", "SA11", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_HEAVY, 0x55, SEEKER_RADAR, 550.0f, 206, 9888, 1, 0.0f, 0, 0, 35.0f, 0.0193f, 0.0f, 16.31f, 82500.0f, 90.0f, 11.0f, 33.0f, 60),
    row(68, "SA17", "SA17", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_RADAR, 157.0f, 2884, 28840, 1, 0.0005f, 0, 0, 22.0f, 0.005f, 0.0f, 5.28f, 31400.0f, 90.0f, 6.0f, 51.0f, 75),
    row(69, "FUEL", "FUEL", nullptr, "xtank", "wtank", {"fxtank", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_FUEL, 0x55, SEEKER_NONE, 200.0f, 412, 6592, 0, 0.0075f, 0, 0, 0.0f, 0.06f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(70, "CENTRE FUEL", "CENTRE FUEL", nullptr, "xtank", "wtank", {"fxtank", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_FUEL, 0x00, SEEKER_NONE, 210.0f, 412, 6592, 0, 0.0075f, 0, 0, 0.0f, 0.06f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(71, "LASER POD", "LASER POD", nullptr, "xpod", "wpod", {"fxpod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_NONE, 17.0f, 412, 6592, 0, 0.0004f, 0, 0, 0.0f, 0.02f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(72, "TIALD_POD", "TIALD_POD", nullptr, "xpod", "wpod", {"fxpod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_NONE, 17.0f, 412, 6592, 0, 0.0004f, 0, 0, 0.0f, 0.02f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(73, "ECM_POD", "ECM_POD", nullptr, "xpod", "wpod", {"fxpod", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x55, SEEKER_NONE, 17.0f, 412, 6592, 0, 0.001f, 0, 0, 0.0f, 0.002f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(74, "DECOY", "DECOY", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0xF5, SEEKER_RADAR, 157.0f, 2884, 28840, 0, 0.0015f, 0, 0, 3.0f, 0.01f, 0.0f, 0.5f, 5000.0f, 90.0f, 60.0f, 97.0f, 0),
    row(75, "FLARE", "FLARE", nullptr, "xcart", "wcart", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_DECOY, 0x00, SEEKER_NONE, 3.0f, 0, 0, 0, 0.0f, 0, 0, 0.0f, 0.002f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(76, "CHAFF", "CHAFF", nullptr, "xcart", "wcart", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_DECOY, 0x00, SEEKER_NONE, 3.0f, 0, 0, 0, 0.0f, 0, 0, 0.0f, 0.005f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(77, "SABOT", "SABOT", nullptr, "xshell", "wshell", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_SHELL, 0x00, SEEKER_SHELL, 125.0f, 0, 1648, 0, 0.0001f, 0, 0, 30.0f, 1e-05f, 0.0f, 3.5f, 0.0f, 20.0f, 0.0f, 64.0f, 0),
    row(78, "SHELL", "SHELL", nullptr, "xshell", "wshell", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_SHELL, 0x00, SEEKER_SHELL, 35.0f, 0, 4120, 0, 0.0001f, 0, 0, 30.0f, 1e-05f, 0.0f, 3.5f, 0.0f, 20.0f, 0.0f, 128.0f, 0),
    row(79, "MINI_BOMB", "MINI_BOMB", "pbomb", "xbomb", "wbomb", {"fxbomb", "fybomb", "fzbomb", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x00, SEEKER_NONE, 1.0f, 600, 600, 0, 0.0f, 0, 0, 0.0f, 0.005f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(80, "MISSILE", "MISSILE", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_GROUND, 0x00, SEEKER_NONE, 1.0f, 600, 600, 0, 0.0f, 0, 0, 0.0f, 0.005f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(81, "SHRAPNEL_1", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(82, "SHRAPNEL_2", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(83, "SHRAPNEL_3", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(84, "SHRAPNEL_4", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(85, "SHRAPNEL_5", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(86, "SHRAPNEL_6", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(87, "SHRAPNEL_7", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(88, "SHRAPNEL_8", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(89, "SHRAPNEL_9", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(90, "SHRAPNEL_10", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(91, "SHRAPNEL_11", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(92, "SHRAPNEL_12", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(93, "SHRAPNEL_13", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(94, "SHRAPNEL_14", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(95, "SHRAPNEL_15", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(96, "SHRAPNEL_16", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(97, "SHRAPNEL_17", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(98, "SHRAPNEL_18", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(99, "SHRAPNEL_19", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(100, "SHRAPNEL_20", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(101, "SHRAPNEL_21", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(102, "SHRAPNEL_22", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(103, "SHRAPNEL_23", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(104, "SHRAPNEL_24", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(105, "SHRAPNEL_25", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(106, "SHRAPNEL_26", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(107, "SHRAPNEL_27", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(108, "SHRAPNEL_28", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(109, "SHRAPNEL_29", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(110, "SHRAPNEL_30", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(111, "SHRAPNEL_31", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(112, "SHRAPNEL_32", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(113, "SHRAPNEL_33", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(114, "SHRAPNEL_34", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(115, "SHRAPNEL_35", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(116, "SHRAPNEL_36", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(117, "SHRAPNEL_37", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(118, "SHRAPNEL_38", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(119, "SHRAPNEL_39", "SHR", nullptr, "xshrap", "wshrap", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x00, SEEKER_NONE, 50.0f, 300, 600, 1, 0.0012f, 0, 0, 0.0f, 0.03f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0),
    row(120, "SHRAPNEL_40", "SHR", "pmissile", "xmissile", "wmissile", {"fxmissil", "fymissil", "fzmissil", nullptr, nullptr, nullptr, nullptr}, WEAPON_CLASS_AIR, 0x0A, SEEKER_IR, 185.0f, 300, 3900, 1, 0.0004f, 0, 0, 35.0f, 0.002f, 0.05f, 0.35f, 25000.0f, 170.0f, 2.2f, 17.2f, 60),
};

// Compares with strcmp, exact and case-sensitive, first entry to last, and returns the first
// match's index, which is also its table row, or -1. "FLARE" gives 75; "M61A2" gives -1, as the
// keyword is "M61". The word must not be null.
int MatchWeaponKeyword(const char* word) {
    for (int i = 0; i < WEAPON_KEYWORD_COUNT; ++i)
        if (std::strcmp(word, WeaponKeywords[i]) == 0) return i;
    return -1;
}

WeaponType* GetWeaponTypeRow(int weaponType) {
    // Row 0 is refused along with the out-of-range indices, so callers never get the empty row.
    if (weaponType < 1 || weaponType >= WEAPON_TYPE_ROWS) return nullptr;
    return &WeaponTypeTable[weaponType];
}

int CountWeaponTypes() {
    int count = 0;
    while (count + 1 < WEAPON_TYPE_ROWS && WeaponTypeTable[count + 1].name) ++count;
    return count;
}

const char* GetWeaponTypeName(int weaponType) {
    const WeaponType* row = GetWeaponTypeRow(weaponType);
    // The name column, not the display name: type 81 gives "SHRAPNEL_1", not "SHR"; type 0 or an
    // out-of-range type gives "".
    return row && row->name ? row->name : "";
}

bool WeaponRepeats(int weaponType) {
    const WeaponType* row = GetWeaponTypeRow(weaponType);
    // True only for rows 1-3 and 43-45; false for type 0 and out-of-range types.
    return row && row->burst != 0;
}
