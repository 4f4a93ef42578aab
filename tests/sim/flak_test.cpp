// The flak burst pool against the stores' recording supershape fake.
#include "sim/flak.h"

#include <gtest/gtest.h>

#include <set>

#include "avionics/views.h"
#include "tests/sim/world_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// Frees the pool after each test so the next InitFlak starts from nothing.
class FlakPool : public WorldTest {
protected:
    void TearDown() override {
        FreeFlak();
        WorldTest::TearDown();
    }
    // Counts distinct records reached from FlakFreeHead and stops once more than FLAK_BURSTS are
    // seen, so a list longer than the pool shows as a count above it.
    static int freeCount() {
        std::set<const FlakBurst*> seen;
        for (const FlakBurst* b = FlakFreeHead; b && seen.size() <= FLAK_BURSTS; b = b->next) seen.insert(b);
        return static_cast<int>(seen.size());
    }
};

// InitFlak loads the default burst into slot 0 of each record, leaves slot 1 at -1 and puts every
// record on the free list with none live.
TEST_F(FlakPool, InitLoadsTheDefaultBurstIntoEveryRecord) {
    InitFlak();
    EXPECT_EQ(Fake.callsStartingWith("ssLoad fx_flak").size(), static_cast<std::size_t>(FLAK_BURSTS));
    EXPECT_EQ(freeCount(), FLAK_BURSTS);
    EXPECT_EQ(FlakLiveHead, nullptr);
    for (const FlakBurst& burst : FlakBursts) {
        EXPECT_GE(burst.slots[0], 0);
        EXPECT_EQ(burst.slots[1], -1);
    }
    // A second level set-up releases the instances it replaces.
    Fake.calls.clear();
    InitFlak();
    EXPECT_EQ(Fake.callsStartingWith("ssUnload").size(), static_cast<std::size_t>(FLAK_BURSTS));
    EXPECT_EQ(freeCount(), FLAK_BURSTS);
}

TEST_F(FlakPool, FlakTypesFillTheirSlots) {
    InitFlak();
    // ResetFlakLists empties the free list; loading a type into slot 2 loads once per record and
    // puts each record back on the list once.
    ResetFlakLists();
    EXPECT_EQ(freeCount(), 0);
    LoadFlakType("fx_big", 2);
    EXPECT_EQ(Fake.callsStartingWith("ssLoad fx_big").size(), static_cast<std::size_t>(FLAK_BURSTS));
    EXPECT_EQ(freeCount(), FLAK_BURSTS) << "every record free once";
    for (const FlakBurst& burst : FlakBursts) EXPECT_GE(burst.slots[2], 0);
    Fake.calls.clear();
    // Loading slot 2 again unloads each record's previous instance first.
    LoadFlakType("fx_big2", 2);
    EXPECT_EQ(Fake.callsStartingWith("ssUnload").size(), static_cast<std::size_t>(FLAK_BURSTS));
    EXPECT_FATAL(LoadFlakType("fx_big", 5), "Flak slot 5 out of range for fx_big");
    EXPECT_FATAL(LoadFlakType("fx_neg", -1), "Flak slot -1 out of range for fx_neg");
}

TEST_F(FlakPool, CameraShakeOffsetsAreClearedEachFrame) {
    ShakeAngles[0] = 3;
    ShakeAngles[1] = 0x8000;
    ShakeAngles[2] = 0xFFF9;
    UpdateFlakShake();
    EXPECT_EQ(ShakeAngles[0], 0);
    EXPECT_EQ(ShakeAngles[1], 0);
    EXPECT_EQ(ShakeAngles[2], 0);
}

}  // namespace
