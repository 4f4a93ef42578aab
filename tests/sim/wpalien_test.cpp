/*
 * Checks the plane store of wpalien: heap failures, CreatePlane refusals, counting and the highest
 * id, release and reset, the shape and livery calls a new plane makes, the plane iterators, and
 * the conversions between flight-model and header values. Each test runs on the WorldTest fixture,
 * which sets up empty plane, flight and mission stores before it and points the shape, side and
 * radio calls at the recording Fake. Tests compare Fake.calls line by line and use EXPECT_FATAL to
 * match a fatal stop's exact text.
 */
#include "sim/wpalien.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ai/tanker.h"
#include "core/memory.h"
#include "missions/options_pending.h"
#include "net/net_pending.h"
#include "sim/gamestate.h"
#include "tests/support/fatal_throw.h"
#include "tests/sim/world_fakes.h"

namespace {

// Plane type bytes for the tests: ReleasePlane treats type 59 as a tanker and type 2 as not one.
constexpr std::uint8_t F16 = 2;
constexpr std::uint8_t KC135 = 59;

// A heap that gives `left` blocks and then nothing.
int heapBlocksLeft = 0;
// Post-decrement: with 11 blocks left the first eleven requests get memory and the twelfth sees 0
// > 0 fail and gets nullptr; the counter goes on falling below zero, so every later request fails
// too.
void* countedHeap(std::size_t bytes) { return heapBlocksLeft-- > 0 ? std::malloc(bytes) : nullptr; }

// Swaps the store's allocator for the counted heap for one block's lifetime.
class HeapScope {
public:
    // The current allocator is saved before the swap so the destructor can put back whatever was
    // installed, not a fixed default.
    explicit HeapScope(int blocks) : previous_(MemoryHeapAlloc) {
        heapBlocksLeft = blocks;
        MemoryHeapAlloc = countedHeap;
    }
    // Restoring at scope end lets FreePlanes and the fixture's TearDown run on the normal heap
    // after a fatal stop inside the block.
    ~HeapScope() { MemoryHeapAlloc = previous_; }

private:
    HeapAllocFn previous_;
};

using PlaneStoreTest = WorldTest;

// The fixture has already allocated both stores; each block allocates again under a limited heap
// to reach one failure point.
TEST_F(PlaneStoreTest, ExhaustedHeapStopsWithTheStoresOwnTexts) {
    {
        HeapScope heap(0);
        // Zero blocks: the very first request, the slot table itself, fails.
        EXPECT_FATAL(AllocPlaneTable(), "Unable to allocate allyplanes in wpalien");
    }
    {
        // The table takes one block, then ten records succeed and the eleventh record request
        // fails partway through AllocPlanes.
        HeapScope heap(1 + 10);  // the table and ten records
        AllocPlaneTable();
        EXPECT_FATAL(AllocPlanes(), "Unable to alloc allyplanes in wpalien");
    }
    // The records made before the failure go back with the store (ASan checks).
    FreePlanes();
    EXPECT_EQ(allyplanes, nullptr);
}

// Checks both ends of the id range and one id in the middle: GetPlaneSlot returns the record,
// while GetPlane returns nullptr for a slot still marked free.
TEST_F(PlaneStoreTest, AllocatedRecordsAreFreeShapelessAndFlightless) {
    for (ObjectId id : {0, 1234, 3999}) {
        const Plane* plane = GetPlaneSlot(id);
        ASSERT_NE(plane, nullptr);
        EXPECT_EQ(plane->status, PLANE_FREE);
        EXPECT_EQ(plane->shape, -1);
        EXPECT_EQ(plane->flight, -1);
        EXPECT_EQ(GetPlane(id), nullptr);
    }
    EXPECT_EQ(planeCount, 0);
}

TEST_F(PlaneStoreTest, CreatePlaneRefusalsStopWithTheirMessages) {
    // Makes id 5 live so that the duplicate case below has a plane to collide with.
    makePlane(5);
    struct Case {
        ObjectId id;
        std::uint8_t type;
        const char* message;
    };
    // Ids run 0 to 3999: -1 has its own message, while -2, 4000 and 32767 all fall outside the
    // range; type 66 and 255 are both past the type table.
    const Case cases[] = {
        {-1, F16, "Can't create plane in NULL_PLANE_ID slot in CreatePlane"},
        {-2, F16, "Mobile number is out of range in CreatePlane"},
        {4000, F16, "Mobile number is out of range in CreatePlane"},
        {32767, F16, "Mobile number is out of range in CreatePlane"},
        {5, F16, "Mobile 5 is already in use in CreatePlane"},
        {6, 66, "Plane type 66 is out of range in CreatePlane"},
        {6, 255, "Plane type 255 is out of range in CreatePlane"},
    };
    for (const Case& c : cases) EXPECT_FATAL(CreatePlane(c.id, c.type, 0, 0, 0, 0, 0), c.message);

    // The fake's ssLoad then answers -1, the failed-load handle.
    Fake.ssLoadFails = true;
    EXPECT_FATAL(CreatePlane(6, F16, 0, 0, 0, 0, 0), "no more shapes");

    FreePlanes();
    // After FreePlanes the slot table is rebuilt without records, so the slot for 6 is a null
    // pointer.
    AllocPlaneTable();  // slot pointers without records
    EXPECT_FATAL(CreatePlane(6, F16, 0, 0, 0, 0, 0), "pl is NULL in CreatePlane");
}

// The dummy id gets a record through makePlane but is left out of planeCount and highestPlaneId,
// and GetPlane does not return it.
TEST_F(PlaneStoreTest, DummyPlaneIsNeverCountedNorLookedUp) {
    makePlane(DUMMY_PLANE_ID, 0);
    EXPECT_EQ(planeCount, 0);
    EXPECT_EQ(highestPlaneId, 0);
    EXPECT_EQ(GetPlane(DUMMY_PLANE_ID), nullptr);
    ASSERT_NE(GetPlaneSlot(DUMMY_PLANE_ID), nullptr);
    EXPECT_EQ(GetPlaneSlot(DUMMY_PLANE_ID)->id, DUMMY_PLANE_ID);
    EXPECT_EQ(GetPlaneSlot(4000), nullptr);
    EXPECT_EQ(GetPlaneSlot(-1), nullptr);
}

TEST_F(PlaneStoreTest, CountStopsAt3999AndReleasesDoNotLowerIt) {
    // Ids 0 to DUMMY_PLANE_ID - 1 give 3999 live planes, so the dummy id is 3999 and the highest
    // live id is 3998.
    for (ObjectId id = 0; id < DUMMY_PLANE_ID; ++id) makePlane(id);
    EXPECT_EQ(planeCount, 3999);
    EXPECT_EQ(highestPlaneId, 3998);
    // Neither the release nor re-creating id 100 changes the count of 3999.
    ReleasePlane(100);
    EXPECT_EQ(planeCount, 3999);
    makePlane(100);
    EXPECT_EQ(planeCount, 3999);
}

// Live ids 2, 5 and 9: releasing 9 scans down to 5, and releasing 5 finds nothing live below it,
// which leaves 0.
TEST_F(PlaneStoreTest, ReleasingTheHighestWalksDownToTheNextLiveSlot) {
    makePlane(2);
    makePlane(5);
    makePlane(9);
    EXPECT_EQ(highestPlaneId, 9);
    ReleasePlane(2);
    EXPECT_EQ(highestPlaneId, 9);  // not the highest: unchanged
    ReleasePlane(9);
    EXPECT_EQ(highestPlaneId, 5);
    ReleasePlane(5);
    EXPECT_EQ(highestPlaneId, 0);  // nothing live below: 0
    ReleasePlane(77);              // a free slot that is not the highest: nothing
    EXPECT_EQ(highestPlaneId, 0);
}

// The record stays in its slot after release: fuel keeps its value, PLANE_FREE is set and
// PLANE_DEAD is cleared.
TEST_F(PlaneStoreTest, ReleaseKeepsTheRecordButFreesTheSlot) {
    Plane* plane = makePlane(7);
    plane->status |= PLANE_DEAD;
    plane->fuel = 1234.0f;
    plane->aiMode = 9;
    ReleasePlane(7);
    EXPECT_EQ(GetPlane(7), nullptr);
    EXPECT_TRUE(plane->status & PLANE_FREE);
    EXPECT_FALSE(plane->status & PLANE_DEAD);
    EXPECT_EQ(plane->fuel, 1234.0f);
    EXPECT_EQ(plane->aiMode, 0);  // SetPlaneAIMode (id, 0) ran first
    ReleasePlane(7);              // a second release finds nothing
    EXPECT_TRUE(plane->status & PLANE_FREE);
}

// Refueller entries become 3, 4, 3, giving a count of 3; releasing tanker 3 empties both of its
// entries and leaves the count at 1.
TEST_F(PlaneStoreTest, ReleasingATankerEmptiesItsRefuellerEntriesAndItsParking) {
    makePlane(3, KC135);
    makePlane(4, KC135);
    MakeRefueller(3);
    MakeRefueller(4);
    MakeRefueller(3);
    Flight* flight = makeFlight({3});
    flight->homeAirbase = 12;
    flight->landAirbase = 40;
    // Only the calls made by ReleasePlane remain, so the home airbase (12) and then the landing
    // airbase (40) are each released for plane 3.
    Fake.calls.clear();
    ReleasePlane(3);
    EXPECT_EQ(RefuellerCount, 1);
    EXPECT_EQ(Refuellers[0].plane, -1);
    EXPECT_EQ(Refuellers[1].plane, 4);
    EXPECT_EQ(Refuellers[2].plane, -1);
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ReleaseParkingSlots 12 3", "ReleaseParkingSlots 40 3"}));

    // A type-2 plane's entry survives its release, so the count rises from 1 to 2.
    makePlane(8, F16);  // not a tanker: its refueller entries stay
    MakeRefueller(8);
    ReleasePlane(8);
    EXPECT_EQ(RefuellerCount, 2);
}

// ResetPlanes unloads each live plane's shape in id order (1, then 6) and returns every slot to
// the empty state.
TEST_F(PlaneStoreTest, ResetUnloadsShapesAndEmptiesTheStore) {
    makePlane(1);
    makePlane(6);
    const std::int16_t shape1 = GetPlane(1)->shape;
    const std::int16_t shape6 = GetPlane(6)->shape;
    Fake.calls.clear();
    ResetPlanes();
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssUnload " + std::to_string(shape1),
                                                    "ssUnload " + std::to_string(shape6)}));
    EXPECT_EQ(GetPlane(1), nullptr);
    EXPECT_EQ(GetPlaneSlot(1)->shape, -1);
    EXPECT_EQ(planeCount, 0);
    EXPECT_EQ(highestPlaneId, 0);
}

TEST_F(PlaneStoreTest, NewPlaneStartsFromTheTypeRowWithNothingTargeted) {
    Plane* plane = makePlane(11, F16, 3);
    EXPECT_EQ(plane->id, 11);
    EXPECT_EQ(plane->objectClass, OBJECT_PLANE);
    EXPECT_EQ(plane->allegiance, 3);
    EXPECT_EQ(plane->typeRow, &PlaneTypeTable[F16]);
    EXPECT_EQ(plane->status, PLANE_UNDAMAGED);  // the f16 row carries no drag chute
    EXPECT_EQ(plane->emconLevel, 1);
    EXPECT_EQ(plane->flight, -1);
    EXPECT_EQ(plane->elementLeader, -1);
    for (ObjectId target : {plane->radarTarget, plane->airTarget, plane->groundTarget, plane->threatPlane,
                            plane->refueller, plane->radarContact, plane->trailingWord})
        EXPECT_EQ(target, -1);
    EXPECT_EQ(plane->orientation.m[0], 1.0);
    EXPECT_EQ(plane->orientation.m[4], 1.0);
    EXPECT_EQ(plane->orientation.m[1], 0.0);
    // apronSlot stays 0 outside network play; with NetGameActive set a new plane gets -1.
    EXPECT_EQ(plane->apronSlot, 0);  // single play keeps the cleared word

    Plane* q71 = makePlane(12, PLAYER_PLANE_TYPE);
    EXPECT_EQ(q71->status, PLANE_UNDAMAGED | PLANE_DRAG_CHUTE);

    NetGameActive = 1;
    EXPECT_EQ(makePlane(13)->apronSlot, -1);
}

// Owner is 0 in a network game that is not co-operative, the server id (42) in a co-op game, and 0
// again for the net player's own plane.
TEST_F(PlaneStoreTest, CoopPlanesBelongToTheHostExceptThePlayersOwn) {
    NetGameActive = 1;
    CommsInfo.serverId = 42;
    EXPECT_EQ(makePlane(1)->owner, 0);  // not co-operative
    CoopGame = 1;
    EXPECT_EQ(makePlane(2)->owner, 42);
    Fake.netPlayerPlane = 3;
    EXPECT_EQ(makePlane(3)->owner, 0);
}

TEST_F(PlaneStoreTest, ShapeCallsOfAnOrdinaryPlane) {
    // Handles start at 40, so the second plane below gets 41.
    Fake.nextInstance = 40;
    makePlane(1, F16, 6);
    // Load, reset, sequence 0, then allegiance 6's marking sequence, 39 in the markings table.
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssLoad f16", "ssReset 40", "ssRunSequence 40 0",
                                                    "ssRunSequence 40 39"}));
    Fake.calls.clear();
    GameOptions[OPTION_SMOKE] = 1;
    // Allegiance 13 adds no marking call, and the smoke option appends sequence 146.
    makePlane(2, F16, 13);  // no markings above allegiance 12; the smoke sequence last
    EXPECT_EQ(Fake.calls, (std::vector<std::string>{"ssLoad f16", "ssReset 41", "ssRunSequence 41 0",
                                                    "ssRunSequence 41 146"}));
}

TEST_F(PlaneStoreTest, PlayerTypeGetsPartShapesAndItsLivery) {
    Fake.nextInstance = 9;
    makePlane(1, PLAYER_PLANE_TYPE, 4);
    std::vector<std::string> expected{"ssLoad q71", "ssReset 9", "ssRunSequence 9 0"};
    // Each part shape is loaded by name and the fake's fixed handle 77 is set into the
    // supershape's local global with the entry number.
    auto part = [&](int entry, const std::string& file) {
        expected.push_back("LoadShape " + file);
        expected.push_back("ssSetLocalGlobal 9 77 " + std::to_string(entry));
    };
    for (int n = 23; n <= 32; ++n) part(n, "q71_" + std::to_string(n) + ".3");
    part(33, "ltipjoin.3");
    part(34, "rtipjoin.3");
    part(35, "l_lerx.3");
    part(36, "r_lerx.3");
    for (int n = 39; n <= 48; ++n) part(n, "q71_" + std::to_string(n) + ".3");
    expected.push_back("ssRunSequence 9 92");  // camouflage off: 91 + 1
    expected.push_back("ssRunSequence 9 35");  // markings of allegiance 4
    EXPECT_EQ(Fake.calls, expected);
}

TEST_F(PlaneStoreTest, CamouflageSequenceByOptionAndAllegiance) {
    // With camouflage off, allegiance 4 gives 91; with it on, allegiances 4, 6, 0 and 14 give 97,
    // 100, 94 and 94.
    EXPECT_EQ(GetQ71CamouflageSequence(4), 91);
    GameOptions[OPTION_CAMOUFLAGE] = 1;
    EXPECT_EQ(GetQ71CamouflageSequence(4), 97);
    EXPECT_EQ(GetQ71CamouflageSequence(6), 100);
    EXPECT_EQ(GetQ71CamouflageSequence(0), 94);
    EXPECT_EQ(GetQ71CamouflageSequence(14), 94);
}

TEST_F(PlaneStoreTest, NationalMarkingsTable) {
    // Marking sequences for allegiances 0 to 12; allegiances 13 and 14 expect no call at all.
    const int expected[13] = {30, 29, 28, 32, 35, 33, 39, 31, 34, 37, 36, 27, 32};
    Plane* plane = makePlane(1);
    for (int allegiance = 0; allegiance < 15; ++allegiance) {
        Fake.calls.clear();
        plane->allegiance = static_cast<std::uint8_t>(allegiance);
        SetPlaneNationalMarkings(plane);
        const std::vector<std::string> want =
            allegiance <= 12 ? std::vector<std::string>{"ssRunSequence " + std::to_string(plane->shape) + " " +
                                                        std::to_string(expected[allegiance])}
                             : std::vector<std::string>{};
        EXPECT_EQ(Fake.calls, want) << allegiance;
    }
    // A plane with shape 0 makes no sequence call.
    plane->shape = 0;
    Fake.calls.clear();
    SetPlaneNationalMarkings(plane);
    EXPECT_TRUE(Fake.calls.empty());
}

TEST_F(PlaneStoreTest, AirlinersLoadTheirNationsShape) {
    struct Case {
        std::uint8_t type;
        std::uint8_t allegiance;
        const char* shape;
    };
    // The 747 and 767 types load a shape named by the allegiance, so the first recorded call is
    // compared for each case.
    const Case cases[] = {
        {AIRLINER_747_TYPE, 0, "ssLoad usa747"}, {AIRLINER_767_TYPE, 1, "ssLoad chi767"},
        {AIRLINER_747_TYPE, 2, "ssLoad uk_747"}, {AIRLINER_767_TYPE, 11, "ssLoad rus767"},
        {AIRLINER_747_TYPE, 12, "ssLoad sau747"}, {AIRLINER_767_TYPE, 14, "ssLoad sau767"},
    };
    ObjectId id = 0;
    for (const Case& c : cases) {
        Fake.calls.clear();
        makePlane(id++, c.type, c.allegiance);
        ASSERT_FALSE(Fake.calls.empty());
        EXPECT_EQ(Fake.calls[0], c.shape);
    }
}

// Planes 1, 4 and 6 fly in flights; plane 5 has none, so the iterators skip it.
class PlaneIterationTest : public WorldTest {
protected:
    // Planes 1 and 6 share an active flight, plane 4 sits alone in an inactive one, and plane 5
    // has no flight; the highest id is 6.
    void SetUp() override {
        WorldTest::SetUp();
        for (ObjectId id : {1, 4, 5, 6}) makePlane(id);
        active_ = makeFlight({1, 6});
        abstract_ = makeFlight({4});
        abstract_->active = 0;
    }
    Flight* active_ = nullptr;
    Flight* abstract_ = nullptr;
};

TEST_F(PlaneIterationTest, NextAndPreviousWrapAtTheHighestId) {
    struct Case {
        ObjectId start;
        ObjectId next;
        ObjectId prev;
    };
    // Plane 5 is never an answer, but it works as a start point. Starts outside 0 to 3999 scan
    // from 0, so they give 1 forward and 6 backward.
    const Case cases[] = {
        {1, 4, 6}, {4, 6, 1}, {6, 1, 4}, {5, 6, 4}, {0, 1, 6},
        {-5, 1, 6},   // outside 0-3999: from 0
        {4000, 1, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetNextPlane(c.start), c.next) << c.start;
        EXPECT_EQ(GetPrevPlane(c.start), c.prev) << c.start;
    }
}

TEST_F(PlaneIterationTest, StartIsTestedLastAndAnEmptyStoreAnswersAtOnce) {
    // With only plane 4 in a flight, the scan from 4 wraps round and tests 4 last, so 4 answers
    // itself.
    GetPlane(1)->flight = -1;
    GetPlane(6)->flight = -1;
    EXPECT_EQ(GetNextPlane(4), 4);
    EXPECT_EQ(GetPrevPlane(4), 4);
    GetPlane(4)->flight = -1;
    EXPECT_EQ(GetNextPlane(4), -1);
    EXPECT_EQ(GetPrevPlane(4), -1);
    // When planeCount is 0 both iterators answer -1 without scanning, even though plane 4 still
    // has a flight.
    planeCount = 0;
    GetPlane(4)->flight = 0;
    EXPECT_EQ(GetNextPlane(3), -1);
    EXPECT_EQ(GetPrevPlane(3), -1);
}

TEST_F(PlaneIterationTest, StartAboveTheLoweredHighestIdEndsAfterOneCycle) {
    // The start (6) now lies above the highest id (5), yet the scan still wraps once and stops, in
    // the campaign mode as in the default mode 2.
    ReleasePlane(6);  // highest drops to 5; a caller may still hold 6
    ASSERT_EQ(highestPlaneId, 5);
    for (std::uint8_t mode : {std::uint8_t{2}, GAME_MODE_CAMPAIGN}) {
        GameMode = mode;
        EXPECT_EQ(GetNextPlane(6), 1);
        EXPECT_EQ(GetPrevPlane(6), 4);
        EXPECT_EQ(GetNextActivePlane(6), 1);
    }
    GameMode = 2;
    GetPlane(1)->flight = -1;
    GetPlane(4)->flight = -1;
    EXPECT_EQ(GetNextPlane(6), -1);
    EXPECT_EQ(GetPrevPlane(6), -1);
    EXPECT_EQ(GetNextActivePlane(6), -1);
}

TEST_F(PlaneIterationTest, ActivePlanesNeedAnActiveFlight) {
    // Plane 4 is skipped while its flight is inactive, so from 4 the next active plane is 6.
    EXPECT_EQ(GetNextActivePlane(-1), 1);
    EXPECT_EQ(GetNextActivePlane(1), 6);
    EXPECT_EQ(GetNextActivePlane(4), 6);
    EXPECT_EQ(GetNextActivePlane(6), 1);
    active_->active = 0;
    // From -1 the scan runs up to the top without wrapping; from 1 it wraps and reaches 1 again
    // without finding another active plane.
    EXPECT_EQ(GetNextActivePlane(-1), -1);  // from -1 the scan ends at the top
    EXPECT_EQ(GetNextActivePlane(1), -1);
    abstract_->active = 1;
    EXPECT_EQ(GetNextActivePlane(4), -1);  // the start itself is not an answer
    EXPECT_EQ(GetNextActivePlane(1), 4);
}

TEST_F(PlaneIterationTest, CampaignWrapsAtTheEndOfTheStore) {
    GameMode = GAME_MODE_CAMPAIGN;
    makePlane(3998)->flight = active_->id;
    // In campaign mode the scan goes past highestPlaneId to the end of the store and only then
    // wraps to 1; in mode 2 it wraps after 6.
    highestPlaneId = 6;  // a campaign walks every slot whatever the highest id
    EXPECT_EQ(GetNextPlane(6), 3998);
    EXPECT_EQ(GetNextActivePlane(6), 3998);
    EXPECT_EQ(GetNextPlane(3998), 1);
    GameMode = 2;
    EXPECT_EQ(GetNextPlane(6), 1);
}

// Expected values follow header = model x 256 / 2.4384 for positions: 2.5 gives 262.47, stored as
// 262. Model x, y and z go to header z, x and y. Pitch and roll change sign and heading keeps it,
// at 65536 / 2pi units per radian.
TEST_F(PlaneStoreTest, FlightModelToHeaderTruncatesTowardZero) {
    Plane* plane = makePlane(1);
    plane->fmSpeed = -100.0f;
    plane->fmPitch = 0.5f;
    plane->fmHeading = -0.25f;
    plane->fmRoll = -3.0f;
    plane->fmPosition = {-1.0, 2.5, -1000.0};
    SyncPlanePosition(1);
    EXPECT_EQ(plane->speed, -194);                           // -194.2
    EXPECT_EQ(plane->pitch, Angle(0x10000 - 5215));          // -5215.19
    EXPECT_EQ(plane->heading, Angle(0x10000 - 2607));        // -2607.59
    EXPECT_EQ(plane->roll, Angle(31291));                    // 31291.13
    EXPECT_EQ(plane->pos.z, -104);                           // -104.99
    EXPECT_EQ(plane->pos.x, 262);                            // 262.47
    EXPECT_EQ(plane->pos.y, -104986);                        // -104986.88
}

TEST_F(PlaneStoreTest, HeaderToFlightModelReadsSignedAngles) {
    Plane* plane = makePlane(1);
    // 0xC000 is read as signed -0x4000 and the sign is flipped, so fmPitch is +pi/2.
    plane->pitch = 0xC000;  // -0x4000: nose up a quarter turn
    plane->heading = 0x4000;
    plane->roll = 0x0000;
    plane->pos = {256, -512, 1024};
    plane->fmWorldVelocity = {0.0, 0.0, -50.0};  // climbing straight up along the nose
    SyncFlightModelFromHeader(1);
    EXPECT_NEAR(plane->fmPitch, 1.5707963, 1e-6);
    EXPECT_NEAR(plane->fmHeading, 1.5707963, 1e-6);
    // Each header unit is 2.4384 / 256 in the model, so pos.z of 1024 gives fmPosition.x of
    // 9.7536.
    EXPECT_DOUBLE_EQ(plane->fmPosition.x, 1024 * 2.4384 / 256);
    EXPECT_DOUBLE_EQ(plane->fmPosition.y, 256 * 2.4384 / 256);
    EXPECT_DOUBLE_EQ(plane->fmPosition.z, -512 * 2.4384 / 256);
    // The nose points up and east: a north velocity of 0 must not divide by
    // the near-zero first orientation element.
    EXPECT_NEAR(plane->fmSpeed, 50.0, 1e-3);
    EXPECT_NEAR(plane->fmBodyVelocity.x, 50.0, 1e-3);
}

TEST_F(PlaneStoreTest, SyncOfAMissingPlaneChangesNothing) {
    // Slot 20 is free, so neither sync touches it: speed keeps its cleared 0 and fmSpeed keeps the
    // 10 set here.
    Plane* slot = GetPlaneSlot(20);
    slot->fmSpeed = 10.0f;
    SyncPlanePosition(20);
    SyncFlightModelFromHeader(20);
    EXPECT_EQ(slot->speed, 0);
    EXPECT_EQ(slot->fmSpeed, 10.0f);
}

TEST_F(PlaneStoreTest, FlightVisibilityIsClearedForFlightsInUse) {
    Flight* first = makeFlight({});
    // makeFlight raises numflights past the first flight; AllocFlight alone does not, so only the
    // first flight is cleared.
    Flight* second = AllocFlight();  // taken but beyond numflights
    first->sideKnowledge[3] = 0x3F;
    second->sideKnowledge[3] = 0x3F;
    ClearFlightVisibility();
    EXPECT_EQ(first->sideKnowledge[3], 0);
    EXPECT_EQ(second->sideKnowledge[3], 0x3F);
}

}  // namespace
