// Flares, chaff and the towed decoy: the drop chances (angles, cross-section,
// the 27 km limit), the realism table, the cartridges and their stock, the
// spoof draws (class-3 missiles lowering the chance), the AI's decision, the
// decoyed missile's return and the decoy's lure. Every draw is checked against
// the shared generator replayed here from the same seed.
#include "sim/countermeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "core/gametime.h"
#include "flight/fmodel.h"
#include "flight/planetype.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// World units per metre; place() and missileAt() convert metre offsets with it.
constexpr double M = METRES_TO_WORLD_UNITS;
constexpr double PI = 3.141592653589793;
constexpr std::int32_t ORIGIN = 1 << 26;  // world units: a point well inside any map
// Plane ids for the player, a wingman in the player's flight and another plane, plus a launcher id
// that no plane here holds.
constexpr ObjectId PLAYER = 1, WINGMAN = 2, OTHER = 10, SHOOTER = 20;
constexpr std::uint8_t SA6 = 66;  // class 3, radar

// The first value of random mod n that is not 0, as the spoof draws it.
int nonZeroDraw(int n) {
    int r;
    // A zero is thrown away and drawn again, so the replay takes as many values from the generator
    // as the code under test.
    do r = Random15() % n;
    while (r == 0);
    return r;
}

// For every probability check the tests seed the generator, compute the expected draw, then seed
// again so the code under test sees the same values.
class Countermeasures : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // Sets each instance entry of the six weapon types these tests create to 1; TearDown
        // empties the live lists and resets every row to -1.
        for (int type : {WEAPON_TYPE_AIM9X, WEAPON_TYPE_AIM120C, SA6, WEAPON_TYPE_DECOY, WEAPON_TYPE_FLARE,
                         WEAPON_TYPE_CHAFF})
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = 1;
        // One tick per frame, at 50 ticks a second.
        FrameTicks = 1;
        FrameSeconds = 0.02;
        // setEngines writes the player's flight model, a global, so its engines are saved here and
        // put back in TearDown.
        savedEngines[0] = PlayerFlightModel.engines[0];
        savedEngines[1] = PlayerFlightModel.engines[1];
        // The arcade test reads the store-return queue, so it starts and ends empty.
        ResetStoreReturns();
    }
    void TearDown() override {
        InitWeaponLists();
        for (int type = 1; type < WEAPON_TYPE_ROWS; ++type)
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = -1;
        PlayerFlightModel.engines[0] = savedEngines[0];
        PlayerFlightModel.engines[1] = savedEngines[1];
        ResetStoreReturns();
        WorldTest::TearDown();
    }

    // A flying plane at (north, east) metres from the origin, 3000 m up,
    // flying north level at 400 knots, with stock of both cartridges.
    Plane* flyer(ObjectId id, double north = 0, double east = 0, std::uint8_t type = 2) {
        Plane* plane = makePlane(id, type);
        place(*plane, north, east, -3000);
        plane->heading = 0;
        plane->pitch = 0;
        plane->speed = 400;
        // 206 m/s due north, in north, east, down order, is about 400 knots, matching speed.
        plane->fmWorldVelocity = Vector3{206, 0, 0};
        // Index 0 holds chaff and index 1 flares, as the drop tests show.
        plane->decoys[0] = plane->decoys[1] = 5;
        return plane;
    }
    // World axes are x east, y down and z north; x and z are offset from ORIGIN and y is not.
    static void place(ObjectHeader& object, double north, double east, double down) {
        object.pos = IntVector{ORIGIN + static_cast<std::int32_t>(east * M), static_cast<std::int32_t>(down * M),
                               ORIGIN + static_cast<std::int32_t>(north * M)};
    }
    static void place(Plane& plane, double north, double east, double down) {
        place(static_cast<ObjectHeader&>(plane), north, east, down);
        // The flight-model position is kept in metres as north, east, down, so it is set from the
        // world position; otherwise the two would disagree.
        plane.fmPosition = Vector3{plane.pos.z / M, plane.pos.x / M, plane.pos.y / M};
    }
    // A missile at (north, east, down) metres from the origin pointing at the
    // plane, homing on it (its incoming-missile link is set by the launch).
    Weapon* missileAt(std::uint8_t type, const Plane& target, double north, double east, double down = -3000,
                      ObjectId launcher = SHOOTER) {
        // The line of sight from missile to target gives heading as atan2(east, north) and gamma
        // as the climb angle. Pitch is passed as -gamma because here pitch grows nose down, as the
        // flare test's descending path shows.
        const double dn = (target.pos.z - ORIGIN) / M - north, de = (target.pos.x - ORIGIN) / M - east,
                     dd = target.pos.y / M - down;
        const double heading = std::atan2(de, dn), gamma = -std::atan2(dd, std::hypot(dn, de));
        // Launched at speed 1500 with the target's id, and SHOOTER as launcher unless another is
        // given.
        Weapon* w = CreateWeapon(ORIGIN + static_cast<std::int32_t>(east * M), static_cast<std::int32_t>(down * M),
                                 ORIGIN + static_cast<std::int32_t>(north * M), radiansToAngle(-gamma),
                                 radiansToAngle(heading), 0, 1500, type, target.id, launcher, 0);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static int liveOfType(std::uint8_t type) {
        int n = 0;
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w))
            if (w->type == type) ++n;
        return n;
    }
    // The live list is walked newest first, so the first match is the latest created.
    static Weapon* newestOfType(std::uint8_t type) {
        for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w))
            if (w->type == type) return w;
        return nullptr;
    }
    // Sets both engines of the player's flight model; other planes' flare chance does not read it.
    void setEngines(bool running, double spool) {
        for (int i = 0; i < 2; ++i) {
            PlayerFlightModel.engines[i].running = running ? 1 : 0;
            PlayerFlightModel.engines[i].spool = spool;
        }
    }
    EngineRecord savedEngines[2] = {};
};

TEST_F(Countermeasures, PlayerChaffAtRealismOneSpoofsTheRadarMissileWith48) {
    SetRealismOption(1);
    Plane* player = flyer(PLAYER);
    PlayerPlaneId = PLAYER;
    Weapon* missile = missileAt(WEAPON_TYPE_AIM120C, *player, -8000, 0);
    ASSERT_EQ(player->incomingMissile, missile);
    // Chaff chance 6, scaled by the player's radar factor 8.0 at realism 1, gives 48.
    EXPECT_EQ(chaffDropChance(*player), 6);
    EXPECT_EQ(scaleDropChance(*player, chaffDropChance(*player), SEEKER_RADAR), 48);

    // The draw decides: spoofed exactly when the first non-zero draw is below 48.
    bool saw47 = false, saw48 = false;
    // 600 seeds; the check after the loop insists that draws of both 47 and 48 occurred, pinning
    // the cut-off from both sides.
    for (std::uint32_t seed = 1; seed <= 600; ++seed) {
        SetRandomSeed(seed);
        const int r = nonZeroDraw(100);
        saw47 |= r == 47;
        saw48 |= r == 48;
        // Target, decoyed flag and chaff stock are reset for each seed, since a spoof in the
        // previous seed changes them.
        missile->target = PLAYER;
        missile->flags &= static_cast<std::uint8_t>(~WEAPON_DECOYED);
        player->decoys[0] = 5;
        SetRandomSeed(seed);
        DropChaff(PLAYER);
        Weapon* chaff = newestOfType(WEAPON_TYPE_CHAFF);
        ASSERT_NE(chaff, nullptr);
        EXPECT_EQ(player->decoys[0], 4);
        EXPECT_EQ(player->decoys[1], 5);
        const bool spoofed = (missile->flags & WEAPON_DECOYED) != 0;
        ASSERT_EQ(spoofed, r < 48) << "seed " << seed << " draw " << r;
        // A spoofed missile homes on the chaff's permanentId, while launchTarget keeps the player.
        EXPECT_EQ(missile->target, spoofed ? chaff->permanentId : PLAYER);
        EXPECT_EQ(missile->launchTarget, PLAYER);
        // The chaff is deleted so that newestOfType finds the new one for the next seed.
        DeleteWeapon(chaff);
    }
    EXPECT_TRUE(saw47 && saw48) << "the seeds did not pin the threshold";
}

TEST_F(Countermeasures, CartridgeLeavesAlongThePlanesFlightPathWithoutTarget) {
    Plane* player = flyer(PLAYER);
    PlayerPlaneId = PLAYER;
    player->heading = 0x2000;
    player->speed = 350;
    player->fmWorldVelocity = Vector3{100, 100, 50};  // descending
    DropFlare(PLAYER);
    Weapon* flare = newestOfType(WEAPON_TYPE_FLARE);
    ASSERT_NE(flare, nullptr);
    EXPECT_EQ(flare->pos.x, player->pos.x);
    EXPECT_EQ(flare->pos.y, player->pos.y);
    EXPECT_EQ(flare->pos.z, player->pos.z);
    EXPECT_EQ(flare->heading, 0x2000);
    // Pitch is the descent angle of the velocity: 50 down over a horizontal 141.4, about 0.34 rad,
    // positive for nose down.
    EXPECT_EQ(flare->pitch, radiansToAngle(std::atan2(50.0, std::hypot(100.0, 100.0))));
    EXPECT_EQ(flare->speed, 350);
    EXPECT_EQ(flare->target, -1);
    EXPECT_EQ(flare->launcher, PLAYER);
    EXPECT_EQ(flare->phaseTicks, 200);  // it falls for 4 s with no missile about
    EXPECT_EQ(player->decoys[1], 4);
}

TEST_F(Countermeasures, FlareChanceGrowsWithTheAngleOffThePlanesTail) {
    // Missile offsets from the plane (which flies north) and the angle between
    // the missile's line to the plane and the plane's flight, computed here.
    struct Case {
        double north, east, down;
    };
    const std::vector<Case> cases = {
        {-3000, 0, 0},      // dead astern: 0
        {-3000, 1000, 0},   // 18.4 degrees
        {-4000, 3000, 0},   // 36.9 degrees
        {3000, -4000, 0},   // 126.9 degrees
        {-4000, 0, 3000},   // from below and behind: 36.9 degrees
    };
    // OTHER is at the origin and the player 20 km north, each given its own missile from the same
    // offset.
    Plane* other = flyer(OTHER);
    Plane* player = flyer(PLAYER, 20000, 0);
    PlayerPlaneId = PLAYER;
    for (const Case& c : cases) {
        // theta is the angle between north, the plane's flight, and the line from missile to
        // plane, whose north part is -north: dead astern gives 0.
        const double theta = std::acos(-c.north / std::sqrt(c.north * c.north + c.east * c.east + c.down * c.down));
        // The lists and both incoming links are cleared, and the next launch sets the link again.
        InitWeaponLists();
        other->incomingMissile = player->incomingMissile = nullptr;
        missileAt(WEAPON_TYPE_AIM9X, *other, c.north, c.east, -3000 + c.down);
        // For other planes the chance is 1 + theta × 36 / PI, truncated: at 36.9 degrees, 0.644
        // rad, 1 + 7.38 gives 8.
        EXPECT_EQ(flareDropChance(*other), static_cast<int>(1 + theta * 36.0 / PI)) << c.north << "," << c.east;
        missileAt(WEAPON_TYPE_AIM9X, *player, 20000 + c.north, c.east, -3000 + c.down);
        // The player's factor: 1.8 less the mean engine speed, 0.5 with the engines off.
        for (const auto& [running, spool, factor] :
             std::vector<std::tuple<bool, double, double>>{{true, 0.8, 1.0}, {true, 0.3, 1.5}, {false, 0.0, 0.5}}) {
            setEngines(running, spool);
            // For the player the chance is 1 + factor × theta × 12 / PI: at 36.9 degrees with
            // spool 0.3, factor 1.5, it is 1 + 3.69, so 4.
            EXPECT_EQ(flareDropChance(*player), static_cast<int>(1 + factor * theta * 12.0 / PI))
                << c.north << "," << c.east << " spool " << spool;
        }
    }
}

// For each type that can use countermeasures, the chance is (10 - cross-section) × 3, truncated,
// with the cross-section held at 9 at most, so it is at least 3; a section of 4 gives 18.
TEST_F(Countermeasures, ChaffChanceFollowsTheTypesCrossSection) {
    for (std::uint8_t type = 0; type < PLANE_TYPE_COUNT; ++type) {
        if (!CanUseCountermeasures(type)) continue;
        InitWeaponLists();
        // ResetPlanes frees slot OTHER before flyer makes it again with the next type.
        ResetPlanes();
        Plane* plane = flyer(OTHER, 0, 0, type);
        missileAt(WEAPON_TYPE_AIM120C, *plane, -5000, 0);
        const double c = std::min(9.0, static_cast<double>(PlaneTypeTable[type].radarCrossSection));
        const int expected = std::max(0, static_cast<int>((10.0 - c) * 3.0));
        EXPECT_EQ(chaffDropChance(*plane), expected) << "type " << int(type);
    }
}

// The limit holds on each axis apart: exactly COUNTERMEASURE_RANGE east or south still counts, and
// one unit more on either axis gives 0 for both flares and chaff.
TEST_F(Countermeasures, BeyondTwentySevenKilometresOnEitherAxisTheChanceIsNothing) {
    Plane* plane = flyer(OTHER);
    struct Case {
        std::int32_t dx, dz;
        bool inRange;
    };
    for (const Case& c : std::vector<Case>{{0, -COUNTERMEASURE_RANGE, true},
                                           {0, -COUNTERMEASURE_RANGE - 1, false},
                                           {COUNTERMEASURE_RANGE, -100, true},
                                           {-COUNTERMEASURE_RANGE - 1, -100, false}}) {
        InitWeaponLists();
        plane->incomingMissile = nullptr;
        // The missile is launched 1 km behind to set the plane's incoming link, then moved to the
        // offset under test.
        Weapon* w = missileAt(WEAPON_TYPE_AIM9X, *plane, -1000, 0);
        w->pos.x = plane->pos.x + c.dx;
        w->pos.z = plane->pos.z + c.dz;
        EXPECT_EQ(flareDropChance(*plane) > 0, c.inRange) << c.dx << "," << c.dz;
        EXPECT_EQ(chaffDropChance(*plane) > 0, c.inRange) << c.dx << "," << c.dz;
    }
}

// Scaling depends on who drops: the player, the player's wingman, a plane the player shot at, or a
// plane someone else shot at (factor 1 throughout).
TEST_F(Countermeasures, RealismTableScalesByWhoDrops) {
    Plane* player = flyer(PLAYER);
    Plane* wingman = flyer(WINGMAN, 100, 0);
    Plane* victim = flyer(OTHER, 200, 0);    // its missile fired by the player
    Plane* bystander = flyer(30, 300, 0);    // its missile fired by someone else
    Plane* idle = flyer(31, 400, 0);         // nothing coming
    PlayerPlaneId = PLAYER;
    Flight* flight = makeFlight({PLAYER, WINGMAN});
    PlayerFlightId = flight->id;
    // The launcher of each missile decides whether its target counts as victim or bystander.
    missileAt(WEAPON_TYPE_AIM9X, *victim, -2000, 0, -3000, PLAYER);
    missileAt(WEAPON_TYPE_AIM9X, *bystander, -2000, 0, -3000, SHOOTER);
    struct Case {
        const Plane* plane;
        std::uint8_t seeker;
        double factors[4];  // realism 1, 2, 3, other (0)
    };
    const std::vector<Case> cases = {
        {player, SEEKER_RADAR, {8.0, 2.0, 1.1, 1.1}},   {player, SEEKER_IR, {6.0, 1.5, 0.9, 1.0}},
        {wingman, SEEKER_RADAR, {7.0, 5.0, 3.0, 3.0}},  {wingman, SEEKER_IR, {8.0, 6.0, 4.0, 4.0}},
        {victim, SEEKER_RADAR, {0.25, 0.9, 1.1, 1.1}},  {victim, SEEKER_IR, {0.25, 0.6, 0.8, 0.8}},
        {bystander, SEEKER_RADAR, {1, 1, 1, 1}},         {bystander, SEEKER_IR, {1, 1, 1, 1}},
    };
    // Realism 0 reads the fourth column of factors.
    const std::uint8_t levels[4] = {1, 2, 3, 0};
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) {
            SetRealismOption(levels[i]);
            for (int chance : {0, 10, 11, 40}) {
                // chance × factor, truncated and held at 100: the victim's infra-red factor at
                // realism 1 turns 11 into 2 (2.75), the player's radar factor turns 40 into 100.
                const int expected = std::min(100, static_cast<int>(chance * c.factors[i]));
                EXPECT_EQ(scaleDropChance(*c.plane, chance, c.seeker), expected)
                    << "plane " << c.plane->id << " seeker " << int(c.seeker) << " realism " << int(levels[i])
                    << " chance " << chance;
            }
        }
    }
    SetRealismOption(1);
    // Above 100 after scaling is held at 100; a plane with nothing coming drops nothing.
    EXPECT_EQ(scaleDropChance(*player, 20, SEEKER_RADAR), 100);
    // -1 means no drop: the idle plane has no missile coming.
    EXPECT_EQ(scaleDropChance(*idle, 20, SEEKER_RADAR), -1);
    EXPECT_EQ(scaleDropChance(*idle, 20, SEEKER_IR), -1);
    // A network game that is not co-operative scales nothing and drops for everyone.
    NetGameActive = 1;
    CoopGame = 0;
    EXPECT_EQ(scaleDropChance(*player, 20, SEEKER_RADAR), 20);
    EXPECT_EQ(scaleDropChance(*idle, 20, SEEKER_IR), 20);
    EXPECT_EQ(scaleDropChance(*idle, 120, SEEKER_IR), 100);
    CoopGame = 1;
    EXPECT_EQ(scaleDropChance(*player, 20, SEEKER_RADAR), 100);
    EXPECT_EQ(scaleDropChance(*idle, 20, SEEKER_IR), -1);
    NetGameActive = 0;
    CoopGame = 0;
}

TEST_F(Countermeasures, WhoMayDropAndWhatItCosts) {
    Plane* player = flyer(PLAYER);
    Plane* idle = flyer(OTHER, 100, 0);
    PlayerPlaneId = PLAYER;
    // Another plane with nothing coming makes no cartridge but spends one.
    DropFlare(OTHER);
    DropChaff(OTHER);
    // Neither cartridge appears, though each stock falls by one.
    EXPECT_EQ(CountLiveWeapons(), 0);
    EXPECT_EQ(idle->decoys[0], 4);
    EXPECT_EQ(idle->decoys[1], 4);
    // The player's plane drops with nothing coming: chance 0, one cartridge each.
    DropFlare(PLAYER);
    DropChaff(PLAYER);
    EXPECT_EQ(liveOfType(WEAPON_TYPE_FLARE), 1);
    EXPECT_EQ(liveOfType(WEAPON_TYPE_CHAFF), 1);
    EXPECT_EQ(player->decoys[0], 4);
    EXPECT_EQ(player->decoys[1], 4);
    // Nothing at all without stock, on the ground, for a type without
    // countermeasures or a missing plane.
    struct Case {
        const char* what;
        void (*prepare)(Plane&);
    };
    const std::vector<Case> cases = {
        {"no stock", [](Plane& p) { p.decoys[0] = p.decoys[1] = 0; }},
        {"on the ground", [](Plane& p) { p.onGround = 1; }},
        {"no countermeasures", [](Plane& p) { p.type = 38; }},
        {"released", [](Plane& p) { ReleasePlane(p.id); }},
    };
    // Each case prepares a fresh plane 40 with a missile coming and checks that nothing is
    // created, drawn or spent.
    for (const Case& c : cases) {
        Plane* plane = flyer(40, 500, 0);
        missileAt(WEAPON_TYPE_AIM9X, *plane, -2000, 0);
        c.prepare(*plane);
        const std::int16_t chaff = plane->decoys[0], flares = plane->decoys[1];
        const int before = CountLiveWeapons();
        // The same generator state before and after shows no draw was made.
        const std::uint32_t state = RandomState;
        DropFlare(40);
        DropChaff(40);
        EXPECT_EQ(CountLiveWeapons(), before) << c.what;
        EXPECT_EQ(RandomState, state) << c.what;
        EXPECT_EQ(plane->decoys[0], chaff) << c.what;
        EXPECT_EQ(plane->decoys[1], flares) << c.what;
        // The released case has already freed the slot; for the others it is freed here so the
        // next case can make plane 40 again.
        if (GetPlane(40)) ReleasePlane(40);
    }
}

// In arcade mode only the player's chaff is queued for return, as one entry; the wingman's flare
// is spent and leaves no entry.
TEST_F(Countermeasures, QuickCombatReturnsOnlyThePlayersCartridges) {
    GameMode = GAME_MODE_ARCADE;
    flyer(PLAYER);
    Plane* wingman = flyer(WINGMAN, 100, 0);
    PlayerPlaneId = PLAYER;
    PlayerFlightId = makeFlight({PLAYER, WINGMAN})->id;
    DropChaff(PLAYER);
    DropFlare(WINGMAN);
    ASSERT_NE(StoreReturnQueue, nullptr);
    EXPECT_EQ(StoreReturnQueue->store, WEAPON_TYPE_CHAFF);
    EXPECT_EQ(StoreReturnQueue->next, nullptr);
    EXPECT_EQ(wingman->decoys[1], 4);
}

// Three class-3 radar missiles at one plane: SpoofMissile's chance of 50 becomes 30, 18 and 10 in
// the order the store walks them.
TEST_F(Countermeasures, ClassThreeMissilesLowerTheChanceForThemselvesAndLaterOnes) {
    Plane* plane = flyer(OTHER);
    Weapon* a = missileAt(SA6, *plane, -3000, 0);
    Weapon* b = missileAt(SA6, *plane, -3000, 100);
    Weapon* c = missileAt(SA6, *plane, -3000, 200);
    // Untouched: another seeker, another target, another machine's missile.
    Plane* elsewhere = flyer(11, 5000, 0);
    Weapon* infraRed = missileAt(WEAPON_TYPE_AIM9X, *plane, -3000, 300);
    Weapon* otherTarget = missileAt(WEAPON_TYPE_AIM120C, *elsewhere, 2000, 0);
    Weapon* remote = missileAt(WEAPON_TYPE_AIM120C, *plane, -3000, 400);
    remote->owner = 9;
    std::vector<Weapon*> order;  // the store's walk, newest first
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w))
        if (w == a || w == b || w == c) order.push_back(w);
    ASSERT_EQ(order.size(), 3u);
    const int chances[3] = {30, 18, 10};
    bool discriminated[3] = {false, false, false};
    // For each seed, one non-zero draw per matching missile in walk order predicts its spoof;
    // spoofed missiles take 6000, the decoy id passed in, as target.
    for (std::uint32_t seed = 1; seed <= 400; ++seed) {
        SetRandomSeed(seed);
        int draws[3];
        for (int& r : draws) r = nonZeroDraw(100);
        for (Weapon* w : {a, b, c, infraRed, otherTarget, remote}) {
            // Each missile goes back to its launch target and loses the decoyed flag before the
            // call.
            w->target = w->launchTarget;
            w->flags &= static_cast<std::uint8_t>(~WEAPON_DECOYED);
        }
        SetRandomSeed(seed);
        // Returns how many missiles were switched.
        const int spoofed = SpoofMissile(50, OTHER, SEEKER_RADAR, 6000);
        int expected = 0;
        for (int i = 0; i < 3; ++i) {
            const bool want = draws[i] < chances[i];
            expected += want;
            // A draw between the lowered and the unlowered chance tells them apart.
            discriminated[i] |= draws[i] >= chances[i] && draws[i] < (i == 0 ? 50 : chances[i - 1]);
            EXPECT_EQ(order[i]->target == 6000, want) << "seed " << seed << " missile " << i << " draw " << draws[i];
        }
        EXPECT_EQ(spoofed, expected);
        EXPECT_EQ(infraRed->target, OTHER);
        EXPECT_EQ(otherTarget->target, 11);
        EXPECT_EQ(remote->target, OTHER);
    }
    // Each missile must at some seed draw between its own lowered chance and the one before it, so
    // a chance that is unlowered or applied in another order fails.
    EXPECT_TRUE(discriminated[0] && discriminated[1] && discriminated[2]);
}

TEST_F(Countermeasures, SpoofDrawsOnlyForMatchingMissilesAndNeedsADecoy) {
    Plane* plane = flyer(OTHER);
    missileAt(WEAPON_TYPE_AIM9X, *plane, -3000, 0);
    const std::uint32_t state = RandomState;
    // The only missile is infra-red and aimed at OTHER: a radar spoof and a spoof for WINGMAN
    // match nothing, return 0 and draw nothing.
    EXPECT_EQ(SpoofMissile(100, OTHER, SEEKER_RADAR, 6000), 0);
    EXPECT_EQ(SpoofMissile(100, WINGMAN, SEEKER_IR, 6000), 0);
    EXPECT_EQ(RandomState, state);
    // No missile is switched onto nothing: chance 0 passes, a switch is fatal.
    EXPECT_EQ(SpoofMissile(0, OTHER, SEEKER_IR, -1), 0);
    EXPECT_FATAL(SpoofMissile(100, OTHER, SEEKER_IR, -1), "SpoofMissile: NULL target_ID\n");
}

TEST_F(Countermeasures, AiDropsAgainstAClosingMissileNearEnough) {
    struct Case {
        const char* what;
        std::uint8_t type;
        double behind;      // metres astern
        bool closing;
        bool intercept;
        int odds;           // 0: nothing drawn
        int stockIndex;     // the counter that may fall
    };
    // World units >> 16 is about 624 m: 9 cells near, 32 the limit.
    const std::vector<Case> cases = {
        {"near infra-red", WEAPON_TYPE_AIM9X, 3000, true, false, 50, 1},
        {"near radar", WEAPON_TYPE_AIM120C, 3000, true, false, 50, 0},
        {"far radar", WEAPON_TYPE_AIM120C, 12000, true, false, 200, 0},
        {"opening", WEAPON_TYPE_AIM9X, 3000, false, false, 50, 1},
        {"beyond 32 cells", WEAPON_TYPE_AIM9X, 21500, true, false, 0, 1},
        {"intercept mode", WEAPON_TYPE_AIM9X, 3000, true, true, 0, 1},
    };
    // Three ticks a frame: a drop happens when Random15() % odds is at most FrameTicks, so a near
    // missile gets 4 chances in 50.
    FrameTicks = 3;
    for (const Case& c : cases) {
        int drops = 0;
        for (std::uint32_t seed = 1; seed <= 300; ++seed) {
            InitWeaponLists();
            ResetPlanes();
            Plane* plane = flyer(OTHER);
            Weapon* w = missileAt(c.type, *plane, -c.behind, 0);
            // Heading 0x8000 points the missile south, away from the plane.
            if (!c.closing) w->heading = 0x8000;  // flying away south
            if (c.intercept) w->modeFlags |= WEAPON_MODE_INTERCEPT;
            SetRandomSeed(seed);
            // The expected draw; odds of 0 mean none is made.
            const int r = c.odds ? Random15() % c.odds : -1;
            // An opening missile still takes a draw but never causes a drop.
            const bool wanted = c.odds && c.closing && r <= FrameTicks;
            SetRandomSeed(seed);
            const std::uint32_t state = RandomState;
            ConsiderCountermeasures(OTHER);
            // Infra-red missiles spend a flare (index 1), radar ones chaff (index 0), and the
            // other stock stays at 5.
            EXPECT_EQ(plane->decoys[c.stockIndex], wanted ? 4 : 5) << c.what << " seed " << seed;
            EXPECT_EQ(plane->decoys[1 - c.stockIndex], 5) << c.what;
            if (!c.odds) {
                EXPECT_EQ(RandomState, state) << c.what << ": drew without a chance to drop";
            }
            drops += wanted;
        }
        if (c.odds && c.closing) {
            // At least one drop across the seeds, so the cut-off was exercised.
            EXPECT_GT(drops, 0) << c.what;
        }
    }
    FrameTicks = 1;
}

// Odds are 500, 200 and 50 at realism 1 to 3, 250 at any other level, and 200 in a network game
// whatever the realism; the roll succeeds when Random15() % odds is below FrameTicks, 4 here.
TEST_F(Countermeasures, ReacquisitionOddsByRealismAndGame) {
    struct Case {
        bool network;
        std::uint8_t realism;
        int odds;
    };
    FrameTicks = 4;
    for (const Case& c : std::vector<Case>{{false, 1, 500}, {false, 2, 200}, {false, 3, 50}, {false, 0, 250},
                                           {false, 7, 250}, {true, 3, 200}}) {
        NetGameActive = c.network ? 1 : 0;
        SetRealismOption(c.realism);
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            SetRandomSeed(seed);
            const bool expected = Random15() % c.odds < FrameTicks;
            SetRandomSeed(seed);
            EXPECT_EQ(RollReacquireChance(), expected) << "realism " << int(c.realism) << " seed " << seed;
        }
    }
    NetGameActive = 0;
    FrameTicks = 1;
}

// At realism 3 a decoyed missile returns once its flare reaches DECOY_BURNOUT_TICKS, with odds of
// 50 for the player, 300 for the wingman and 100 for another plane.
TEST_F(Countermeasures, DecoyedMissileReturnsWhenTheFlareBurnsOut) {
    SetRealismOption(3);
    Plane* player = flyer(PLAYER);
    Plane* wingman = flyer(WINGMAN, 1000, 0);
    Plane* other = flyer(OTHER, 2000, 0);
    PlayerPlaneId = PLAYER;
    PlayerFlightId = makeFlight({PLAYER, WINGMAN})->id;
    struct Case {
        Plane* plane;
        int odds;
    };
    for (const Case& c : std::vector<Case>{{player, 50}, {wingman, 300}, {other, 100}}) {
        InitWeaponLists();
        // The missile sits 2 km south of each plane.
        Weapon* missile = missileAt(WEAPON_TYPE_AIM9X, *c.plane, (c.plane->pos.z - ORIGIN) / M - 2000, 0);
        Weapon* flare = CreateWeapon(c.plane->pos.x, c.plane->pos.y, c.plane->pos.z, 0, 0, 0, 300,
                                     WEAPON_TYPE_FLARE, -1, c.plane->id, 0);
        // The missile's position in metres, north, east, down, with a heading vector due north so
        // the plane lies ahead.
        const Vector3 at{missile->pos.z / M, missile->pos.x / M, missile->pos.y / M};
        const Vector3 ahead{1, 0, 0};  // straight at the plane, due north
        int returns = 0;
        for (std::uint32_t seed = 1; seed <= 400; ++seed) {
            // The missile is put back on the flare for each seed, and the plane's incoming link is
            // cleared so a return can be seen setting it.
            missile->target = flare->permanentId;
            missile->flags |= WEAPON_DECOYED;
            c.plane->incomingMissile = nullptr;
            // While the flare burns on nothing changes and nothing is drawn.
            flare->phaseTicks = DECOY_BURNOUT_TICKS + 1;
            const std::uint32_t state = RandomState;
            CheckDecoyedMissile(missile, at, ahead);
            ASSERT_EQ(missile->target, flare->permanentId);
            ASSERT_EQ(RandomState, state);
            flare->phaseTicks = DECOY_BURNOUT_TICKS;
            SetRandomSeed(seed);
            const bool expected = Random15() % c.odds < FrameTicks;
            SetRandomSeed(seed);
            CheckDecoyedMissile(missile, at, ahead);
            ASSERT_EQ(missile->target == c.plane->id, expected) << "plane " << c.plane->id << " seed " << seed;
            // A return clears the decoyed flag and links the missile to the plane again.
            EXPECT_EQ((missile->flags & WEAPON_DECOYED) == 0, expected);
            EXPECT_EQ(c.plane->incomingMissile == missile, expected);
            returns += expected;
        }
        EXPECT_GT(returns, 0) << "plane " << c.plane->id;
    }
}

TEST_F(Countermeasures, DecoyedMissileLosingItsTargetKeepsTheDecoy) {
    Plane* plane = flyer(OTHER);
    Weapon* missile = missileAt(WEAPON_TYPE_AIM9X, *plane, -2000, 0);
    Weapon* flare = CreateWeapon(plane->pos.x, plane->pos.y, plane->pos.z, 0, 0, 0, 300, WEAPON_TYPE_FLARE, -1,
                                 OTHER, 0);
    // The plane is ahead of the missile, but the heading vector passed below looks south, away
    // from it.
    flare->phaseTicks = 1;
    missile->target = flare->permanentId;
    missile->flags |= WEAPON_DECOYED;
    const Vector3 at{missile->pos.z / M, missile->pos.x / M, missile->pos.y / M};
    const std::uint32_t state = RandomState;
    CheckDecoyedMissile(missile, at, Vector3{-1, 0, 0});  // looking south, the plane due north
    // The decoyed flag goes, the target stays on the flare, and no draw is made.
    EXPECT_EQ(missile->flags & WEAPON_DECOYED, 0);
    EXPECT_EQ(missile->target, flare->permanentId);
    EXPECT_EQ(RandomState, state);

    // In a network game a decoy of the plane's machine holds it while it burns;
    // a decoy gone (or not that machine's) sends it back at once.
    NetGameActive = 1;
    missile->flags |= WEAPON_DECOYED;
    flare->phaseTicks = 100;
    // A flare with the plane's owner keeps the missile.
    flare->owner = plane->owner;
    CheckDecoyedMissile(missile, at, Vector3{1, 0, 0});
    EXPECT_EQ(missile->target, flare->permanentId);
    // With another owner the missile goes back to the plane at once and the plane's incoming link
    // is set.
    flare->owner = plane->owner + 5;
    plane->incomingMissile = nullptr;
    CheckDecoyedMissile(missile, at, Vector3{1, 0, 0});
    EXPECT_EQ(missile->target, OTHER);
    EXPECT_EQ(plane->incomingMissile, missile);
    NetGameActive = 0;
}

TEST_F(Countermeasures, TowedDecoyLuresTheMissileInItsSeekerConeBySeededDraws) {
    Plane* player = flyer(PLAYER);
    PlayerPlaneId = PLAYER;
    Weapon* decoy = CreateWeapon(player->pos.x, player->pos.y, player->pos.z, 0, 0, 0, 400, WEAPON_TYPE_DECOY, -1,
                                 PLAYER, 0);
    Weapon* missile = missileAt(WEAPON_TYPE_AIM9X, *player, -3000, 0);
    ASSERT_EQ(player->incomingMissile, missile);
    const Vector3 at{decoy->pos.z / M, decoy->pos.x / M, decoy->pos.y / M};
    struct Case {
        std::int16_t ticks;
        int odds;        // 200 / ticks, at least 1
        bool looking;    // the plane in the missile's seeker cone
    };
    int lured = 0;
    // Odds are 200 / FrameTicks, at least 1: 200 at 1 tick, 2 at 100, 1 at 250. A lure needs
    // Random15() % odds to equal 1, so at odds 1 none is expected. Heading south puts the plane
    // out of the cone.
    for (const Case& c : std::vector<Case>{{1, 200, true}, {100, 2, true}, {250, 1, true}, {100, 2, false}}) {
        FrameTicks = c.ticks;
        for (std::uint32_t seed = 1; seed <= 1200; ++seed) {
            missile->target = PLAYER;
            missile->flags &= static_cast<std::uint8_t>(~WEAPON_DECOYED);
            missile->heading = c.looking ? 0 : 0x8000;
            SetRandomSeed(seed);
            const bool expected = Random15() % c.odds == 1 && c.looking;
            SetRandomSeed(seed);
            // Decoy speed 200 with zero gamma and heading; the returned aim point is not used
            // here.
            LureMissilesToDecoy(decoy, at, 200, 0, 0);
            ASSERT_EQ(missile->target == decoy->permanentId, expected) << "ticks " << c.ticks << " seed " << seed;
            EXPECT_EQ((missile->flags & WEAPON_DECOYED) != 0, expected);
            lured += expected;
        }
    }
    EXPECT_GT(lured, 0);
    FrameTicks = 1;
    // A missile already on the decoy is not drawn for.
    const std::uint32_t state = RandomState;
    missile->target = decoy->permanentId;
    LureMissilesToDecoy(decoy, at, 200, 0, 0);
    EXPECT_EQ(RandomState, state);
}

TEST_F(Countermeasures, TowedDecoyAimsOneSecondAheadLevellingOut) {
    // High above the origin (negative y is up), with no launcher.
    Weapon* decoy = CreateWeapon(ORIGIN, -100000, ORIGIN, 0, 0, 0, 400, WEAPON_TYPE_DECOY, -1, -1, 0);
    const Vector3 at{1000, 2000, -900};
    const double v = 150, gamma = 0.2, heading = 0.5;
    // The aim point lies one second ahead at v in the horizontal plane, and its down value changes
    // by 10 × gamma - 1: v 150, gamma 0.2 and heading 0.5 give (1129.0, 2070.5, -899.0).
    const Vector3 aim = LureMissilesToDecoy(decoy, at, v, gamma, heading);
    EXPECT_NEAR(aim.x, 1000 + v * std::cos(gamma) * std::cos(heading), 1e-9);
    EXPECT_NEAR(aim.y, 2000 + v * std::cos(gamma) * std::sin(heading), 1e-9);
    EXPECT_NEAR(aim.z, -900 + 10 * gamma - 1, 1e-9);

    // Flown by the weapon step, the decoy guides on that point: it never
    // turns unguided and pulls its climb down.
    decoy->pitch = radiansToAngle(-0.2);  // climbing 0.2 rad
    decoy->phaseIndex = 1;                // past the boost: the powered step
    StartWeaponPhase(decoy);
    ASSERT_EQ(decoy->phaseRoutine, FlyPoweredPhase);
    // 100 passes at one tick each, two seconds of flight.
    for (int pass = 0; pass < 100; ++pass) decoy->phaseRoutine(decoy);
    EXPECT_EQ(decoy->flags & WEAPON_UNGUIDED, 0);
    // The pitch is read as a signed 16-bit angle so a wrapped value compares right; the climb must
    // end below half of 0.2 rad.
    EXPECT_LT(std::abs(static_cast<std::int16_t>(decoy->pitch)), static_cast<int>(0.2 * RADIANS_TO_ANGLE / 2));
}

TEST_F(Countermeasures, WeaponStepRunsTheDecoyedMissilesCheck) {
    // A decoyed missile whose launch target lies outside its seeker cone
    // after steering stops being decoyed in the flight step itself.
    Plane* plane = flyer(OTHER);
    // Chaff 3 km east and 1.5 km south of the plane; the missile starts 2 km south of it.
    Weapon* chaff = CreateWeapon(plane->pos.x + static_cast<std::int32_t>(3000 * M), plane->pos.y,
                                 plane->pos.z - static_cast<std::int32_t>(1500 * M), 0, 0, 0, 300,
                                 WEAPON_TYPE_CHAFF, -1, OTHER, 0);
    Weapon* missile = missileAt(WEAPON_TYPE_AIM120C, *plane, -2000, 0);
    missile->heading = radiansToAngle(PI / 2);  // turned east, towards the chaff: the plane 90 degrees off
    missile->target = chaff->permanentId;
    missile->flags |= WEAPON_DECOYED;
    missile->phaseIndex = 3;  // the guided step
    StartWeaponPhase(missile);
    // Phase index 3 selects the guided routine.
    ASSERT_EQ(missile->phaseRoutine, FlyGuidedPhase);
    // FlyWeapon runs that phase, and the decoyed check inside it clears the flag, leaves the
    // target on the chaff and does not mark the missile unguided.
    FlyWeapon(missile);
    EXPECT_EQ(missile->flags & WEAPON_DECOYED, 0);
    EXPECT_EQ(missile->target, chaff->permanentId);
    EXPECT_EQ(missile->flags & WEAPON_UNGUIDED, 0);
}

}  // namespace
