/*
 * Exercises the flight store and the flight-level AI against the world fakes. Ids come from a free
 * stack whose misuse stops with fatal messages, and SetFlightMode and SetFlightRecordMode decide
 * which mode the flight and its members end in and what entering or leaving a mode does. Target
 * calls link a flight with the flight, group or static it attacks and clear both sides again.
 * Further fixtures cover mission cover and strike partners, wing pairing when planes leave, radio
 * calls, lights, radar and devices, route distances and fuel range. Each fixture builds planes and
 * flights through WorldTest helpers and checks record fields or the fake's recorded call strings;
 * EXPECT_FATAL checks the message of a fatal stop.
 */
#include "sim/mainloop.h"
#include "sim/flights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ai/aimode.h"
#include "core/memory.h"
#include "net/net_pending.h"
#include "sim/cg_targ.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/newmiss.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/wpgbased.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// An allocator that always fails; swapped into MemoryHeapAlloc it makes the store allocation fail.
void* noHeap(std::size_t) { return nullptr; }

using FlightStoreTest = WorldTest;

// A fresh store holds 800 free ids handed out from 0 upward; a freed id goes back on top, so 0
// returns before 2 is reached. A new record's slot equals its id and targetWork starts at -1.
TEST_F(FlightStoreTest, IdsComeOffTheStackInOrderAndFreedIdsComeBackFirst) {
    EXPECT_EQ(numflightsfree, 800);
    EXPECT_EQ(AllocFlight()->id, 0);
    Flight* second = AllocFlight();
    EXPECT_EQ(second->id, 1);
    EXPECT_EQ(second->targetWork, -1);
    EXPECT_EQ(second->slot, 1);
    FreeFlight(0);
    EXPECT_EQ(AllocFlight()->id, 0);
    EXPECT_EQ(AllocFlight()->id, 2);
}

// Freeing clears the record's fields; id and slot both read 0 here, which for record 0 is also its
// own index.
TEST_F(FlightStoreTest, FreedRecordIsClearedButKeepsItsSlot) {
    Flight* flight = AllocFlight();
    flight->mode = AI_CRUISING;
    flight->fuel = 100.0f;
    FreeFlight(flight->id);
    EXPECT_EQ(flight->mode, 0);
    EXPECT_EQ(flight->fuel, 0.0f);
    EXPECT_EQ(flight->id, 0);
    EXPECT_EQ(flight->slot, 0);
}

// Inside ThrowingFatalScope a fatal stop would throw and fail the test, so getting null shows an
// empty stack returns none quietly.
TEST_F(FlightStoreTest, EmptyStackGivesNoneWithoutAMessage) {
    for (int i = 0; i < 800; ++i) ASSERT_NE(AllocFlight(), nullptr);
    ThrowingFatalScope fatal;
    EXPECT_EQ(AllocFlight(), nullptr);
    EXPECT_EQ(numflightsfree, 0);
}

TEST_F(FlightStoreTest, BadStackUseStopsWithItsMessages) {
    // With nothing allocated the stack is full, so any free is refused before the id is checked.
    EXPECT_FATAL(FreeFlight(3), "numflightsfree 800 is greater then max_flights 800");
    AllocFlight();
    EXPECT_FATAL(FreeFlight(800), "Bad FLIGHT id 800 in FreeFlight");
    EXPECT_FATAL(FreeFlight(-1), "Bad FLIGHT id -1 in FreeFlight");
    // After one allocation 799 ids are free; the cell at index 799, just above the top, must hold
    // FREE_INDEX, and FreeFlight checks it before pushing.
    FlightFreeStack[799] = 5;  // the cell above the top must be vacant
    EXPECT_FATAL(FreeFlight(0), "numflightsfree 799 is not FREE_INDEX");
    // Marking the top cell vacant makes AllocFlight stop, naming the cell it popped from.
    FlightFreeStack[798] = FREE_INDEX;  // a vacant cell below the top
    EXPECT_FATAL(AllocFlight(), "Bad FLIGHT id at 798");
}

TEST_F(FlightStoreTest, StoreSetUpFailures) {
    // With the store freed, reset has no records to fill and stops with the allocation message.
    FreeFlightStore();
    EXPECT_FATAL(ResetFlightStore(), "Unable to allocate flights in flights");
    const HeapAllocFn previous = MemoryHeapAlloc;
    MemoryHeapAlloc = noHeap;
    EXPECT_FATAL(AllocFlightStore(800), "Unable to allocate flights in flights");
    // Restored straight after the failing call; the failed allocation leaves FlightRecords null.
    MemoryHeapAlloc = previous;
    EXPECT_EQ(FlightRecords, nullptr);
    {
        ThrowingFatalScope fatal;
        EXPECT_EQ(AllocFlight(), nullptr);  // no store: an empty stack
    }
}

TEST_F(FlightStoreTest, ResetEmptiesTheStoreAndTheCount) {
    makeFlight({});
    makeFlight({});
    EXPECT_EQ(numflights, 2);
    ResetFlightStore();
    EXPECT_EQ(numflights, 0);
    EXPECT_EQ(numflightsfree, 800);
    EXPECT_EQ(AllocFlight()->id, 0);
    // Reset renumbers every record by its index, so record 5 reads id 5 though only two were ever
    // used.
    EXPECT_EQ(FlightRecords[5].id, 5);
}

// A flight of planes 1 and 2 cruising, planes in AI mode CRUISING.
class FlightModeTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        makePlane(1);
        makePlane(2);
        flight_ = makeFlight({1, 2});
        // An enemy plane both members already attack: a dogfight has a target.
        Fake.everyoneEnemies = true;
        makePlane(3, 2, 1);
        makeFlight({3}, 1);
        GetPlane(1)->airTarget = GetPlane(2)->airTarget = 3;
        SetFlightMode(flight_->id, AI_CRUISING);
        Fake.calls.clear();
    }
    std::uint8_t planeMode(ObjectId id) { return GetPlane(id)->aiMode; }
    Flight* flight_ = nullptr;
};

TEST_F(FlightModeTest, ModeTableWithItsConditions) {
    struct Case {
        std::uint8_t mode;
        std::uint8_t targetKind;
        std::int16_t targetId;
        std::int16_t tanker;
        std::uint8_t flightMode;  // the flight's mode afterwards
        std::uint8_t planesMode;  // the members' AI mode afterwards
    };
    // Modes needing a target fall back to cruising without one: an intercept with no flight
    // target, a vehicle attack with no group id, a strike with no static or static id -1. Hangar,
    // runway and blank set only the flight; refuelling sends members to await refuel; an intercept
    // to refuel needs a tanker flight.
    const Case cases[] = {
        {AI_BLANK, TARGET_NONE, -1, -1, AI_BLANK, AI_CRUISING},
        {AI_WAITING_IN_HANGAR, TARGET_NONE, -1, -1, AI_WAITING_IN_HANGAR, AI_CRUISING},
        {AI_WAITING_ON_RUNWAY, TARGET_NONE, -1, -1, AI_WAITING_ON_RUNWAY, AI_CRUISING},
        {AI_DOGFIGHTING, TARGET_NONE, -1, -1, AI_DOGFIGHTING, AI_DOGFIGHTING},
        {AI_SEARCHING, TARGET_NONE, -1, -1, AI_SEARCHING, AI_SEARCHING},
        {AI_INTERCEPTING_FLIGHT, TARGET_NONE, -1, -1, AI_CRUISING, AI_CRUISING},
        {AI_INTERCEPTING_FLIGHT, TARGET_FLIGHT, 7, -1, AI_INTERCEPTING_FLIGHT, AI_INTERCEPTING_FLIGHT},
        {AI_ATTACKING_VEHICLES, TARGET_GROUP, -1, -1, AI_CRUISING, AI_CRUISING},
        {AI_SHADOWING, TARGET_FLIGHT, 7, -1, AI_SHADOWING, AI_SHADOWING},
        {AI_STRIKING, TARGET_NONE, 7, -1, AI_CRUISING, AI_CRUISING},
        {AI_STRIKING, TARGET_STATIC, -1, -1, AI_CRUISING, AI_CRUISING},
        // No element of the static target stands here: the flight strikes, its
        // members find no ground target and keep cruising.
        {AI_STRIKING, TARGET_STATIC, 6500, -1, AI_STRIKING, AI_CRUISING},
        {AI_REFUELLING, TARGET_NONE, -1, -1, AI_REFUELLING, AI_AWAITING_REFUEL},
        {AI_INTERCEPTING_TO_REFUEL, TARGET_NONE, -1, -1, AI_CRUISING, AI_CRUISING},
        {AI_INTERCEPTING_TO_REFUEL, TARGET_NONE, -1, 3, AI_INTERCEPTING_TO_REFUEL, AI_INTERCEPTING_TO_REFUEL},
        {AI_TAKING_OFF, TARGET_NONE, -1, -1, AI_TAKING_OFF, AI_TAKING_OFF},
    };
    for (const Case& c : cases) {
        // Each case starts from cruising with its target fields and subState 0xFF, so a mode that
        // writes subState shows as 0xF8.
        SetFlightMode(flight_->id, AI_CRUISING);
        flight_->targetKind = c.targetKind;
        flight_->targetId = c.targetId;
        flight_->tankerFlight = c.tanker;
        flight_->subState = 0xFF;
        SetFlightMode(flight_->id, c.mode);
        EXPECT_EQ(flight_->mode, c.flightMode) << "mode " << int(c.mode);
        EXPECT_EQ(planeMode(1), c.planesMode) << "mode " << int(c.mode);
        EXPECT_EQ(planeMode(2), c.planesMode) << "mode " << int(c.mode);
        const bool clearsSubState = c.flightMode == AI_REFUELLING || c.flightMode == AI_INTERCEPTING_TO_REFUEL;
        EXPECT_EQ(flight_->subState, clearsSubState ? 0xF8 : 0xFF) << "mode " << int(c.mode);
    }
}

// The intercept is refused for lack of a target, yet leaving dogfighting still clears the attack
// flag.
TEST_F(FlightModeTest, RefusedModeStillRunsTheOldModesExitActions) {
    SetFlightMode(flight_->id, AI_DOGFIGHTING);
    flight_->flags |= FLIGHT_ATTACKING;
    flight_->targetId = -1;
    SetFlightMode(flight_->id, AI_INTERCEPTING_FLIGHT);
    EXPECT_EQ(flight_->mode, AI_DOGFIGHTING);
    EXPECT_FALSE(flight_->flags & FLIGHT_ATTACKING);
}

// Entering taking off clears the flag; setting cruising afterwards keeps a flag set again by hand.
TEST_F(FlightModeTest, UnlistedModesDropTheAttackFlag) {
    flight_->flags |= FLIGHT_ATTACKING;
    SetFlightMode(flight_->id, AI_TAKING_OFF);
    EXPECT_FALSE(flight_->flags & FLIGHT_ATTACKING);
    flight_->flags |= FLIGHT_ATTACKING;
    SetFlightMode(flight_->id, AI_CRUISING);
    EXPECT_TRUE(flight_->flags & FLIGHT_ATTACKING);
}

TEST_F(FlightModeTest, PlanesOfAnotherMachineGetTheModeByRadioOrder) {
    // Only plane 1 is owned by this machine (local id 3), so it switches directly while plane 2,
    // owned by 8, stays cruising and gets one radio order.
    NetGameActive = 1;
    CommsInfo.localId = 3;
    GetPlane(1)->owner = 3;
    GetPlane(2)->owner = 8;
    SetFlightMode(flight_->id, AI_SEARCHING);
    EXPECT_EQ(planeMode(1), AI_SEARCHING);
    EXPECT_EQ(planeMode(2), AI_CRUISING);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"radio 270 m:0,1,0,2,12 av:"}));
    Fake.calls.clear();
    // Plane 1 gets nothing new, and plane 2 is ordered again with the same call.
    SetFlightPlanesMode(flight_, AI_SEARCHING);  // plane 1 already in the mode
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"radio 270 m:0,1,0,2,12 av:"}));
}

TEST_F(FlightModeTest, AbstractFlightLeavingAFightTakesItsAssignedTargetBack) {
    // An inactive flight holding an assigned static target: leaving the dogfight hands back 6510
    // instead of the flight it fought.
    flight_->active = 0;
    flight_->assignedTargetKind = TARGET_STATIC;
    flight_->assignedTargetId = 6510;
    SetFlightMode(flight_->id, AI_DOGFIGHTING);
    flight_->targetKind = TARGET_FLIGHT;
    flight_->targetId = 4;
    SetFlightMode(flight_->id, AI_CRUISING);
    EXPECT_EQ(flight_->targetKind, TARGET_STATIC);
    EXPECT_EQ(flight_->targetId, 6510);
}

TEST_F(FlightModeTest, RecordModeEntryActions) {
    // The record setter changes members only for some modes; hangar zeroes both speeds and the
    // altitude kept in pos[2] and leaves members alone.
    flight_->speed = 100.0f;
    flight_->predictSpeed = 90.0f;
    flight_->pos[2] = -3000.0;
    SetFlightRecordMode(flight_->id, AI_WAITING_IN_HANGAR);
    EXPECT_EQ(flight_->mode, AI_WAITING_IN_HANGAR);
    EXPECT_EQ(flight_->speed, 0.0f);
    EXPECT_EQ(flight_->predictSpeed, 0.0f);
    EXPECT_EQ(flight_->pos[2], 0.0);
    EXPECT_EQ(planeMode(1), AI_CRUISING);  // members untouched

    // Dogfighting resets fightWork, moves the members, and sets SkipUnderThreat only because this
    // is the player's flight.
    PlayerFlightId = flight_->id;
    flight_->fightWork = 7;
    SetFlightRecordMode(flight_->id, AI_DOGFIGHTING);
    EXPECT_EQ(flight_->fightWork, 0);
    EXPECT_EQ(planeMode(2), AI_DOGFIGHTING);
    EXPECT_EQ(SkipUnderThreat, 1);

    SkipUnderThreat = 0;
    PlayerFlightId = -1;
    SetFlightRecordMode(flight_->id, AI_STRIKING);
    EXPECT_EQ(SkipUnderThreat, 0);  // not the player's flight
    EXPECT_EQ(planeMode(1), AI_DOGFIGHTING);

    // Cruising clears the attack flag.
    flight_->flags |= FLIGHT_ATTACKING;
    SetFlightRecordMode(flight_->id, AI_CRUISING);
    EXPECT_FALSE(flight_->flags & FLIGHT_ATTACKING);

    Fake.calls.clear();
    // Searching switches the leader's radar on through the fake and marks radarOn.
    SetFlightRecordMode(flight_->id, AI_SEARCHING);  // the f16 has a radar
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"SwitchRadarOn 1"}));
    EXPECT_EQ(flight_->radarOn, 1);
}

// Two flights: 0 (planes 1, 2) intercepts 1 (plane 3).
class FlightTargetTest : public WorldTest {
protected:
    // The prey starts 10 km north at 2000 m (pos[2] is negative upward) and flies north at 100
    // m/s.
    void SetUp() override {
        WorldTest::SetUp();
        for (ObjectId id : {1, 2, 3}) makePlane(id);
        hunter_ = makeFlight({1, 2});
        prey_ = makeFlight({3}, 5);
        prey_->pos[0] = 10000.0;
        prey_->pos[2] = -2000.0;
        prey_->speed = prey_->predictSpeed = 100.0f;
        prey_->heading = prey_->predictHeading = 0.0f;  // flying north, away
    }
    Flight* hunter_ = nullptr;
    Flight* prey_ = nullptr;
};

TEST_F(FlightTargetTest, InterceptLinksBothFlightsAndLeadsTheTarget) {
    // t = 10000 / 320.75 is about 31.18 s, so the led point lies about 13,117.7 m north; altitude
    // copies the prey's -2000.
    StartFlightIntercept(hunter_->id, prey_->id);
    EXPECT_EQ(hunter_->mode, AI_INTERCEPTING_FLIGHT);
    EXPECT_EQ(hunter_->targetKind, TARGET_FLIGHT);
    EXPECT_EQ(hunter_->targetId, prey_->id);
    EXPECT_EQ(prey_->attackerFlight, hunter_->id);
    EXPECT_TRUE(hunter_->flags & FLIGHT_ATTACKING);
    // 0.75 x 561 m/s against 100 m/s: t = 10000 / 320.75; the point is led by 100 t.
    const double t = 10000.0 / (0.75 * 561.0 - 100.0);
    EXPECT_NEAR(hunter_->targetPos[0], 10000.0 + 100.0 * t, 1e-6);
    EXPECT_NEAR(hunter_->targetPos[1], 0.0, 1e-9);
    EXPECT_EQ(hunter_->targetPos[2], -2000.0);

    // Clearing undoes both sides: the prey's attacker and targetWork go to -1 and the hunter
    // returns to cruising with no target.
    ClearFlightTargetFlight(hunter_->id, prey_->id);
    EXPECT_EQ(prey_->attackerFlight, -1);
    EXPECT_EQ(prey_->targetWork, -1);
    EXPECT_EQ(hunter_->mode, AI_CRUISING);
    EXPECT_EQ(hunter_->targetKind, TARGET_NONE);
    EXPECT_EQ(hunter_->targetId, -1);
}

TEST_F(FlightTargetTest, LeavingAnInterceptDropsTheLinkUnlessTheFightGoesOn) {
    struct Case {
        std::uint8_t active;
        std::uint8_t newMode;
        bool linkKept;
    };
    // The link survives modes that continue the fight and any mode change of an inactive flight.
    const Case cases[] = {
        {1, AI_DOGFIGHTING, true},
        {1, AI_INTERCEPTING_FLIGHT, true},
        {1, AI_CRUISING, false},
        {1, AI_SEARCHING, false},
        {0, AI_CRUISING, true},  // an abstract flight keeps it
    };
    for (const Case& c : cases) {
        hunter_->active = 1;
        StartFlightIntercept(hunter_->id, prey_->id);
        hunter_->active = c.active;
        SetFlightMode(hunter_->id, c.newMode);
        EXPECT_EQ(prey_->attackerFlight == hunter_->id, c.linkKept) << int(c.active) << " " << int(c.newMode);
        EXPECT_EQ(hunter_->targetId == prey_->id, c.linkKept) << int(c.active) << " " << int(c.newMode);
        // Both sides are reset by hand so the next case starts its intercept from scratch.
        SetFlightRecordMode(hunter_->id, AI_CRUISING);
        hunter_->targetKind = TARGET_NONE;
        hunter_->targetId = -1;
        prey_->attackerFlight = -1;
    }

    hunter_->active = 1;
    Group group{};
    group.attackerFlight = -1;
    group.members[0] = 4000;
    group.memberCount = 1;
    GroupSlots[2] = &group;
    // Group 2 is a local object whose attackerFlight shows whether the hunter still claims it;
    // intercepting ground units keeps the claim, searching drops it and the target.
    SetFlightTargetGroup(hunter_->id, 2);
    SetFlightMode(hunter_->id, AI_ATTACKING_VEHICLES);  // the attack goes on
    EXPECT_EQ(group.attackerFlight, hunter_->id);
    SetFlightMode(hunter_->id, AI_INTERCEPTING_GBASED);
    SetFlightMode(hunter_->id, AI_SEARCHING);
    EXPECT_EQ(group.attackerFlight, -1);
    EXPECT_EQ(hunter_->targetKind, TARGET_NONE);
}

TEST_F(FlightTargetTest, ARunawayTargetCannotBeIntercepted) {
    // At 900 m/s the prey outruns the hunter, so no intercept time exists and t is set to -1.
    prey_->speed = 900.0f;
    double t = 0.0;
    EXPECT_EQ(CalcInterceptTime(prey_, hunter_, t, 300.0, -2000.0, 0.5), 0);
    EXPECT_EQ(t, -1.0);
    // A cruising target with no intercept yields its own position and 0; in the hangar mode the
    // position counts as success.
    prey_->mode = AI_CRUISING;
    double out[3] = {};
    EXPECT_EQ(GetFlightInterceptPoint(hunter_->id, prey_->id, out, 300.0, -2000.0), 0);
    EXPECT_EQ(out[0], prey_->pos[0]);  // the target's own position
    prey_->mode = AI_WAITING_IN_HANGAR;  // other modes: the position, success
    EXPECT_EQ(GetFlightInterceptPoint(hunter_->id, prey_->id, out, 300.0, -2000.0), 1);
}

TEST_F(FlightTargetTest, FarInterceptMustBeAffordable) {
    // Standing still 100 km away, t is 100000 / 250 = 400 s; with no fuel the intercept is
    // refused, with 100000 it is accepted.
    prey_->pos[0] = 100000.0;  // beyond 92.7 km the fuel decides
    prey_->speed = 0.0f;
    hunter_->fuel = 0.0f;
    double t = 0.0;
    EXPECT_EQ(CalcInterceptTime(prey_, hunter_, t, 250.0, -5000.0, 0.5), 0);
    EXPECT_DOUBLE_EQ(t, 400.0);
    hunter_->fuel = 100000.0f;
    EXPECT_EQ(CalcInterceptTime(prey_, hunter_, t, 250.0, -5000.0, 0.5), 1);
}

TEST_F(FlightTargetTest, GroupTargetTakesTheGroupAndItsPosition) {
    Group group{};
    group.pos[0] = 100;
    group.pos[1] = 0;
    group.pos[2] = 200;
    group.attackerFlight = -1;
    group.members[0] = 4000;
    group.memberCount = 1;
    GroupSlots[4] = &group;
    StartFlightIntercept(hunter_->id, prey_->id);
    SetFlightTargetGroup(hunter_->id, 4);  // drops the flight target first
    EXPECT_EQ(prey_->attackerFlight, -1);
    EXPECT_EQ(group.attackerFlight, hunter_->id);
    EXPECT_EQ(hunter_->mode, AI_INTERCEPTING_GBASED);
    EXPECT_EQ(hunter_->targetKind, TARGET_GROUP);
    // Group positions are eight-foot units: z becomes targetPos[0] and x targetPos[1], each times
    // 2.4384 m, so 200 gives 487.68 and 100 gives 243.84.
    EXPECT_DOUBLE_EQ(hunter_->targetPos[0], 200 * 2.4384);
    EXPECT_DOUBLE_EQ(hunter_->targetPos[1], 100 * 2.4384);

    // Clearing frees the group's attacker and attackWork and returns the hunter to cruising.
    ClearFlightTargetGroup(hunter_->id, 4);
    EXPECT_EQ(group.attackerFlight, -1);
    EXPECT_EQ(group.attackWork, -1);
    EXPECT_EQ(hunter_->mode, AI_CRUISING);
}

TEST_F(FlightTargetTest, StrikeTargetsPerMember) {
    // Only three elements exist; 6502 reads element 2's position and 6503 lies past StaticCount,
    // leaving plane 2 without a target.
    Static elements[3]{};
    elements[2].pos = {1000, 0, 2000};
    StaticElements = elements;
    StaticCount = 3;
    hunter_->targetKind = TARGET_STATIC;
    hunter_->targetId = 6502;
    hunter_->memberTargets[0] = 6502;
    hunter_->memberTargets[1] = 6503;  // not built
    SetFlightMode(hunter_->id, AI_STRIKING);
    EXPECT_EQ(GetPlane(1)->groundTarget, 6502);
    EXPECT_EQ(GetPlane(2)->groundTarget, -1);
    double out[3] = {};
    GetFlightTargetPos(hunter_, out);
    // World units to metres is 2.4384 / 256 = 0.009525 per unit, z first as for groups; altitude
    // comes out 0.
    EXPECT_DOUBLE_EQ(out[0], 2000 * 0.009525);
    EXPECT_DOUBLE_EQ(out[1], 1000 * 0.009525);
    EXPECT_EQ(out[2], 0.0);

    // Slots 0 to 2 stand for group members 4000 to 4002, and the record behind 4001 is destroyed.
    GBased live{};
    GBased dead{};
    GBased spare{};
    dead.status = GBASED_DESTROYED;
    GBasedSlots[0] = &live;
    GBasedSlots[1] = &dead;
    GBasedSlots[2] = &spare;
    Group group{};
    group.memberCount = 3;
    group.members[0] = 4000;
    group.members[1] = 4001;
    group.members[2] = 4002;
    for (int i = 3; i < GROUP_MEMBERS; ++i) group.members[i] = -1;
    GroupSlots[9] = &group;
    hunter_->targetKind = TARGET_GROUP;
    hunter_->targetId = 9;
    hunter_->memberTargets[0] = 4000;
    hunter_->memberTargets[1] = 4001;
    AssignFlightMemberTargets(hunter_);
    EXPECT_EQ(GetPlane(1)->groundTarget, 4000);
    // Its unit is gone: chosen again from the group, past the unit its mate attacks.
    EXPECT_EQ(GetPlane(2)->groundTarget, 4002);
    // Cleared because the group lives on this test's stack.
    GroupSlots[9] = nullptr;
}

// A mission of flights whose cover and strike partners are sought from flight 0.
class MissionPartnerTest : public WorldTest {
protected:
    // Each flight gets one fresh plane, and its role and mode are set straight on the record.
    Flight* flightOf(std::int16_t role, std::uint8_t mode, ObjectId plane) {
        makePlane(plane);
        Flight* flight = makeFlight({plane});
        flight->role = role;
        flight->mode = mode;
        return flight;
    }
    // Up to four flights form mission 0; unused member cells stay -1 and each flight's mission
    // field is pointed at it.
    void missionOf(std::vector<std::int16_t> flights) {
        std::int16_t members[4] = {-1, -1, -1, -1};
        for (std::size_t i = 0; i < flights.size(); ++i) members[i] = flights[i];
        CreateMission(0, OBJECT_PLANE, 0, 6, members, 0);
        for (std::int16_t id : flights) GetFlightSlot(id)->mission = 0;
    }
};

TEST_F(MissionPartnerTest, HigherScoreWinsAndTheFirstKeepsATie) {
    struct Case {
        std::int16_t roleA;
        std::uint8_t modeA;
        std::int16_t roleB;
        std::uint8_t modeB;
        int cover;   // 0 A, 1 B, -1 none
        int strike;
    };
    const Case cases[] = {
        {FROLE_ESCORT, AI_DOGFIGHTING, FROLE_AIR_INTERCEPT, AI_CRUISING, 1, -1},  // 7 against 9
        {FROLE_ESCORT, AI_CRUISING, FROLE_AIR_INTERCEPT, AI_CRUISING, 0, -1},     // 10 against 9
        {FROLE_AIR_INTERCEPT, AI_DOGFIGHTING, FROLE_ESCORT, AI_DOGFIGHTING, 1, -1},  // 6 against 7
        {FROLE_WW, AI_CRUISING, FROLE_EECM, AI_CRUISING, 0, 0},                    // cover 3-3, strike 10-8
        {FROLE_WW, AI_ATTACKING_VEHICLES, FROLE_AIR_KILL, AI_CRUISING, 1, 0},      // cover 3-5, strike 9-0
        {FROLE_GROUND_KILL, AI_STRIKING, FROLE_GROUND_INTERCEPT, AI_ATTACKING_VEHICLES, -1, 1},  // strike 3-7
        {FROLE_GROUND_KILL, AI_CRUISING, FROLE_EECM, AI_ATTACKING_VEHICLES, 1, 1},  // cover 0-3, strike 5-7
        {FROLE_GROUND_INTERCEPT, AI_CRUISING, FROLE_HVA_PATROL, AI_CRUISING, -1, 0},
        {FROLE_TRANSPORT, AI_CRUISING, FROLE_LVA_PATROL, AI_CRUISING, -1, -1},
    };
    for (const Case& c : cases) {
        // SetUp and TearDown run by hand so each case starts with flight ids 0, 1, 2 in a fresh
        // world; the asker is always a cruising escort.
        SetUp();
        Flight* asking = flightOf(FROLE_ESCORT, AI_CRUISING, 1);
        Flight* a = flightOf(c.roleA, c.modeA, 2);
        Flight* b = flightOf(c.roleB, c.modeB, 3);
        missionOf({asking->id, a->id, b->id});
        const std::int16_t ids[] = {a->id, b->id};
        // ids maps a case's 0 and 1 to flights A and B; -1 means neither is chosen.
        EXPECT_EQ(FindMissionCoverFlight(asking), c.cover < 0 ? -1 : ids[c.cover]) << c.roleA << "/" << c.roleB;
        EXPECT_EQ(FindMissionStrikeFlight(asking), c.strike < 0 ? -1 : ids[c.strike]) << c.roleA << "/" << c.roleB;
        TearDown();
    }
}

// An empty flight is skipped as a partner, and a flight outside any mission finds none.
TEST_F(MissionPartnerTest, FlightsNotInUseAndTheAskerDoNotCount) {
    Flight* asking = flightOf(FROLE_AIR_INTERCEPT, AI_CRUISING, 1);
    Flight* empty = flightOf(FROLE_ESCORT, AI_CRUISING, 2);
    empty->memberCount = 0;
    missionOf({asking->id, empty->id});
    EXPECT_EQ(FindMissionCoverFlight(asking), -1);
    asking->mission = -1;
    EXPECT_EQ(FindMissionCoverFlight(asking), -1);
}

class FormationTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (ObjectId id : {10, 11, 12, 13}) makePlane(id);
        Fake.calls.clear();
    }
    // elementLeader holds the partner each plane flies with, -1 when unpaired.
    ObjectId leaderOf(ObjectId id) { return GetPlane(id)->elementLeader; }
};

// With two planes positions 0 and 1 pair; once a third exists pairs are 0 with 2 and 1 with 3.
TEST_F(FormationTest, PairsByWingPosition) {
    Flight* pair = makeFlight({10, 11});
    LinkFlightFormation(pair);
    EXPECT_EQ(leaderOf(10), 11);
    EXPECT_EQ(leaderOf(11), 10);
    pair->memberCount = 3;
    pair->members[2] = 12;
    SetWingPosition(*GetPlane(12), 2);
    LinkFlightFormation(pair);
    EXPECT_EQ(leaderOf(10), 12);
    EXPECT_EQ(leaderOf(12), 10);
    EXPECT_EQ(leaderOf(11), -1);  // its partner's slot 3 is empty
    pair->memberCount = 4;
    pair->members[3] = 13;
    SetWingPosition(*GetPlane(13), 3);
    LinkFlightFormation(pair);
    EXPECT_EQ(leaderOf(11), 13);
    EXPECT_EQ(leaderOf(13), 11);
}

TEST_F(FormationTest, RemovingAPlaneMovesTheRestUpAndKeepsPairs) {
    Flight* flight = makeFlight({10, 11, 12, 13});
    LinkFlightFormation(flight);
    // knownBy 0x0B sets bits 0, 1 and 3, one per wing position that knows the contact.
    flight->contacts[0] = {50, 0x0B, 0, 0};  // known by positions 0, 1 and 3
    // The count is lowered and slot 1 cleared before the call, the state the removal works from.
    flight->memberCount = 3;
    flight->members[1] = -1;
    RemovePlaneFromFlight(flight->id, 11);
    EXPECT_EQ(flight->members[0], 10);
    EXPECT_EQ(flight->members[1], 12);
    EXPECT_EQ(flight->members[2], 13);
    EXPECT_EQ(flight->members[3], -1);
    EXPECT_EQ(GetWingPosition(*GetPlane(12)), 1);
    EXPECT_EQ(GetWingPosition(*GetPlane(13)), 2);
    EXPECT_EQ(leaderOf(13), -1);  // its partner left and no unpaired mate is after it
    EXPECT_EQ(leaderOf(10), 12);
    // 0x0B loses bit 1 and bit 3 moves down to 2: 0x01 | 0x04 = 0x05.
    EXPECT_EQ(flight->contacts[0].knownBy, 0x05);  // bit 1 gone, bit 3 moved down
    EXPECT_TRUE(Fake.calls.empty());               // single play: nothing sent
}

TEST_F(FormationTest, UnpairedMatesPairUpAndTheLastPairingHolds) {
    // A network game sends the changed flight once; with plane 13 gone, 10 and 12 pair and the
    // unpaired 11 follows 10.
    NetGameActive = 1;
    Flight* flight = makeFlight({10, 11, 12, 13});
    flight->memberCount = 3;
    flight->members[3] = -1;
    RemovePlaneFromFlight(flight->id, 13);
    EXPECT_EQ(leaderOf(10), 12);
    EXPECT_EQ(leaderOf(11), 10);
    EXPECT_EQ(leaderOf(12), 10);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"SendNetFlight " + std::to_string(flight->id)}));
}

class FlightRadioTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        makePlane(10);
        makePlane(11);
        flight_ = makeFlight({10, 11}, 2);
        flight_->callsign = 7;
        flight_->callsignNumber = 4;
        Fake.calls.clear();
    }
    Flight* flight_ = nullptr;
};

TEST_F(FlightRadioTest, LeaderCallsTheFlight) {
    LeaderRadioFlight(flight_->id, 2);
    LeaderRadioFlight(flight_->id, 3);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"radio 136 m:0,10,16,0,2 av:7,4,0,2",
                                                    "radio 137 m:0,10,16,0,3 av:7,4,0,3"}));
}

TEST_F(FlightRadioTest, TerritoryCallsByGroundAndWaypoint) {
    struct Case {
        std::uint8_t ground;      // allegiance under the flight
        bool atKey;
        std::uint8_t lastCall;
        const char* expected;     // nullptr: no call
    };
    // territoryCall remembers the last call, so a call is not repeated: over ground 9 the key
    // waypoint makes call 1 once and other waypoints call 5 once.
    const Case cases[] = {
        {9, true, 0, "radio 37 m:0,10,16,0,1 av:7,4,1"},
        {9, true, 1, nullptr},
        {9, false, 1, "radio 35 m:0,10,16,0,5 av:7,4,1"},
        {9, false, 5, nullptr},
        {6, true, 0, "radio 37 m:0,10,16,0,2 av:7,4,3"},
        {6, false, 0, "radio 34 m:0,10,16,0,3 av:7,4,1"},
        {6, false, 3, nullptr},
        {2, true, 0, "radio 38 m:0,10,16,0,9 av:7,4"},
        {2, false, 9, nullptr},
    };
    Fake.everyoneEnemies = true;   // every other allegiance is an enemy ...
    Fake.neutralAllegiance = 6;    // ... but ground allegiance 6 is tested as neutral after it
    flight_->keyWaypoint = 3;
    for (const Case& c : cases) {
        Fake.calls.clear();
        Fake.groundAllegiance = c.ground;
        // In each case only ground 9 counts as enemy; 6 is neutral and 2 neither.
        Fake.everyoneEnemies = c.ground == 9;
        flight_->currentWaypoint = c.atKey ? 3 : 1;
        flight_->territoryCall = c.lastCall;
        AnnounceFlightTerritory(flight_);
        const std::vector<std::string> radio = Fake.callsStartingWith("radio");
        EXPECT_EQ(radio, c.expected ? std::vector<std::string>{c.expected} : std::vector<std::string>{})
            << int(c.ground) << " " << c.atKey << " " << int(c.lastCall);
    }
    Fake.calls.clear();
    // A single plane makes no territory call.
    flight_->memberCount = 1;
    AnnounceFlightTerritory(flight_);
    EXPECT_TRUE(Fake.calls.empty());
}

TEST_F(FlightRadioTest, TerritoryLooksUpTheTileWithTheMapFlipped) {
    // North tile 5 and east tile 7 reach the lookup as east first and the north index flipped.
    flight_->pos[0] = TileCentreToMetres(5);  // north
    flight_->pos[1] = TileCentreToMetres(7);  // east
    AnnounceFlightTerritory(flight_);
    EXPECT_EQ(Fake.calls.at(0), "GetAllegianceAt 7 395");
}

TEST_F(FlightRadioTest, ContactReportsFallDueByTheSecondsSinceTheLastUpdate) {
    // Three seconds have passed since the last update, and each unknown contact's age is cut by
    // that.
    GameClock.second = 10;
    flight_->lastUpdate.second = 7;  // three seconds
    flight_->contacts[0] = {11, 0, 5, 0};  // due in five: two left
    flight_->contacts[1] = {11, 0, 3, 0};  // due now: reported and freed
    flight_->contacts[2] = {11, 1, 0, 0};  // known by a member: nothing
    flight_->contacts[3] = {12, 0, 0, 0};  // no such plane: nothing
    UpdateFlightContactReports(flight_);
    EXPECT_EQ(flight_->contacts[0].age, 2);
    // Age 3 reaches 0: reported by radio and its plane cleared; known or missing planes stay as
    // they were.
    EXPECT_EQ(flight_->contacts[1].plane, -1);
    EXPECT_EQ(flight_->contacts[2].plane, 11);
    EXPECT_EQ(flight_->contacts[3].plane, 12);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"radio 273 m:0,10,0,11 av:"}));
    // Clearing empties every contact's plane and knownBy.
    ClearFlightTargetList(flight_);
    for (const FlightContact& contact : flight_->contacts) {
        EXPECT_EQ(contact.plane, -1);
        EXPECT_EQ(contact.knownBy, 0);
    }
}

TEST_F(FlightRadioTest, LightsSkipThePlayersPlaneAndFollowDayAndGround) {
    // Plane 11 is the player's, so only the leader 10 runs a light sequence.
    PlayerPlaneId = 11;
    const std::string leader = std::to_string(GetPlane(10)->shape);
    SwitchFlightLightsOff(flight_);
    EXPECT_TRUE(flight_->flags & FLIGHT_LIGHTS_OFF);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssRunSequence " + leader + " 89"}));

    struct Case {
        std::uint8_t day;
        bool enemyGround;
        bool flagSet;
        const char* sequence;  // nullptr: nothing runs
    };
    // Each state runs at most one sequence: 90 when the flag is set by day or over enemy ground,
    // 89 when it is clear at night over friendly ground, nothing otherwise.
    const Case cases[] = {
        {1, false, true, " 90"}, {1, false, false, nullptr}, {0, true, true, " 90"},
        {0, true, false, nullptr}, {0, false, false, " 89"}, {0, false, true, nullptr},
    };
    for (const Case& c : cases) {
        DaylightFlag = c.day;
        Fake.everyoneEnemies = c.enemyGround;
        Fake.groundAllegiance = 9;
        flight_->flags = c.flagSet ? FLIGHT_LIGHTS_OFF : 0;
        Fake.calls.clear();
        UpdateFlightLights(flight_);
        const std::vector<std::string> runs = Fake.callsStartingWith("ssRunSequence");
        EXPECT_EQ(runs, c.sequence ? std::vector<std::string>{"ssRunSequence " + leader + c.sequence}
                                   : std::vector<std::string>{})
            << int(c.day) << c.enemyGround << c.flagSet;
    }
}

TEST_F(FlightRadioTest, RadarAndDeviceSwitchOnOnce) {
    SwitchFlightRadarOn(flight_->id);
    // The second call does nothing while radarOn is set.
    SwitchFlightRadarOn(flight_->id);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"SwitchRadarOn 10"}));
    Fake.calls.clear();
    flight_->radarOn = 0;
    flight_->planeType = 39;  // a helicopter has no radar
    SwitchFlightRadarOn(flight_->id);
    EXPECT_TRUE(Fake.calls.empty());
    EXPECT_EQ(flight_->radarOn, 0);

    // An ECM strength alone switches nothing; only with deviceFitted does ecmOn go to 1 and the
    // flag get set.
    GetPlane(10)->ecmStrength = 2;
    SwitchFlightDeviceOn(flight_->id);
    EXPECT_EQ(GetPlane(10)->ecmOn, 0);  // no device fitted
    flight_->deviceFitted = 1;
    SwitchFlightDeviceOn(flight_->id);
    EXPECT_EQ(GetPlane(10)->ecmOn, 1);
    EXPECT_TRUE(flight_->flags & FLIGHT_DEVICE_ON);
}

// A route of waypoints 1000 eight-foot units apart along north.
class RouteTest : public WorldTest {
protected:
    // Waypoints 0 to 3 lie on z 0 to 3000, so each leg is 1000 x 2.4384 = 2438.4 m and the last
    // has none.
    void SetUp() override {
        WorldTest::SetUp();
        flight_ = makeFlight({});
        flight_->waypointCount = 4;
        for (int i = 0; i < 4; ++i) {
            flight_->waypoints[i].z = 1000 * i;
            flight_->waypoints[i].task = TASK_PASS;
        }
        CalcWaypointLegLengths(flight_);
    }
    Flight* flight_ = nullptr;
};

TEST_F(RouteTest, LegLengthsAndTheDistanceToGo) {
    EXPECT_FLOAT_EQ(flight_->waypoints[0].legLength, 2438.4f);
    EXPECT_FLOAT_EQ(flight_->waypoints[2].legLength, 2438.4f);
    EXPECT_EQ(flight_->waypoints[3].legLength, 0.0f);
    flight_->pos[0] = 1000.0;  // 1438.4 m short of waypoint 1
    flight_->currentWaypoint = 1;
    // From 1000 m north, waypoint 1 at 2438.4 m is 1438.4 away, then two full legs to the end; a
    // refuel task at 2, then at 1, ends the sum there.
    EXPECT_NEAR(FlightDistanceToGo(flight_), 1438.4 + 2 * 2438.4, 1e-3);
    flight_->waypoints[2].task = TASK_REFUEL;
    EXPECT_NEAR(FlightDistanceToGo(flight_), 1438.4 + 2438.4, 1e-3);  // stops at the refuelling point
    flight_->waypoints[1].task = TASK_REFUEL;
    EXPECT_NEAR(FlightDistanceToGo(flight_), 1438.4, 1e-3);
    // At the last waypoint only the distance to it, 7315.2 - 1000 = 6315.2, is left.
    flight_->currentWaypoint = 3;
    EXPECT_NEAR(FlightDistanceToGo(flight_), 3 * 2438.4 - 1000.0, 1e-3);
}

TEST_F(RouteTest, KeyWaypointIsTheFirstInterceptOrLaterTask) {
    // Without an intercept-or-later task the last waypoint is key; a patrol loop does not count,
    // the intercept at 1 does, and no waypoints gives 0.
    EXPECT_EQ(FindKeyWaypoint(flight_), 3);  // none: the last
    flight_->waypoints[2].task = TASK_PATROL_LOOP;
    EXPECT_EQ(FindKeyWaypoint(flight_), 3);
    flight_->waypoints[2].task = 7;
    flight_->waypoints[1].task = TASK_INTERCEPT;
    EXPECT_EQ(FindKeyWaypoint(flight_), 1);
    flight_->waypointCount = 0;
    EXPECT_EQ(FindKeyWaypoint(flight_), 0);

    // The strike key waypoint is the key one when its task is 30 and 0 when it is 50.
    flight_->keyWaypoint = 2;
    flight_->waypoints[2].task = 30;
    EXPECT_EQ(GetStrikeKeyWaypoint(flight_), 2);
    flight_->waypoints[2].task = 50;
    EXPECT_EQ(GetStrikeKeyWaypoint(flight_), 0);
}

TEST_F(FlightStoreTest, RangeOnTellingRows) {
    Flight* flight = makeFlight({});
    flight->planeType = 2;  // f16 at sea level on its internal fuel
    flight->fuel = 3104.0f;
    // About 2464 km on 3104 of fuel at 250; speeds 0.5 and 1.0 give the same range.
    EXPECT_NEAR(CalcFlightRange(flight, 250.0), 2464386.0328, 1e-3);
    EXPECT_EQ(CalcFlightRange(flight, 0.5), CalcFlightRange(flight, 1.0));
    flight->pos[2] = -6096.0;  // thinner air at 20,000 ft: less drag at this speed, farther
    EXPECT_GT(CalcFlightRange(flight, 250.0), 2464386.0328);

    flight->planeType = 39;  // comanche, role 5: the simple formula
    flight->fuel = 946.0f;
    EXPECT_NEAR(CalcFlightRange(flight, 50.0), 375531.3471, 1e-3);

    flight->planeType = 2;
    flight->fuel = -8627.0f;  // no weight at all: the log would be undefined
    EXPECT_FATAL(CalcFlightRange(flight, 250.0), "w1 very small");
}

TEST_F(FlightStoreTest, DistanceBetweenFlightsRefusesIdsNotInUse) {
    Flight* a = makeFlight({});
    Flight* b = makeFlight({});
    a->pos[0] = 300.0;
    b->pos[1] = 400.0;
    b->pos[2] = -5000.0;
    // 300 m one way and 400 the other make 500; the 5000 m altitude difference is left out.
    EXPECT_DOUBLE_EQ(DistanceBetweenFlights(a->id, b->id), 500.0);
    // Ids must lie in 0 to numflights - 1, and each argument is named in its own message.
    EXPECT_FATAL(DistanceBetweenFlights(-1, 0), "flight_number_1 is out of range in DistanceBetweenFlights");
    EXPECT_FATAL(DistanceBetweenFlights(0, numflights), "flight_number_2 is out of range in DistanceBetweenFlights");
    EXPECT_FATAL(DistanceBetweenFlights(0, numflights + 1),
                 "flight_number_2 is out of range in DistanceBetweenFlights");
    numflights = 800;  // what a campaign load leaves
    EXPECT_FATAL(DistanceBetweenFlights(800, 0), "flight_number_1 is out of range in DistanceBetweenFlights");
    const double point[3] = {0.0, 0.0, 0.0};
    // From the origin, flight b at 400 m on pos[1] bears atan2(400, 0), a quarter turn.
    EXPECT_DOUBLE_EQ(BearingToFlight(point, b->id), std::atan2(400.0, 0.0));
}

}  // namespace
