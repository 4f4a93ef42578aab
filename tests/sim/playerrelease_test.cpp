// The player's release frame by frame: bays, ripple, salvo, the gun and its
// animation, inhibits, side alternation, and the Quick Combat store returns.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "avionics/target.h"
#include "cockpit/hudvars.h"
#include "cockpit/dispcmd.h"
#include "core/fixmath.h"
#include "core/gametime.h"
#include "flight/genflight.h"
#include "input/controls.h"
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

std::int16_t bayDoors = 0;
std::int16_t* fakeBayVariable(std::int16_t) { return &bayDoors; }
std::int16_t* (*const realBayVariable)(std::int16_t) = FindBombBayVariable;
// The display command's part: the press opens a closed main bay and closes an open one.
int bayButtonPresses = 0;
void fakeBayButton() {
    ++bayButtonPresses;
    if (Plane* plane = GetPlane(PlayerPlaneId)) plane->flags ^= PLANE_FLAG_MAIN_BAY;
}
void (*const realBayButton)() = PressBayButton;

class PlayerRelease : public ReleaseWorldTest {
protected:
    void SetUp() override {
        ReleaseWorldTest::SetUp();
        FIREMODE = 0;
        fireNumber = 1;
        fireDelay = 10;
        AUTOCYCLE = 0;
        PlayerControlState.flags2 = 0;
        RippleCount = RippleTimer = 0;
        RippleType = 0;
        GunAnimationTimer = 0;
        bayDoors = 0;
        FindBombBayVariable = fakeBayVariable;
        PressBayButton = fakeBayButton;
        ShootTarget = nullptr;
        presses = bayButtonPresses;
    }
    void TearDown() override {
        FindBombBayVariable = realBayVariable;
        PressBayButton = realBayButton;
        ReleaseWorldTest::TearDown();
    }
    void trigger() { PlayerControlState.flags2 |= CONTROL2_RELEASE; }
    bool latched() const { return (PlayerControlState.flags2 & CONTROL2_RELEASE) != 0; }
    int bayPresses() const { return bayButtonPresses - presses; }

    int presses = 0;
};

// The bay is asked for once, and the request stays latched across frames until the doors report
// open. Only then does one bomb leave and a second press close the bay.
TEST_F(PlayerRelease, AMainBayBombWaitsForTheDoorsWithoutASecondPress) {
    arm(6, 36, 2);
    trigger();
    UpdatePlayerWeaponRelease();  // asks for the doors
    EXPECT_EQ(bayPresses(), 1);
    EXPECT_TRUE(latched());
    EXPECT_EQ(player->stations[6].count, 2);
    EXPECT_TRUE(player->flags & PLANE_FLAG_MAIN_BAY);
    UpdatePlayerWeaponRelease();  // doors still moving
    EXPECT_EQ(player->stations[6].count, 2);
    EXPECT_EQ(bayPresses(), 1);
    // Only the doors variable ends the wait. The main-bay flag was already set by the fake press,
    // yet the count stayed at 2 until this becomes 1.
    bayDoors = 1;
    UpdatePlayerWeaponRelease();  // open: release, then close
    EXPECT_FALSE(latched());
    EXPECT_EQ(player->stations[6].count, 1);
    EXPECT_EQ(CountLiveWeapons(), 1);
    EXPECT_EQ(bayPresses(), 2);
    UpdatePlayerWeaponRelease();  // no press, nothing more
    EXPECT_EQ(player->stations[6].count, 1);
}

// For a side bay, the first trigger only opens the bay and runs its sequence, and it clears the
// request without releasing anything. The missile leaves only on a second trigger, and that
// release clears the bay flag.
TEST_F(PlayerRelease, ASideBayMissileNeedsTwoPresses) {
    struct Case {
        int station;
        std::uint16_t flag;
        const char* sequence;
    };
    for (const Case& c : {Case{4, PLANE_FLAG_SIDE_BAY_4, "ssRunSequence 3 45"},
                          Case{5, PLANE_FLAG_SIDE_BAY_5, "ssRunSequence 3 43"}}) {
        SCOPED_TRACE(c.station);
        // Each case starts with all bays closed and an empty call log, so sequences().front() is
        // the sequence this case started.
        player->flags = 0;
        Fake.calls.clear();
        arm(c.station, 4, 1);
        trigger();
        UpdatePlayerWeaponRelease();
        EXPECT_FALSE(latched());
        EXPECT_TRUE(player->flags & c.flag);
        EXPECT_EQ(player->stations[c.station].count, 1);
        EXPECT_EQ(sequences().front(), c.sequence);
        UpdatePlayerWeaponRelease();
        EXPECT_EQ(player->stations[c.station].count, 1);
        trigger();
        UpdatePlayerWeaponRelease();
        EXPECT_EQ(player->stations[c.station].count, 0);
        EXPECT_FALSE(player->flags & c.flag);  // the release closes the bay again
    }
}

// One trigger in ripple mode gives four releases from a station of six, leaving two. In this
// fixture they fall six frames apart. The bay is closed on the frame of the last release and on no
// earlier frame.
TEST_F(PlayerRelease, ARippleOfFourTenTicksApart) {
    FIREMODE = 1;
    fireNumber = 4;
    fireDelay = 10;
    arm(6, 36, 6);
    // With the bay flag set and the doors variable at 1, the first frame releases at once and
    // spends no frames waiting for the doors.
    player->flags |= PLANE_FLAG_MAIN_BAY;
    bayDoors = 1;
    trigger();
    std::vector<int> releaseFrames;
    std::vector<int> closeFrames;
    for (int frame = 0; frame < 30; ++frame) {
        const std::int16_t before = player->stations[6].count;
        const int pressesBefore = bayPresses();
        UpdatePlayerWeaponRelease();
        if (player->stations[6].count < before) releaseFrames.push_back(frame);
        if (bayPresses() > pressesBefore) closeFrames.push_back(frame);
    }
    EXPECT_EQ(releaseFrames, (std::vector<int>{0, 6, 12, 18}));
    EXPECT_EQ(closeFrames, (std::vector<int>{18}));
    EXPECT_EQ(player->stations[6].count, 2);
}

// The first salvo press after a change of weapon type releases one store (5 to 4). Once
// selectedStation names the station, the next press releases fireNumber stores (4 to 1).
TEST_F(PlayerRelease, ASalvoReleasesTheQuantityOnceTheTypeIsKnown) {
    FIREMODE = 2;
    fireNumber = 3;
    arm(6, 36, 5);
    player->flags |= PLANE_FLAG_MAIN_BAY;
    bayDoors = 1;
    trigger();
    UpdatePlayerWeaponRelease();
    EXPECT_EQ(player->stations[6].count, 4);  // first press after a change of type: one
    player->selectedStation = 6;
    trigger();
    UpdatePlayerWeaponRelease();
    EXPECT_EQ(player->stations[6].count, 1);
}

// A burst runs the 162 sequence and sets the animation timer to 10. Five further updates bring the
// timer to 0, and the 163 sequence runs then.
TEST_F(PlayerRelease, TheGunFiresAnimatesAndJams) {
    arm(GUN_STATION, 1, 500);
    trigger();
    UpdatePlayerWeaponRelease();
    EXPECT_EQ(player->stations[GUN_STATION].count, 495);  // one round and four more at realism 0
    EXPECT_EQ(GunAnimationTimer, 10);
    EXPECT_EQ(sequences(), (std::vector<std::string>{"ssRunSequence 3 162"}));
    EXPECT_TRUE(player->flags & PLANE_FLAG_CANNON_UNSENT);
    for (int frame = 0; frame < 5; ++frame) UpdatePlayerWeaponRelease();
    EXPECT_EQ(GunAnimationTimer, 0);
    EXPECT_EQ(sequences().back(), "ssRunSequence 3 163");

    player->damage[10] = 100;  // certain to jam
    trigger();
    UpdatePlayerWeaponRelease();
    // A jam uses no rounds, yet the request is still cleared, so the trigger must be pressed
    // again.
    EXPECT_EQ(player->stations[GUN_STATION].count, 495);
    EXPECT_FALSE(latched());
}

// Each inhibit clears the request and leaves the count at 2, so nothing waits for the condition to
// pass. The case names put 90 degrees at 16384 and 135 degrees at 24576.
TEST_F(PlayerRelease, InhibitsDropTheRequest) {
    struct Case {
        const char* what;
        std::uint8_t type;
        Angle pitch, roll;
        std::uint8_t hud;
        std::uint8_t onGround;
    };
    const Case cases[] = {
        {"bomb past 135 degrees of pitch", 36, 24577, 0, 4, 0},
        {"bomb rolled past 90 degrees", 36, 0, 16385, 4, 0},
        {"radar missile without a firing solution", 6, 0, 0, 3, 0},
        {"navigation master mode", 36, 0, 0, 5, 0},
        {"on the ground", 36, 0, 0, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arm(6, c.type, 2);
        player->flags |= PLANE_FLAG_MAIN_BAY;
        bayDoors = 1;
        player->pitch = c.pitch;
        player->roll = c.roll;
        player->onGround = c.onGround;
        hudmode = c.hud;
        trigger();
        UpdatePlayerWeaponRelease();
        EXPECT_FALSE(latched());
        EXPECT_EQ(player->stations[6].count, 2);
    }
    // At the limits the bomb goes.
    arm(6, 36, 2);
    // A pitch of -24576 with a roll of exactly 16384 still releases. A pitch of 24577 or a roll of
    // 16385 is inhibited.
    player->pitch = static_cast<Angle>(-24576);
    player->roll = 16384;
    player->onGround = 0;
    hudmode = 4;
    trigger();
    UpdatePlayerWeaponRelease();
    EXPECT_EQ(player->stations[6].count, 1);
}

// With nothing on the station, the request stays latched, and the only sequence run is 163. No
// firing sequence runs.
TEST_F(PlayerRelease, AnEmptyStationKeepsTheRequest) {
    arm(6, 36, 0);
    trigger();
    UpdatePlayerWeaponRelease();
    EXPECT_TRUE(latched());
    EXPECT_EQ(sequences(), (std::vector<std::string>{"ssRunSequence 3 163"}));
}

// The release is called directly here, without the trigger or the bay logic. After station 0
// empties, the selection moves to its twin, station 1. After station 1 empties, the selection
// skips station 2 and goes to the gun.
TEST_F(PlayerRelease, ReleasesAlternateTwinsAndMoveOnWhenEmpty) {
    player->stations[0] = WeaponStation{4, 1};
    player->stations[1] = WeaponStation{4, 1};
    player->stations[2] = WeaponStation{6, 1};
    player->selectedStation = 0;
    ReleaseSelectedWeapon();
    EXPECT_EQ(player->selectedStation, 1);
    ReleaseSelectedWeapon();
    // AIM9X gone: the preference list goes on from AIM9X, where only the gun follows.
    EXPECT_EQ(player->selectedStation, GUN_STATION);
    EXPECT_EQ(CountLiveWeapons(), 2);
    PlayerState.controlMode = 9;  // not flying: nothing
    ReleaseSelectedWeapon();
    // The gun keeps its 500 rounds and no third weapon appears, so the control mode stops the
    // release before anything leaves.
    EXPECT_EQ(player->stations[GUN_STATION].count, 500);
    EXPECT_EQ(CountLiveWeapons(), 2);
}

// In arcade mode a released store is queued and comes back about 1500 ticks after its release.
// Station 0 leaves at tick 0 and station 2 at tick 100, so they return near 1500 and 1600, in
// release order.
TEST_F(PlayerRelease, QuickCombatStoresComeBackAfter1500TicksInOrder) {
    GameMode = GAME_MODE_ARCADE;
    player->stations[0] = WeaponStation{4, 1};
    player->stations[2] = WeaponStation{6, 1};
    player->selectedStation = 0;
    ReleaseSelectedWeapon();  // tick 0
    // Each call advances the queue by FrameTicks. With the fixture's two ticks a call, 50 calls
    // cover the 100 ticks.
    for (int i = 0; i < 50; ++i) UpdateStoreReturns();  // 100 ticks
    player->selectedStation = 2;
    ReleaseSelectedWeapon();  // tick 100
    std::vector<int> returnedAt;
    bool zeroBack = false, twoBack = false;
    // The tick counter moves by FrameTicks with each call, so it stays in step with the queue's
    // own clock. Each station records only the first tick its count is back at 1.
    for (int tick = 100; tick <= 1700; tick += FrameTicks) {
        UpdateStoreReturns();
        if (!zeroBack && player->stations[0].count == 1) {
            zeroBack = true;
            returnedAt.push_back(tick);
        }
        if (!twoBack && player->stations[2].count == 1) {
            twoBack = true;
            returnedAt.push_back(tick);
        }
    }
    ASSERT_EQ(returnedAt.size(), 2u);
    EXPECT_NEAR(returnedAt[0], 1500, 2);
    EXPECT_NEAR(returnedAt[1], 1600, 2);
    // Once both stores are back, the queue head is null again.
    EXPECT_EQ(StoreReturnQueue, nullptr);
    // The gun gets 5 rounds back; chaff and flares one each.
    QueueStoreReturn(GUN_STATION);
    QueueStoreReturn(76);
    QueueStoreReturn(75);
    const std::int16_t rounds = player->stations[GUN_STATION].count;
    // At two ticks a call, 760 calls cover 1520 ticks, just past the 1500-tick wait.
    for (int i = 0; i < 760; ++i) UpdateStoreReturns();
    EXPECT_EQ(player->stations[GUN_STATION].count, rounds + 5);
    EXPECT_EQ(player->decoys[0], 1);
    EXPECT_EQ(player->decoys[1], 1);
}

}  // namespace
