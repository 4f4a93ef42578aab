// Aircraft damage over the real plane and flight stores: the spread of a hit
// (replayed from the seed), the realism scaling, the limits that end a plane
// or its crew, the progressive damage, the camera shake, the damage
// sequences, the scheduled failures, the cockpit's damage queries and the
// tanker contact. Warnings and beeps are recorded here instead of played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "avionics/views.h"
#include "cockpit/layouts.h"
#include "core/fixmath.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "core/memory.h"
#include "flight/damage.h"
#include "flight/sysdamage.h"
#include "flight/tanker.h"
#include "input/controls.h"
#include "missions/gameopts.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/sides.h"
#include "tests/flight/genworld.h"

namespace {
// Each stub below appends one string here in call order. SetUp clears it, so a test can compare
// the exact sequence of warnings and beeps that one damage evaluation produced.
std::vector<std::string> sounds;
}  // namespace

// These stubs are outside the anonymous namespace so they have external linkage. A call records
// "say <warning> <priority>" instead of playing anything.
void SayBettyWarning(int warning, int priority) {
    sounds.push_back("say " + std::to_string(warning) + " " + std::to_string(priority));
}
// Beeps are recorded as "beep <n>" and their stops as "stop <n>", in the same list as the spoken
// warnings.
void PlayBeep(int beep) { sounds.push_back("beep " + std::to_string(beep)); }
void StopBeep(int beep) { sounds.push_back("stop " + std::to_string(beep)); }

namespace {

using genworld::Calls;

// Fixture over the GenWorld planes. SetUp saves every game option and then zeroes them. It puts
// the game in single-player mode with one tick per frame and no player plane, clears the failure
// schedule and sets a fixed random seed, so each test's hits and steps draw the same numbers on
// every run. TearDown puts the options back before GenWorld tears the world down.
class DamageTest : public GenWorld {
protected:
    void SetUp() override {
        GenWorld::SetUp();
        // Saved before the fill below zeroes it. TearDown copies all options back and then writes
        // this value again.
        savedRealism = GameOptions[OPTION_REALISM];
        sounds.clear();
        std::copy(std::begin(GameOptions), std::end(GameOptions), savedOptions);
        // With every option at 0, realism is 0, which leaves a player's hit unscaled (10 counts as
        // 10 in the realism cases).
        std::fill(std::begin(GameOptions), std::end(GameOptions), std::uint8_t{0});
        NetGameActive = 0;
        GameMode = GAME_MODE_SINGLE;
        FrameTicks = 1;
        PlayerPlaneId = -1;
        PlayerControlState = PlayerControlStateRecord{};
        PlayerState = PlayerStateRecord{};
        ClearScheduledFailures();
        ScheduledFailuresEnabled = 1;
        SystemsReportRefresh = 0;
        DamageBlinkColour = 20;
        DamageBlinkTicks = 0;
        CameraEye = IntVector{0, 0, 0};
        ShakeTimer = 0;
        ShakeAmplitude = 0.0f;
        ShakeDecay = 0.0f;
        // Every test starts from this seed unless it reseeds. Tests whose cases share one SetUp
        // keep drawing from the same stream across the cases.
        SetRandomSeed(4242);
    }
    void TearDown() override {
        PlayerPlaneId = -1;
        GameMode = 0;
        FrameTicks = 1;
        std::copy(std::begin(savedOptions), std::end(savedOptions), GameOptions);
        GameOptions[OPTION_REALISM] = savedRealism;
        GenWorld::TearDown();
    }
    // Holds every game option from SetUp until TearDown copies it back.
    std::uint8_t savedOptions[GAME_OPTION_COUNT] = {};
    // A computer-flown f16 in flight, in an active flight of its own, with
    // no damage and the airbrake working.
    Plane* aiPlane(ObjectId id) {
        // The arguments are the speed, heading and down position; the tanker fixture reads the
        // first two back. The position is then put at the origin, which is also where SetUp puts
        // the camera eye.
        Plane* plane = flyingPlane(id, genworld::typeNamed("f16"), 200.0, 0.0, -3000.0);
        plane->pos = IntVector{0, 0, 0};
        flightOf({id});
        // Clears the damage values and shown-damage bits, so each helper call yields an undamaged
        // plane even when the id was used before.
        ResetPlaneDamage(id);
        return plane;
    }
    Plane* playerPlane(ObjectId id) {
        // The same plane as aiPlane. Its id becomes PlayerPlaneId, which the player-only paths
        // check. Tests set PlayerPlaneId back to -1 before the next case.
        Plane* plane = aiPlane(id);
        PlayerPlaneId = id;
        return plane;
    }
    // highest is the largest of the 32 damage values. count is how many of the 32 equal the given
    // value.
    static int highest(const Plane& plane) { return *std::max_element(plane.damage, plane.damage + 32); }
    static int count(const Plane& plane, int value) { return static_cast<int>(std::count(plane.damage, plane.damage + 32, value)); }
    // A seed whose first draw gives `remainder` modulo `divisor` (the
    // evaluation's first draw decides its progressive step).
    static void seedFirstDraw(int divisor, int remainder) {
        // Tries seeds 1, 2, 3… until the first Random15 draw gives the wanted remainder, then sets
        // that seed again so the code under test makes the very same draw. For example,
        // seedFirstDraw(2, 1) finds the first seed whose first draw is odd.
        for (std::uint32_t seed = 1;; ++seed) {
            SetRandomSeed(seed);
            if (Random15() % divisor == remainder) {
                SetRandomSeed(seed);
                return;
            }
        }
    }
    std::uint8_t savedRealism = 0;
};

TEST_F(DamageTest, AHitOf50SpreadsAsTheSeedDraws) {
    Plane* plane = aiPlane(1);
    // The replay: per system one draw picks the share, a second the amount.
    std::uint8_t expected[32];
    // Replays the spread with seed 777. One draw mod 5 picks the share: 0 gives the full 50, 1 to
    // 3 take a second draw mod 51, 41 or 31, and 4 leaves the system at 0. The second draw is made
    // only in cases 1 to 3, so the replay uses as many draws as DamagePlane does.
    SetRandomSeed(777);
    for (std::uint8_t& value : expected) {
        const int r = Random15() % 5;
        value = static_cast<std::uint8_t>(r == 0   ? 50
                                          : r == 1 ? Random15() % 51
                                          : r == 2 ? Random15() % 41
                                          : r == 3 ? Random15() % 31
                                                   : 0);
    }
    // Reseeding makes DamagePlane consume the draws the replay just made.
    SetRandomSeed(777);
    // The last argument is the shake flag; 0 leaves the camera alone.
    DamagePlane(1, 50, 0);
    EXPECT_TRUE(std::equal(expected, expected + 32, plane->damage));
    EXPECT_EQ(highest(*plane), 50);
    // About a fifth untouched, a fifth at exactly 50.
    EXPECT_GE(count(*plane, 0), 3);
    EXPECT_LE(count(*plane, 0), 14);
    EXPECT_GE(count(*plane, 50), 3);
    EXPECT_LE(count(*plane, 50), 13);
    EXPECT_EQ(plane->status & (PLANE_DEAD | PLANE_CREW_EJECTED), 0) << "50 ends neither plane nor crew";
}

TEST_F(DamageTest, TheRealismLevelScalesHitsOnThePlayersOwnPlaneOnly) {
    struct Case {
        std::uint8_t realism;
        bool player;
        int counted;
    };
    // A hit of 10 on the player's own plane counts 6, 9 and 12 at realism 1, 2 and 3. Realism 0
    // and an out-of-range 7 leave it at 10, and an AI plane at realism 1 still takes 10.
    const Case cases[] = {{1, true, 6}, {2, true, 9}, {3, true, 12}, {0, true, 10}, {7, true, 10}, {1, false, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "realism " << int(c.realism) << (c.player ? " player" : " AI"));
        // Frees the previous case's plane so id 1 is built afresh with no damage.
        ResetPlanes();
        Plane* plane = c.player ? playerPlane(1) : aiPlane(1);
        GameOptions[OPTION_REALISM] = c.realism;
        DamagePlane(1, 10, 0);
        EXPECT_EQ(highest(*plane), c.counted);
        PlayerPlaneId = -1;
    }
}

TEST_F(DamageTest, ValuesStopAt100WhateverTheAmount) {
    Plane* plane = aiPlane(1);
    // Systems that end the plane at 100 start at 0: both airframe halves, both engines and the
    // reheats, as the limits cases show. Every other system starts at 95, so any share reaches the
    // cap.
    std::fill(plane->damage, plane->damage + 32, std::uint8_t{95});
    plane->damage[DAMAGE_AIRFRAME_LEFT] = plane->damage[DAMAGE_AIRFRAME_RIGHT] = 0;
    plane->damage[DAMAGE_ENGINE_1] = plane->damage[DAMAGE_ENGINE_2] = 0;
    plane->damage[DAMAGE_ENGINE_1_REHEAT] = plane->damage[DAMAGE_ENGINE_2_REHEAT] = 0;
    DamagePlane(1, 200, 0);
    EXPECT_EQ(highest(*plane), 100);
    EXPECT_GE(count(*plane, 100), 3);
    // The largest amount a caller can pass: no sum or share wraps.
    Plane* other = aiPlane(2);
    // 32767 is the largest value of a 16-bit signed amount.
    DamagePlane(2, 32767, 0);
    EXPECT_EQ(highest(*other), 100);
    EXPECT_GE(count(*other, 100), 10);
    // Id 3 was never built; its slot still reads zero damage afterwards.
    DamagePlane(3, 50, 0);  // a missing plane takes nothing
    EXPECT_EQ(highest(*GetPlaneSlot(3)), 0);
}

TEST_F(DamageTest, LimitsThatEndThePlaneOrItsCrew) {
    struct Case {
        const char* what;
        bool player;
        std::vector<std::pair<int, int>> damage;  // system, value
        bool dead, ejected;
    };
    // Plane-ending cases: both airframe halves (2, 3), both engines (7, 8), or one reheat (27) at
    // 100. An AI crew leaves when an airframe half reaches 60 (59 does not), the crew station 60,
    // an engine 70 or hydraulics 90. A player's crew never leaves.
    const Case cases[] = {
        {"two airframe halves at 100", false, {{2, 100}, {3, 100}}, true, false},
        {"one airframe half at 100: the AI crew leaves", false, {{2, 100}}, false, true},
        {"both engines at 100", false, {{7, 100}, {8, 100}}, true, false},
        {"one reheat at 100", false, {{27, 100}}, true, false},
        {"an airframe half at 59", false, {{3, 59}}, false, false},
        {"an airframe half at 60", false, {{3, 60}}, false, true},
        {"the crew station at 60", false, {{23, 60}}, false, true},
        {"an engine at 70", false, {{8, 70}}, false, true},
        {"hydraulics at 89", false, {{12, 89}}, false, false},
        {"hydraulics at 90", false, {{12, 90}}, false, true},
        {"a human crew never leaves", true, {{2, 100}, {12, 100}, {23, 100}}, false, false},
        {"the player's plane dies like any other", true, {{2, 100}, {3, 100}}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlanes();
        Plane* plane = c.player ? playerPlane(1) : aiPlane(1);
        for (auto [system, value] : c.damage) plane->damage[system] = static_cast<std::uint8_t>(value);
        FrameTicks = 199;  // no progressive step (200 / 200 leaves remainder 0)
        UpdatePlaneDamage(1);
        EXPECT_EQ((plane->status & PLANE_DEAD) != 0, c.dead);
        // Ejection is checked only where the plane survives, since a dead plane's crew bit is not
        // asserted either way.
        EXPECT_EQ(!c.dead && (plane->status & PLANE_CREW_EJECTED) != 0, c.ejected);
        PlayerPlaneId = -1;
    }
}

// The evaluation only sets the crew-ejected bit at hydraulics 100. DamagePlaneSystems removes an
// AI plane at 100 but keeps it at 90. A player's plane survives hydraulics 100 and is removed only
// once both airframe halves are at 100.
TEST_F(DamageTest, AbstractHitsRemoveAtHydraulics100WhereTheEvaluationOnlyEjectsAt90) {
    Plane* plane = aiPlane(1);
    plane->damage[DAMAGE_HYDRAULICS] = 100;
    FrameTicks = 199;
    UpdatePlaneDamage(1);
    EXPECT_NE(plane->status & PLANE_CREW_EJECTED, 0);
    EXPECT_NE(GetPlane(1), nullptr) << "the evaluation leaves the plane in the world";

    aiPlane(2)->damage[DAMAGE_HYDRAULICS] = 90;
    DamagePlaneSystems(2, 1);
    EXPECT_NE(GetPlane(2), nullptr) << "below 100 the abstract hit keeps the plane";
    GetPlane(2)->damage[DAMAGE_HYDRAULICS] = 100;
    DamagePlaneSystems(2, 1);
    EXPECT_EQ(GetPlane(2), nullptr) << "at 100 it leaves the world at once";

    Plane* human = playerPlane(3);
    human->damage[DAMAGE_HYDRAULICS] = 100;
    DamagePlaneSystems(3, 1);
    EXPECT_NE(GetPlane(3), nullptr) << "a human's plane stays for the vital systems";
    human->damage[DAMAGE_AIRFRAME_LEFT] = human->damage[DAMAGE_AIRFRAME_RIGHT] = 100;
    DamagePlaneSystems(3, 1);
    EXPECT_EQ(GetPlane(3), nullptr) << "but not for both airframe halves";
}

TEST_F(DamageTest, AJammedAirbrakeRetractsTheSpeedBrakeAndStopsWorking) {
    Plane* plane = aiPlane(1);
    plane->status |= PLANE_SPEED_BRAKE;
    plane->damage[DAMAGE_AIRBRAKE] = 75;
    // With 99 ticks the divisor counts as 200 / 100 = 2, so an odd first draw takes the
    // progressive step and an even one does not.
    FrameTicks = 99;  // a step on an odd first draw
    seedFirstDraw(2, 1);
    UpdatePlaneDamage(1);
    EXPECT_EQ(plane->status & PLANE_SPEED_BRAKE, 0);
    EXPECT_EQ(plane->status & PLANE_AIRBRAKE_WORKING, 0);
    // A step never lowers a value.
    EXPECT_GE(plane->damage[DAMAGE_AIRBRAKE], 75);
    // Without the step nothing changes.
    Plane* other = aiPlane(2);
    other->status |= PLANE_SPEED_BRAKE;
    other->damage[DAMAGE_AIRBRAKE] = 75;
    // An even first draw skips the step, so the speed brake stays out and the airbrake keeps
    // working despite 75 damage.
    seedFirstDraw(2, 0);
    UpdatePlaneDamage(2);
    EXPECT_NE(other->status & PLANE_SPEED_BRAKE, 0);
    EXPECT_NE(other->status & PLANE_AIRBRAKE_WORKING, 0);
}

TEST_F(DamageTest, WarningsAreThePlayersAlone) {
    for (bool player : {true, false}) {
        SCOPED_TRACE(player ? "player" : "AI");
        ResetPlanes();
        // The vital systems at 95, engine 1 at 86 and an empty tank give the player one full round
        // of warnings in one step.
        Plane* plane = player ? playerPlane(1) : aiPlane(1);
        // Vital systems above 90 on a human plane; the AI plane's crew
        // leaves first, then the step runs the same.
        for (int s : {DAMAGE_HYDRAULICS, DAMAGE_FUEL_SYSTEM, DAMAGE_AC_GENERATOR, DAMAGE_COMMUNICATIONS,
                      DAMAGE_AVIONICS_WARNING})
            plane->damage[s] = 95;
        plane->damage[DAMAGE_ENGINE_1] = 86;
        plane->fuel = 0.0f;
        sounds.clear();
        FrameTicks = 99;
        seedFirstDraw(2, 1);
        UpdatePlaneDamage(1);
        // The exact order and priorities of the spoken warnings and beeps for one step. An AI
        // plane with the same damage records nothing.
        const std::vector<std::string> expected = {"say 30 102", "beep 8",     "say 31 103", "beep 8",
                                                   "say 32 104", "say 8 100",  "say 33 105", "say 35 100",
                                                   "beep 8"};
        EXPECT_EQ(sounds, player ? expected : std::vector<std::string>{});
        PlayerPlaneId = -1;
    }
}

TEST_F(DamageTest, BurningEnginesFollowTheirOwnPlanesEngines) {
    struct Case {
        const char* what;
        // ownEngine is the plane's PLANE_FLAG_ENGINE_WANTED bit and cockpitEngine the player's
        // first engine switch. Each case sets them opposite, so reading the wrong source flips the
        // result.
        bool player, ownEngine, cockpitEngine;
        bool grows;
    };
    // The player's engines are the cockpit's; any other plane's are its own bits.
    const Case cases[] = {
        {"AI plane, own engine running", false, true, false, true},
        {"AI plane, own engine stopped, the player's running", false, false, true, false},
        {"player, cockpit engine running", true, false, true, true},
        {"player, cockpit engine stopped", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetPlanes();
        Plane* plane = c.player ? playerPlane(1) : aiPlane(1);
        plane->flags = c.ownEngine ? PLANE_FLAG_ENGINE_WANTED : 0;
        PlayerControlState.engines[0].on = c.cockpitEngine ? 1 : 0;
        plane->damage[DAMAGE_ENGINE_1] = 91;
        // With the crew already gone, the evaluation can't eject again on this AI plane, so only
        // the fire growth changes.
        if (!c.player) plane->status |= PLANE_CREW_EJECTED;  // the crew has gone already
        plane->onGround = 1;                                  // no random explosion of the wreck
        FrameTicks = 99;
        // Sixty evaluations at 99 ticks give roughly half of them a step, enough for a running
        // engine's fire to grow past 91.
        for (int i = 0; i < 60; ++i) UpdatePlaneDamage(1);
        EXPECT_EQ(plane->damage[DAMAGE_ENGINE_1] > 91, c.grows);
        EXPECT_LE(plane->damage[DAMAGE_ENGINE_1], 100);
        PlayerPlaneId = -1;
    }
}

TEST_F(DamageTest, AFuelLeakDrainsBySystemDamageExceptThePlayerInQuickCombat) {
    Plane* plane = aiPlane(1);
    plane->damage[DAMAGE_FUEL_SYSTEM] = 50;
    plane->fuel = 1000.0f;
    // One step drains capacity × 0.0001 × the system's damage. At 50 damage that is 0.5 % of the
    // plane's fuel capacity.
    const double expected = 1000.0 - CalcFuelCapacity(plane) * 0.0001 * 50;
    FrameTicks = 99;
    seedFirstDraw(2, 1);
    UpdatePlaneDamage(1);
    EXPECT_NEAR(plane->fuel, expected, 1e-3);
    // The drain is larger than the 0.5 left, so the tank is clamped at 0.
    plane->fuel = 0.5f;
    seedFirstDraw(2, 1);
    UpdatePlaneDamage(1);
    EXPECT_EQ(plane->fuel, 0.0f) << "never below empty";

    Plane* player = playerPlane(2);
    player->damage[DAMAGE_FUEL_SYSTEM] = 50;
    player->fuel = 1000.0f;
    // In arcade mode the player's own plane loses nothing even with the leak and an odd first
    // draw.
    GameMode = GAME_MODE_ARCADE;
    seedFirstDraw(2, 1);
    UpdatePlaneDamage(2);
    EXPECT_EQ(player->fuel, 1000.0f);
}

TEST_F(DamageTest, TheFrameTickCountNeverMakesAZeroDivisor) {
    // The tick counts cover zero, both sides of the 199/200 boundary, large values and a negative
    // one. Each runs 50 evaluations on an engine at 95 whose crew has already left.
    for (std::int16_t ticks : {std::int16_t{0}, std::int16_t{198}, std::int16_t{199}, std::int16_t{200},
                               std::int16_t{6000}, std::int16_t{32767}, std::int16_t{-5}}) {
        ResetPlanes();
        Plane* plane = aiPlane(1);
        plane->status |= PLANE_CREW_EJECTED;
        plane->damage[DAMAGE_ENGINE_1] = 95;
        FrameTicks = ticks;
        // UBSan stops the test on a division by zero.
        for (int i = 0; i < 50; ++i) UpdatePlaneDamage(1);
        // From 199 ticks on the progressive step never comes (200 / 200 = 1).
        if (ticks >= 199) EXPECT_EQ(plane->damage[DAMAGE_ENGINE_1], 95) << ticks;
    }
}

TEST_F(DamageTest, AShakeByTheDistanceToTheCamera) {
    Plane* plane = aiPlane(1);
    // The camera eye is at the origin, 256 units make one eight-foot unit, and the 20-unit z
    // offset still leaves d at 100.
    plane->pos = IntVector{100 * 256, 0, 20 * 256};
    DamagePlane(1, 5, 1);
    // d = 100 eight-foot units: t = 4000.
    EXPECT_EQ(ShakeTimer, 4000 / 80 + 8);
    EXPECT_FLOAT_EQ(ShakeAmplitude, 5.0f);
    EXPECT_FLOAT_EQ(ShakeDecay, 1.5f);
    ShakeTimer = 0;
    DamagePlane(1, 5, 0);
    EXPECT_EQ(ShakeTimer, 0) << "no shake flag";
    // Far apart on an axis (the difference takes 33 bits): no shake.
    plane->pos = IntVector{INT32_MAX, 0, 0};
    CameraEye = IntVector{INT32_MIN, 0, 0};
    DamagePlane(1, 5, 1);
    EXPECT_EQ(ShakeTimer, 0);
}

TEST_F(DamageTest, ThePlayersTypeShowsEachLookOnceOtherTypesOnEveryCall) {
    // A plane of the player's type remembers which looks it has shown in damageShown. Two calls
    // with the left airframe at 45 run sequence 108 once.
    Plane* q71 = aiPlane(1);
    q71->type = PLAYER_PLANE_TYPE;
    q71->shape = 11;
    q71->damage[DAMAGE_AIRFRAME_LEFT] = 45;
    Calls.clear();
    ShowPlaneDamage(q71);
    ShowPlaneDamage(q71);
    EXPECT_EQ(Calls, (std::vector<std::string>{"seq 11 108"}));
    // Once the left look is shown, a right half at 45 adds no look. Radar at 31 adds the systems
    // look, sequence 104.
    q71->damage[DAMAGE_AIRFRAME_RIGHT] = 45;  // the left look blocks the right
    q71->damage[DAMAGE_RADAR] = 31;
    Calls.clear();
    ShowPlaneDamage(q71);
    EXPECT_EQ(Calls, (std::vector<std::string>{"seq 11 104"}));
    EXPECT_EQ(q71->damageShown, DAMAGE_SHOWN_LEFT | DAMAGE_SHOWN_SYSTEMS);
    // ResetPlaneDamage also clears the shown bits, so the looks can show again.
    ResetPlaneDamage(1);
    EXPECT_EQ(q71->damageShown, 0);

    // An f16 keeps no shown bits, so both of its looks run again on the second call.
    Plane* f16 = aiPlane(2);
    f16->shape = 12;
    f16->damage[DAMAGE_AIRBRAKE] = 60;
    f16->damage[DAMAGE_FUEL_SYSTEM] = 41;
    Calls.clear();
    ShowPlaneDamage(f16);
    ShowPlaneDamage(f16);
    EXPECT_EQ(Calls, (std::vector<std::string>{"seq 12 26", "seq 12 17", "seq 12 26", "seq 12 17"}));
}

TEST_F(DamageTest, ScheduledFailuresSetTheirValueWhenDue) {
    // The schedule holds MAX_SCHEDULED_FAILURES entries and refuses the 21st. It also refuses a
    // system outside 0 to 31.
    for (int i = 0; i < MAX_SCHEDULED_FAILURES; ++i) EXPECT_EQ(ScheduleFailure(i, 50, 2), 1);
    EXPECT_EQ(ScheduleFailure(21, 50, 2), 0) << "the 21st";
    ClearScheduledFailures();
    EXPECT_EQ(ScheduleFailure(32, 50, 2), 0);
    EXPECT_EQ(ScheduleFailure(-1, 50, 2), 0);
    ASSERT_EQ(ScheduleFailure(DAMAGE_RADAR, 40, 2), 1);
    // A delay of 2 becomes a countdown of 100. At 25 ticks per frame that runs out on the fourth
    // call.
    EXPECT_EQ(ScheduledFailures[0].countdown, 100);
    // A delay of 0 is due on the first call.
    ASSERT_EQ(ScheduleFailure(DAMAGE_CANNON, 30, 0), 1);

    Plane* plane = playerPlane(1);
    plane->damage[DAMAGE_RADAR] = 70;  // set, not added
    FrameTicks = 25;
    // Returns 1 on each call in which at least one failure was applied.
    EXPECT_EQ(ApplyScheduledFailures(), 1) << "a failure due at once comes on the first frame";
    EXPECT_EQ(plane->damage[DAMAGE_CANNON], 30);
    EXPECT_EQ(ApplyScheduledFailures(), 0);
    EXPECT_EQ(ApplyScheduledFailures(), 0);
    EXPECT_EQ(ApplyScheduledFailures(), 1);
    EXPECT_EQ(plane->damage[DAMAGE_RADAR], 40);
    plane->damage[DAMAGE_RADAR] = 0;
    // A failure applied once leaves the schedule, so zeroing radar afterwards sticks.
    EXPECT_EQ(ApplyScheduledFailures(), 0) << "each failure comes once";
    EXPECT_EQ(plane->damage[DAMAGE_RADAR], 0);
}

TEST_F(DamageTest, TheEvaluationAppliesThePlayersFailuresAndRebuildsTheReport) {
    Plane* plane = playerPlane(1);
    // The evaluation of the player's plane applies a due failure and then writes the systems
    // report into WarningText.
    ScheduleFailure(DAMAGE_HUD, 95, 0);
    ResetWarningText();
    FrameTicks = 199;
    UpdatePlaneDamage(1);
    EXPECT_EQ(plane->damage[DAMAGE_HUD], 95);
    // Title, dashes, version, then the head-up display's line.
    ASSERT_EQ(WarningText.queueCount, 4);
    EXPECT_STREQ(WarningText.queue[0], "#Q-71 SYSTEMS REPORT");
    EXPECT_STREQ(WarningText.queue[3], "HEADS UP DISPLAY %5");
    EXPECT_EQ(WarningText.queueTypes[3], 3);
    // Building the report clears the refresh request.
    EXPECT_EQ(SystemsReportRefresh, 0);
    // With the schedule disabled, a due failure stays queued and the system keeps its value.
    ScheduledFailuresEnabled = 0;
    ScheduleFailure(DAMAGE_RADAR, 95, 0);
    UpdatePlaneDamage(1);
    EXPECT_EQ(plane->damage[DAMAGE_RADAR], 0) << "held while disabled";
}

TEST_F(DamageTest, AnOpenCanopyClosesInFlightAboveItsSpeed) {
    Plane* plane = playerPlane(1);
    PlayerState.controlMode = CONTROL_MODE_FLYING;
    PlayerControlState.flags2 = CONTROL2_CANOPY_OPEN;
    // On the ground the canopy stays open at any speed. In the air a speed of 2 keeps it open and
    // 3 closes it.
    plane->onGround = 1;
    plane->speed = 300;
    UpdatePlayerSystems();
    EXPECT_NE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN, 0) << "on the ground it stays open";
    plane->onGround = 0;
    plane->speed = 2;
    UpdatePlayerSystems();
    EXPECT_NE(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN, 0) << "slow enough";
    plane->speed = 3;
    UpdatePlayerSystems();
    EXPECT_EQ(PlayerControlState.flags2 & CONTROL2_CANOPY_OPEN, 0);
}

// ---- queries ----

TEST_F(DamageTest, QueriesOfTheDisplayKinds) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> damage;  // system, value
        int kind, reads;
        std::uint8_t text, fill;
    };
    // Kinds outside 0 to 19 read 0 with colours 254/15. Below 10 also gives 254/15, 10 to 39 gives
    // 20/23 and 40 to 79 gives 20/13. An engine kind at 80 or more gives 180/20, while the
    // airframe kind at exactly 80 stays 20/13. A kind can read the worst of several systems, such
    // as ENG1 with its reheat or AVI over systems 15 to 20.
    const Case cases[] = {
        {"a kind outside 0-19", {{0, 100}}, 20, 0, 254, 15},
        {"a negative kind", {{0, 100}}, -1, 0, 254, 15},
        {"below 10", {{1, 9}}, 0, 9, 254, 15},
        {"10 to 39", {{1, 10}}, 0, 10, 20, 23},
        {"40 to 79", {{1, 79}}, 0, 79, 20, 13},
        {"airframe at exactly 80 does not flash", {{3, 80}}, 2, 80, 20, 13},
        {"ENG1 reads its reheat", {{7, 30}, {26, 85}}, 8, 85, 180, 20},
        {"ENG2 at 80 flashes", {{8, 80}}, 9, 80, 180, 20},
        {"AVI is the worst of 15-20", {{15, 5}, {20, 44}, {21, 99}}, 4, 44, 20, 13},
        {"UND", {{31, 12}}, 19, 12, 20, 23},
    };
    Plane* plane = playerPlane(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(plane->damage, plane->damage + 32, std::uint8_t{0});
        for (auto [system, value] : c.damage) plane->damage[system] = static_cast<std::uint8_t>(value);
        EXPECT_EQ(GetSystemDamage(1, c.kind), c.reads);
        // The player variant must agree with the by-id query for plane 1.
        EXPECT_EQ(GetPlayerSystemDamage(c.kind), c.reads);
        std::uint8_t text = 0, fill = 0;
        GetPlayerSystemDamageColour(c.kind, text, fill);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(fill, c.fill);
    }
    EXPECT_EQ(GetSystemDamage(2, 0), 0) << "a missing plane";
    EXPECT_STREQ(DamageKindLabels[8], "ENG1");
    EXPECT_STREQ(SystemDamageNames[DAMAGE_IRST], "INFRA RED SEARCH AND TRACK (IRST)");
}

TEST_F(DamageTest, TheBlinkColourSwitchesAfterMoreThanSevenTicks) {
    // With 3 ticks per frame, the count reaches 3, 6, then 9, which is more than 7, so the third
    // frame switches colour. The next switch comes three frames later.
    FrameTicks = 3;
    std::vector<int> colours;
    for (int frame = 0; frame < 7; ++frame) {
        UpdateDamageBlink();
        colours.push_back(DamageBlinkColour);
    }
    EXPECT_EQ(colours, (std::vector<int>{20, 20, 23, 23, 23, 20, 20}));
    Plane* plane = playerPlane(1);
    // An AC generator at 90 makes the fill follow the blinking colour.
    plane->damage[DAMAGE_AC_GENERATOR] = 90;
    std::uint8_t text = 0, fill = 0;
    GetPlayerSystemDamageColour(1, text, fill);
    EXPECT_EQ(fill, DamageBlinkColour);
}

TEST_F(DamageTest, AveragesBadDamageAndFireTests) {
    Plane* plane = aiPlane(1);
    std::fill(plane->damage, plane->damage + 32, std::uint8_t{39});
    EXPECT_EQ(GetAverageDamage(1), 39);
    EXPECT_EQ(GetAverageDamageColour(1), 23);
    std::fill(plane->damage, plane->damage + 32, std::uint8_t{0});
    plane->damage[5] = 100;
    // The average is the integer mean over 32 systems: 100 / 32 gives 3, which falls in the lowest
    // colour band.
    EXPECT_EQ(GetAverageDamage(1), 3);
    EXPECT_EQ(GetAverageDamageColour(1), 254);
    std::fill(plane->damage, plane->damage + 32, std::uint8_t{40});
    EXPECT_EQ(GetAverageDamageColour(1), 13);
    EXPECT_EQ(GetAverageDamage(9), 0);

    struct Case {
        int system, value;
        int bad, fire;
    };
    // Each case sets one system to a value just at or past a limit. Hydraulics count as bad above
    // 40 (41 bad, 40 not) and airframe half 3 at 66. Some systems at 81 count as bad, some as
    // fire, some as both. Engine 1 at 80 and system 25 at 100 count as neither.
    const Case cases[] = {{12, 41, 1, 0}, {12, 40, 0, 0}, {2, 65, 0, 0}, {3, 66, 1, 0}, {0, 71, 1, 0}, {0, 81, 1, 1},
                          {18, 81, 1, 0}, {6, 81, 1, 0},  {4, 81, 0, 1}, {27, 81, 0, 1}, {7, 80, 0, 0}, {25, 100, 0, 0}};
    for (const Case& c : cases) {
        std::fill(plane->damage, plane->damage + 32, std::uint8_t{0});
        plane->damage[c.system] = static_cast<std::uint8_t>(c.value);
        EXPECT_EQ(IsBadlyDamaged(1), c.bad) << c.system << " at " << c.value;
        EXPECT_EQ(IsFireWarningOn(1), c.fire) << c.system << " at " << c.value;
    }
    EXPECT_EQ(IsBadlyDamaged(9), 0);

    // The engine, aux-power and generator fire queries read the player's plane. Engine 2 at 81 is
    // on fire, aux power at 80 is not.
    PlayerPlaneId = 1;
    std::fill(plane->damage, plane->damage + 32, std::uint8_t{0});
    plane->damage[DAMAGE_ENGINE_2] = 81;
    plane->damage[DAMAGE_AUX_POWER] = 80;
    EXPECT_EQ(IsEngine1Fire(), 0);
    EXPECT_EQ(IsEngine2Fire(), 1);
    EXPECT_EQ(IsAuxPowerFire(), 0);
    EXPECT_EQ(IsAcGeneratorFire(), 0);
}

TEST_F(DamageTest, AFailingHeadUpDisplayFlickers) {
    Plane* plane = playerPlane(1);
    FrameTicks = 2;
    // Counts the frames, out of 30000, in which the head-up display is lit for a given damage
    // value.
    const auto shown = [&](int damage) {
        plane->damage[DAMAGE_HUD] = static_cast<std::uint8_t>(damage);
        int n = 0;
        for (int frame = 0; frame < 30000; ++frame) n += IsDamagedSystemWorking();
        return n;
    };
    EXPECT_EQ(shown(75), 30000);
    EXPECT_EQ(shown(91), 0);
    // At 90: k = 60, lit when the draw mod 300 is at most 60: 61 in 300.
    EXPECT_NEAR(shown(90), 30000 * 61 / 300, 300);
    plane->damage[DAMAGE_HUD] = 0;
    // A failed AC generator turns the display off whatever the display's own damage.
    plane->damage[DAMAGE_AC_GENERATOR] = 95;
    EXPECT_EQ(IsDamagedSystemWorking(), 0) << "the AC generator feeds it";
}

// ---- the damage looks of our data tree ----

// The damage sequences set the smoke values of our aircraft shapes: every
// type, transports and the player's type included.
TEST(DamageLooks, TheDataTreesAircraftShowDamageAsSmoke) {
    // Clears the shape-call redirect so the real shape engine runs. KBT points at the build tree
    // so the aircraft shapes load from the data files. The redirect, the variable and the base dir
    // are all restored at the end.
    const SuperShapeCallRedirect* saved = SsCallRedirect;
    SsCallRedirect = nullptr;
    setenv("KBT", Q71_BINARY_DIR, 1);
    resetBaseDir();
    emmInit();
    ssClose();
    ssInitialise();
    struct Case {
        const char* shape;
        int sequence;
        int engineLocal, damageLocal;  // -1: stays off
        int engineValue, damageValue;
    };
    const Case cases[] = {
        {"f16", 17, 4, 5, -1, 1},  {"f16", 26, 4, 5, 0, -1},  {"c17", 17, 4, 5, -1, 1},
        {"c17", 26, 4, 5, 0, -1},  {"q71", 106, 6, 7, 0, -1}, {"q71", 108, 6, 7, -1, 1},
        {"q71", 109, 6, 7, 0, 1},  {"q71", 104, 6, 7, -1, 1}, {"f16", 18, 4, 5, -1, -1},
    };
    // Each shape starts from sequence 0 with both smoke locals at -1. The damage sequence must
    // then set the engine and damage locals to the given values, with -1 meaning left off. Each
    // shape must also carry a SMOKE_INFO block.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shape << " sequence " << c.sequence);
        const std::int16_t shape = ssLoad(c.shape);
        ASSERT_GE(shape, 0);
        ssReset(shape);
        ssRunSequence(shape, 0);
        EXPECT_EQ(*ssGetLocalPtr(shape, c.engineLocal), -1);
        EXPECT_EQ(*ssGetLocalPtr(shape, c.damageLocal), -1);
        ssRunSequence(shape, c.sequence);
        EXPECT_EQ(*ssGetLocalPtr(shape, c.engineLocal), c.engineValue);
        EXPECT_EQ(*ssGetLocalPtr(shape, c.damageLocal), c.damageValue);
        std::size_t size = 0;
        EXPECT_NE(ssFindNamedBlock("SMOKE_INFO", shape, &size), nullptr);
        ssUnload(shape);
    }
    ssClose();
    SsCallRedirect = saved;
    unsetenv("KBT");
    resetBaseDir();
}

// ---- the tanker ----

class TankerTest : public DamageTest {
protected:
    // The tanker flies at 180 with heading 0.5 and roll 0.1, 6000 up. The receiver starts 10 below
    // it at 175 with pitch 0.05. Its refueller field holds the tanker's id 1, and it starts with
    // 1000 kg of fuel.
    Plane* tanker = nullptr;
    Plane* receiver = nullptr;
    void SetUp() override {
        DamageTest::SetUp();
        tanker = flyingPlane(1, genworld::typeNamed("f16"), 180.0, 0.5, -6000.0);
        tanker->fmRoll = 0.1f;
        MakeRotationMatrix(tanker->orientation, 0.5, 0.0, 0.1);
        receiver = flyingPlane(2, genworld::typeNamed("f16"), 175.0, 0.0, -5990.0);
        receiver->fmPitch = 0.05f;
        receiver->aiMode = 16;
        receiver->refueller = 1;
        receiver->fuel = 1000.0f;
    }
};

TEST_F(TankerTest, TwoFramesOfTwoTicksAddSixKilograms) {
    FrameTicks = 2;
    // Each call adds 1.5 kg per tick: two calls at 2 ticks give 6 kg.
    AttachPlaneToTanker(2);
    AttachPlaneToTanker(2);
    EXPECT_NEAR(receiver->fuel, 1006.0f, 1e-3);
    receiver->fuel = static_cast<float>(CalcFuelCapacity(receiver)) - 1.0f;
    // Starting one below capacity, the receiver is filled exactly to capacity and no further.
    AttachPlaneToTanker(2);
    EXPECT_FLOAT_EQ(receiver->fuel, static_cast<float>(CalcFuelCapacity(receiver))) << "a full tank stays full";
}

TEST_F(TankerTest, AComputerPlaneKeepsItsPitchAndTakesTheTankersHeadingRollAndSpeed) {
    AttachPlaneToTanker(2);
    EXPECT_FLOAT_EQ(receiver->fmHeading, 0.5f);
    EXPECT_FLOAT_EQ(receiver->fmRoll, 0.1f);
    EXPECT_FLOAT_EQ(receiver->fmPitch, 0.05f);
    EXPECT_FLOAT_EQ(receiver->fmSpeed, 180.0f);
    // Behind and below the tanker, at the boom.
    const double dx = receiver->fmPosition.x - tanker->fmPosition.x, dy = receiver->fmPosition.y - tanker->fmPosition.y;
    // The offset projected on the tanker's heading is more than 10 behind it. A larger z lies
    // lower, since z counts down.
    EXPECT_LT(dx * std::cos(0.5) + dy * std::sin(0.5), -10.0);
    EXPECT_GT(receiver->fmPosition.z, tanker->fmPosition.z);
}

TEST_F(TankerTest, APlaneWhoseTankerIsGoneStaysWhereItIs) {
    const Vector3 before = receiver->fmPosition;
    // Once the tanker slot is freed, its id names no plane, so the receiver keeps its position and
    // fuel.
    tanker->status |= PLANE_FREE;  // the tanker's id names no plane any more
    AttachPlaneToTanker(2);
    EXPECT_EQ(receiver->fmPosition.x, before.x);
    EXPECT_EQ(receiver->fmPosition.z, before.z);
    EXPECT_EQ(receiver->fuel, 1000.0f);
    AttachPlaneToTanker(3);  // a missing plane: nothing
    // IdentityStub(17, 1, 2) gives back its first argument, 17.
    EXPECT_EQ(IdentityStub(17, 1, 2), 17);
}

}  // namespace
