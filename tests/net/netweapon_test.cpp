// The weapon messages (types 4 and 6): their bytes, the round trip into
// another player's weapon on the live list, updates in place, removal by the
// sender only, the incoming-missile link, and what the receivers drop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "core/gametime.h"
#include "flight/damage.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netweapon.h"
#include "render/ss.h"
#include "sim/collev.h"
#include "sim/gamestate.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "tests/net/scripted_driver.h"
#include "tests/net/weapon_session.h"

namespace {

// Shape callbacks for the session: loading yields 0, two calls do nothing, and the fourth records
// each sequence number it is given, so a test reads sequences.back() to see which sequence the
// receiver chose (3 with the motor shown, 4 hidden, in the round trip).
std::int16_t noLoad(const char*) { return 0; }
void noCall(std::int16_t) {}
std::vector<int> sequences;
void recordSequence(std::int16_t, int n) { sequences.push_back(n); }
const SuperShapeCallRedirect recordingShapes{noLoad, noCall, noCall, recordSequence};

// A type-4 message, field by field.
std::vector<std::uint8_t> missile(std::int32_t x, std::int32_t y, std::int32_t z, std::int16_t id, std::int16_t target,
                                  std::uint8_t type, std::int32_t speed = 900, std::uint8_t shown = 1,
                                  std::int16_t launcher = 12, std::uint16_t heading = 0x4000) {
    // Layout, 31 bytes: type 4, x, y, z as little-endian 32-bit, pitch fixed at 0x0100, heading,
    // roll 0, weapon id, target, weapon type byte, speed 32-bit, motor-shown byte, launcher; no
    // block end byte follows.
    std::vector<std::uint8_t> b{4};
    putLe32(b, x);
    putLe32(b, y);
    putLe32(b, z);
    putLe16(b, 0x0100);
    putLe16(b, heading);
    putLe16(b, 0);
    putLe16(b, id);
    putLe16(b, target);
    b.push_back(type);
    putLe32(b, speed);
    b.push_back(shown);
    putLe16(b, launcher);
    return b;
}

// A type-59 message, field by field (byte 28 reserved).
std::vector<std::uint8_t> hit(std::int32_t x, std::int32_t y, std::int32_t z, std::uint8_t type, std::int16_t launcher,
                              std::int16_t target, std::int32_t speed, std::int16_t plane, std::int16_t id) {
    // Layout, 33 bytes: type 59, position, fixed angles, weapon type, launcher, target, speed, a
    // zero byte, the plane hit, then the weapon id.
    std::vector<std::uint8_t> b{59};
    putLe32(b, x);
    putLe32(b, y);
    putLe32(b, z);
    putLe16(b, 0x0100);
    putLe16(b, 0x4000);
    putLe16(b, 0);
    b.push_back(type);
    putLe16(b, launcher);
    putLe16(b, target);
    putLe32(b, speed);
    b.push_back(0);
    putLe16(b, plane);
    putLe16(b, id);
    return b;
}

class NetWeapon : public WeaponSession {
protected:
    // Installs the recording shape callbacks for the whole session.
    NetWeapon() : WeaponSession(&recordingShapes) {}
    void SetUp() override {
        WeaponSession::SetUp();
        sequences.clear();
        // Fills the AIM-120C instance table with 40 upward and restarts its cursor; the round
        // trip's expected shape, 41, is one of these entries.
        for (int i = 0; i < WEAPON_INSTANCES; ++i) WeaponTypeTable[WEAPON_TYPE_AIM120C].instances[i] = 40 + i;
        WeaponTypeTable[WEAPON_TYPE_AIM120C].nextInstance = 0;
        // Plane slot 7 is reset to serve as the weapons' target; messages naming target 7 link it
        // through incomingMissile.
        target = GetPlaneSlot(7);
        *target = Plane{};
        target->id = 7;
        target->shape = -1;
    }
    // Routes by the first byte: the removal and hit types go to their own receivers, anything
    // else, an empty message included, to the missile receiver.
    void receive(const std::vector<std::uint8_t>& bytes, std::int32_t sender) {
        NetSender = sender;
        if (!bytes.empty() && bytes[0] == NET_REMOVE_MISSILE_TYPE)
            ReceiveNetRemoveMissile(ByteReader(bytes.data(), bytes.size()), -1);
        else if (!bytes.empty() && bytes[0] == NET_HIT_BY_MISSILE_TYPE)
            ReceiveNetHitByMissile(ByteReader(bytes.data(), bytes.size()), -1);
        else
            ReceiveNetMissile(ByteReader(bytes.data(), bytes.size()), -1);
    }
    Plane* target = nullptr;
};

// Both messages share one block: the 31-byte missile message, the 3-byte removal (6 and the
// permanent id), then 0 ending the block. y of -2 shows as FE FF FF FF and speed 0x12345 as 45 23
// 01 00; the id sent is permanentId, not id.
TEST_F(NetWeapon, SendsEachMessageFieldByField) {
    Weapon* w = AllocWeapon();
    ASSERT_NE(w, nullptr);
    w->owner = CommsInfo.localId;
    w->pos = IntVector{0x01020304, -2, 0x0A0B0C0D};
    w->pitch = 0x1122;
    w->heading = 0x3344;
    w->roll = 0x5566;
    w->target = 7;
    w->type = WEAPON_TYPE_AIM120C;
    w->speed = 0x00012345;
    w->flags = WEAPON_MOTOR_SHOWN;
    w->launcher = 0x0123;
    driver.sent.clear();
    SendNetMissile(w);
    SendNetRemoveMissile(w);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    const auto lo = static_cast<std::uint8_t>(w->permanentId), hi = static_cast<std::uint8_t>(w->permanentId >> 8);
    const std::vector<std::uint8_t> expected{
        4,    0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 0x22, 0x11, 0x44,
        0x33, 0x66, 0x55, lo,   hi,   7,    0,    6,    0x45, 0x23, 0x01, 0x00, 1,    0x23, 0x01,
        6,    lo,   hi,   0};
    EXPECT_EQ(driver.sent[0].data, expected);
    // Another machine's weapon is never sent on; outside a network game nothing is.
    driver.sent.clear();
    w->owner = 2;
    SendNetMissile(w);
    w->owner = CommsInfo.localId;
    NetGameActive = 0;
    SendNetMissile(w);
    SendNetRemoveMissile(w);
    NetGameActive = 1;
    // The block is flushed with the game active again; sent stays empty, so neither the other
    // owner's weapon nor the sends made while inactive were queued.
    SendNetBlock(0);
    EXPECT_TRUE(driver.sent.empty());
}

TEST_F(NetWeapon, ARoundTripMakesTheSendersWeaponAndUpdatesItInPlace) {
    // x is 1572864 and z 2621440, inside the map; the drop test shows x -1000 and z 4194304
    // outside it.
    const std::int32_t x = 3 << 19, y = -100000, z = 5 << 19;
    receive(missile(x, y, z, 5600, 7, WEAPON_TYPE_AIM120C, 900, 1, 12), 2);
    Weapon* w = FindNetWeapon(2, 5600);
    ASSERT_NE(w, nullptr);
    EXPECT_NE(w->permanentId, 0);
    EXPECT_EQ(w->owner, 2);
    EXPECT_EQ(w->type, WEAPON_TYPE_AIM120C);
    EXPECT_EQ(w->launcher, 12);
    EXPECT_EQ(w->target, 7);
    EXPECT_EQ(w->speed, 900);
    EXPECT_EQ(w->pos.x, x) << "no age: not moved";
    EXPECT_EQ(w->pos.z, z);
    EXPECT_EQ(w->shape, 41);
    EXPECT_EQ(target->incomingMissile, w);
    EXPECT_EQ(sequences.back(), 3) << "shown";
    EXPECT_EQ(CountLiveWeapons(), 1);

    // The next update moves the same record and keeps its shape.
    CommsInfo.comms_time = 5100;
    receive(missile(x + 1000, y, z, 5600, 7, WEAPON_TYPE_AIM120C, 950, 0, 12), 2);
    EXPECT_EQ(FindNetWeapon(2, 5600), w);
    EXPECT_EQ(CountLiveWeapons(), 1);
    EXPECT_EQ(w->shape, 41);
    EXPECT_EQ(w->speed, 950);
    EXPECT_EQ(sequences.back(), 4) << "hidden";
    EXPECT_FALSE(w->flags & WEAPON_MOTOR_SHOWN);

    // Lost its target: the link it held goes.
    receive(missile(x + 2000, y, z, 5600, -1, WEAPON_TYPE_AIM120C), 2);
    EXPECT_EQ(target->incomingMissile, nullptr);

    // The same id from another sender is another weapon; the removal is per sender.
    receive(missile(x, y, z, 5600, -1, WEAPON_TYPE_AIM120C), 3);
    EXPECT_EQ(CountLiveWeapons(), 2);
    // Bytes E0 15 are id 5600 (0x15E0) little-endian; sent from 3 the removal ends only sender 3's
    // record.
    receive({6, 0xE0, 0x15}, 3);
    EXPECT_EQ(FindNetWeapon(3, 5600), nullptr);
    EXPECT_EQ(FindNetWeapon(2, 5600), w);
    receive({6, 0xE0, 0x15}, 2);
    EXPECT_EQ(CountLiveWeapons(), 0);
}

// Each case must leave no weapon alive. Ids 4000, 5501, 6500 and -1 are refused while 5600 is
// taken; types 0, 121 and AIM-9X, which SetUp gave no instances, are refused; so are x -1000, z 8
// << 19 and a message one byte short.
TEST_F(NetWeapon, DropsWhatItCannotApply) {
    const std::int32_t x = 3 << 19, y = -100000, z = 5 << 19;
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> cut = missile(x, y, z, 5600, -1, WEAPON_TYPE_AIM120C);
    cut.pop_back();
    const Case cases[] = {
        {"a list end's id", missile(x, y, z, 5501, -1, WEAPON_TYPE_AIM120C)},
        {"an id below the weapons", missile(x, y, z, 4000, -1, WEAPON_TYPE_AIM120C)},
        {"an id past the store", missile(x, y, z, 6500, -1, WEAPON_TYPE_AIM120C)},
        {"a negative id", missile(x, y, z, -1, -1, WEAPON_TYPE_AIM120C)},
        {"type 0", missile(x, y, z, 5600, -1, 0)},
        {"a type past the table", missile(x, y, z, 5600, -1, 121)},
        {"a type without instances", missile(x, y, z, 5600, -1, WEAPON_TYPE_AIM9X)},
        {"x west of the map", missile(-1000, y, z, 5600, -1, WEAPON_TYPE_AIM120C)},
        {"z past the map", missile(x, y, 8 << 19, 5600, -1, WEAPON_TYPE_AIM120C)},
        {"a message cut short", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receive(c.bytes, 2);
        EXPECT_EQ(CountLiveWeapons(), 0);
    }
    // A removal never touches this machine's own weapons.
    Weapon* own = AllocWeapon();
    own->owner = CommsInfo.localId;
    receive({6, static_cast<std::uint8_t>(own->id), static_cast<std::uint8_t>(own->id >> 8)}, 2);
    receive({6, static_cast<std::uint8_t>(own->id)}, 2);
    EXPECT_TRUE(own->live);
}

// Expected: 59, position and angles as in the missile message, type 6, launcher 0x0123, target 7,
// speed, the zero byte, plane 0x0207 as 07 02, the weapon's permanent id, then 0 ending the block.
TEST_F(NetWeapon, SendsTheHitFieldByField) {
    Weapon* w = AllocWeapon();
    w->pos = IntVector{0x01020304, -2, 0x0A0B0C0D};
    w->pitch = 0x1122;
    w->heading = 0x3344;
    w->roll = 0x5566;
    w->type = WEAPON_TYPE_AIM120C;
    w->launcher = 0x0123;
    w->target = 7;
    w->speed = 0x00012345;
    driver.sent.clear();
    SendNetHitByMissile(0x0207, w);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    const auto lo = static_cast<std::uint8_t>(w->permanentId), hi = static_cast<std::uint8_t>(w->permanentId >> 8);
    const std::vector<std::uint8_t> expected{
        59,   0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF, 0x0D, 0x0C, 0x0B, 0x0A, 0x22, 0x11, 0x44, 0x33,
        0x66, 0x55, 6,    0x23, 0x01, 7,    0,    0x45, 0x23, 0x01, 0x00, 0,    0x07, 0x02, lo,   hi,   0};
    EXPECT_EQ(driver.sent[0].data, expected);
}

class NetHit : public NetWeapon {
protected:
    // Collision data starts clear for each test, and plane 7 is owned by this machine; the drop
    // test shows a plane owned by peer 2 is refused.
    void SetUp() override {
        NetWeapon::SetUp();
        ClearCollevData();
        target->owner = CommsInfo.localId;
        PlayerPlaneId = 12;  // the launcher: the player's tally counts its hits
    }
    void TearDown() override {
        PlayerPlaneId = -1;
        NetWeapon::TearDown();
    }
    // Hits the player's tally holds for AIM-120C; each applied hit adds one.
    static int hits() { return PlayerTally.hits[WEAPON_TYPE_AIM120C]; }
};

TEST_F(NetHit, AHitOnAPlaneSimulatedHereIsAppliedWithTheKnownOrATemporaryWeapon) {
    const std::int32_t x = 3 << 19, y = -100000, z = 5 << 19;
    // Unknown weapon: a temporary record carries the hit and goes.
    receive(hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 7, 5600), 2);
    EXPECT_EQ(hits(), 1);
    EXPECT_EQ(CountLiveWeapons(), 0);
    EXPECT_EQ(target->incomingMissile, nullptr);
    // The plane takes the hit on its systems (its flight is not flown in
    // detail); a missile's hit is heavy enough to take it out of the world,
    // so the next hit goes to a fresh plane in the same slot.
    EXPECT_NE(std::count(std::begin(target->damage), std::end(target->damage), 0), 32);
    // Clears the status and damage left by the first hit so plane 7 can take the second.
    target->status = 0;
    ResetPlaneDamage(7);
    // A weapon the sender told us of: the hit uses it and it stays.
    receive(missile(x, y, z, 5600, 7, WEAPON_TYPE_AIM120C), 2);
    Weapon* known = FindNetWeapon(2, 5600);
    ASSERT_NE(known, nullptr);
    receive(hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 7, 5600), 2);
    EXPECT_EQ(hits(), 2);
    // The known weapon carries the hit and stays on the live list as the same record.
    EXPECT_EQ(FindNetWeapon(2, 5600), known);
    EXPECT_EQ(CountLiveWeapons(), 1);
}

// Planes 8 (owned by peer 2), 9 (dead) and 10 (a free slot) join 7 as targets; each case below
// must add no hit and leave no live weapon, a temporary record included.
TEST_F(NetHit, DropsHitsItMustNotApply) {
    const std::int32_t x = 3 << 19, y = -100000, z = 5 << 19;
    Plane* elsewhere = GetPlaneSlot(8);
    *elsewhere = Plane{};
    elsewhere->id = 8;
    elsewhere->shape = -1;
    elsewhere->owner = 2;
    Plane* dead = GetPlaneSlot(9);
    *dead = Plane{};
    dead->id = 9;
    dead->shape = -1;
    dead->owner = CommsInfo.localId;
    dead->status = PLANE_DEAD;
    std::vector<std::uint8_t> cut = hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 7, 5600);
    cut.pop_back();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // In the negative-plane case the target field still says 7; only the plane field is bad, and
    // that alone gets the hit dropped.
    const Case cases[] = {
        {"a plane another machine simulates", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 8, 900, 8, 5600)},
        {"a dead plane", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 9, 900, 9, 5600)},
        {"a free plane slot", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 10, 900, 10, 5600)},
        {"a negative plane id", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, -1, 5600)},
        {"a plane id past the store", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 5000, 5600)},
        {"a list end's weapon id", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 7, 5501)},
        {"a weapon id past the store", hit(x, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 7, 6500)},
        {"type 0", hit(x, y, z, 0, 12, 7, 900, 7, 5600)},
        {"a type past the table", hit(x, y, z, 121, 12, 7, 900, 7, 5600)},
        {"x west of the map", hit(-1000, y, z, WEAPON_TYPE_AIM120C, 12, 7, 900, 7, 5600)},
        {"a message cut short", cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receive(c.bytes, 2);
        EXPECT_EQ(hits(), 0);
        EXPECT_EQ(CountLiveWeapons(), 0);
    }
}

// More senders than COMMS_PLAYERS each send id 5600; each must get its own record, found again and
// updated in place.
TEST_F(NetWeapon, EveryPeersWeaponIsFoundWithMorePeersThanTheIndexHolds) {
    const std::int32_t x = 3 << 19, y = -100000, z = 5 << 19;
    constexpr int PEERS = COMMS_PLAYERS + 4;
    for (int n = 0; n < PEERS; ++n) receive(missile(x, y, z, 5600, -1, WEAPON_TYPE_AIM120C), 20 + n);
    EXPECT_EQ(CountLiveWeapons(), PEERS);
    for (int n = 0; n < PEERS; ++n) {
        Weapon* w = FindNetWeapon(20 + n, 5600);
        ASSERT_NE(w, nullptr) << n;
        receive(missile(x + 1000, y, z, 5600, -1, WEAPON_TYPE_AIM120C), 20 + n);
        EXPECT_EQ(FindNetWeapon(20 + n, 5600), w) << n << ": updated in place";
        EXPECT_EQ(w->pos.x, x + 1000) << n;
    }
    EXPECT_EQ(CountLiveWeapons(), PEERS);
    // A weapon deleted here (recycled) is not found again; a new one takes its id.
    Weapon* gone = FindNetWeapon(20, 5600);
    // DeleteWeapon ends the record here; the sender's later removal then finds nothing, the count
    // stays PEERS - 1, and its next message makes a fresh record.
    DeleteWeapon(gone);
    receive({6, 0xE0, 0x15}, 20);
    EXPECT_EQ(CountLiveWeapons(), PEERS - 1);
    receive(missile(x, y, z, 5600, -1, WEAPON_TYPE_AIM120C), 20);
    EXPECT_EQ(CountLiveWeapons(), PEERS);
    for (int n = 0; n < PEERS; ++n) receive({6, 0xE0, 0x15}, 20 + n);
    EXPECT_EQ(CountLiveWeapons(), 0);
}

// The sender's time stamp and speed take any 32-bit value: the age is
// clamped without overflow, and a step past what a coordinate holds ends the
// weapon instead of wrapping its position.
TEST_F(NetWeapon, ExtrapolationTakesAnyStampAndSpeedOfAPeer) {
    // Cases: the lowest stamp gives an age so long the weapon ends; a stamp above the clock gives
    // no age and no movement; speeds at the 32-bit extremes over 500 ms end the weapon; 900 knots
    // for 500 ms expects about 24,304 world units.
    constexpr std::int32_t LOW = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t HIGH = std::numeric_limits<std::int32_t>::max();
    const std::int32_t x = 3 << 19, y = -100000, z = 5 << 19;
    struct Case {
        const char* what;
        std::int32_t stamp, now, speed;
        bool live;
        double moved;  // world units, when live
    };
    const Case cases[] = {
        {"the lowest stamp: a long silence", LOW, 5000, 900, false, 0},
        {"the clock set back to its lowest: no age", HIGH, LOW, 900, true, 0},
        {"the highest stamp: no age", HIGH, 5000, 900, true, 0},
        {"the highest speed", 4500, 5000, HIGH, false, 0},
        {"the lowest speed", 4500, 5000, LOW, false, 0},
        {"900 knots for 500 ms", 4500, 5000, 900, true, 900 * 0.514444 * 0.5 * 104.9868766404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommsInfo.comms_time = 5000;
        // A fresh weapon each round, since each case deletes its own at the end.
        receive(missile(x, y, z, 5600, -1, WEAPON_TYPE_AIM120C, c.speed), 2);
        Weapon* w = FindNetWeapon(2, 5600);
        ASSERT_NE(w, nullptr);
        // The stamp is set after the receive, replacing what the receive stored, and then the
        // clock is moved to the case's now.
        w->lastNetUpdate = c.stamp;
        CommsInfo.comms_time = c.now;
        ExtrapolateNetWeapon(w);
        EXPECT_EQ(w->live != 0, c.live);
        if (c.live) {
            const double moved = std::hypot(double(w->pos.x) - x, double(w->pos.y) - y, double(w->pos.z) - z);
            // The tolerance is 1 plus 1 percent: 1 unit for the no-age cases, about 244 for the
            // 900-knot one.
            EXPECT_NEAR(moved, c.moved, 1 + c.moved * 0.01);
            EXPECT_EQ(w->lastNetUpdate, c.now);
        }
        DeleteWeapon(w);
    }
}

}  // namespace
