// The radio history: the ring's capacity, sender chains of planes, ground
// units and airbases, expiry and ageing, time warp, a freed plane, the reset.
#include "ai/radiohist.h"

#include <gtest/gtest.h>

#include "core/gametime.h"
#include "sim/objects.h"
#include "sim/wpalien.h"
#include "tests/ai/radio_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// Sets up a world with five airbases, so airbase numbers 0 to 4 exist and airbase 5 is fatal
// further down.
class RadioHistoryTest : public RadioWorldTest {
protected:
    void SetUp() override {
        RadioWorldTest::SetUp();
        Radio.airbases = 5;
    }
    // The receiver class is always OBJECT_FLIGHT here, so every record must also match on that
    // class when looked up.
    void add(int kind, int senderClass = OBJECT_PLANE, int sender = ALLY_NEAR, int receiver = 1) {
        AddMessagetoHistoryTable(kind, senderClass, sender, OBJECT_FLIGHT, receiver);
    }
    bool has(int kind, int senderClass = OBJECT_PLANE, int sender = ALLY_NEAR, int receiver = 1) {
        return MessageInList(kind, senderClass, sender, OBJECT_FLIGHT, receiver) == 1;
    }
    // One AgeRadioHistory call stands for one frame, each taking off FrameTicks of life.
    void frames(int n) {
        for (int i = 0; i < n; ++i) AgeRadioHistory();
    }
};

TEST_F(RadioHistoryTest, HoldsNineHundredNinetyNineAndTheThousandthRemovesTheOldest) {
    // Senders 1, 2 and 3 each get 333 entries, kinds i % 300, with receiver i, filling the ring to
    // its capacity of 999.
    for (int i = 0; i < 999; ++i) add(i % 300, OBJECT_PLANE, static_cast<ObjectId>(1 + i / 300), i);
    EXPECT_EQ(RadioHistoryCount(), 999);
    EXPECT_TRUE(has(0, OBJECT_PLANE, 1, 0));
    // The thousandth entry does not grow the ring: it overwrites the oldest, which was sender 1's
    // first record.
    add(7, OBJECT_PLANE, 5, 5);
    EXPECT_EQ(RadioHistoryCount(), 999);
    EXPECT_FALSE(has(0, OBJECT_PLANE, 1, 0));  // the oldest went first
    EXPECT_TRUE(has(1, OBJECT_PLANE, 1, 1));   // its chain now starts at the next one
    EXPECT_TRUE(has(7, OBJECT_PLANE, 5, 5));
    // A plane's radioLink holds its chain's first entry as index + 1, so 0 can mean an empty
    // chain.
    EXPECT_EQ(GetPlane(1)->radioLink, 2);      // entry 1, index + 1
    // Two thousand more entries from plane 6 overwrite every older entry, leaving plane 1 no
    // records and a radioLink of 0.
    for (int i = 0; i < 2000; ++i) add(i % 250, OBJECT_PLANE, 6, i);  // round and round: never full
    EXPECT_EQ(RadioHistoryCount(), 999);
    EXPECT_FALSE(has(1, OBJECT_PLANE, 1, 1));
    EXPECT_EQ(GetPlane(1)->radioLink, 0);
}

TEST_F(RadioHistoryTest, SendersOfTheSameNumberAreApartAcrossKindsOfRecord) {
    add(64, OBJECT_PLANE, 3);
    EXPECT_TRUE(has(64, OBJECT_PLANE, 3));
    EXPECT_FALSE(has(64, OBJECT_AIRBASE, 3));
    add(64, OBJECT_AIRBASE, 3);
    EXPECT_TRUE(has(64, OBJECT_AIRBASE, 3));
    EXPECT_FALSE(has(65, OBJECT_AIRBASE, 3));
    EXPECT_FALSE(has(64, OBJECT_AIRBASE, 3, 2));  // another receiver
    // A match needs the same receiver class as well as the same kind, sender and receiver.
    EXPECT_FALSE(MessageInList(64, OBJECT_AIRBASE, 3, OBJECT_PLANE, 1));  // another receiver class
    // A plane speaks with one chain whatever plane class it speaks as.
    add(148, OBJECT_TANKER, 3);
    EXPECT_TRUE(has(148, OBJECT_PLANE, 3));
    // Each sender class is checked against its own count, and a number past it stops the game with
    // this message.
    EXPECT_FATAL(add(1, OBJECT_AIRBASE, 5), "Radio history: kind 1 from airbase 5, which does not exist");
    EXPECT_FATAL(has(1, OBJECT_SAM, 4100), "Radio history: kind 1 from ground unit 4100, which does not exist");
    EXPECT_FATAL(has(1, OBJECT_BCOM, 0), "Radio history: kind 1 from class 13, which keeps no history");
    EXPECT_FATAL(add(1, OBJECT_PLANE, 4000), "Radio history: kind 1 from plane 4000, which does not exist");
}

TEST_F(RadioHistoryTest, EntriesExpireAfterSevenHundredFiftyTicksOneAFrame) {
    FrameTicks = 2;
    add(64);
    add(65);
    // Each entry starts with 750 ticks of life, so after 374 two-tick frames it has 2 left.
    frames(374);  // 748 ticks
    EXPECT_TRUE(has(64));
    frames(1);  // 750: life 0
    EXPECT_TRUE(has(64));
    EXPECT_EQ(RadioHistory[RadioHistoryTail].life, 0);
    // A frame that finds the oldest entry at life 0 removes it and ages no other, so entry 65
    // lingers one more frame.
    frames(1);  // the expired one goes; nothing ages this frame
    EXPECT_FALSE(has(64));
    EXPECT_TRUE(has(65));
    EXPECT_EQ(RadioHistory[RadioHistoryTail].life, 0);
    frames(1);
    EXPECT_FALSE(has(65));
    EXPECT_EQ(RadioHistoryCount(), 0);
    EXPECT_EQ(GetPlane(ALLY_NEAR)->radioLink, 0);
}

// Under time warp each frame takes a third of its ticks, carrying the remainder to the next frame.
TEST_F(RadioHistoryTest, UnderTimeWarpEntriesLiveThreeTimesAsLongEvenAtOneTickFrames) {
    TimeWarp = 1;
    FrameTicks = 1;
    add(64);
    frames(3 * 750 - 1);
    EXPECT_EQ(RadioHistory[RadioHistoryTail].life, 1);
    frames(1);
    EXPECT_EQ(RadioHistory[RadioHistoryTail].life, 0);
    frames(1);
    EXPECT_FALSE(has(64));
    FrameTicks = 5;  // a third is 1 with 2 carried
    add(64);
    frames(3);
    // Three five-tick frames take 1 (carry 2), then 7 / 3 = 2 (carry 1), then 6 / 3 = 2, a total
    // of 5.
    EXPECT_EQ(RadioHistory[RadioHistoryTail].life, 750 - 5);
}

// A plane's chain is kept by its slot number, so releasing the plane neither drops its records nor
// stops new ones.
TEST_F(RadioHistoryTest, AFreedPlaneIsStillFoundByItsSlot) {
    add(64, OBJECT_PLANE, HOSTILE);
    ReleasePlane(HOSTILE);
    EXPECT_TRUE(has(64, OBJECT_PLANE, HOSTILE));
    add(65, OBJECT_PLANE, HOSTILE);
    EXPECT_TRUE(has(65, OBJECT_PLANE, HOSTILE));
}

TEST_F(RadioHistoryTest, ResetEmptiesTheRingAndEveryChain) {
    add(64);
    add(64, OBJECT_AIRBASE, 2);
    ResetRadioMessages();
    EXPECT_EQ(RadioHistoryCount(), 0);
    EXPECT_EQ(RadioHistoryHead, 0);
    EXPECT_EQ(RadioHistoryTail, 0);
    EXPECT_EQ(GetPlane(ALLY_NEAR)->radioLink, 0);
    EXPECT_EQ(AirbaseRadioLinks[2], 0);
    // Reset marks every slot unused with kind and life -1 and clears both links.
    for (const RadioHistoryEntry& entry : RadioHistory) {
        EXPECT_EQ(entry.kind, -1);
        EXPECT_EQ(entry.life, -1);
        EXPECT_EQ(entry.previous, 0);
        EXPECT_EQ(entry.next, 0);
    }
    EXPECT_FALSE(has(64));
    AgeRadioHistory();  // an empty ring: nothing to do
    EXPECT_EQ(RadioHistoryCount(), 0);
}

}  // namespace
