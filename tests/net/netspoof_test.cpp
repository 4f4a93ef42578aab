// The spoof message (type 11): its bytes, the chaff launcher's send after the
// cartridge's own message, the round trip that switches this machine's
// missile onto the sender's flare, and what the receiver refuses.
#include <gtest/gtest.h>

#include <vector>

#include "core/gametime.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netspoof.h"
#include "net/netweapon.h"
#include "render/ss.h"
#include "sim/countermeasures.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/net/scripted_driver.h"
#include "tests/net/weapon_session.h"

namespace {


// PEER and THIRD are other machines; PEER_PLANE belongs to PEER and LOCAL_PLANE to this machine.
// All objects share one position.
constexpr std::int32_t PEER = 2, THIRD = 3;
constexpr ObjectId PEER_PLANE = 7, LOCAL_PLANE = 8;
constexpr std::int32_t X = 3 << 19, Y = -100000, Z = 5 << 19;

// Eight bytes: type, chance, plane, seeker kind and decoy id, with 16-bit fields little-endian.
std::vector<std::uint8_t> spoof(std::int16_t chance, std::int16_t plane, std::uint8_t seeker, std::int16_t decoy) {
    std::vector<std::uint8_t> b{NET_LAUNCH_SPOOF_TYPE};
    putLe16(b, chance);
    putLe16(b, plane);
    b.push_back(seeker);
    putLe16(b, decoy);
    return b;
}
// A type-4 message announcing a weapon of the sender at (X, Y, Z).
std::vector<std::uint8_t> cartridge(std::int16_t id, std::uint8_t type, std::int16_t launcher) {
    // The weapon type lands at byte 23: after the type, three 32-bit positions (1–12), three zero
    // words (13–18), the id (19–20) and -1 (21–22).
    std::vector<std::uint8_t> b{NET_MISSILE_TYPE};
    putLe32(b, X);
    putLe32(b, Y);
    putLe32(b, Z);
    for (int i = 0; i < 3; ++i) putLe16(b, 0);
    putLe16(b, id);
    putLe16(b, -1);
    b.push_back(type);
    putLe32(b, 300);
    b.push_back(0);
    putLe16(b, launcher);
    return b;
}

class NetSpoof : public WeaponSession {
protected:
    Weapon* missile = nullptr;  // this machine's, homing on the peer's plane

    // Not co-operative and no player plane unless a test sets one. The fixture missile is an AIM9X
    // owned by this machine and aimed at PEER_PLANE.
    void SetUp() override {
        WeaponSession::SetUp();
        CoopGame = 0;
        PlayerPlaneId = -1;
        PlayerFlightId = -1;
        for (int type : {WEAPON_TYPE_AIM9X, WEAPON_TYPE_AIM120C, WEAPON_TYPE_FLARE, WEAPON_TYPE_CHAFF})
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = 1;
        plane(PEER_PLANE, PEER);
        plane(LOCAL_PLANE, LOCAL);
        missile = CreateWeapon(X - 50000, Y, Z, 0, 0, 0, 1500, WEAPON_TYPE_AIM9X, PEER_PLANE, -1, 0);
        ASSERT_NE(missile, nullptr);
        ASSERT_EQ(missile->owner, LOCAL);
        driver.sent.clear();
    }
    void TearDown() override {
        WeaponSession::TearDown();
        PlayerPlaneId = -1;
    }
    // Every plane sits at (X, Y, Z) and carries three decoys of each kind.
    static Plane* plane(ObjectId id, std::int32_t owner) {
        Plane* p = GetPlaneSlot(id);
        *p = Plane{};
        p->id = id;
        p->shape = -1;
        p->owner = owner;
        p->pos = IntVector{X, Y, Z};
        p->decoys[0] = p->decoys[1] = 3;
        return p;
    }
    // Dispatches on the first byte to the missile or spoof receiver; slot -1 is never read by
    // these checks.
    static void receive(const std::vector<std::uint8_t>& bytes, std::int32_t sender) {
        NetSender = sender;
        if (bytes[0] == NET_MISSILE_TYPE) ReceiveNetMissile(ByteReader(bytes.data(), bytes.size()), -1);
        else ReceiveNetLaunchSpoof(ByteReader(bytes.data(), bytes.size()), -1);
    }
};

TEST_F(NetSpoof, SendsTheFieldsInOrder) {
    // Chance 48 gives 48, 0; 0x0123 gives 23, 01; 0x15E0 gives E0, 15; the trailing 0 is the block
    // terminator.
    SendNetLaunchSpoof(48, 0x0123, 2, 0x15E0);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    const std::vector<std::uint8_t> expected{11, 48, 0, 0x23, 0x01, 2, 0xE0, 0x15, 0};
    EXPECT_EQ(driver.sent[0].data, expected);
}

TEST_F(NetSpoof, ChaffLaunchSendsTheCartridgeThenTheSpoof) {
    // Not co-operative: the chance goes out unscaled (6 for the player's plane).
    Plane* player = plane(LOCAL_PLANE, LOCAL);
    PlayerPlaneId = LOCAL_PLANE;
    player->speed = 400;
    // The AIM120C aimed at LOCAL_PLANE becomes the player's incoming missile, which DropChaff then
    // acts against.
    Weapon* threat = CreateWeapon(X - 50000, Y, Z, 0, 0, 0, 1500, WEAPON_TYPE_AIM120C, LOCAL_PLANE, -1, 0);
    ASSERT_EQ(player->incomingMissile, threat);
    driver.sent.clear();
    DropChaff(LOCAL_PLANE);
    // DropChaff spends one chaff, from 3 down to 2.
    ASSERT_EQ(player->decoys[0], 2);
    Weapon* chaff = nullptr;
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w))
        if (w->type == WEAPON_TYPE_CHAFF) chaff = w;
    ASSERT_NE(chaff, nullptr);
    // Two packets reach the driver with no SendNetBlock call: first the chaff's own missile
    // message, then the spoof with seeker kind 2 for the radar threat.
    ASSERT_EQ(driver.sent.size(), 2u);
    EXPECT_EQ(driver.sent[0].data[0], NET_MISSILE_TYPE);
    EXPECT_EQ(driver.sent[0].data[23], WEAPON_TYPE_CHAFF);
    std::vector<std::uint8_t> expected = spoof(6, LOCAL_PLANE, 2, chaff->permanentId);
    expected.push_back(0);
    EXPECT_EQ(driver.sent[1].data, expected);
}

TEST_F(NetSpoof, ARoundTripSwitchesThisMachinesMissileOntoTheSendersFlare) {
    receive(cartridge(5777, WEAPON_TYPE_FLARE, PEER_PLANE), PEER);
    // The peer's flare is known here by the peer's id 5777.
    Weapon* flare = FindNetWeapon(PEER, 5777);
    ASSERT_NE(flare, nullptr);
    receive(spoof(100, PEER_PLANE, 1, 5777), PEER);
    // The missile now homes on the local flare object, is flagged as decoyed, and keeps its
    // original launch target.
    EXPECT_EQ(missile->target, flare->permanentId);
    EXPECT_TRUE(missile->flags & WEAPON_DECOYED);
    EXPECT_EQ(missile->launchTarget, PEER_PLANE);
}

TEST_F(NetSpoof, RefusesWhatItMustNotApply) {
    receive(cartridge(5777, WEAPON_TYPE_FLARE, PEER_PLANE), PEER);
    receive(cartridge(5778, WEAPON_TYPE_CHAFF, PEER_PLANE), PEER);
    // Flare 5779 is registered as THIRD's, not PEER's.
    receive(cartridge(5779, WEAPON_TYPE_FLARE, PEER_PLANE), THIRD);
    // This machine's own flare, under an id a peer could name.
    Weapon* own = CreateWeapon(X, Y, Z, 0, 0, 0, 300, WEAPON_TYPE_FLARE, -1, LOCAL_PLANE, 0);
    ASSERT_NE(own, nullptr);
    // Missiles of both seekers on every plane a case names, so a missing check shows as a switch.
    std::vector<Weapon*> missiles{missile};
    // Both seeker kinds aimed at every plane a case names; the fixture already holds the AIM9X on
    // PEER_PLANE.
    for (ObjectId target : {PEER_PLANE, LOCAL_PLANE, ObjectId{30}, ObjectId{4500}})
        for (std::uint8_t type : {WEAPON_TYPE_AIM9X, WEAPON_TYPE_AIM120C})
            if (target != PEER_PLANE || type != WEAPON_TYPE_AIM9X)
                missiles.push_back(CreateWeapon(X - 50000, Y, Z, 0, 0, 0, 1500, type, target, -1, 0));
    // Dropping the last byte leaves half of the decoy id.
    std::vector<std::uint8_t> cut = spoof(100, PEER_PLANE, 1, 5777);
    cut.pop_back();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t sender;
    };
    const std::vector<Case> cases = {
        {"a chance below 0", spoof(-1, PEER_PLANE, 1, 5777), PEER},
        {"a chance above 100", spoof(101, PEER_PLANE, 1, 5777), PEER},
        {"seeker kind 0", spoof(100, PEER_PLANE, 0, 5777), PEER},
        {"seeker kind 3", spoof(100, PEER_PLANE, 3, 5777), PEER},
        {"a plane the sender does not simulate", spoof(100, PEER_PLANE, 1, 5779), THIRD},
        {"this machine's plane", spoof(100, LOCAL_PLANE, 1, 5777), PEER},
        {"a missing plane", spoof(100, 30, 1, 5777), PEER},
        {"a plane id past the store", spoof(100, 4500, 1, 5777), PEER},
        {"an unknown decoy", spoof(100, PEER_PLANE, 1, 5800), PEER},
        {"another sender's decoy", spoof(100, PEER_PLANE, 1, 5779), PEER},
        {"this machine's flare", spoof(100, PEER_PLANE, 1, own->id), PEER},
        {"chaff against an infra-red seeker", spoof(100, PEER_PLANE, 1, 5778), PEER},
        {"a flare against a radar seeker", spoof(100, PEER_PLANE, 2, 5777), PEER},
        {"decoy -1", spoof(100, PEER_PLANE, 1, -1), PEER},
        {"a message cut short", cut, PEER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint32_t state = RandomState;
        receive(c.bytes, c.sender);
        for (const Weapon* w : missiles) {
            EXPECT_EQ(w->target, w->launchTarget);
            EXPECT_FALSE(w->flags & WEAPON_DECOYED);
        }
        // An unchanged RandomState shows that no random roll was made for a refused message.
        EXPECT_EQ(RandomState, state);
    }
    // Outside a game in progress nothing is applied either.
    NetGameActive = 0;
    receive(spoof(100, PEER_PLANE, 1, 5777), PEER);
    EXPECT_EQ(missile->target, PEER_PLANE);
}

}  // namespace
