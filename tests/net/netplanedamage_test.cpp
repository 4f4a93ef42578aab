// The plane damage message (type 39): its bytes, the round trip between two
// machines, what the receiver drops, and the damage model's sends in a
// network game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/gametime.h"
#include "flight/damage.h"
#include "missions/gameopts.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netplanedamage.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"
#include "tests/net/scripted_driver.h"

namespace {

std::vector<std::string> sequences;
void recordSequence(std::int16_t instance, int n) {
    sequences.push_back(std::to_string(instance) + " " + std::to_string(n));
}
// Shape calls go through these hooks: the lookup returns -1, two calls do nothing, and sequence
// calls are appended to sequences as "instance n".
const SuperShapeCallRedirect recordedShapes{[](const char*) -> std::int16_t { return -1; }, [](std::int16_t) {},
                                            [](std::int16_t) {}, recordSequence};

// Machine 1 is local. Plane 300 is owned by machine 2 (remote), and plane 301 by machine 1
// (local).
class PlaneDamageMessage : public ::testing::Test {
protected:
    ScriptedDriver driver;
    ClockHookFn savedClock = nullptr;
    const SuperShapeCallRedirect* savedShapes = nullptr;
    // Saved because the hit test sets realism to 1.
    std::uint8_t savedRealism = 0;

    void SetUp() override {
        savedClock = MsClock;
        MsClock = fakeClock;
        savedShapes = SsCallRedirect;
        SsCallRedirect = &recordedShapes;
        savedRealism = GameOptions[OPTION_REALISM];
        commsResetState();
        Scripted = &driver;
        commsSetDriverOverride(installScriptedDriver);
        driver.localId = 1;
        driver.setPlayers({1, 2});
        CommsInfo.comms_server_flag = 1;
        ASSERT_EQ(commsOpen(), 0);
        ASSERT_TRUE(commsEstablishLink());
        NetGameActive = 1;
        FrameTicks = 199;  // no progressive step unless a test asks for one
        AllocPlaneTable();
        AllocPlanes();
        ResetPlanes();
        remote = makePlane(300, 2);
        local = makePlane(301, 1);
        sequences.clear();
        driver.sent.clear();
    }
    void TearDown() override {
        FreePlanes();
        commsResetState();
        Scripted = nullptr;
        MsClock = savedClock;
        SsCallRedirect = savedShapes;
        GameOptions[OPTION_REALISM] = savedRealism;
        NetGameActive = 0;
        PlayerPlaneId = -1;
        FrameTicks = 1;
    }
    // By hand: CreatePlane would load the plane's shape.
    static Plane* makePlane(ObjectId id, std::int32_t owner) {
        // The slot is zeroed, so no state is left over from an earlier test; owner is the machine
        // that simulates the plane and decides whose messages are accepted.
        Plane* plane = GetPlaneSlot(id);
        *plane = Plane{};
        plane->id = id;
        plane->shape = 7;
        plane->owner = owner;
        plane->type = 2;
        plane->flight = -1;
        ResetPlaneDamage(id);
        return plane;
    }
    // Builds 37 bytes: type 39, id little-endian, 32 damage bytes padded with zeros, flags
    // little-endian. Id 300, for example, gives 0x2C, 0x01.
    static std::vector<std::uint8_t> message(ObjectId id, std::vector<std::uint8_t> damage, std::int16_t flags) {
        std::vector<std::uint8_t> bytes{39, static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8)};
        damage.resize(32, 0);
        bytes.insert(bytes.end(), damage.begin(), damage.end());
        bytes.push_back(static_cast<std::uint8_t>(flags));
        bytes.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(flags) >> 8));
        return bytes;
    }
    // Sets NetSender as the pump would before the call; slot 0 is not checked.
    void receive(const std::vector<std::uint8_t>& bytes, std::int32_t sender) {
        NetSender = sender;
        ReceiveNetPlaneDamage(ByteReader(bytes.data(), bytes.size()), 0);
    }
    // Keeps only packets whose first byte is 39, that is, the ones that open with a damage
    // message.
    std::vector<SentPacket> damageSends() const {
        std::vector<SentPacket> out;
        for (const SentPacket& p : driver.sent)
            if (!p.data.empty() && p.data[0] == 39) out.push_back(p);
        return out;
    }
    Plane* remote = nullptr;
    Plane* local = nullptr;
};

TEST_F(PlaneDamageMessage, SendsThirtySevenBytesFieldByField) {
    for (int s = 0; s < 32; ++s) local->damage[s] = static_cast<std::uint8_t>(s * 3);
    local->damageFlags = -2;
    SendNetPlaneDamage(301);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    // 301 is 0x012D, sent low byte first; flags -2 goes out as 0xFFFE, that is FE FF.
    std::vector<std::uint8_t> expected{39, 0x2D, 0x01};
    for (int s = 0; s < 32; ++s) expected.push_back(static_cast<std::uint8_t>(s * 3));
    expected.insert(expected.end(), {0xFE, 0xFF, 0});  // the flags word, the block's terminator
    EXPECT_EQ(driver.sent[0].data, expected);
    // Nothing for a missing plane, nor outside a network game.
    driver.sent.clear();
    // No plane was made at 302, so nothing is queued.
    SendNetPlaneDamage(302);
    NetGameActive = 0;
    SendNetPlaneDamage(301);
    NetGameActive = 1;
    SendNetBlock(0);
    EXPECT_TRUE(driver.sent.empty());
}

TEST_F(PlaneDamageMessage, RoundTripCarriesTheDamageAndRunsTheEvaluation) {
    // This machine flies plane 301 and sends its damage; the other machine
    // (here: the same store after the plane is handed to machine 2) takes it.
    local->damage[DAMAGE_AIRFRAME_LEFT] = 60;  // a computer crew leaves at 60
    local->damage[DAMAGE_RADAR] = 35;
    local->damageFlags = 0x1234;
    SendNetPlaneDamage(301);
    SendNetBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    std::vector<std::uint8_t> bytes = driver.sent[0].data;
    bytes.pop_back();  // the terminator
    ASSERT_EQ(bytes.size(), 37u);
    const std::vector<std::uint8_t> sentDamage(local->damage, local->damage + 32);
    // The damage is wiped and the plane handed to machine 2, so a message from 2 is now accepted
    // for it.
    ResetPlaneDamage(301);
    local->owner = 2;
    receive(bytes, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(local->damage, local->damage + 32), sentDamage);
    EXPECT_EQ(local->damageFlags, 0x1234);
    EXPECT_NE(local->status & PLANE_CREW_EJECTED, 0) << "the evaluation ran on the received damage";
    EXPECT_EQ(local->status & PLANE_DEAD, 0);
}

TEST_F(PlaneDamageMessage, DropsWhatItMustNotApplyAndCapsAt100) {
    // Cutting the last byte leaves half of the flags word, 36 bytes.
    std::vector<std::uint8_t> cut = message(300, {10}, 0);
    cut.pop_back();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::int32_t sender;
        bool networkGame;
    };
    // Plane 301 is owned by 1, so machine 2 cannot speak for it; plane 300 is owned by 2, so
    // machine 3 cannot.
    const Case cases[] = {
        {"off a network game", message(300, {10}, 0), 2, false},
        {"a missing plane", message(302, {10}, 0), 2, true},
        {"a negative plane id", message(-1, {10}, 0), 2, true},
        {"a plane the sender does not simulate", message(301, {10}, 0), 2, true},
        {"a plane another peer simulates", message(300, {10}, 0), 3, true},
        {"a message cut short", cut, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetGameActive = c.networkGame ? 1 : 0;
        receive(c.bytes, c.sender);
        // The first damage byte in every case is 10; it staying 0 shows that nothing was written.
        EXPECT_EQ(remote->damage[0], 0);
        EXPECT_EQ(local->damage[0], 0);
    }
    NetGameActive = 1;
    // Bytes over 100 (255 and 101) are capped at 100, while 100 and 99 are kept; the flags word -1
    // is stored as it is.
    receive(message(300, {255, 101, 100, 99}, -1), 2);
    EXPECT_EQ(remote->damage[0], 100);
    EXPECT_EQ(remote->damage[1], 100);
    EXPECT_EQ(remote->damage[2], 100);
    EXPECT_EQ(remote->damage[3], 99);
    EXPECT_EQ(remote->damageFlags, -1);
}

TEST_F(PlaneDamageMessage, AHitInANetworkGameCountsInFullAndIsSentOnce) {
    PlayerPlaneId = 301;
    // Scaled by 0.6 the hit would give 6; the maximum of 10 shows the full value was counted.
    GameOptions[OPTION_REALISM] = 1;  // x 0.6 in single play only
    DamagePlane(301, 10, 0);
    EXPECT_EQ(*std::max_element(local->damage, local->damage + 32), 10);
    SendNetBlock(0);
    ASSERT_EQ(damageSends().size(), 1u);
    // Damage byte s sits at offset 3 + s, after the type and the id.
    EXPECT_EQ(damageSends()[0].data[3 + DAMAGE_ENGINE_1], local->damage[DAMAGE_ENGINE_1]);
    // A plane another machine simulates takes no progressive damage and sends nothing.
    driver.sent.clear();
    remote->damage[DAMAGE_ENGINE_1] = 95;
    remote->flags = PLANE_FLAG_ENGINE_WANTED;
    remote->status |= PLANE_CREW_EJECTED;
    FrameTicks = 99;
    // Fifty updates of a plane owned by machine 2 leave its engine at 95 and queue nothing.
    for (int i = 0; i < 50; ++i) UpdatePlaneDamage(300);
    SendNetBlock(0);
    EXPECT_EQ(remote->damage[DAMAGE_ENGINE_1], 95);
    EXPECT_TRUE(damageSends().empty());
    // The same on this machine's plane grows and sends once a grown step.
    local->damage[DAMAGE_ENGINE_1] = 95;
    local->flags = PLANE_FLAG_ENGINE_WANTED;
    local->status |= PLANE_CREW_EJECTED;
    local->onGround = 1;
    PlayerPlaneId = -1;
    int grew = 0;
    // Each step flushes on its own, so the sends are counted per step: exactly one when the engine
    // grew, none otherwise.
    for (int i = 0; i < 50; ++i) {
        const int before = local->damage[DAMAGE_ENGINE_1];
        driver.sent.clear();
        UpdatePlaneDamage(301);
        SendNetBlock(0);
        const bool grown = local->damage[DAMAGE_ENGINE_1] > before;
        grew += grown;
        EXPECT_EQ(damageSends().size(), grown ? 1u : 0u) << i;
    }
    EXPECT_GT(grew, 0);
}

}  // namespace
