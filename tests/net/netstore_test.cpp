// The store-removal message (type 26): its bytes, and what the receiver
// applies or drops.
#include <gtest/gtest.h>

#include <vector>

#include "core/gametime.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netstore.h"
#include "sim/collev.h"
#include "sim/gamestate.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"
#include "tests/net/scripted_driver.h"

namespace {

// Plane 300 is owned by machine 2 and is this machine's player plane. Station 4 holds two stores
// of kind 6; station 5 holds none.
class RemoveStore : public ::testing::Test {
protected:
    ScriptedDriver driver;
    ClockHookFn savedClock = nullptr;

    void SetUp() override {
        savedClock = MsClock;
        MsClock = fakeClock;
        commsResetState();
        Scripted = &driver;
        commsSetDriverOverride(installScriptedDriver);
        driver.localId = 1;
        driver.setPlayers({1, 2});
        CommsInfo.comms_server_flag = 1;
        ASSERT_EQ(commsOpen(), 0);
        ASSERT_TRUE(commsEstablishLink());
        NetGameActive = 1;
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        // By hand: CreatePlane would load the plane's shape.
        plane = GetPlaneSlot(300);
        *plane = Plane{};
        plane->id = 300;
        plane->shape = -1;
        plane->owner = 2;
        plane->stations[4] = WeaponStation{6, 2};
        plane->stations[5] = WeaponStation{6, 0};
        // The player's aircraft type flown by this machine's player: a store
        // taken off counts in the player's fired weapons.
        plane->type = PLAYER_PLANE_TYPE;
        plane->selectedStation = 4;
        PlayerPlaneId = 300;
    }
    void TearDown() override {
        FreePlanes();
        commsResetState();
        Scripted = nullptr;
        MsClock = savedClock;
        NetGameActive = 0;
        PlayerPlaneId = -1;
    }
    // Sets NetSender as the pump would, then calls the receiver with slot 0.
    void receive(std::vector<std::uint8_t> bytes, std::int32_t sender) {
        NetSender = sender;
        ReceiveNetRemoveStore(ByteReader(bytes.data(), bytes.size()), 0);
    }
    Plane* plane = nullptr;
};

TEST_F(RemoveStore, SendsFourBytesFieldByField) {
    driver.sent.clear();
    SendNetRemoveStore(0x1234, 17);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    // The id goes out low byte first (0x34, 0x12), then the station, then the block terminator.
    EXPECT_EQ(driver.sent[0].data, (std::vector<std::uint8_t>{26, 0x34, 0x12, 17, 0}));
    // Outside a network game nothing is queued.
    NetGameActive = 0;
    driver.sent.clear();
    SendNetRemoveStore(300, 4);
    SendNetBlock(0);
    EXPECT_TRUE(driver.sent.empty());
}

TEST_F(RemoveStore, TakesOneStoreOffTheSendersPlane) {
    const std::int32_t fired = PlayerTally.fired[6];
    // One store comes off station 4 (2 to 1), and the player's fired count for kind 6 rises by
    // one.
    receive({26, 0x2C, 0x01, 4}, 2);  // plane 300, station 4
    EXPECT_EQ(plane->stations[4].count, 1);
    EXPECT_EQ(PlayerTally.fired[6], fired + 1);
}

TEST_F(RemoveStore, RefusesWhatItCannotApply) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t sender;
    };
    // Stations 20 and 255 are out of range, station 5 is empty, and the last case lacks its
    // station byte.
    const Case cases[] = {
        {"a missing plane", {26, 0x2D, 0x01, 4}, 2},
        {"a negative plane id", {26, 0xFF, 0xFF, 4}, 2},
        {"a plane the sender does not simulate", {26, 0x2C, 0x01, 4}, 3},
        {"a station past the gun", {26, 0x2C, 0x01, 20}, 2},
        {"a station far out", {26, 0x2C, 0x01, 255}, 2},
        {"an empty station", {26, 0x2C, 0x01, 5}, 2},
        {"a message cut short", {26, 0x2C, 0x01}, 2},
    };
    const std::int32_t fired = PlayerTally.fired[6];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receive(c.bytes, c.sender);
        // After each refusal both stations are as they were; the tally check after the loop shows
        // that no refusal counted as a shot.
        EXPECT_EQ(plane->stations[4].count, 2);
        EXPECT_EQ(plane->stations[5].count, 0);
    }
    EXPECT_EQ(PlayerTally.fired[6], fired);
}

}  // namespace
