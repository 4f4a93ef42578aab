// The weapons pass over a small all-sea world of our tile shapes: phase
// programmes, guidance against moving planes (closest approach solved here
// per pass), ballistics against an RK4 integration done here, seeker loss,
// cluster bombs, the braked drop, gun rounds, dead reckoning of another
// player's weapon, missile warnings and impacts on the sea.
#include "sim/weaponflight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ai/zones.h"
#include "avionics/rwr.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/atmosphere.h"
#include "net/commain.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/terrain.h"
#include "sim/weaponimpact.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/sim/weapon_world.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"
#include "tests/support/workdir.h"

namespace {

using namespace weapontest;

// The least distance between two points moving linearly over one pass
// (a from a0 to a1, b from b0 to b1, both over the same interval).
double closestOverPass(V a0, V a1, V b0, V b1) {
    const V r0 = a0 - b0;
    const V dr = (a1 - a0) - (b1 - b0);
    const double dd = dot(dr, dr);
    double t = dd > 0 ? -dot(r0, dr) / dd : 0;
    t = std::min(1.0, std::max(0.0, t));
    const V r = r0 + dr * t;
    return std::sqrt(dot(r, r));
}

class WeaponFlight : public WeaponWorldTest {};

TEST_F(WeaponFlight, Aim9xRunsItsProgrammeThenIsDeletedAtTheNextPass) {
    Weapon* w = launch(WEAPON_TYPE_AIM9X, 8000, 0, 0, 500);
    ASSERT_NE(w, nullptr);
    struct Step {
        int passes;
        PhaseRoutine routine;
    };
    // The launch started the boost step; each step's last pass starts the next.
    const Step steps[] = {{30, FlyBoostPhase}, {100, FlyPoweredPhase}, {750, FlyGuidedPhase}, {250, FlyUnguidedPhase}};
    for (const Step& s : steps) {
        EXPECT_EQ(w->phaseRoutine, s.routine) << s.passes;
        for (int i = 0; i < s.passes; ++i) UpdateWeapons();
        ASSERT_TRUE(w->live) << s.passes;
    }
    EXPECT_EQ(w->phaseRoutine, nullptr) << "the programme's end";
    EXPECT_DOUBLE_EQ(GetWeaponTimeLeft(w), 0.0);
    UpdateWeapons();
    EXPECT_FALSE(w->live);
    EXPECT_EQ(CountLiveWeapons(), 0);
}

TEST_F(WeaponFlight, TimeLeftCountsTheRunningStepAndEveryLaterOne) {
    Weapon* w = launch(WEAPON_TYPE_AIM120C, 8000, 0, 0, 500);
    EXPECT_DOUBLE_EQ(GetWeaponTimeLeft(w), (100 + 50 + 450 + 1000 + 250) * 0.02);
    for (int i = 0; i < 10; ++i) UpdateWeapons();
    EXPECT_NEAR(GetWeaponTimeLeft(w), (90 + 50 + 450 + 1000 + 250) * 0.02, 1e-9);
}

TEST_F(WeaponFlight, MissilesHitConstantVelocityTargetsWithinTwoMetres) {
    struct Case {
        const char* name;
        std::uint8_t type;
        double range;    // m ahead of the shooter
        double heading;  // the target's heading, radians
        double speed;    // m/s
    };
    const double pi = 3.14159265358979;
    const Case cases[] = {
        {"AIM9X head-on 3 km", WEAPON_TYPE_AIM9X, 3000, pi, 250},
        {"AIM9X crossing 5 km", WEAPON_TYPE_AIM9X, 5000, pi / 2, 250},
        {"AIM9X tail 3 km", WEAPON_TYPE_AIM9X, 3000, 0, 200},
        {"AIM120C head-on 20 km", WEAPON_TYPE_AIM120C, 20000, pi, 250},
        {"AIM120C crossing 12 km", WEAPON_TYPE_AIM120C, 12000, pi / 2, 250},
        {"AIM120C tail 8 km", WEAPON_TYPE_AIM120C, 8000, 0, 200},
    };
    for (const Case& c : cases) {
        InitWeaponLists();
        ResetPlanes();
        const V start = centre(6000);
        const V velocity{std::cos(c.heading) * c.speed, std::sin(c.heading) * c.speed, 0};
        Plane* plane = target(1, start + V{c.range, 0, 0}, velocity);
        Weapon* w = launch(c.type, 6000, 0, 0, 500, 1);
        ASSERT_NE(w, nullptr) << c.name;
        double best = 1e9;
        for (int pass = 0; pass < 3000 && w->live && w->target == 1; ++pass) {
            // The weapon's pass sees the target where it is at the pass's
            // start; both then move over the same 20 ms.
            const V t0 = metres(plane->pos);
            UpdateWeapons();
            place(plane, t0 + velocity * FrameSeconds);
            if (!w->live) break;
            best = std::min(best, closestOverPass(metres(w->previousPos), metres(w->pos), t0, metres(plane->pos)));
            if (best < 2.0) break;
        }
        EXPECT_LT(best, 2.0) << c.name;
    }
}

TEST_F(WeaponFlight, ATargetLeavingTheSeekerConeIsLostForGood) {
    Plane* plane = target(1, centre(6000) + V{3000, 0, 0}, V{0, 0, 0});
    Weapon* w = launch(WEAPON_TYPE_AIM9X, 6000, 0, 0, 500, 1);
    for (int i = 0; i < 40; ++i) UpdateWeapons();  // past the boost: guided
    ASSERT_EQ(w->target, 1);
    EXPECT_EQ(plane->incomingMissile, w);
    // The target jumps behind the missile.
    place(plane, metres(w->pos) - V{2000, 0, 0});
    UpdateWeapons();
    EXPECT_EQ(w->target, -1);
    EXPECT_EQ(w->launchTarget, -1);
    EXPECT_TRUE(w->flags & WEAPON_UNGUIDED);
    EXPECT_EQ(plane->incomingMissile, nullptr);
    // Back in front: it stays unguided.
    place(plane, metres(w->pos) + V{2000, 0, 0});
    const Angle heading = w->heading;
    for (int i = 0; i < 10; ++i) UpdateWeapons();
    EXPECT_EQ(w->target, -1);
    EXPECT_EQ(w->heading, heading);
}

// RK4 at 1 ms of a point mass with drag and gravity from a height until the
// sea: dv/dt = -rho v^2 CdA / 2m - g sin gamma, dgamma/dt = -g cos gamma / v.
struct Fall {
    double range, time;
};
Fall referenceFall(const WeaponType& row, double height, double speed, double gamma) {
    struct S {
        double x, h, v, g;
    };
    auto f = [&row](const S& s) {
        const double rho = GetAirDensity(-s.h);
        return S{s.v * std::cos(s.g), s.v * std::sin(s.g),
                 -rho * s.v * s.v * row.dragArea / (2 * row.mass) - 9.81 * std::sin(s.g), -9.81 * std::cos(s.g) / s.v};
    };
    auto add = [](S a, S b, double k) { return S{a.x + b.x * k, a.h + b.h * k, a.v + b.v * k, a.g + b.g * k}; };
    S s{0, height, speed, gamma};
    const double dt = 0.001;
    double t = 0;
    while (true) {
        const S k1 = f(s), k2 = f(add(s, k1, dt / 2)), k3 = f(add(s, k2, dt / 2)), k4 = f(add(s, k3, dt));
        S next = s;
        next.x += dt / 6 * (k1.x + 2 * k2.x + 2 * k3.x + k4.x);
        next.h += dt / 6 * (k1.h + 2 * k2.h + 2 * k3.h + k4.h);
        next.v += dt / 6 * (k1.v + 2 * k2.v + 2 * k3.v + k4.v);
        next.g += dt / 6 * (k1.g + 2 * k2.g + 2 * k3.g + k4.g);
        if (next.h <= 0) {
            const double k = s.h / (s.h - next.h);
            return {s.x + (next.x - s.x) * k, t + dt * k};
        }
        s = next;
        t += dt;
    }
}

TEST_F(WeaponFlight, BombsFallAsTheReferenceIntegration) {
    struct Case {
        const char* name;
        double height, knots, gamma;
    };
    const Case cases[] = {{"level 3000 m", 3000, 480, 0}, {"30 degree dive 2000 m", 2000, 520, -0.5235988},
                          {"level 600 m", 600, 450, 0}};
    const WeaponType& row = WeaponTypeTable[36];
    for (const Case& c : cases) {
        InitWeaponLists();
        Weapon* w = launch(36, c.height, 0, c.gamma, static_cast<std::int32_t>(c.knots));
        const Fall ref = referenceFall(row, c.height, static_cast<std::int32_t>(c.knots) * 0.515, c.gamma);
        const V start = metres(w->pos);
        int passes = 0;
        while (w->live && passes < 10000) {
            UpdateWeapons();
            ++passes;
        }
        ASSERT_FALSE(w->live) << c.name;
        EXPECT_EQ(w->pos.y, 0) << c.name << ": the sea ends it";
        const double range = metres(w->pos).n - start.n;
        EXPECT_NEAR(range, ref.range, ref.range * 0.005) << c.name;
        EXPECT_NEAR(passes * 0.02, ref.time, 0.05) << c.name;
    }
}

TEST_F(WeaponFlight, ClusterBombOpensOnlyBelow900FeetThenGoesAtTheNextPass) {
    // 3000 m up, falling: the 50-tick step keeps going a tick at a time.
    Weapon* w = launch(46, 3000, 0, -1.2, 300);
    for (int i = 0; i < 50; ++i) UpdateWeapons();
    ASSERT_TRUE(w->live);
    EXPECT_EQ(w->phaseRoutine, FlyUnguidedPhase);
    EXPECT_EQ(w->phaseTicks, 1);
    int passes = 0;
    while (w->phaseRoutine == FlyUnguidedPhase && passes < 5000) {
        UpdateWeapons();
        ++passes;
    }
    ASSERT_EQ(w->phaseRoutine, DispenseClusterPhase);
    EXPECT_GT(w->pos.y, -28800) << "opened below 900 ft";
    EXPECT_LE(w->pos.y, -28800 + 3000 * 20) << "one pass of fall at most";
    UpdateWeapons();  // dispenses
    int bomblets = 0;
    for (Weapon* b = FirstLiveWeapon(); b; b = NextLiveWeapon(b)) bomblets += b->type == WEAPON_TYPE_MINI_BOMB;
    EXPECT_EQ(bomblets, 25);
    EXPECT_TRUE(w->live);
    EXPECT_EQ(w->phaseRoutine, nullptr);
    UpdateWeapons();
    EXPECT_FALSE(w->live);
}

TEST_F(WeaponFlight, DurandalShedsTenMetresASecondEachPassUntilSteep) {
    Weapon* w = launch(42, 2000, 0, 0, 400);
    double before = w->speed * 0.515;
    for (int i = 0; i < 5; ++i) {
        UpdateWeapons();
        const double now = w->exact.speed;
        EXPECT_NEAR(before - now, 10.0, 1e-9) << i;
        before = now;
    }
}

TEST_F(WeaponFlight, GunRoundsGetTheirMuzzleSpeedAndDoNotDrop) {
    Weapon* w = launch(WEAPON_TYPE_CANNON, 3000, 1.0, 0, 400);
    UpdateWeapons();
    // 400 + 1990 knots, less a pass of drag.
    EXPECT_GT(w->speed, 2200);
    EXPECT_LE(w->speed, 2390);
    for (int i = 0; i < 20; ++i) UpdateWeapons();
    EXPECT_EQ(static_cast<std::int16_t>(w->pitch), 0) << "no gravity in the path bend";
    EXPECT_EQ(w->heading, radiansToAngle(1.0));
    // A jettisoned rocket pod falls.
    JettisonInProgress = 1;
    Weapon* pod = launch(43, 3000, 0, 0, 400);
    JettisonInProgress = 0;
    for (int i = 0; i < 50; ++i) UpdateWeapons();
    EXPECT_GT(static_cast<std::int16_t>(pod->pitch), 0) << "nose down";
}

TEST_F(WeaponFlight, AnotherPlayersWeaponMovesByDeadReckoning) {
    Weapon* w = launch(36, 3000, 0, 0, 200);  // 103 m/s north
    Weapon* late = launch(36, 3000, 0, 0, 200);
    NetGameActive = 1;
    CommsInfo.localId = 1;
    w->owner = 2;
    w->lastNetUpdate = 1000;
    w->extrapolatedTime = 0;
    struct Step {
        std::int32_t now;
        double moved;  // m north
        bool live;
    };
    // A clock step back counts nothing; 999 ms in all survives, 1000 does not.
    const Step steps[] = {{900, 0, true}, {1500, 0.6 * 103.0, true}, {1899, 0.399 * 103.0, true}, {1900, 0, false}};
    for (const Step& s : steps) {
        const double north = metres(w->pos).n;
        CommsInfo.comms_time = s.now;
        UpdateWeapons();
        EXPECT_EQ(w->live != 0, s.live) << s.now;
        if (s.live) {
            EXPECT_NEAR(metres(w->pos).n - north, s.moved, 0.05) << s.now;
        }
    }
    // A silence of 40 s counts 3 s: deleted, not wrapped to a short one.
    late->owner = 2;
    late->lastNetUpdate = 0;
    late->extrapolatedTime = 0;
    CommsInfo.comms_time = 40000;
    UpdateWeapons();
    EXPECT_FALSE(late->live);
    NetGameActive = 0;
}

TEST_F(WeaponFlight, MissileWarningsForTheClosingMissileOnThePlayer) {
    struct Case {
        std::uint8_t type;
        std::uint8_t rwrType;
        std::uint8_t* flag;
    };
    const Case cases[] = {{WEAPON_TYPE_AIM9X, RWR_IR_MISSILE, &InfraRedMissileWarning},
                          {WEAPON_TYPE_AIM120C, RWR_RADAR_MISSILE, &RadarMissileWarning}};
    for (const Case& c : cases) {
        InitWeaponLists();
        ResetPlanes();
        Plane* player = target(0, centre(6000) + V{5000, 0, 0}, V{-200, 0, 0});
        PlayerPlaneId = 0;
        Weapon* w = launch(c.type, 6000, 0, 0, 600, 0);
        ResetRWR();
        UpdateWeapons();
        EXPECT_EQ(player->incomingMissile, w);
        EXPECT_EQ(MissileWarning, 1);
        EXPECT_EQ(*c.flag, 1);
        // The missile is on the warning list under its permanent id.
        ASSERT_NE(RWRUsed, nullptr);
        EXPECT_EQ(RWRUsed->type, c.rwrType);
        EXPECT_EQ(RWRUsed->identifier, w->permanentId);
        EXPECT_EQ(RWRCount, 1);
        // Past the player and flying away: the link and warnings go.
        place(player, metres(w->pos) - V{3000, 0, 0});
        player->fmWorldVelocity = Vector3{-300, 0, 0};
        UpdateWeapons();
        EXPECT_EQ(player->incomingMissile, nullptr);
        EXPECT_EQ(MissileWarning, 0);
    }
    PlayerPlaneId = -1;
}

TEST_F(WeaponFlight, TheMapEdgeDeletesAndTheSeaEndsWeaponsButFlaresFallThrough) {
    // Off the map: deleted without a crater.
    Weapon* edge = CreateWeapon(10, -300000, 10, 0, radiansToAngle(-1.5707963), 0, 1000, 36, -1, -1, 0);
    UpdateWeapons();
    EXPECT_FALSE(edge->live);
    // A flare below the sea is never removed by impact.
    Weapon* flare = launch(WEAPON_TYPE_FLARE, 1, 0, -1.5, 200);
    for (int i = 0; i < 20; ++i) UpdateWeapons();
    EXPECT_TRUE(flare->live);
    EXPECT_GT(flare->pos.y, 0);
    // A bomb reaching the sea stops on it.
    Weapon* bomb = launch(36, 5, 0, -1.0, 300);
    for (int i = 0; i < 5 && bomb->live; ++i) UpdateWeapons();
    EXPECT_FALSE(bomb->live);
    EXPECT_EQ(bomb->pos.y, 0);
}

TEST_F(WeaponFlight, MapTestUsesShiftsAndRefusesNegativeCoordinates) {
    const std::int32_t last = SIDE * (1 << 19) - 1;
    struct Case {
        std::int32_t x, z;
        int on;
    };
    const Case cases[] = {{0, 0, 1}, {last, last, 1}, {last + 1, 0, 0}, {0, last + 1, 0}, {-1000, 5, 0}, {5, -1, 0}};
    for (const Case& c : cases) EXPECT_EQ(IsOnWorldMap(c.x, c.z), c.on) << c.x << "," << c.z;
}

TEST_F(WeaponFlight, CraterRingsByType) {
    struct Case {
        std::uint8_t type;
        int ring;
    };
    const Case cases[] = {{1, 1}, {81, 1}, {119, 1}, {91, 0}, {77, 78}, {78, 78}, {2, 80}, {36, 80}, {80, 80}};
    for (const Case& c : cases) EXPECT_EQ(WeaponCraterRing(c.type), c.ring) << int(c.type);
}

void notAPhaseRoutine(Weapon*) {}

TEST_F(WeaponFlight, AnInvalidRunningRoutineIsFatal) {
    Weapon* w = launch(36, 3000, 0, 0, 300);
    w->phaseRoutine = notAPhaseRoutine;
    EXPECT_THROW(UpdateWeapons(), FatalErrorRaised);
}

}  // namespace
