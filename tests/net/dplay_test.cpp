// The session transport: a host opened through the comms core on 127.0.0.1
// and a client session in this process that sends it crafted packets; and the
// transport's handling of players created and destroyed and a lost session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kbtlib/comms/win/dplay.h"
#include "net/commain.h"
#include "platform/system.h"
#include "platform/udpsession.h"
#include "tests/support/fatal_throw.h"

namespace {

// The header claims `claimed` payload bytes while `actual` bytes follow, so length mismatches can
// be sent. Time is 1234, fromHost false, linked true.
std::vector<std::uint8_t> packet(std::uint8_t kind, std::uint16_t claimed, std::size_t actual, std::uint8_t fill = 0) {
    std::vector<std::uint8_t> p(PACKET_HEADER_BYTES + actual, fill);
    PacketHeader header{kind, 1234, claimed, false, true};
    writePacketHeader(p.data(), header);
    return p;
}

// Opens a real host on a UDP socket through the comms core, then joins a client from a second
// thread. This thread meanwhile polls the host with dpGetNewData, which lets the host admit the
// client.
class Transport : public ::testing::Test {
protected:
    ThrowingFatalScope fatal;
    std::unique_ptr<plat::UdpSession> client;

    void SetUp() override {
        commsResetState();
        DpSettings = DpSessionSettings{};
        CommsInfo.transport = 3;
        CommsInfo.comms_server_flag = 1;
        ASSERT_EQ(commsOpen(), 0);
        ASSERT_NE(dpBoundPort(), 0);
        ASSERT_EQ(CommsInfo.localId, 1);
        std::string error;
        bool refused = false;
        std::thread joiner([&] {
            client = plat::UdpSession::join("127.0.0.1", dpBoundPort(), DpSettings.session, &error, &refused);
        });
        // Waits up to 3 s for the host to count two players, itself and the client. Unsigned
        // subtraction of the clock readings stays correct across a wrap.
        std::uint32_t start = plat::msClock();
        while (DpPlayerCount < 2 && plat::msClock() - start < 3000) dpGetNewData();
        joiner.join();
        ASSERT_TRUE(client) << error;
        // The client becomes player 2 on the host; no player 3 exists.
        EXPECT_TRUE(dpIsPlayer(2));
        EXPECT_FALSE(dpIsPlayer(3));
    }
    void TearDown() override {
        // The client session is closed before the comms core is reset.
        client.reset();
        ResetComms();
        commsResetState();
    }
    // Polls the host until at least `wanted` packets came (bounded), returning each poll's packets.
    std::vector<std::vector<ReceivedPacket>> pollFor(std::size_t wanted, std::uint32_t limitMs = 5000) {
        std::vector<std::vector<ReceivedPacket>> polls;
        std::size_t total = 0;
        std::uint32_t start = plat::msClock();
        while (total < wanted && plat::msClock() - start < limitMs) {
            // Both ends run on this thread after SetUp, so the client is pumped on every pass
            // alongside the host.
            client->pump();
            dpGetNewData();
            std::vector<ReceivedPacket> got;
            for (const ReceiveList* list : {&SystemList, &GameList}) {
                for (int i = 0; i < list->count; ++i) {
                    ReceivedPacket p;
                    EXPECT_TRUE(readSlot(list->slots[i], &p));
                    EXPECT_EQ(*PacketSlots[list->slots[i]].state, SLOT_FULL);
                    got.push_back(p);
                }
            }
            total += got.size();
            if (!got.empty()) polls.push_back(got);
        }
        return polls;
    }
};

TEST_F(Transport, DropsPacketsWhoseHeaderDoesNotFit) {
    // Rejected: 7 bytes is shorter than the 8-byte header, a claimed length that differs from the
    // bytes that follow either way, and 509, which is over the 508 maximum. Only the two
    // well-formed packets get through.
    const std::vector<std::vector<std::uint8_t>> bad = {
        std::vector<std::uint8_t>(7, PKT_GAME_DATA),  // shorter than a header
        packet(PKT_GAME_DATA, 10, 12),                // claims fewer bytes than follow
        packet(PKT_GAME_DATA, 12, 10),                // claims more
        packet(PKT_GAME_DATA, 509, 509),              // longer than maxData
    };
    for (const auto& p : bad) ASSERT_TRUE(client->sendToAll(p.data(), p.size(), true));
    auto good = packet(PKT_GAME_DATA, 3, 3, 0x77);
    auto system = packet(PKT_PLAYER_INFO, 0, 0);
    ASSERT_TRUE(client->sendToAll(good.data(), good.size(), true));
    ASSERT_TRUE(client->sendToAll(system.data(), system.size(), true));
    auto polls = pollFor(2);
    std::vector<ReceivedPacket> all;
    for (auto& p : polls) all.insert(all.end(), p.begin(), p.end());
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].header.kind, PKT_PLAYER_INFO) << "system packets are listed first";
    EXPECT_EQ(all[1].header.kind, PKT_GAME_DATA);
    EXPECT_EQ(all[1].length, 3);
    EXPECT_EQ(all[1].data[2], 0x77);
    EXPECT_EQ(all[1].sender, 2) << "the sender is the member the datagram came from";
    EXPECT_EQ(all[1].header.time, 1234);
}

TEST_F(Transport, AFloodWaitsItsTurnAndLosesNoGuaranteedPacket) {
    constexpr int COUNT = 300;
    for (int i = 0; i < COUNT; ++i) {
        auto p = packet(PKT_GAME_DATA, 4, 4);
        writeLe32(p.data() + PACKET_HEADER_BYTES, static_cast<std::uint32_t>(i));
        ASSERT_TRUE(client->sendToAll(p.data(), p.size(), true));
        // Each numbered guaranteed packet is followed by an unguaranteed one of another kind.
        // Those may be lost and are not counted.
        auto plain = packet(PKT_GAME_DATA + 1, 0, 0);
        ASSERT_TRUE(client->sendToAll(plain.data(), plain.size(), false));
    }
    std::vector<int> guaranteed;
    std::size_t largest = 0;
    std::uint32_t start = plat::msClock();
    while (guaranteed.size() < COUNT && plat::msClock() - start < 10000) {
        // Repeated 200 ms polls within a 10 s budget. Each poll hands over at most
        // DP_PACKETS_PER_POLL packets, and a flood must fill some poll to exactly that cap. All
        // 300 guaranteed packets must arrive, and in order.
        for (const auto& poll : pollFor(1, 200)) {
            largest = std::max(largest, poll.size());
            for (const ReceivedPacket& p : poll)
                if (p.header.kind == PKT_GAME_DATA) guaranteed.push_back(static_cast<int>(readLe32(p.data)));
        }
    }
    EXPECT_LE(largest, static_cast<std::size_t>(DP_PACKETS_PER_POLL));
    EXPECT_EQ(largest, static_cast<std::size_t>(DP_PACKETS_PER_POLL)) << "a flood fills every poll";
    ASSERT_EQ(guaranteed.size(), static_cast<std::size_t>(COUNT));
    for (int i = 0; i < COUNT; ++i) ASSERT_EQ(guaranteed[i], i);
}

TEST_F(Transport, BroadcastCarriesTheHeader) {
    CommsInfo.comms_time = -77;
    const std::uint8_t data[3] = {9, 8, 7};
    // The broadcast stamps the header with the current comms_time (−77), the payload length 3 and
    // fromHost. Its payload starts after the 8 header bytes, so index 10 holds the third byte, 7.
    dpBroadcast(data, sizeof data, PKT_TIME_REPORT, 1);
    plat::SessionEvent event;
    // Waits up to 3 s for the first client event, in 50 ms waits.
    std::uint32_t start = plat::msClock();
    while (!client->popEvent(event) && plat::msClock() - start < 3000) client->wait(50);
    ASSERT_EQ(event.kind, plat::SessionEventKind::Data);
    EXPECT_TRUE(event.guaranteed);
    ASSERT_EQ(event.size, PACKET_HEADER_BYTES + 3);
    ByteReader in(event.data.data(), event.size);
    PacketHeader header;
    ASSERT_TRUE(readPacketHeader(in, &header));
    EXPECT_EQ(header.kind, PKT_TIME_REPORT);
    EXPECT_EQ(header.time, -77);
    EXPECT_EQ(header.length, 3);
    EXPECT_TRUE(header.fromHost);
    EXPECT_EQ(event.data[10], 7);
}

// ---- system messages, without sockets ----

class SystemMessages : public ::testing::Test {
protected:
    ThrowingFatalScope fatal;
    static std::vector<std::int32_t> left;
    // No sockets: the player table is set directly, with local player 2 at entry 0 and host 1 at
    // entry 1. Each has a comms record, and the left hook records ids.
    void SetUp() override {
        commsResetState();
        left.clear();
        for (std::int32_t& id : DpPlayers) id = -1;
        DpPlayers[0] = 2;
        DpPlayers[1] = 1;
        DpPlayerCount = 2;
        CommsInfo.localId = 2;
        CommsInfo.initialised = 1;
        for (int i = 0; i < COMMS_PLAYERS; ++i) {
            CommsPlayers[i] = CommsPlayer{};
            CommsPlayers[i].index = static_cast<std::uint8_t>(i);
        }
        CommsPlayers[0].commsId = 2;
        CommsPlayers[1].commsId = 1;
        commsSetPlayerLeftHook([](std::int32_t id) { left.push_back(id); });
    }
    void TearDown() override {
        for (std::int32_t& id : DpPlayers) id = -1;
        DpPlayerCount = 0;
        commsResetState();
    }
    static plat::SessionEvent event(plat::SessionEventKind kind, std::int32_t player) {
        plat::SessionEvent e;
        e.kind = kind;
        e.player = player;
        return e;
    }
};
std::vector<std::int32_t> SystemMessages::left;

TEST_F(SystemMessages, CreatedDestroyedAndLost) {
    // A newcomer is added to the table, and as a client we ask the host about it. Adding 4 through
    // 8 brings the count to COMMS_PLAYERS, 8, so 9 is refused.
    dpSystemMessage(event(plat::SessionEventKind::PlayerCreated, 3));
    EXPECT_EQ(DpPlayerCount, 3);
    EXPECT_TRUE(dpIsPlayer(3));
    EXPECT_EQ(CommsInfo.infoPending, 1) << "a client asks the host about the newcomer";
    for (std::int32_t id = 4; id <= 9; ++id) dpSystemMessage(event(plat::SessionEventKind::PlayerCreated, id));
    EXPECT_EQ(DpPlayerCount, COMMS_PLAYERS);
    EXPECT_FALSE(dpIsPlayer(9)) << "a ninth player finds no entry";

    // Removing 3 calls no hook because it had no comms record. Removing 1 calls the hook, and the
    // count falls from 8 to 6.
    dpSystemMessage(event(plat::SessionEventKind::PlayerDestroyed, 3));
    EXPECT_FALSE(dpIsPlayer(3));
    EXPECT_TRUE(left.empty()) << "3 had no comms record";
    dpSystemMessage(event(plat::SessionEventKind::PlayerDestroyed, 1));
    EXPECT_EQ(left, std::vector<std::int32_t>{1});
    EXPECT_EQ(DpPlayerCount, COMMS_PLAYERS - 2);

    // Destroying our own player, or losing the session, sets linkLost rather than being fatal.
    dpSystemMessage(event(plat::SessionEventKind::PlayerDestroyed, 2));
    EXPECT_EQ(CommsInfo.linkLost, 1) << "our own player destroyed is a lost session, not a fatal error";
    CommsInfo.linkLost = 0;
    dpSystemMessage(event(plat::SessionEventKind::SessionLost, 2));
    EXPECT_EQ(CommsInfo.linkLost, 1);
}

}  // namespace
