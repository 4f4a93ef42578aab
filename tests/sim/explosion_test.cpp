// Explosions and debris: the explosion type an object makes, the debris
// weapons thrown (count, generation, records, directions and life), the
// limits that cut them down, the camera shake and the blast on the player.
// Explosion types are set by hand here; the reader has its own tests.
#include "sim/explosion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "avionics/views.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/damage.h"
#include "missions/gameopts.h"
#include "sim/cg_targ.h"
#include "sim/colldata.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/planestate.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"

namespace {

// PIECE and the two heavy types are debris weapon types written into explosion types by define;
// the tests read them back from each thrown weapon's type.
constexpr std::uint8_t PIECE = 81;       // a plain debris type
constexpr std::uint8_t HEAVY = 91;       // short-lived, left out by busy statics
constexpr std::uint8_t HEAVY_B = 92;
constexpr int FIGHTER = 2;               // plane type the flights fly
// SetUp builds static elements 0 to 3 from STATIC_ID and one tank at UNIT_ID, all standing at the
// camera eye.
constexpr ObjectId STATIC_ID = FIRST_STATIC_ID;
constexpr ObjectId UNIT_ID = FIRST_GBASED_ID;
constexpr int TANK = 5;                  // a ground-unit type

// Eight-foot units to world units.
constexpr std::int32_t feet8(std::int32_t v) { return v * 256; }

// The largest system damage of a plane: a blast of n puts n on about a fifth
// of the 32 systems, so this is the blast's amount (0 when none came).
int highestDamage(const Plane& plane) {
    // Starting at 0 makes an undamaged plane read 0, which the blast cases take as no blast.
    int d = 0;
    for (std::uint8_t value : plane.damage) d = std::max<int>(d, value);
    return d;
}

// Each test starts from loaded debris shapes, empty weapon lists, zeroed explosion types,
// per-class default types, a single-play game with one-tick frames, a fixed random seed, four
// static elements and a tank at the camera eye.
class ExplosionTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int type = DEBRIS_FIRST_TYPE; type < DEBRIS_FIRST_TYPE + DEBRIS_TYPES; ++type)
            LoadWeaponTypeShapes(type);
        InitWeaponLists();
        ShrapnelCount = 0;
        // Zeroed explosion types have no pieces and generation limit 0, so only types a test
        // defines throw anything.
        std::memset(ExplosionTypes, 0, sizeof ExplosionTypes);
        // Every static kind maps to BL_M, every plane type to AC_M and every ground-unit type to
        // GB_M until a test overrides an entry.
        std::memset(StaticExplosionType, EXPLO_BL_M, sizeof StaticExplosionType);
        std::memset(PlaneExplosionType, EXPLO_AC_M, sizeof PlaneExplosionType);
        std::memset(GBasedExplosionType, EXPLO_GB_M, sizeof GBasedExplosionType);
        std::memset(GameOptions, 0, sizeof GameOptions);
        NetGameActive = 0;
        // A one-tick frame keeps the heavy debris types; a 10-tick frame leaves them out of static
        // explosions.
        FrameTicks = 1;
        CameraEye = IntVector{feet8(10000), feet8(-100), feet8(10000)};
        ShakeTimer = 0;
        ShakeAmplitude = 0.0f;
        ShakeDecay = 0.0f;
        PlayerPlaneId = -1;
        LastExplosionType = -1;
        // A fixed seed makes the random pitch, heading, speed and life repeatable, though the
        // tests check only their ranges.
        SetRandomSeed(12345);

        for (Static& e : elements) e = Static{};
        for (int i = 0; i < 4; ++i) {
            elements[i].id = static_cast<std::int16_t>(STATIC_ID + i);
            elements[i].kind = 1;
            elements[i].pos = CameraEye;
        }
        StaticElements = elements;
        StaticCount = 4;

        AllocGBVTypes(68);
        AllocGBasedTable();
        AllocGBaseds();
        CreateGBased(UNIT_ID, TANK, 0, 0);
        GetGBased(UNIT_ID)->pos = CameraEye;
        // Clears what the set-up recorded so each test sees only its own fake calls.
        Fake.calls.clear();
    }
    void TearDown() override {
        FreeGBasedStore();
        FreeGBVTypes();
        StaticElements = nullptr;
        StaticCount = 0;
        PlayerPlaneId = -1;
        LastExplosionType = -1;
        NetGameActive = 0;
        // Every weapon type's instance list goes back to -1 and its next index to 0, so no
        // instance list carries into the next test.
        for (int type = 1; type < WEAPON_TYPE_ROWS; ++type) {
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
            WeaponTypeTable[type].nextInstance = 0;
        }
        WorldTest::TearDown();
    }

    // An explosion type of n pieces of one debris type.
    static void define(int type, int n, std::uint8_t weapon = PIECE, int limit = 1, std::int32_t base = 300,
                       std::int32_t spread = 200, std::int16_t pitchBase = 20, std::int16_t pitchSpread = 60) {
        // Fills the first n projectiles with one weapon and the same base and spread; the pitch
        // spread is stored negated, so the defaults give pitch base 20 with spread -60.
        ExplosionType& e = ExplosionTypes[type];
        e.projectileCount = static_cast<std::uint8_t>(n);
        for (int i = 0; i < n; ++i) e.projectiles[i] = DebrisProjectile{weapon, {0, 0, 0}, base, spread};
        e.pitchBase = pitchBase;
        e.pitchSpread = static_cast<std::int16_t>(-pitchSpread);
        e.generationLimit = static_cast<std::uint8_t>(limit);
    }
    // A live plane of a flight of the given plane type at a point.
    Plane* planeAt(ObjectId id, const IntVector& at, std::uint8_t flightType = FIGHTER) {
        // The plane itself is always a FIGHTER; only the flight's type varies, and
        // ChooseExplosionType picks the plane's entry by that flight type.
        Plane* plane = makePlane(id, FIGHTER);
        makeFlight({id}, 0, flightType);
        plane->pos = at;
        return plane;
    }
    static std::vector<Weapon*> debris() {
        std::vector<Weapon*> out;
        // The live list starts at the newest weapon, so index 0 is the last piece thrown.
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) out.push_back(w);
        return out;
    }

    Static elements[4];
};

TEST_F(ExplosionTest, ExplosionTypeFollowsTheObjectAndItsDamage) {
    // Plane 1 flies in a flight of type 7, whose entry 2 differs from the AC_M every other plane
    // type gets.
    planeAt(1, CameraEye, 7);
    PlaneExplosionType[7] = 2;                     // the flight's plane type decides
    GBasedExplosionType[TANK] = 12;
    StaticExplosionType[1] = 16;
    elements[1].kind = 82;                         // the kind unknown kinds become: no look-up entry
    elements[2].kind = 255;                        // a special point
    struct Case {
        ObjectId id;
        int damage;
        int expected;
        const char* what;
    };
    // Damage under 20 takes the class's small-damage type before the object is looked up, which is
    // why a missing plane at 5 still gets it while at 90 it gives 0.
    const Case cases[] = {
        {1, 90, 2, "plane by its flight's type"},
        {1, 19, EXPLO_SMALL_DAMAGE_PLANE, "plane, small damage"},
        {1, 20, 2, "plane, damage 20 is not small"},
        {2, 90, 0, "a plane that no longer exists"},
        {2, 5, EXPLO_SMALL_DAMAGE_PLANE, "a missing plane still takes the small type"},
        {UNIT_ID, 90, 12, "ground unit by its type"},
        {UNIT_ID, 10, EXPLO_SMALL_DAMAGE_GBASED, "ground unit, small damage"},
        {UNIT_ID + 1, 90, 0, "a free unit slot"},
        {STATIC_ID, 90, 16, "static by its kind"},
        {STATIC_ID, 0, EXPLO_SMALL_DAMAGE_STATIC, "static, small damage"},
        {STATIC_ID + 1, 90, EXPLO_BL_M, "kind 82 takes BL_M"},
        {STATIC_ID + 2, 90, EXPLO_BL_M, "a special point takes BL_M"},
        {STATIC_ID + 4, 90, 0, "past the elements built"},
        {FIRST_WEAPON_ID, 5, 0, "a weapon: other classes stay 0"},
        {-1, 90, 0, "no object"},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseExplosionType(c.id, c.damage), c.expected) << c.what;
}

TEST_F(ExplosionTest, FarPlaneKillThrowsItsTypesDebrisAndSparesThePlayer) {
    // The player sits 200 eight-foot units (51,200 world units) east of the victim: inside camera
    // range, outside AC_H's blast.
    Plane* player = planeAt(0, IntVector{CameraEye.x + feet8(200), CameraEye.y, CameraEye.z});
    PlayerPlaneId = 0;
    Plane* victim = planeAt(1, CameraEye, 7);
    victim->heading = 0x4000;
    PlaneExplosionType[7] = 2;  // AC_H
    // AC_M gets 3 pieces as a decoy: 5 thrown pieces show type 2 came from the flight's type.
    define(2, 5);
    define(EXPLO_AC_M, 3);

    // Launcher 9, generation 0, exploding object 1, damage 90 and no explicit type; the loop reads
    // each of these back from the weapon fields.
    SpawnPlaneDebris(victim->pos, 9, 0, 1, 90, -1);

    const std::vector<Weapon*> thrown = debris();
    ASSERT_EQ(thrown.size(), 5u);
    for (std::size_t n = 0; n < thrown.size(); ++n) {
        const Weapon* w = thrown[thrown.size() - 1 - n];  // the newest is first
        EXPECT_EQ(w->type, PIECE);
        EXPECT_EQ(w->launcher, 9);
        EXPECT_EQ(w->source, 1);
        EXPECT_EQ(w->target, -1);
        // releaseFlags packs the next generation in bits 0-1 and the explosion type from bit 2;
        // modeFlags' low six bits hold the piece's index in the type's list.
        EXPECT_EQ(w->releaseFlags & 3, 1) << "the debris is one generation on";
        EXPECT_EQ(w->releaseFlags >> 2, 2) << "the explosion type";
        EXPECT_EQ(w->modeFlags & 0x3F, static_cast<int>(n)) << "the piece's index";
        // Over low ground: pitch 512 - [0, 6144), heading within a quarter
        // turn of the plane's, speed below plane speed (0 here) + spread.
        const auto pitch = static_cast<std::int16_t>(w->pitch);
        EXPECT_LE(pitch, 512);
        EXPECT_GT(pitch, 512 - 6144);
        // The difference is wrapped to a signed 16-bit angle, so a heading just under 0x4000 reads
        // as a small negative offset rather than one near 65535.
        const auto off = static_cast<std::int16_t>(static_cast<Angle>(w->heading - 0x4000));
        EXPECT_GE(off, -4096);
        EXPECT_LT(off, 4096);
        EXPECT_GE(w->speed, 0);
        EXPECT_LT(w->speed, 200);
        EXPECT_GE(w->phaseTicks, 750 - 100);
        EXPECT_LT(w->phaseTicks, 750 + 100);
    }
    EXPECT_EQ(ShrapnelCount, 5);
    EXPECT_EQ(LastExplosionType, 2);
    EXPECT_EQ(LastExplosionClass, OBJECT_PLANE);
    EXPECT_EQ(LastExplosionObject, 1);
    EXPECT_EQ(highestDamage(*player), 0) << "200 eight-foot units away: AC_H's blast reaches 30";
    EXPECT_EQ(player->pos.x, CameraEye.x + feet8(200));
    // At the camera: 4100 / 40 + 10 ticks, 4100 x 0.00125, loss 2 a tick.
    EXPECT_EQ(ShakeTimer, 112);
    // 4100 / 40 truncates to 102, plus 10 makes 112; 4100 x 0.00125 is 5.125.
    EXPECT_FLOAT_EQ(ShakeAmplitude, 5.125f);
    EXPECT_FLOAT_EQ(ShakeDecay, 2.0f);
}

TEST_F(ExplosionTest, StaticHitBelowTwentyUsesTheSmallStaticType) {
    // BL_M's 4 pieces would be thrown at damage 20 or more; damage 19 picks the small static type,
    // 2 pieces of type 96 at speed 100 plus under 50, pitch 45 plus under 30 degrees.
    define(EXPLO_BL_M, 4);
    define(EXPLO_SMALL_DAMAGE_STATIC, 2, 96, 1, 100, 50, 45, 30);
    SpawnPlaneDebris(elements[0].pos, 3, 0, STATIC_ID, 19, -1);
    const std::vector<Weapon*> thrown = debris();
    ASSERT_EQ(thrown.size(), 2u);
    for (const Weapon* w : thrown) {
        EXPECT_EQ(w->type, 96);
        EXPECT_EQ(w->releaseFlags >> 2, EXPLO_SMALL_DAMAGE_STATIC);
        // 45-74 degrees up, any heading, 100-149 knots.
        const auto pitch = static_cast<std::int16_t>(w->pitch);
        // 45 degrees is 8192 of 65536 units and 74 degrees 13471 after integer division; upward
        // pitch is negative, and the -1 allows for rounding at the far end.
        EXPECT_LE(pitch, -(45 * 65536 / 360));
        EXPECT_GE(pitch, -(74 * 65536 / 360) - 1);
        EXPECT_GE(w->speed, 100);
        EXPECT_LT(w->speed, 150);
    }
    EXPECT_EQ(ShakeTimer, 0) << "the small-damage types do not shake the camera";
}

TEST_F(ExplosionTest, GenerationLimitStopsTheWholeExplosion) {
    // Limit 2 lets generations 0 and 1 throw; each piece carries generation + 1 in its release
    // kind, so 0 gives 1 and 1 gives 2.
    define(EXPLO_GB_M, 3, PIECE, 2);
    struct Case {
        std::uint8_t generation;
        std::size_t pieces;
        int releaseKind;
    };
    const Case cases[] = {{0, 3, 1}, {1, 3, 2}, {2, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        // Each case starts from empty weapon lists and no shake so only its own count and shake
        // are read.
        InitWeaponLists();
        ShakeTimer = 0;
        SpawnPlaneDebris(CameraEye, 4, c.generation, UNIT_ID, 90, -1);
        const std::vector<Weapon*> thrown = debris();
        ASSERT_EQ(thrown.size(), c.pieces) << "generation " << int{c.generation};
        for (const Weapon* w : thrown) EXPECT_EQ(w->releaseFlags & 3, c.releaseKind);
        EXPECT_EQ(ShakeTimer != 0, c.pieces != 0) << "nothing at all past the limit";
    }
    // A type with no block (limit 0) throws nothing even for a first explosion.
    InitWeaponLists();
    // Statics still map to BL_M, left at zero by SetUp, so its limit is 0.
    SpawnPlaneDebris(CameraEye, 4, 0, STATIC_ID, 90, -1);
    EXPECT_TRUE(debris().empty());
}

TEST_F(ExplosionTest, BlastDamagesThePlayerByTypeBandAndDistance) {
    struct Case {
        ObjectId exploding;
        std::int32_t dx, dy;  // eight-foot units from the player
        int explicitType;
        bool invulnerable;
        int damage;           // -1: none
        const char* what;
    };
    // From the rows: AC_M hurts out to 29 and not at 30, GB_M out to 49 and not at 50, and BL_M
    // gives 25 on top.
    const Case cases[] = {
        {1, 10, 0, -1, false, 20, "AC_M at 10"},
        {1, 0, 29, -1, false, 1, "AC_M at 29 straight above"},
        {1, 30, 0, -1, false, -1, "AC_M at 30"},
        {UNIT_ID, 20, 0, -1, false, 15, "GB_M at 20"},
        {UNIT_ID, 0, 49, -1, false, 0, "GB_M at 49"},
        {UNIT_ID, 50, 0, -1, false, -1, "GB_M at 50"},
        {STATIC_ID, 0, 0, -1, false, 25, "BL_M on top"},
        {STATIC_ID + 2, 0, 0, -1, false, -1, "RRRW makes no blast"},
        {1, 10, 0, EXPLO_AC_M, false, -1, "an explicit type makes no blast"},
        {1, 10, 0, -1, true, -1, "invulnerable"},
    };
    for (const Case& c : cases) {
        // A full TearDown and SetUp per case rebuilds planes, statics and the unit, so one case's
        // damage cannot reach the next.
        TearDown();
        SetUp();
        define(EXPLO_AC_M, 1);
        define(EXPLO_GB_M, 1);
        define(EXPLO_BL_M, 1);
        define(18, 1);
        // Static 2 of kind 2 gets type 18, which throws one piece but no blast, so every case
        // still expects one piece.
        StaticExplosionType[2] = 18;  // RRRW: no blast
        elements[2].kind = 2;
        Plane* player = planeAt(0, CameraEye);
        PlayerPlaneId = 0;
        Plane* other = planeAt(1, CameraEye, FIGHTER);
        // dy is subtracted from y because smaller y is higher: the exploding object sits dy
        // eight-foot units above the player.
        const IntVector at{player->pos.x + feet8(c.dx), player->pos.y - feet8(c.dy), player->pos.z};
        other->pos = at;
        // Moving all three candidate objects to the point lets each case choose which one explodes
        // by id alone.
        GetGBased(UNIT_ID)->pos = at;
        elements[0].pos = elements[2].pos = at;
        GameOptions[OPTION_INVULNERABLE] = c.invulnerable ? 1 : 0;
        // The debris rises 640 world units above the ground; the test stays above that.
        SpawnPlaneDebris(at, 5, 0, c.exploding, 90, c.explicitType);
        // An explicit type, RRRW and invulnerability each leave the player undamaged while the
        // debris is still thrown.
        EXPECT_EQ(highestDamage(*player), c.damage < 0 ? 0 : c.damage) << c.what;
        EXPECT_EQ(debris().size(), 1u) << c.what;
    }
}

TEST_F(ExplosionTest, ExplosionBeyondTheCameraRangeDoesNothing) {
    define(EXPLO_BL_M, 4);
    // edge lies exactly the range above the camera; beyond lies one world unit past it along x.
    const IntVector edge{CameraEye.x, CameraEye.y - EXPLOSION_CAMERA_RANGE, CameraEye.z};
    const IntVector beyond{CameraEye.x + EXPLOSION_CAMERA_RANGE + 1, CameraEye.y, CameraEye.z};
    elements[0].pos = beyond;
    SpawnPlaneDebris(beyond, 3, 0, STATIC_ID, 90, -1);
    EXPECT_TRUE(debris().empty());
    // LastExplosionType staying -1 shows the far explosion records nothing either.
    EXPECT_EQ(LastExplosionType, -1);
    SpawnPlaneDebris(edge, 3, 0, STATIC_ID, 90, -1);
    EXPECT_EQ(debris().size(), 4u) << "at exactly the range it still explodes";
    EXPECT_EQ(ShakeTimer, 0) << "12,500 eight-foot units from the camera: no shake";
}

TEST_F(ExplosionTest, StaticsThrowAQuarterInNetworkGamesAndWhenShrapnelIsCrowded) {
    // Nine pieces make the cut visible: a quarter in integer division is 2.
    define(EXPLO_BL_M, 9);
    define(EXPLO_AC_M, 9);
    planeAt(1, CameraEye);
    struct Case {
        bool network;
        std::int32_t shrapnel;
        ObjectId exploding;
        std::size_t pieces;
        const char* what;
    };
    // The crowding cut needs more than 50 live shrapnel and applies to statics only; a plane keeps
    // all 9 even in a network game.
    const Case cases[] = {
        {false, 0, STATIC_ID, 9, "single play"},
        {true, 0, STATIC_ID, 2, "network game: 9 / 4"},
        {false, 51, STATIC_ID, 2, "more than 50 shrapnel live"},
        {false, 50, STATIC_ID, 9, "exactly 50 live"},
        {true, 0, 1, 9, "a plane is never cut"},
    };
    for (const Case& c : cases) {
        InitWeaponLists();
        NetGameActive = c.network ? 1 : 0;
        ShrapnelCount = c.shrapnel;
        SpawnPlaneDebris(CameraEye, 3, 0, c.exploding, 90, -1);
        EXPECT_EQ(debris().size(), c.pieces) << c.what;
    }
}

TEST_F(ExplosionTest, Type91LivesUnder200TicksAndBusyStaticsLeaveOutTheHeavyTypes) {
    // The reference is taken before define writes the same entry, so the next two lines overwrite
    // pieces 1 and 2 of the fresh definition.
    ExplosionType& e = ExplosionTypes[EXPLO_BL_M];
    define(EXPLO_BL_M, 4);
    e.projectiles[1].weaponType = HEAVY;
    e.projectiles[2].weaponType = HEAVY_B;
    struct Case {
        bool network;
        std::int16_t frameTicks;
        std::int32_t shrapnel;
        std::vector<int> types;  // in throwing order
        const char* what;
    };
    // A network game quarters 4 to 1 and the kept piece is plain; a 10-tick frame drops both heavy
    // pieces but keeps the two plain ones, while 9 ticks keeps all four.
    const Case cases[] = {
        {false, 9, 0, {PIECE, HEAVY, HEAVY_B, PIECE}, "a quiet frame keeps them"},
        {true, 1, 0, {PIECE}, "network game: a quarter, and the heavy types left out"},
        {false, 10, 0, {PIECE, PIECE}, "a frame of 10 ticks"},
    };
    for (const Case& c : cases) {
        InitWeaponLists();
        NetGameActive = c.network ? 1 : 0;
        FrameTicks = c.frameTicks;
        ShrapnelCount = c.shrapnel;
        SpawnPlaneDebris(CameraEye, 3, 0, STATIC_ID, 90, -1);
        const std::vector<Weapon*> thrown = debris();
        std::vector<int> types;
        // Reversed because the live list holds the newest first.
        for (auto it = thrown.rbegin(); it != thrown.rend(); ++it) types.push_back((*it)->type);
        EXPECT_EQ(types, c.types) << c.what;
        for (const Weapon* w : thrown) {
            // HEAVY lives under 200 ticks; HEAVY_B falls in the plain 650-849 band like PIECE.
            if (w->type == HEAVY) {
                EXPECT_GE(w->phaseTicks, 0);
                EXPECT_LT(w->phaseTicks, 200);
            } else {
                EXPECT_GE(w->phaseTicks, 650);
                EXPECT_LT(w->phaseTicks, 850);
            }
        }
    }
    // Kept pieces keep their index in the type's list, skipped ones leave gaps.
    const std::vector<Weapon*> thrown = debris();
    ASSERT_EQ(thrown.size(), 2u);
    EXPECT_EQ(thrown[1]->modeFlags & 0x3F, 0);
    EXPECT_EQ(thrown[0]->modeFlags & 0x3F, 3);
    // Each static piece starts up to 2000 world units further out on x and z.
    EXPECT_NE(thrown[0]->pos.x, thrown[1]->pos.x);
}

TEST_F(ExplosionTest, DebrisStartsAboveTheGroundAndAnExplicitTypeReplacesTheObjects) {
    define(EXPLO_BL_M, 2);
    define(EXPLO_GB_M, 3);
    define(24, 1, 100);
    // At sea level with no terrain the pieces start DEBRIS_GROUND_CLEARANCE above it, y being
    // negative upward.
    const IntVector low{CameraEye.x, 0, CameraEye.z};  // at sea level, no terrain loaded
    SpawnPlaneDebris(low, 3, 0, UNIT_ID, 90, -1);
    std::vector<Weapon*> thrown = debris();
    ASSERT_EQ(thrown.size(), 3u);
    for (const Weapon* w : thrown) EXPECT_EQ(w->pos.y, -DEBRIS_GROUND_CLEARANCE);

    struct Case {
        int type;
        std::size_t pieces;
        int recorded;
    };
    // Explicit type 24 throws its one piece of type 100 and BL_M replaces the unit's GB_M; 32, -2
    // and 255 throw nothing and leave LastExplosionType at -1.
    const Case cases[] = {{24, 1, 24}, {EXPLO_BL_M, 2, EXPLO_BL_M}, {32, 0, -1}, {-2, 0, -1}, {255, 0, -1}};
    for (const Case& c : cases) {
        InitWeaponLists();
        LastExplosionType = -1;
        SpawnPlaneDebris(CameraEye, 3, 0, UNIT_ID, 90, c.type);
        EXPECT_EQ(debris().size(), c.pieces) << "explicit type " << c.type;
        EXPECT_EQ(LastExplosionType, c.recorded) << "explicit type " << c.type;
    }
}

}  // namespace
