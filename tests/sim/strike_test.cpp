// The dice fights of abstract flights over the real plane, flight and group
// stores: the store a shot uses, the gun's burst, air combat out of reach, a
// strike whose target is not a group or static target, and the player's
// flight, which stops a time skip instead of being settled by dice.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/aimode.h"
#include "ai/strike.h"
#include "core/fixmath.h"
#include "flight/planetype.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/stations.h"
#include "sim/timeskip.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "tests/sim/world_fakes.h"

namespace {

// Plane type indices that flightAt passes to makePlane and makeFlight.
constexpr std::uint8_t F14 = 0, A10 = 17;
constexpr std::uint8_t BOMB = 15;  // an air-to-ground store

// All planes share the zeroed `row` through typeRow. A cross section of 1.0 and a radar range of
// 10 give a reach of 10 x 1.0 x 1854 = 18540 m, which the out-of-reach test steps past.
class StrikeTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        std::memset(&row, 0, sizeof row);
        row.radarCrossSection = 1.0f;
        row.radarRange = 10;  // 18.5 km of reach
        // PlayerFlightId -1 means no flight is the player's, so every fight is settled by dice
        // unless a test names one.
        SkipUnderThreat = 0;
        PlayerFlightId = -1;
        // Strikes look up groups, so the group store must exist. TearDown frees the group routes
        // before the store.
        AllocGroupStore(max_groups);
    }
    void TearDown() override {
        FreeGroupRoutes();
        FreeGroupStore();
        SkipUnderThreat = 0;
        WorldTest::TearDown();
    }
    // A flight of one plane of the type at (north, east) metres, 1000 m up.
    Flight* flightAt(ObjectId plane, std::uint8_t type, std::uint8_t allegiance, double north, double east) {
        Plane* p = makePlane(plane, type, allegiance);
        p->typeRow = &row;
        Flight* flight = makeFlight({plane}, allegiance, type);
        p->flight = flight->id;
        flight->pos[0] = north;
        flight->pos[1] = east;
        flight->pos[2] = -1000.0;
        return flight;
    }
    PlaneTypeData row{};
};

// Station 0 holds no stores, so the first store comes from station 1 (2 to 1), the second from
// station 1 (1 to 0) and the third from station 2. Each use returns 1. Once nothing is left, and
// for type 0 or missing plane 9, the call returns 0.
TEST_F(StrikeTest, UseOneStoreTakesFromTheFirstLoadedStation) {
    Plane* plane = makePlane(3);
    plane->stations[0] = WeaponStation{BOMB, 0};
    plane->stations[1] = WeaponStation{BOMB, 2};
    plane->stations[2] = WeaponStation{BOMB, 1};
    EXPECT_EQ(UseOneStore(3, BOMB), 1);
    EXPECT_EQ(plane->stations[1].count, 1);
    EXPECT_EQ(plane->stations[2].count, 1);
    EXPECT_EQ(UseOneStore(3, BOMB), 1);
    EXPECT_EQ(UseOneStore(3, BOMB), 1);
    EXPECT_EQ(plane->stations[2].count, 0);
    EXPECT_EQ(UseOneStore(3, BOMB), 0) << "all used: nothing, no count below 0";
    EXPECT_EQ(plane->stations[0].count, 0);
    EXPECT_EQ(UseOneStore(3, 0), 0);
    EXPECT_EQ(UseOneStore(9, BOMB), 0) << "no plane";
}

// Odd seeds arm only the gun, and even seeds add two type AIM9X stores at station 3. A fired gun
// burst drops 500 to 475. A missile shot spends one store and leaves the gun alone.
TEST_F(StrikeTest, AGunBurstCostsTwentyFiveRoundsAMissileOneStore) {
    int gunShots = 0, missileShots = 0;
    for (std::uint32_t seed = 1; seed < 40; ++seed) {
        // The planes and flights are rebuilt for every seed so each roll starts from full stores.
        ResetPlanes();
        ResetFlightStore();
        Flight* a = flightAt(0, F14, 0, 0.0, 0.0);
        Flight* b = flightAt(1, A10, 1, 5000.0, 0.0);
        Plane* shooter = GetPlaneSlot(0);
        shooter->stations[GUN_STATION] = WeaponStation{WEAPON_TYPE_CANNON, 500};
        const bool missile = seed % 2 == 0;
        if (missile) shooter->stations[3] = WeaponStation{WEAPON_TYPE_AIM9X, 2};
        SetRandomSeed(seed);
        AirCombatHit hits[AIR_COMBAT_HITS];
        const int shot = RollAirCombat(a, b, hits);
        if (missile) {
            EXPECT_EQ(shooter->stations[3].count, shot ? 1 : 2);
            EXPECT_EQ(shooter->stations[GUN_STATION].count, 500) << "a missile was there: the gun is not used";
            missileShots += shot;
        } else {
            EXPECT_EQ(shooter->stations[GUN_STATION].count, shot ? 475 : 500);
            gunShots += shot;
        }
        // Hit entries left unused keep shooter -1, and every used one must be A's plane hitting
        // B's.
        for (const AirCombatHit& hit : hits) {
            if (hit.shooter == -1) continue;
            EXPECT_EQ(hit.shooter, 0);
            EXPECT_EQ(hit.victim, 1);
        }
    }
    // Over 39 seeds at least one burst and one missile must fire, so the dice are not stuck on a
    // miss.
    EXPECT_GT(gunShots, 0);
    EXPECT_GT(missileShots, 0);
}

TEST_F(StrikeTest, OutOfReachOrUnarmedNoShot) {
    Flight* a = flightAt(0, F14, 0, 0.0, 0.0);
    // 18600 m lies past the 18540 m reach, so no roll spends rounds.
    Flight* b = flightAt(1, A10, 1, 18600.0, 0.0);  // beyond 10 x 1.0 x 1854 m
    GetPlaneSlot(0)->stations[GUN_STATION] = WeaponStation{WEAPON_TYPE_CANNON, 500};
    AirCombatHit hits[AIR_COMBAT_HITS];
    EXPECT_EQ(RollAirCombat(a, b, hits), 0);
    EXPECT_EQ(GetPlaneSlot(0)->stations[GUN_STATION].count, 500);
    // Now well within reach but with an empty gun: none of nine seeds may fire.
    b->pos[0] = 1000.0;
    GetPlaneSlot(0)->stations[GUN_STATION].count = 0;  // nothing to fire
    for (std::uint32_t seed = 1; seed < 10; ++seed) {
        SetRandomSeed(seed);
        EXPECT_EQ(RollAirCombat(a, b, hits), 0);
    }
    for (const AirCombatHit& hit : hits) EXPECT_EQ(hit.shooter, -1);
}

TEST_F(StrikeTest, AStrikeOnAnythingButAGroupOrStaticTargetUsesNoStore) {
    Flight* f = flightAt(0, A10, 0, 0.0, 0.0);
    GetPlaneSlot(0)->stations[0] = WeaponStation{BOMB, 4};
    f->mode = AI_STRIKING;
    f->currentWaypoint = FLIGHT_WAYPOINTS;  // no subroute to ask
    // Kind 2 is passed as a raw value between the named kinds; none of these four spends the bomb.
    for (std::uint8_t kind : {TARGET_FLIGHT, std::uint8_t{2}, TARGET_STATIC_ELEMENT, TARGET_NONE}) {
        f->targetKind = kind;
        f->targetId = 0;
        ProcessStrikeAttack(f);
        EXPECT_EQ(GetPlaneSlot(0)->stations[0].count, 4) << int{kind};
    }
    // A group target without members: nothing either, and an ordered attack ends.
    f->targetKind = TARGET_GROUP;
    f->targetId = 5;
    f->flags |= FLIGHT_ATTACKING;
    ProcessStrikeAttack(f);
    EXPECT_EQ(GetPlaneSlot(0)->stations[0].count, 4);
    // FLIGHT_ATTACKING was set first, and the strike with nothing to hit puts the flight back to
    // cruising.
    EXPECT_EQ(f->mode, AI_CRUISING);
}

// B is the player's flight and is inactive. The engagement raises SkipUnderThreat and rolls no
// dice, so A's gun stays at 500.
TEST_F(StrikeTest, ThePlayersFlightStopsATimeSkip) {
    Flight* a = flightAt(0, F14, 0, 0.0, 0.0);
    Flight* b = flightAt(1, A10, 1, 1000.0, 0.0);
    GetPlaneSlot(0)->stations[GUN_STATION] = WeaponStation{WEAPON_TYPE_CANNON, 500};
    a->mode = AI_DOGFIGHTING;
    a->targetKind = TARGET_FLIGHT;
    a->targetId = b->id;
    b->active = 0;
    PlayerFlightId = b->id;
    ProcessAbstractEngagements(a);
    EXPECT_EQ(SkipUnderThreat, 1);
    EXPECT_EQ(GetPlaneSlot(0)->stations[GUN_STATION].count, 500) << "no dice for the player's fight";
    // Not the player's: the round is rolled (some seed gives a shot).
    SkipUnderThreat = 0;
    PlayerFlightId = -1;
    // Seeds are tried until one round fires, at most 19. SkipUnderThreat must stay 0 because B is
    // no longer the player's flight.
    for (std::uint32_t seed = 1; seed < 20 && GetPlaneSlot(0)->stations[GUN_STATION].count == 500; ++seed) {
        SetRandomSeed(seed);
        ProcessAbstractEngagements(a);
    }
    EXPECT_EQ(SkipUnderThreat, 0);
    EXPECT_LT(GetPlaneSlot(0)->stations[GUN_STATION].count, 500);
}

// B, shot at and able to fight, evades when its own round gets no shot away
// and takes A on when it does.
TEST_F(StrikeTest, TheDefenderEvadesOrFightsBack) {
    bool evaded = false, fought = false;
    // The loop ends once both outcomes have been seen or after 59 seeds, and every seed starts
    // from fresh planes and flights.
    for (std::uint32_t seed = 1; seed < 60 && !(evaded && fought); ++seed) {
        ResetPlanes();
        ResetFlightStore();
        Flight* a = flightAt(0, F14, 0, 0.0, 0.0);
        Flight* b = flightAt(1, F14, 1, 1000.0, 0.0);
        GetPlaneSlot(0)->stations[GUN_STATION] = WeaponStation{WEAPON_TYPE_CANNON, 500};
        GetPlaneSlot(1)->stations[GUN_STATION] = WeaponStation{WEAPON_TYPE_CANNON, 500};
        a->mode = AI_DOGFIGHTING;
        a->targetKind = TARGET_FLIGHT;
        a->targetId = b->id;
        b->active = 0;
        SetRandomSeed(seed);
        ProcessAbstractAirCombat(a);
        const bool aShot = GetPlaneSlot(0)->stations[GUN_STATION].count < 500;
        const bool bShot = GetPlaneSlot(1)->stations[GUN_STATION].count < 500;
        // When A gets no shot away, B neither shoots nor changes from cruising.
        if (!aShot) {
            EXPECT_FALSE(bShot) << "no answer without a shot";
            EXPECT_EQ(b->mode, AI_CRUISING);
            continue;
        }
        if (bShot) {
            fought = true;
            EXPECT_EQ(b->mode, AI_DOGFIGHTING);
            EXPECT_EQ(b->targetKind, TARGET_FLIGHT);
            EXPECT_EQ(b->targetId, a->id);
        } else {
            evaded = true;
            EXPECT_EQ(b->mode, AI_EVADING_INTERCEPT);
            EXPECT_EQ(b->attackerFlight, a->id);
        }
    }
    EXPECT_TRUE(evaded);
    EXPECT_TRUE(fought);
}

}  // namespace
