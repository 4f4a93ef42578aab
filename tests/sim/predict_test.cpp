// The impact predictors over the all-sea world: a predicted bomb against the
// same bomb flown by the weapons pass, the gun sight against a real shell,
// cluster bombs, the closed bay's head start, the lead search against its
// closed forms, the time of flight, and the frame step's restoration.
#include "sim/predict.h"

#include <gtest/gtest.h>

#include <cmath>

#include "avionics/target.h"
#include "cockpit/targetpoint.h"
#include "core/gametime.h"
#include "sim/release.h"
#include "sim/stations.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"
#include "tests/sim/weapon_world.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

using namespace weapontest;

constexpr std::uint8_t MK82 = 36;
constexpr std::uint8_t MK20 = 46;

class Predict : public WeaponWorldTest {
protected:
    void SetUp() override {
        WeaponWorldTest::SetUp();
        ResetImpactPredictor();
        // An odd frame step, so a prediction that leaves its own is seen.
        FrameSeconds = 0.04;
        FrameTicks = 2;
    }
    void TearDown() override {
        PlayerPlaneId = -1;
        CurrentTarget = -1;
        WeaponTypeTable[WEAPON_TYPE_CANNON].weaponClass = WEAPON_CLASS_AIR;
        WeaponWorldTest::TearDown();
    }
    // A plane at a height (m) over the centre flying north at a speed (m/s)
    // and a flight-path angle (radians, up positive), attitude along it.
    Plane* flying(ObjectId id, double height, double speed, double gamma) {
        Plane* plane = target(id, centre(height), V{speed * std::cos(gamma), 0, -speed * std::sin(gamma)});
        plane->fmHeading = 0;
        plane->heading = 0;
        plane->pitch = radiansToAngle(-gamma);
        plane->selectedStation = 0;
        return plane;
    }
    void expectStepRestored() const {
        EXPECT_DOUBLE_EQ(FrameSeconds, 0.04);
        EXPECT_EQ(FrameTicks, 2);
        EXPECT_EQ(WeaponPredictorFlag, 1);
    }
    // Flies a real weapon released as the plane would release it, at 0.02 s a pass.
    Weapon* release(const Plane& plane, int station, std::uint8_t type) {
        const ReleaseLaunch l = launchFromStation(plane, station, type, false);
        return CreateWeapon(l.point.x, l.point.y, l.point.z, l.pitch, l.heading, 0, l.speed, type, -1, plane.id, 0);
    }
    static int flyOut(Weapon* w) {
        const double seconds = FrameSeconds;
        const std::int16_t ticks = FrameTicks;
        FrameSeconds = 0.02;
        FrameTicks = 1;
        int passes = 0;
        while (w->live && passes < 100000) {
            UpdateWeapons();
            ++passes;
        }
        FrameSeconds = seconds;
        FrameTicks = ticks;
        return passes;
    }
};

TEST_F(Predict, ABombPredictedInCoarseStepsLandsWithinTwoPercentOfTheRealOne) {
    struct Case {
        const char* name;
        double height, speed, gamma;
    };
    const Case cases[] = {{"level 3000 m", 3000, 250, 0}, {"30 degree dive 2000 m", 2000, 260, -0.5235988},
                          {"level 600 m", 600, 230, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitWeaponLists();
        ResetPlanes();
        Plane* plane = flying(1, c.height, c.speed, c.gamma);
        const V start = metres(plane->pos);
        double out[3];
        CalcBombImpact(out, 1, MK82);
        expectStepRestored();
        EXPECT_EQ(CountLiveWeapons(), 0) << "a prediction creates no weapon";
        EXPECT_NEAR(out[2], 0.0, 0.5) << "ends on the sea";
        Weapon* real = release(*plane, 0, MK82);
        flyOut(real);
        ASSERT_FALSE(real->live);
        const double realRange = metres(real->pos).n - start.n;
        EXPECT_NEAR(out[0] - start.n, realRange, 0.02 * realRange);
        EXPECT_NEAR(out[1], start.e, 1.0);
    }
}

TEST_F(Predict, ScratchWeaponsRunNoShapeSequenceAndLeaveTheInstanceCursor) {
    Plane* plane = flying(1, 6000, 250, 0);
    Weapon* missile = CreateWeapon(plane->pos.x, plane->pos.y, plane->pos.z, 0, 0, 0, 500, WEAPON_TYPE_AIM9X, -1, 1, 0);
    const std::int16_t cursor = WeaponTypeTable[WEAPON_TYPE_AIM9X].nextInstance;
    Fake.calls.clear();
    PredictTimeOfFlight(missile);  // boost and powered steps: the motor would start its sequence
    EXPECT_TRUE(Fake.callsStartingWith("ssRunSequence").empty());
    EXPECT_EQ(WeaponTypeTable[WEAPON_TYPE_AIM9X].nextInstance, cursor);
    EXPECT_EQ(PredictionWeapon().shape, -1);
    expectStepRestored();
}

TEST_F(Predict, GunSightEndsWhereARealShellIsAfterAsManyPasses) {
    struct Case {
        const char* name;
        bool airToAir;
        double height, gamma;
    };
    const Case cases[] = {{"air to air", true, 3000, 0.05}, {"air to ground", false, 300, -0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InitWeaponLists();
        ResetPlanes();
        ResetImpactPredictor();
        WeaponTypeTable[WEAPON_TYPE_CANNON].weaponClass = c.airToAir ? WEAPON_CLASS_AIR : WEAPON_CLASS_GROUND;
        Plane* shooter = flying(0, c.height, 200, c.gamma);
        PlayerPlaneId = 0;
        // A target 600 m ahead, moving away at 100 m/s.
        Plane* foe = target(5, metres(shooter->pos) + V{600, 0, 0}, V{100, 0, 0});
        FrameTicks = 1;  // one pass a frame: the ring holds the steps themselves
        std::int16_t point[2];
        PredictGunImpact(5, point);
        FrameTicks = 2;
        expectStepRestored();
        const int steps = GunSight.frameSteps[0];
        ASSERT_GT(steps, 1);
        EXPECT_EQ(GunSight.validFrames, 1);
        EXPECT_EQ(GunSight.leadSteps, 1) << "no more than the frames held";
        const IntVector predicted = GunSight.points[0];

        Weapon* shell = release(*shooter, GUN_STATION, WEAPON_TYPE_CANNON);
        FrameSeconds = 0.02;
        FrameTicks = 1;
        auto squared = [&](const IntVector& p) {
            const std::int64_t dx = (std::int64_t{p.x} - shooter->pos.x) >> 8, dy = (std::int64_t{p.y} - shooter->pos.y) >> 8,
                               dz = (std::int64_t{p.z} - shooter->pos.z) >> 8;
            return dx * dx + dy * dy + dz * dz;
        };
        IntVector before{};
        for (int pass = 0; pass < steps; ++pass) {
            before = shell->pos;
            UpdateWeapons();
            if (pass < steps - 1) {
                ASSERT_TRUE(shell->live) << pass;
            }
        }
        FrameSeconds = 0.04;
        FrameTicks = 2;
        if (c.airToAir) {
            ASSERT_TRUE(shell->live);
            EXPECT_EQ(shell->pos.x, predicted.x);
            EXPECT_EQ(shell->pos.y, predicted.y);
            EXPECT_EQ(shell->pos.z, predicted.z);
            // It ended at the first step as far out as the target had moved by
            // then; a step earlier it was short of the target of that time.
            auto foeAfter = [&](int n) {
                const V at = metres(foe->pos) + V{100 * n * 0.02, 0, 0};
                return IntVector{static_cast<std::int32_t>(at.e * M), static_cast<std::int32_t>(at.d * M),
                                 static_cast<std::int32_t>(at.n * M)};
            };
            EXPECT_GE(squared(shell->pos), squared(foeAfter(steps)));
            EXPECT_LT(squared(before), squared(foeAfter(steps - 1)));
        } else {
            // The same pass took the real shell through the sea, which ended it
            // on this last step's segment (the surface crossing or its end).
            EXPECT_FALSE(shell->live);
            EXPECT_GE(predicted.y, 0);
            EXPECT_LT(before.y, 0);
            EXPECT_EQ(shell->previousPos.x, before.x);
            EXPECT_NEAR(shell->pos.x, predicted.x, std::abs(predicted.x - before.x) + 256);
            EXPECT_NEAR(shell->pos.z, predicted.z, std::abs(predicted.z - before.z) + 256);
        }
    }
}

TEST_F(Predict, GunSightLeadStepsAreTheMeanOfFiveFramesAtMostTheFramesHeld) {
    Plane* shooter = flying(0, 3000, 200, 0);
    PlayerPlaneId = 0;
    target(5, metres(shooter->pos) + V{800, 0, 0}, V{0, 0, 0});
    std::int16_t point[2];
    FrameTicks = 1;
    for (int frame = 1; frame <= 7; ++frame) {
        PredictGunImpact(5, point);
        const int steps = GunSight.frameSteps[(frame - 1) % GUN_SIGHT_FRAMES];
        const int older = frame < GUN_SIGHT_FRAMES ? GUN_SIGHT_FRAMES - frame : 0;  // reset entries of 1
        const int mean = (steps * (GUN_SIGHT_FRAMES - older) + older) / GUN_SIGHT_FRAMES;
        EXPECT_EQ(GunSight.validFrames, frame);
        EXPECT_EQ(GunSight.leadSteps, std::min(mean, frame)) << frame;
    }
    // Time warp counts five passes a frame.
    TimeWarp = 1;
    const int before = GunSight.frameSteps[0];
    PredictGunImpact(5, point);
    TimeWarp = 0;
    EXPECT_EQ(GunSight.frameSteps[7 % GUN_SIGHT_FRAMES], std::max(1, before / 5));
    FrameTicks = 2;
    ResetImpactPredictor();
    EXPECT_EQ(GunSight.validFrames, 0);
    for (std::int16_t s : GunSight.frameSteps) EXPECT_EQ(s, 1);
}

TEST_F(Predict, ClusterBombsArePredictedAsOneBombWithoutBomblets) {
    Plane* plane = flying(0, 3000, 220, 0);
    PlayerPlaneId = 0;
    std::int16_t point[2];
    PredictBombImpactPoint(MK20, point);
    EXPECT_EQ(CountLiveWeapons(), 0);
    EXPECT_EQ(PredictionWeapon().type, WEAPON_TYPE_MINI_BOMB) << "the single-bomb form turned into one bomblet";
    EXPECT_GE(PredictionWeapon().pos.y, 0) << "followed down to the sea";
    double out[3];
    CalcBombImpact(out, plane->id, MK20);
    EXPECT_EQ(CountLiveWeapons(), 0);
    EXPECT_NEAR(out[2], 0.0, 0.5);
    expectStepRestored();
    EXPECT_EQ(PredictedWeaponType(48), 49);
    EXPECT_EQ(PredictedWeaponType(MK82), MK82);
}

TEST_F(Predict, AClosedMainBayReleasesFromWhereThePlaneIsInSixTenths) {
    Plane* plane = flying(0, 3000, 250, 0);
    PlayerPlaneId = 0;
    struct Case {
        const char* name;
        std::uint8_t station;
        bool bayOpen;
        double ahead;  // metres north of the plane
    };
    const Case cases[] = {{"main bay closed", 6, false, 150}, {"main bay 18 closed", 18, false, 150},
                          {"main bay open", 6, true, 0}, {"wing station", 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plane->selectedStation = c.station;
        plane->flags = c.bayOpen ? PLANE_FLAG_MAIN_BAY : 0;
        ASSERT_EQ(SetUpPredictedRelease(MK82, -1), 1);
        EXPECT_NEAR(metres(PredictionWeapon().pos).n - metres(plane->pos).n, c.ahead, 0.05);
        EXPECT_NEAR(metres(PredictionWeapon().pos).e, metres(plane->pos).e, 0.05);
        EXPECT_EQ(PredictionWeapon().launcher, 0);
    }
    PlayerPlaneId = -1;
    EXPECT_EQ(SetUpPredictedRelease(MK82, -1), 0);
}

TEST_F(Predict, TheLeadSearchMeetsItsClosedForms) {
    struct Case {
        const char* name;
        double distance, speed;  // north of the shooter, m; the target's speed away, m/s
        bool found;
    };
    const Case cases[] = {{"stationary", 3100, 0, true},       {"receding", 2000, 300, true},
                          {"approaching", 5000, -250, true},   {"receding at 999 m/s", 100, 999, true},
                          {"faster than 1000 m/s", 500, 1001, false}};
    const Vector3 shooter{1000, 2000, -3000};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntVector world{-1, -1, -1};
        const int found = SearchTargetLead(shooter, Vector3{shooter.x + c.distance, shooter.y, shooter.z},
                                           Vector3{c.speed, 0, 0}, world);
        ASSERT_EQ(found, c.found ? 1 : 0);
        if (!c.found) continue;
        // On the line the interceptor gains 200 - 0.2 v a step; the first
        // step n with 200 n >= d + 0.2 v n ends it.
        const int n = static_cast<int>(std::ceil(c.distance / (200.0 - 0.2 * c.speed)));
        const double north = shooter.x + c.distance + 0.2 * c.speed * n;
        const double k = 256.0 / 2.4384;
        EXPECT_NEAR(world.z, north * k, 1.0);
        EXPECT_NEAR(world.x, shooter.y * k, 1.0);
        EXPECT_NEAR(world.y, shooter.z * k, 1.0);
    }
    // The marker needs the player's plane and a target plane.
    std::int16_t point[2];
    EXPECT_EQ(FindTargetLeadPoint(point), 0);
    flying(0, 3000, 200, 0);
    PlayerPlaneId = 0;
    target(5, centre(3000) + V{2000, 0, 0}, V{100, 0, 0});
    CurrentTarget = 5;
    EXPECT_EQ(FindTargetLeadPoint(point), 1);
    CurrentTarget = 6;
    EXPECT_EQ(FindTargetLeadPoint(point), 0);
}

TEST_F(Predict, TimeOfFlightMatchesTheRealFallAndLeavesTheMissileLink) {
    Plane* plane = flying(1, 500, 200, 0);
    Weapon* bomb = release(*plane, 0, MK82);
    const int predicted = PredictTimeOfFlight(bomb);
    expectStepRestored();
    EXPECT_EQ(CountLiveWeapons(), 1);
    const int passes = flyOut(bomb);
    EXPECT_NEAR(predicted, passes * 0.02, 1.0);
    EXPECT_GE(predicted, 9);  // 500 m takes some ten seconds

    // A missile homing on a plane keeps its incoming-missile link.
    InitWeaponLists();
    Plane* foe = target(5, centre(6000) + V{4000, 0, 0}, V{-200, 0, 0});
    Weapon* missile = CreateWeapon(plane->pos.x, -static_cast<std::int32_t>(6000 * M), plane->pos.z, 0, 0, 0, 600,
                                   WEAPON_TYPE_AIM120C, 5, 1, 0);
    ASSERT_EQ(foe->incomingMissile, missile);
    const IntVector at = missile->pos;
    EXPECT_GT(PredictTimeOfFlight(missile), 0);
    EXPECT_EQ(foe->incomingMissile, missile);
    EXPECT_EQ(missile->target, 5);
    EXPECT_EQ(missile->launchTarget, 5);
    EXPECT_EQ(missile->pos.x, at.x);
    EXPECT_EQ(CountLiveWeapons(), 1);
}

TEST_F(Predict, PathsToPointsEndNearThePointAndRestoreIt) {
    Plane* plane = flying(0, 2000, 250, 0);
    PlayerPlaneId = 0;
    // A point far below the path: a free-fall bomb falls to its height.
    IntVector assigned{plane->pos.x, -static_cast<std::int32_t>(1000 * M), plane->pos.z + static_cast<std::int32_t>(3000 * M)};
    AssignedTargetPoint.point = IntVector{1, 2, 3};
    PredictWeaponPathToAssignedPoint(MK82, assigned);
    EXPECT_GE(assigned.y, -static_cast<std::int32_t>(1000 * M));
    EXPECT_LT(assigned.y, -static_cast<std::int32_t>(960 * M)) << "within a step's fall of it";
    EXPECT_EQ(AssignedTargetPoint.point.x, 1);
    // 50 km down: the programme ends before the bomb falls that far; y becomes 500.
    IntVector deep{plane->pos.x, static_cast<std::int32_t>(50000 * M), plane->pos.z};
    PredictWeaponPathToAssignedPoint(MK82, deep);
    EXPECT_EQ(deep.y, 500);
    EXPECT_EQ(deep.x, plane->pos.x);
    expectStepRestored();
}

TEST_F(Predict, AMissingPlaneIsFatalAndTheStepIsKept) {
    double out[3];
    EXPECT_FATAL(CalcBombImpact(out, 17, MK82), "invalid PLANE in CalcBombImpact");
    expectStepRestored();
}

}  // namespace
