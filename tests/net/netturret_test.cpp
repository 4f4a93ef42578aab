// The turret message (type 19): its bytes field by field, the round trip that
// sets a peer's copy of the mount, and the messages it must drop.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ai/turrets.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netturret.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/wpgbased.h"
#include "tests/net/scripted_driver.h"
#include "tests/net/weapon_session.h"

namespace {

// Index of the vehicle type SetUp builds with two turret templates, so mount indexes 0 and 1 exist
// and 2 does not.
constexpr int LAUNCHER = 6;  // two mounts
// 4000 is 0x0FA0, which is why the expected bytes carry 0xA0, 0x0F right after the type; the drop
// test tries its neighbours 3999 and 4001.
constexpr ObjectId UNIT = 4000;

class NetTurret : public WeaponSession {
protected:
    void SetUp() override {
        WeaponSession::SetUp();
        ResetTurretTypes();
        // Each turret-kind entry records its own index as its kind.
        for (int kind = 0; kind < NUM_TURRET_KINDS; ++kind) TurretTypes[kind].kind = static_cast<std::uint8_t>(kind);
        AllocGBVTypes(68);
        GBVType& type = GBVTypes[LAUNCHER];
        std::strcpy(type.name, "launcher");
        type.turretCount = 2;
        // Both templates get weapon type 54 and the SAM kind; CreateGBased below makes the unit
        // from this type.
        type.turretTemplates = AllocTurrets(2);
        for (int i = 0; i < 2; ++i) {
            type.turretTemplates[i].weaponType = 54;
            type.turretTemplates[i].turretKind = TURRET_SAM;
        }
        AllocGBasedTable();
        AllocGBaseds();
        CreateGBased(UNIT, LAUNCHER, 0, 0);
        // Clears what setup may have sent, so each test sees only the packets its own calls
        // produce.
        driver.sent.clear();
    }
    void TearDown() override {
        FreeGBasedStore();
        FreeGBVTypes();
        WeaponSession::TearDown();
    }
    // Builds a type-19 message without the block's end byte: the type, then unit, mount index,
    // elevation and traverse as little-endian 16-bit values, one flag byte and the target, 12
    // bytes in all.
    static std::vector<std::uint8_t> message(std::int16_t unit, std::int16_t index, std::uint16_t elevation,
                                             std::uint16_t traverse, std::uint8_t flags, std::int16_t target) {
        std::vector<std::uint8_t> b{NET_TURRET_TYPE};
        putLe16(b, unit);
        putLe16(b, index);
        putLe16(b, elevation);
        putLe16(b, traverse);
        b.push_back(flags);
        putLe16(b, target);
        return b;
    }
    // Feeds one message to the receiver as if peer 2 had sent it.
    static void receive(const std::vector<std::uint8_t>& bytes) {
        NetSender = 2;
        ReceiveNetTurret(ByteReader(bytes.data(), bytes.size()), -1);
    }
    // Reads the live mount, so a reference taken here sees what the receiver writes.
    static Turret& mount(int i) { return GetGBased(UNIT)->turrets[i]; }
};

// Expected bytes: 19, unit 4000, index 1, pitch 0xE4A8 as A8 E4, heading 0x8123 as 23 81, flags 1
// with bit 0x10 left out, target 0x0107, then 0 closing the block; the three other sends add
// nothing, so one packet goes.
TEST_F(NetTurret, SendsTheFieldsInOrder) {
    Turret& turret = mount(1);
    turret.pitch = 0xE4A8;
    turret.heading = 0x8123;
    turret.turretFlags = TURRET_FIRING | 0x10;  // only the firing bit goes
    turret.target = 0x0107;
    SendNetTurret(UNIT, 1);
    SendNetTurret(UNIT, 2);  // a mount the unit lacks: nothing
    SendNetTurret(4999, 0);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    const std::vector<std::uint8_t> expected{19, 0xA0, 0x0F, 1, 0, 0xA8, 0xE4, 0x23, 0x81, 1, 0x07, 0x01, 0};
    EXPECT_EQ(driver.sent[0].data, expected);
}

TEST_F(NetTurret, ARoundTripSetsTheAnglesFiringBitAndTarget) {
    Turret& turret = mount(0);
    turret.pitch = 0xD000;
    turret.heading = 0x4000;
    turret.turretFlags = TURRET_FIRING;
    turret.target = 12;
    SendNetTurret(UNIT, 0);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    std::vector<std::uint8_t> bytes = driver.sent[0].data;
    bytes.pop_back();  // the block's end
    // Zeroes the mount through the reference, so every value checked next came from the message.
    turret = Turret{};
    receive(bytes);
    EXPECT_EQ(turret.pitch, 0xD000);
    EXPECT_EQ(turret.heading, 0x4000);
    EXPECT_EQ(turret.turretFlags, TURRET_FIRING);
    EXPECT_EQ(turret.target, 12);
    // A message with the bit clear clears it.
    receive(message(UNIT, 0, 1, 2, 0, -1));
    EXPECT_EQ(turret.turretFlags & TURRET_FIRING, 0);
    EXPECT_EQ(turret.target, -1);
}

// The five bad messages name units 3999, 5500 and 4001, which SetUp never made, or mounts 2 and
// -1; memcmp then checks that the whole mount is unchanged byte for byte.
TEST_F(NetTurret, DropsAnUnknownUnitAMissingMountAndAShortMessage) {
    const Turret before = mount(0);
    const std::vector<std::uint8_t> bad[] = {
        message(3999, 0, 5, 5, 1, 9),  message(5500, 0, 5, 5, 1, 9), message(UNIT + 1, 0, 5, 5, 1, 9),
        message(UNIT, 2, 5, 5, 1, 9),  message(UNIT, -1, 5, 5, 1, 9),
    };
    for (const auto& bytes : bad) receive(bytes);
    std::vector<std::uint8_t> shortMessage = message(UNIT, 0, 5, 5, 1, 9);
    shortMessage.pop_back();
    receive(shortMessage);
    EXPECT_EQ(std::memcmp(&before, &mount(0), sizeof before), 0);
    // Not while this machine is out of the game.
    NetGameActive = 0;
    receive(message(UNIT, 0, 5, 5, 1, 9));
    EXPECT_EQ(mount(0).target, before.target);
}

}  // namespace
