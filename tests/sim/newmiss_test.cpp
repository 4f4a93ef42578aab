/*
 * Exercises the mission store: numbers handed out from a free stack and returned to it, the
 * separate campaign caps for flight and group missions, the fatal messages on misuse, and
 * CreateMission, which fills a chosen number with its members and links each flight or group back
 * to its place. It also covers the follow-up work CreateMission does by member role and kind:
 * picking an escort's target, registering high-value patrol leaders, and choosing train wagon
 * shapes. The fakes record outside calls as strings in Fake.calls, which the tests compare.
 */
#include "sim/newmiss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/sideserv.h"
#include "ai/tanker.h"
#include "core/fixmath.h"
#include "core/memory.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/sides.h"
#include "sim/wpgbased.h"
#include "tests/support/fatal_throw.h"
#include "tests/sim/world_fakes.h"

namespace {

// An allocator that always returns nullptr; installed as MemoryHeapAlloc it makes
// AllocMissionStore fail.
void* noHeap(std::size_t) { return nullptr; }

// All four member places empty.
const std::int16_t NO_MEMBERS[MISSION_MEMBERS] = {-1, -1, -1, -1};

using MissionStoreTest = WorldTest;

// Numbers come out 0, then 1, and a freed 0 is the next handed out. A fresh record is marked free
// in its target type and allegiance with no members; campByte is 255 after an allocation but 0
// after a reset, with campWord -1.
TEST_F(MissionStoreTest, NumbersComeOffInOrderAsFreeRecords) {
    Mission* first = AllocMission(OBJECT_FLIGHT);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->slot, 0);
    EXPECT_EQ(AllocMission(OBJECT_GROUP)->slot, 1);
    EXPECT_EQ(first->targetType, MISSION_FREE);
    EXPECT_EQ(first->allegiance, MISSION_FREE);
    EXPECT_EQ(first->memberCount, 0);
    EXPECT_EQ(first->members[3], -1);
    EXPECT_EQ(first->campByte, 255);  // set by the allocation ...
    FreeMission(0, OBJECT_FLIGHT);
    EXPECT_EQ(AllocMission(OBJECT_FLIGHT)->slot, 0);
    ResetMissionStore();
    EXPECT_EQ(GetMission(0)->campByte, 0);  // ... but not by a reset
    EXPECT_EQ(GetMission(0)->campWord, -1);
    EXPECT_EQ(AllocMission(OBJECT_FLIGHT)->slot, 0);
}

// All max_missions numbers can be taken; with fatal errors turned into throws, the next request
// returns nullptr instead of stopping.
TEST_F(MissionStoreTest, RunningOutIsNoFailure) {
    for (int i = 0; i < max_missions; ++i) ASSERT_NE(AllocMission(OBJECT_GROUP), nullptr);
    ThrowingFatalScope fatal;
    EXPECT_EQ(AllocMission(OBJECT_GROUP), nullptr);
}

// In the campaign each kind has its own cap and counter: flights stop at 400 and groups at 200.
// Freeing flight 5 drops the flight count to 399 and lets one flight in while groups stay full.
// Outside the campaign, freeing and allocating leave the counter alone, while CountMissionKind
// still counts groups and ignores planes.
TEST_F(MissionStoreTest, CampaignCapsEachKindSeparately) {
    GameMode = GAME_MODE_CAMPAIGN;
    for (int i = 0; i < CAMPAIGN_FLIGHT_MISSIONS; ++i) ASSERT_NE(AllocMission(OBJECT_FLIGHT), nullptr) << i;
    EXPECT_EQ(AllocMission(OBJECT_FLIGHT), nullptr);
    for (int i = 0; i < CAMPAIGN_GROUP_MISSIONS; ++i) ASSERT_NE(AllocMission(OBJECT_GROUP), nullptr) << i;
    EXPECT_EQ(AllocMission(OBJECT_GROUP), nullptr);
    EXPECT_EQ(CampaignFlightMissions, 400);
    EXPECT_EQ(CampaignGroupMissions, 200);
    FreeMission(5, OBJECT_FLIGHT);
    EXPECT_EQ(CampaignFlightMissions, 399);
    EXPECT_NE(AllocMission(OBJECT_FLIGHT), nullptr);
    EXPECT_EQ(AllocMission(OBJECT_GROUP), nullptr);

    GameMode = 2;  // outside the campaign no cap and no counting
    FreeMission(6, OBJECT_FLIGHT);
    EXPECT_EQ(CampaignFlightMissions, 400);
    EXPECT_NE(AllocMission(OBJECT_FLIGHT), nullptr);
    EXPECT_EQ(CampaignFlightMissions, 400);
    CountMissionKind(OBJECT_GROUP);
    CountMissionKind(OBJECT_PLANE);  // other kinds count nowhere
    EXPECT_EQ(CampaignGroupMissions, 201);
    EXPECT_EQ(CampaignFlightMissions, 400);
}

TEST_F(MissionStoreTest, MisuseStopsWithItsMessages) {
    // With every number on the stack the count is refused before the cell
    // above the stack's top is read.
    EXPECT_FATAL(FreeMission(3, OBJECT_FLIGHT), "nummissionsfree 600 is greater than max_missions 600");
    // One number taken leaves 599 on the stack, which the next checks depend on.
    AllocMission(OBJECT_FLIGHT);
    EXPECT_FATAL(FreeMission(600, OBJECT_FLIGHT), "Bad MISSION id 600 in FreeMission");
    EXPECT_FATAL(FreeMission(-1, OBJECT_FLIGHT), "Bad MISSION id -1 in FreeMission");
    // The cell a free would write into must hold FREE_INDEX; here it holds 4.
    MissionFreeStack[599] = 4;
    EXPECT_FATAL(FreeMission(0, OBJECT_FLIGHT), "nummissionsfree 599 is not FREE_INDEX");
    // An allocation pops cell 598 and refuses a FREE_INDEX found there.
    MissionFreeStack[598] = FREE_INDEX;
    EXPECT_FATAL(AllocMission(OBJECT_FLIGHT), "Bad MISSION id at 598");

    // The heap allocator is global, so it is swapped only for this call and then restored.
    const HeapAllocFn previous = MemoryHeapAlloc;
    MemoryHeapAlloc = noHeap;
    EXPECT_FATAL(AllocMissionStore(), "Unable to allocate missions in newmiss");
    MemoryHeapAlloc = previous;
}

// Only 0 through 599 are accepted; 599 works once and then counts as used.
TEST_F(MissionStoreTest, CreateMissionRefusesNumbersOutsideTheStoreAndReuse) {
    for (std::int16_t number : {-1, -2, 600, 32767})
        EXPECT_FATAL(CreateMission(number, OBJECT_PLANE, 0, 6, NO_MEMBERS, 0), "Invalid mission number in CreateMission");
    CreateMission(599, OBJECT_PLANE, 0, 6, NO_MEMBERS, 0);
    EXPECT_FATAL(CreateMission(599, OBJECT_PLANE, 0, 6, NO_MEMBERS, 0),
                 "Mission Number is already used in CreateMission");
}

// Members stay in the places given, 1 and 3, and each flight's missionSlot records its place;
// empty places are not counted, giving 2.
TEST_F(MissionStoreTest, CreateMissionStoresMembersInPlaceAndCounts) {
    for (ObjectId id : {1, 2}) makePlane(id);
    Flight* a = makeFlight({1});
    Flight* b = makeFlight({2});
    const std::int16_t members[4] = {-1, a->id, -1, b->id};
    CreateMission(7, OBJECT_PLANE, 3, 22, members, 9);
    const Mission* mission = GetMission(7);
    EXPECT_EQ(mission->memberCount, 2);
    EXPECT_EQ(mission->members[1], a->id);
    EXPECT_EQ(mission->members[3], b->id);
    EXPECT_EQ(mission->role, 22);
    EXPECT_EQ(mission->allegiance, 3);
    EXPECT_EQ(mission->extra, 9);
    EXPECT_EQ(a->missionSlot, 1);
    EXPECT_EQ(b->missionSlot, 3);
    EXPECT_EQ(numMissions, 1);
    // Creating every other number from 0 to 599 makes 600 missions, yet the counter reads 599.
    for (std::int16_t n = 0; n < 650 && n < max_missions; ++n)
        if (n != 7) CreateMission(n, OBJECT_PLANE, 0, 6, NO_MEMBERS, 0);
    EXPECT_EQ(numMissions, 599);  // stops below 599
}

class EscortTest : public WorldTest {
protected:
    // Allocates a flight with the given role and no escorted flight, returning its id.
    std::int16_t flightWithRole(std::int16_t role) {
        Flight* flight = AllocFlight();
        flight->role = role;
        flight->escortedFlight = -1;
        return flight->id;
    }
};

// Without a striker the escort is given the patrol, the later of the two non-escort flights. With
// a striker in any of the four places, the others shifted right, the striker wins. A reset before
// each round frees number 0 for reuse.
TEST_F(EscortTest, EscortProtectsTheFirstStrikerElseTheLastInterceptor) {
    const std::int16_t escort = flightWithRole(FROLE_ESCORT);
    const std::int16_t interceptor = flightWithRole(FROLE_GROUND_INTERCEPT);
    const std::int16_t patrol = flightWithRole(FROLE_LVA_PATROL);
    const std::int16_t members[4] = {escort, interceptor, patrol, -1};
    CreateMission(0, OBJECT_PLANE, 0, 6, members, 0);
    EXPECT_EQ(GetFlightSlot(escort)->escortedFlight, patrol);

    for (int place = 0; place < 4; ++place) {
        ResetMissionStore();
        const std::int16_t striker = flightWithRole(FROLE_GROUND_KILL);
        std::int16_t withStriker[4] = {escort, interceptor, patrol, -1};
        for (int i = 3; i > place; --i) withStriker[i] = withStriker[i - 1];
        withStriker[place] = striker;
        CreateMission(0, OBJECT_PLANE, 0, 6, withStriker, 0);
        EXPECT_EQ(GetFlightSlot(escort)->escortedFlight, striker) << "striker in place " << place;
    }
    EXPECT_EQ(FindEscortedFlight(GetMission(599), escort), -1);  // an empty mission
    EXPECT_EQ(FindEscortedFlight(nullptr, escort), -1);
}

// An HVA patrol flight led by plane 21 registers that leader by its mission's role: AWACS and
// JSTARS patrols with the side service, and a refuelling patrol as a tanker counted once; role 6
// registers nothing.
TEST_F(EscortTest, HighValuePatrolsRegisterTheirLeaderByMissionRole) {
    struct Case {
        std::int16_t missionRole;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {MROLE_AWACS_PATROL, {"RegisterSideAwacs 21"}},
        {MROLE_JSTARS_PATROL, {"RegisterSideJstars 21"}},
        {MROLE_REFPATROL, {"CountTanker"}},
        {6, {}},
    };
    std::int16_t number = 0;
    makePlane(21, 59);  // a tanker registers only as a live plane
    for (const Case& c : cases) {
        // Tanker registrations are cleared each case so RefuellerCount counts only that case.
        InitRefuellers();
        Flight* flight = AllocFlight();
        flight->role = FROLE_HVA_PATROL;
        flight->members[0] = 21;
        const std::int16_t members[4] = {flight->id, -1, -1, -1};
        Fake.calls.clear();
        // number++ gives each case a fresh number, since a used number cannot be created again.
        CreateMission(number++, OBJECT_PLANE, 0, c.missionRole, members, 0);
        EXPECT_EQ(Fake.calls, c.calls) << c.missionRole;
        EXPECT_EQ(RefuellerCount, c.missionRole == MROLE_REFPATROL ? 1 : 0);
    }
    EXPECT_EQ(Refuellers[0].plane, -1);  // the last case registered nothing
}

// Four train groups in slots 10 to 13, each with one member, ground unit 4000 + i in
// GBasedSlots[i]; shapes start at -1 so a loaded shape shows.
class WagonTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        for (int i = 0; i < 4; ++i) {
            groups_[i].kind = OBJECT_TRAIN;
            groups_[i].members[0] = static_cast<ObjectId>(4000 + i);
            groups_[i].memberCount = 1;
            GroupSlots[10 + i] = &groups_[i];
            units_[i].shape = -1;
            GBasedSlots[i] = &units_[i];
        }
    }
    void createTrain(std::uint8_t allegiance = 0) {
        const std::int16_t members[4] = {10, 11, 12, 13};
        CreateMission(0, OBJECT_TRAIN, allegiance, 27, members, 0);
    }
    Group groups_[4]{};
    GBased units_[4]{};
};

// Outside the campaign and network game the first member keeps its shape and each of the other
// three draws once: Random15() % 11 up to 5 loads the truck shape, otherwise the carriage. The
// expected calls and final RandomState come from the same seed drawn three times.
// groups_[2].missionSlot shows each group's place is recorded.
TEST_F(WagonTest, OutsideTheCampaignEachWagonDrawsOnce) {
    SetRandomSeed(0x12345678);
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.push_back(Random15() % 11 <= 5 ? "ssLoad truck_n" : "ssLoad carige");
    const std::uint32_t afterThreeDraws = RandomState;
    SetRandomSeed(0x12345678);
    createTrain();
    EXPECT_EQ(Fake.calls, expected);
    EXPECT_EQ(RandomState, afterThreeDraws);
    EXPECT_EQ(units_[0].shape, -1);  // the engine keeps its shape
    EXPECT_NE(units_[1].shape, -1);
    EXPECT_EQ(groups_[2].missionSlot, 2);
}

// Tries seeds 1 to 39 until both wagon shapes have been loaded.
TEST_F(WagonTest, BothShapesAppearOverSeeds) {
    bool truck = false, carriage = false;
    for (std::uint32_t seed = 1; seed < 40 && !(truck && carriage); ++seed) {
        SetRandomSeed(seed);
        ResetMissionStore();
        Fake.calls.clear();
        createTrain();
        for (const std::string& call : Fake.calls) {
            truck |= call == "ssLoad truck_n";
            carriage |= call == "ssLoad carige";
        }
    }
    EXPECT_TRUE(truck);
    EXPECT_TRUE(carriage);
}

// These cases draw nothing: a network game loads trucks, and a single-player campaign loads
// carriages on side 6 and trucks on side 2. RandomState stays at the seed's value in every case. A
// member that is not a train gets no wagon, leaving two loads.
TEST_F(WagonTest, NetworkAndCampaignTrainsDrawNothing) {
    const std::vector<std::string> trucks(3, "ssLoad truck_n");
    const std::vector<std::string> carriages(3, "ssLoad carige");
    struct Case {
        std::uint8_t net, mode, side;
        const std::vector<std::string>* expected;
    };
    const Case cases[] = {
        {1, 2, 0, &trucks}, {1, GAME_MODE_CAMPAIGN, 6, &trucks},
        {0, GAME_MODE_CAMPAIGN, 6, &carriages}, {0, GAME_MODE_CAMPAIGN, 2, &trucks},
    };
    for (const Case& c : cases) {
        ResetMissionStore();
        Fake.calls.clear();
        NetGameActive = c.net;
        GameMode = c.mode;
        Fake.allegianceSide = c.side;
        SetRandomSeed(99);
        const std::uint32_t before = RandomState;
        createTrain();
        EXPECT_EQ(Fake.calls, *c.expected) << int(c.net) << " " << int(c.mode) << " " << int(c.side);
        EXPECT_EQ(RandomState, before);
    }
    ResetMissionStore();
    Fake.calls.clear();
    NetGameActive = 1;
    groups_[2].kind = OBJECT_GBASED;  // not a train: no wagon
    createTrain();
    EXPECT_EQ(Fake.calls.size(), 2u);
}

}  // namespace
