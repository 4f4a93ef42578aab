// Releases from any plane, the AI's shoot tests and station choice, the
// launch range, jettisons and tank drops, and the release offset arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cockpit/hudvars.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "sim/gamestate.h"
#include "sim/jettison.h"
#include "sim/loadout.h"
#include "sim/release.h"
#include "sim/sides.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/weapontypes.h"
#include "sim/wpalien.h"
#include "tests/sim/release_fixture.h"
#include "tests/sim/world_fakes.h"

namespace {

class Release : public ReleaseWorldTest {};

TEST_F(Release, AnotherPlanesReleaseLeavesItsStationAndWarnsThePlayer) {
    // Plane 2 fires at plane 1 from station 3, which holds two type-4 stores.
    Plane* ai = makePlane(2);
    ai->stations[3] = WeaponStation{4, 2};  // first step boosts: leaves along the nose
    ai->fmWorldVelocity = Vector3{10.0, 0.0, 0.0};  // 19 knots: raised to 100 for a missile
    // The call text expected when station 3 of plane 2's shape is emptied.
    const std::string emptied = "ssSetLocalGlobal " + std::to_string(ai->shape) + " -1 3";
    // First release: the count drops from 2 to 1, and the weapon records plane 2 as launcher and
    // plane 1 as target.
    ReleaseStoreFromStation(2, 3, 1);
    Weapon* w = FirstLiveWeapon();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->speed, 100);
    EXPECT_EQ(w->launcher, 2);
    EXPECT_EQ(w->target, 1);
    EXPECT_EQ(ai->stations[3].count, 1);
    EXPECT_TRUE(Fake.callsStartingWith(emptied).empty());  // another plane's shape changes only when emptied
    // Second release empties the station, which triggers the one shape call.
    ReleaseStoreFromStation(2, 3, 1);
    EXPECT_EQ(Fake.callsStartingWith(emptied).size(), 1u);
    ReleaseStoreFromStation(2, 3, 1);  // empty: nothing
    EXPECT_EQ(CountLiveWeapons(), 2);
    // Station 20 and the never-made plane 9 release nothing, so the count stays 2.
    ReleaseStoreFromStation(2, 20, 1);
    ReleaseStoreFromStation(9, 3, 1);
    EXPECT_EQ(CountLiveWeapons(), 2);
}

TEST_F(Release, ABombLeavesAlongTheFlightPath) {
    Plane* ai = makePlane(2);
    ai->stations[6] = WeaponStation{36, 1};
    // Speed is sqrt(100^2 + 100^2) = 141.42, and 141.42 × 1.942 = 274.6, truncated to 274 by the
    // cast below.
    ai->fmWorldVelocity = Vector3{100.0, 0.0, 100.0};  // 45 degrees down
    ai->fmHeading = 1.0f;
    ai->pitch = 0;
    ReleaseStoreFromStation(2, 6, -1);
    Weapon* w = FirstLiveWeapon();
    ASSERT_NE(w, nullptr);
    // 0x2000 is the 45-degree dive in the weapon's angle units.
    EXPECT_EQ(w->pitch, 0x2000);
    EXPECT_EQ(w->heading, radiansToAngle(1.0));
    EXPECT_EQ(w->speed, static_cast<std::int32_t>(std::sqrt(20000.0) * 1.942));
}

// ---- the AI ----

class AiFiring : public Release {
protected:
    // Shooter 10 and target 11 sit 8000 m apart at the same height, with the target turned back
    // toward the shooter; GeneralFlight is preloaded to match, so each test changes only the field
    // it checks.
    void SetUp() override {
        Release::SetUp();
        shooter = makePlane(10);
        target = makePlane(11);
        flight = makeFlight({10});
        shooter->airTarget = 11;
        shooter->fmPosition = Vector3{0.0, 0.0, -3000.0};
        shooter->fmSpeed = 250.0f;
        target->fmPosition = Vector3{8000.0, 0.0, -3000.0};
        target->fmHeading = 3.14159265f;
        target->fmSpeed = 200.0f;
        // CanAIFireAirToAir takes only a weapon type and changes shooter's refireDelay, so the
        // plane it judges comes from GeneralFlight.plane.
        GeneralFlight.plane = shooter;
        GeneralFlight.range = 8000.0;
        GeneralFlight.angleOffNose = 0.0;
        GeneralFlight.aspectAngle = 0.0;
    }
    Plane* shooter = nullptr;
    Plane* target = nullptr;
    Flight* flight = nullptr;
};

// The release test reads the launch range the dogfight's geometry worked out
// this pass, only for the same plane, air target and weapon type; otherwise
// it works the range out itself.
TEST_F(AiFiring, TheReleaseTestReadsThePassLaunchRangeOnlyForItsOwnShot) {
    flight->contacts[0] = FlightContact{11, 0x01, 30, 1};
    // The self-computed range must exceed 8000 / 0.9 ≈ 8889 m so that it allows the shot; the 1000
    // m pass range then forbids it.
    ASSERT_GT(CalcLaunchRange(shooter, 6), 8000.0 / 0.9);
    // The loop overwrites the launch-range tags, so the fixture's state is restored afterwards.
    const GeneralFlightState saved = GeneralFlight;
    struct Case {
        const char* name;
        std::int16_t plane, target;
        int type;
        int fires;
    };
    // The pass's range is set too short for a shot at 8000 m.
    const Case cases[] = {{"this shot: the pass's range", 10, 11, 6, 0},
                          {"another weapon type", 10, 11, 4, 1},
                          {"another target", 10, 12, 6, 1},
                          {"another plane", 9, 11, 6, 1},
                          {"none worked out", -1, -1, -1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GeneralFlight.launchRange = 1000.0;
        GeneralFlight.launchRangePlane = c.plane;
        GeneralFlight.launchRangeTarget = c.target;
        GeneralFlight.launchRangeType = c.type;
        // 150 lies in the 100–199 firing window, so the counter never blocks these cases.
        shooter->refireDelay = 150;
        EXPECT_EQ(CanAIFireAirToAir(6), c.fires);
    }
    GeneralFlight = saved;
}

TEST_F(AiFiring, ARadarMissileFiresOnlyWhileTheCounterIsBetween100And199) {
    ASSERT_GT(CalcLaunchRange(shooter, 6), 8000.0 / 0.9);
    flight->contacts[0] = FlightContact{11, 0x01, 0, 1};
    // Seeding twice makes the expected draw the same one CanAIFireAirToAir takes: 350 + (0..99),
    // so between 350 and 449.
    SetRandomSeed(1234);
    const int expected = 350 + Random15() % 100;
    SetRandomSeed(1234);
    shooter->refireDelay = 0;
    // A counter of 0 gives no shot and is reloaded from the draw.
    EXPECT_EQ(CanAIFireAirToAir(6), 0);
    EXPECT_EQ(shooter->refireDelay, expected);
    // Inside the window the shot is allowed and the counter is left untouched.
    for (std::int16_t counter : {199, 150, 100}) {
        shooter->refireDelay = counter;
        EXPECT_EQ(CanAIFireAirToAir(6), 1) << counter;
        EXPECT_EQ(shooter->refireDelay, counter);
    }
    // 200 and 99 both lie outside the window; at 99 the counter is reloaded to at least 350.
    shooter->refireDelay = 200;
    EXPECT_EQ(CanAIFireAirToAir(6), 0);
    shooter->refireDelay = 99;
    EXPECT_EQ(CanAIFireAirToAir(6), 0);
    EXPECT_GE(shooter->refireDelay, 350);
    // Unknown to this member, or not seen by its own radar last: no shot.
    shooter->refireDelay = 150;
    flight->contacts[0] = FlightContact{11, 0x02, 0, 1};
    EXPECT_EQ(CanAIFireAirToAir(6), 0);
    flight->contacts[0] = FlightContact{11, 0x01, 0, 0};
    EXPECT_EQ(CanAIFireAirToAir(6), 0);
}

TEST_F(AiFiring, AnInfraRedShotDependsOnAspect) {
    GeneralFlight.range = 3000.0;
    // Head-on aspect below 45 degrees always fires and sets the refire delay.
    shooter->refireDelay = 0;
    EXPECT_EQ(CanAIFireAirToAir(10), 1);
    EXPECT_EQ(shooter->refireDelay, 50);
    EXPECT_EQ(CanAIFireAirToAir(10), 0);  // counter running
    // A second shot at delay 50 fails, but 600 is treated as stale.
    shooter->refireDelay = 600;              // stale counter: reset, fires
    EXPECT_EQ(CanAIFireAirToAir(10), 1);
    // Beyond 90 degrees: (random mod 200) <= ticks; in between mod N.
    for (double aspect : {2.0, 1.0}) {
        // Aspect 2.0 is past pi/2, so n = 200; aspect 1.0 gives int(400 / pi) = 127.
        const int n = aspect >= 1.57079628 ? 200 : std::max(1, static_cast<int>(aspect * 400.0 / 3.14159265358979));
        for (std::uint32_t seed = 1; seed < 40; ++seed) {
            SetRandomSeed(seed);
            // With FrameTicks 2, the shot comes only when the draw mod n is 0, 1 or 2.
            const bool expected = static_cast<int>(Random15() % n) <= FrameTicks;
            SetRandomSeed(seed);
            shooter->refireDelay = 0;
            GeneralFlight.aspectAngle = aspect;
            EXPECT_EQ(CanAIFireAirToAir(10), expected ? 1 : 0) << aspect << " " << seed;
        }
    }
}

TEST_F(AiFiring, TheGunNeedsOneDegreeOrFiveMetres) {
    struct Case {
        double range, off;
        int expected;
    };
    // At 500 m a 3-degree offset misses by about 500 × 0.052 ≈ 26 m, but at 50 m only by about 2.6
    // m. The gun's range from CalcLaunchRange is 1236 × 2.4384 ≈ 3014 m, and 0.9 of that is ≈ 2712
    // m, below 3000.
    const Case cases[] = {{500.0, 0.5 * 0.017453292, 1}, {500.0, 3.0 * 0.017453292, 0}, {50.0, 3.0 * 0.017453292, 1},
                          {3000.0, 0.0, 0}};  // beyond 0.9 of the gun's range
    for (const Case& c : cases) {
        GeneralFlight.range = c.range;
        GeneralFlight.angleOffNose = c.off;
        EXPECT_EQ(CanAIFireAirToAir(1), c.expected) << c.range << " " << c.off;
    }
    // Bombers, transports, tankers and radar planes never use the gun.
    GeneralFlight.range = 500.0;
    GeneralFlight.angleOffNose = 0.0;
    for (int type = 0; type < PLANE_TYPE_COUNT; ++type) {
        const std::uint8_t role = PlaneTypeTable[type].role;
        // Each plane type row is swapped in turn so that its role alone decides the shot.
        shooter->typeRow = &PlaneTypeTable[type];
        const int expected = role == 2 || role == 3 || role == 4 || role == 6 ? 0 : 1;
        EXPECT_EQ(CanAIFireAirToAir(1), expected) << type;
    }
}

TEST_F(AiFiring, AirToAirStationFitsTheRange) {
    shooter->stations[0] = WeaponStation{4, 1};
    shooter->stations[2] = WeaponStation{6, 1};
    // Type 4 at station 0 is chosen at 2000 and 8000 m, and type 6 at station 2 at 20000 and 40000
    // m.
    const std::pair<double, int> cases[] = {{8000.0, 0}, {20000.0, 2}, {40000.0, 2}, {2000.0, 0}};
    for (const auto& [range, station] : cases) {
        GeneralFlight.range = range;
        EXPECT_EQ(ChooseAirToAirStation(10), station) << range;
    }
    for (WeaponStation& s : shooter->stations) s = WeaponStation{0, 0};
    // With only bombs carried, 2000 m falls back to the gun and flags the plane; 5000 m is past
    // the gun's ≈ 3014 m, so no station is chosen.
    shooter->stations[6] = WeaponStation{36, 2};
    GeneralFlight.range = 2000.0;
    EXPECT_EQ(ChooseAirToAirStation(10), GUN_STATION);
    EXPECT_TRUE(shooter->flags & PLANE_FLAG_NO_AIR_STORE);
    GeneralFlight.range = 5000.0;
    EXPECT_EQ(ChooseAirToAirStation(10), NO_STATION);
}

TEST_F(AiFiring, GroundWeaponsNeedTheirAngle) {
    struct Case {
        std::uint8_t type;
        double offDegrees;
        int expected;
    };
    const Case cases[] = {{1, 0.9, 1}, {1, 1.1, 0}, {44, 0.9, 1}, {20, 9.0, 1}, {20, 11.0, 0},
                          {15, 4.0, 1}, {15, 6.0, 0}, {36, 80.0, 1}};
    for (const Case& c : cases) {
        const double a = c.offDegrees * 3.14159265358979 / 180.0;
        // A unit vector in the body frame puts the ground target the given number of degrees off
        // the nose in the horizontal plane.
        GeneralFlight.groundTargetBody = Vector3{std::cos(a), std::sin(a), 0.0};
        EXPECT_EQ(CanAIReleaseGroundWeapon(c.type), c.expected) << int(c.type) << " " << c.offDegrees;
    }
    struct Standoff {
        std::uint8_t type;
        std::int32_t expected;
    };
    // On a base of 1000, types 1 and 3 add 700, types 43 and 45 add 250, and the others shown add
    // 500.
    for (const Standoff& s : {Standoff{1, 1700}, Standoff{3, 1700}, Standoff{43, 1250}, Standoff{45, 1250},
                              Standoff{0, 1500}, Standoff{36, 1500}})
        EXPECT_EQ(AddAttackStandoff(s.type, 1000), s.expected) << int(s.type);
}

TEST_F(AiFiring, FireWeaponOfTypeWaitsForTheRefireCounter) {
    shooter->stations[7] = WeaponStation{36, 2};
    // The released weapon takes this ground target, as checked below.
    shooter->groundTarget = 4000;
    GeneralFlight.groundTargetBody = Vector3{1.0, 0.0, 0.0};
    shooter->refireDelay = 5;
    EXPECT_FALSE(FireWeaponOfType(10, 36));
    shooter->refireDelay = 0;
    // Firing sets the counter to 10 and uses one of station 7's two bombs.
    EXPECT_TRUE(FireWeaponOfType(10, 36));
    EXPECT_EQ(shooter->refireDelay, 10);
    EXPECT_EQ(shooter->stations[7].count, 1);
    EXPECT_EQ(FirstLiveWeapon()->target, 4000);
    shooter->refireDelay = 0;
    EXPECT_FALSE(FireWeaponOfType(10, 4));  // not carried
}

TEST_F(AiFiring, LaunchRangeWithoutATargetIsTheMaximumRange) {
    // Type 1 gives 1236 × 2.4384 ≈ 3013.9 m; type 6 with no air target gives 12772 × 2.4384 ≈
    // 31143.2 m.
    EXPECT_NEAR(CalcLaunchRange(shooter, 1), 1236 * 2.4384, 1e-9);
    shooter->airTarget = -1;
    EXPECT_NEAR(CalcLaunchRange(shooter, 6), 12772 * 2.4384, 1e-9);
    shooter->airTarget = 11;
    EXPECT_EQ(CalcLaunchRange(shooter, 36), 0.0);  // no time of flight
}

// ---- jettison, tanks, returns ----

TEST_F(Release, JettisonAllReleasesEveryStoreButTheGunAndTheTargetingPod) {
    // The player's plane is given a flight before the jettison.
    Flight* flight = makeFlight({1});
    (void)flight;
    player->stations[0] = WeaponStation{4, 1};
    player->stations[6] = WeaponStation{36, 3};
    player->stations[8] = WeaponStation{72, 1};
    player->stations[9] = WeaponStation{69, 1};
    player->stations[10] = WeaponStation{45, 7};
    player->stations[11] = WeaponStation{76, 1};  // class 0: stays
    // FIREMODE is set to nonzero so that its reset to 0 can be seen.
    FIREMODE = 2;
    JettisonAllStores(1);
    EXPECT_EQ(player->stations[0].count, 0);
    EXPECT_EQ(player->stations[6].count, 0);
    // Station 8 also keeps its store, as does the gun.
    EXPECT_EQ(player->stations[8].count, 1);
    EXPECT_EQ(player->stations[9].count, 0);
    EXPECT_EQ(player->stations[10].count, 0);
    EXPECT_EQ(player->stations[11].count, 1);
    EXPECT_EQ(player->stations[GUN_STATION].count, 500);
    // 12 weapons: 1 from station 0, 3 from station 6, 1 from station 9 and 7 from station 10, each
    // flagged as jettisoned.
    EXPECT_EQ(CountLiveWeapons(), 1 + 3 + 1 + 7);
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) EXPECT_TRUE(w->flags & WEAPON_JETTISONED);
    EXPECT_EQ(JettisonInProgress, 0);
    EXPECT_EQ(hudmode, 3);
    EXPECT_STREQ(MODENAME, " AA HUD");
    EXPECT_EQ(FIREMODE, 0);
    EXPECT_EQ(player->selectedStation, GUN_STATION);
}

TEST_F(Release, JettisonStoresTakesOnlyGroundStoresAndNothingOnTheGround) {
    makeFlight({1});
    player->stations[0] = WeaponStation{4, 1};
    player->stations[6] = WeaponStation{36, 2};
    // On the ground nothing goes; in the air only the type-36 bombs leave, and the type-4 store at
    // station 0 stays.
    player->onGround = 1;
    JettisonStores(1);
    EXPECT_EQ(player->stations[6].count, 2);
    player->onGround = 0;
    JettisonStores(1);
    EXPECT_EQ(player->stations[6].count, 0);
    EXPECT_EQ(player->stations[0].count, 1);
}

TEST_F(Release, TankDropsReleaseUpToTwoWingTanksAndOneCentreTank) {
    player->stations[2] = WeaponStation{69, 1};
    player->stations[3] = WeaponStation{69, 1};
    player->stations[5] = WeaponStation{69, 1};
    player->stations[7] = WeaponStation{70, 1};
    DropFuelTanks(1);
    // Of the three wing tanks exactly one is left, so two were dropped.
    EXPECT_EQ(player->stations[2].count + player->stations[3].count + player->stations[5].count, 1);
    DropCentreTank(1);
    EXPECT_EQ(player->stations[7].count, 0);
    // Two wing tanks plus the centre tank make 3 weapons, none of them aimed at anything.
    EXPECT_EQ(CountLiveWeapons(), 3);
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) EXPECT_EQ(w->target, -1);
}

TEST(ReleaseOffset, MatchesTheSumInDoublesTruncatedTowardZero) {
    // 32767 in every component pushes each product in the sum toward the largest 16-bit values.
    const IntVector offset{32767, 32767, 32767};
    for (Angle heading : {Angle(0), Angle(0x2000), Angle(0x6000)}) {
        // 0xF000 covers a pitch with the top bit set.
        for (Angle pitch : {Angle(0), Angle(0x1800), Angle(0xF000)}) {
            FixedMatrix m;
            SetIdentityMatrix(m);
            RotateMatrixY(m, heading);
            RotateMatrixX(m, pitch);
            // The reference matrix is built in the order heading, pitch, then a fixed roll of
            // 0x1000, the same values passed to RotateStationOffset.
            RotateMatrixZ(m, 0x1000);
            const IntVector got = RotateStationOffset(pitch, heading, 0x1000, offset);
            const std::int32_t comps[3] = {got.x, got.y, got.z};
            for (int row = 0; row < 3; ++row) {
                const double sum = static_cast<double>(m.m[row * 3]) * offset.x +
                                   static_cast<double>(m.m[row * 3 + 1]) * offset.y +
                                   static_cast<double>(m.m[row * 3 + 2]) * offset.z;
                // Each row's dot product, divided by 40960 and truncated toward zero, must match
                // the fixed-point result exactly.
                EXPECT_EQ(comps[row], static_cast<std::int32_t>(std::trunc(sum / 40960.0)))
                    << heading << " " << pitch << " " << row;
            }
        }
    }
}

}  // namespace
