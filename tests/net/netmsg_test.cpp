// The game message pump and the message catalogue: how packets are read and
// where reading stops, what a lost link does, and the senders' shared helper.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/gametime.h"
#include "net/commain.h"
#include "net/linkup.h"
#include "net/netmsg.h"
#include "sim/gamestate.h"
#include "tests/net/scripted_driver.h"
#include "tests/support/fatal_throw.h"

namespace {

// One receiver call as the tests see it: the message's first byte, the NetSender value at the time
// of the call, the reader's size and the slot it came from. The defaulted == lets a whole record
// be compared in one expectation.
struct Applied {
    std::uint8_t type;
    std::int32_t sender;
    std::size_t size;
    int slot;
    bool operator==(const Applied&) const = default;
};
// Global because receivers are plain function pointers with no context to write into; each test
// clears it before it pumps.
std::vector<Applied> applied;

// The size is read before u8 takes the type byte, so it is the length of the reader as the pump
// handed it over.
void recordingReceiver(ByteReader message, int slot) {
    std::size_t size = message.size();
    applied.push_back({message.u8(), NetSender, size, slot});
}

// A message of the type: its type byte and zero bytes to its catalogue length.
std::vector<std::uint8_t> message(std::uint8_t type, std::size_t length) {
    // Zero-filled, so only the type byte is set; the length counts that byte. message(10, 20), for
    // example, is 20 bytes, whatever type 10's catalogue length is.
    std::vector<std::uint8_t> m(length, 0);
    m[0] = type;
    return m;
}
// Takes the length from the catalogue, so a pump that steps by catalogue length consumes exactly
// this message.
std::vector<std::uint8_t> message(std::uint8_t type) { return message(type, NetMessageCatalogue[type].length); }
// The same builder under another name, for use inside the lambda at 251, whose ByteReader
// parameter called message hides these functions.
std::vector<std::uint8_t> message_(std::uint8_t type) { return message(type); }
// Concatenates the parts in order; the tests build a packet as its messages followed by a single 0
// terminator.
std::vector<std::uint8_t> join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Fake clock, every receiver in the catalogue swapped for recordingReceiver, and a scripted driver
// with players 1 and 2 in which this machine is 1 and the server. The link is up and a network
// game is running.
class Pump : public ::testing::Test {
protected:
    ScriptedDriver driver;
    ClockHookFn savedClock = nullptr;
    // One more than the number of types, so the index is the type; entry 0 is never checked.
    NetMessageType savedCatalogue[NET_MESSAGE_TYPES + 1];

    void SetUp() override {
        savedClock = MsClock;
        MsClock = fakeClock;
        std::copy(std::begin(NetMessageCatalogue), std::end(NetMessageCatalogue), savedCatalogue);
        // Only entries that already have a receiver are swapped, so types without one stay null
        // and the pump treats them as it does in play.
        for (NetMessageType& entry : NetMessageCatalogue)
            if (entry.receiver) entry.receiver = recordingReceiver;
        applied.clear();
        commsResetState();
        ClearLeftPlayers();
        Scripted = &driver;
        commsSetDriverOverride(installScriptedDriver);
        driver.localId = 1;
        driver.setPlayers({1, 2});
        CommsInfo.comms_server_flag = 1;
        ASSERT_EQ(commsOpen(), 0);
        ASSERT_TRUE(commsEstablishLink());
        NetGameActive = 1;
        LevelEnd = 0;
    }
    void TearDown() override {
        // The real receivers go back in so later tests see the true catalogue.
        std::copy(std::begin(savedCatalogue), std::end(savedCatalogue), NetMessageCatalogue);
        commsResetState();
        ClearLeftPlayers();
        Scripted = nullptr;
        MsClock = savedClock;
        NetGameActive = 0;
        LevelEnd = 0;
    }
    // The applied types in the order the pump delivered them.
    std::vector<std::uint8_t> types() const {
        std::vector<std::uint8_t> out;
        for (const Applied& a : applied) out.push_back(a.type);
        return out;
    }
};

TEST_F(Pump, ReadsMessagesUntilTheyEnd) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        std::vector<std::uint8_t> types;
    };
    // A 0 ends reading, even as the first byte. Types 55, 69 and 70 have no receiver and no
    // length, and a type above 77 is past the catalogue; each of these stops the packet, so
    // nothing after it is applied. Types 46–48 and 75 are stepped over by their catalogue lengths.
    // Message(10, 20) is shorter than type 10's length and is dropped. The end of the packet also
    // ends reading when no terminator is present.
    const Case cases[] = {
        {"first byte 0", join({{0}, message(1)}), {}},
        {"types 1, 55, 4", join({message(1), {55}, message(4), {0}}), {1}},
        {"69 and 70 abandon", join({message(7), {69}, message(7)}), {7}},
        {"a type above 77", join({message(7), {78}, message(7)}), {7}},
        {"46-48 by their lengths", join({message(46), message(47), message(48), message(8), {0}}), {46, 47, 48, 8}},
        {"75 by its length", join({message(75), message(8), {0}}), {75, 8}},
        {"a cut last message", join({message(7), message(10, 20)}), {7}},
        {"no terminator", join({message(7), message(8)}), {7, 8}},
        {"terminator ends it early", join({message(7), {0}, message(8)}), {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        applied.clear();
        // Each case is one game-data packet from player 2, read by a single pump.
        driver.deliver(PKT_GAME_DATA, 2, c.data);
        ProcessNetMessages();
        EXPECT_EQ(types(), c.types);
    }
}

TEST_F(Pump, ReceiversSeeTheirMessageTheSenderAndTheSlot) {
    driver.deliver(PKT_GAME_DATA, 2, join({message(1), message(75), {0}}));
    // A packet naming this machine as its sender would speak for our own
    // planes and weapons: refused, though we are a member too.
    driver.deliver(PKT_GAME_DATA, 1, join({message(6), {0}}));
    driver.deliver(PKT_GAME_DATA, 2, join({message(6), {0}}));
    ProcessNetMessages();
    ASSERT_EQ(applied.size(), 3u);
    // Each reader spans exactly its type's catalogue length: 26 for type 1, 466 for type 75 and 3
    // for type 6. Both messages in the first packet share its slot. The refused packet from
    // machine 1 still took slots[1], so the third packet reads from slots[2].
    EXPECT_EQ(applied[0], (Applied{1, 2, 26, GameList.slots[0]}));
    EXPECT_EQ(applied[1], (Applied{75, 2, 466, GameList.slots[0]}));
    EXPECT_EQ(applied[2], (Applied{6, 2, 3, GameList.slots[2]}));
}

TEST_F(Pump, SkipsWhatIsNotAMembersGameData) {
    // Only the last packet passes: 5 is not among the players set up (1 and 2), and kind 22 is not
    // game data.
    driver.deliver(PKT_GAME_DATA, 5, join({message(7), {0}}));  // not a member
    driver.deliver(22, 2, join({message(7), {0}}));             // not kind 21
    driver.deliver(PKT_GAME_DATA, 2, join({message(8), {0}}));
    ProcessNetMessages();
    EXPECT_EQ(types(), std::vector<std::uint8_t>{8});
}

TEST_F(Pump, ASlotThatIsNotFullIsFatal) {
    driver.deliver(PKT_GAME_DATA, 2, join({message(7), {0}}));
    // Marks the delivered packet's slot as posted rather than full, which the pump treats as
    // fatal.
    driver.waiting.back().state = SLOT_POSTED;
    EXPECT_FATAL(ProcessNetMessages(), "Buffer is not FULL (2)");
}

TEST_F(Pump, IdleUnlessOpen) {
    // Closes comms, so the pump returns at once and the packet stays queued, never read.
    ResetComms();
    driver.deliver(PKT_GAME_DATA, 2, join({message(7), {0}}));
    ProcessNetMessages();
    EXPECT_TRUE(applied.empty());
    EXPECT_EQ(driver.waiting.size(), 1u) << "not even polled";
}

TEST_F(Pump, ALostLinkEndsTheGame) {
    CommsInfo.linkLost = 1;
    driver.calls.clear();
    EXPECT_FATAL(ProcessNetMessages(), "Modem Connection Lost");
    // Before the fatal error the pump stops listening and resets the driver, in that order. It
    // then clears initialised and linked, ends the network game and sets LevelEnd.
    EXPECT_EQ(driver.calls, (std::vector<std::string>{"stop listening", "reset"}));
    EXPECT_EQ(CommsInfo.initialised, 0);
    EXPECT_EQ(CommsInfo.linked, 0);
    EXPECT_EQ(NetGameActive, 0);
    EXPECT_EQ(LevelEnd, 1);
}

TEST_F(Pump, PlayersWhoLeftAreForgottenBeforeThePoll) {
    // A hello from machine 2 registers it; commsFindPlayer then places it at index 1.
    driver.deliver(PKT_HELLO, 2, helloBytes(2));
    ProcessNetMessages();
    ASSERT_EQ(commsFindPlayer(2), 1);
    // With this hook, commsPlayerLeft only queues the departure; the next pump removes the player
    // and empties the queue.
    commsSetPlayerLeftHook(QueueLeftPlayer);
    commsPlayerLeft(2);
    EXPECT_EQ(commsFindPlayer(2), 1) << "removed by the pump, not by the transport's call";
    ProcessNetMessages();
    EXPECT_EQ(commsFindPlayer(2), -1);
    EXPECT_EQ(LeftPlayerQueue.count, 0);
}

// Host migration pumps again from inside a receiver: the inner pump reads the
// new packets, the outer one stops instead of reading slots it no longer holds.
TEST_F(Pump, AReceiverThatPumpsAgainEndsTheOuterPump) {
    // Static, because only a lambda that captures nothing converts to the receiver's
    // function-pointer type.
    static int depth = 0;
    depth = 0;
    NetMessageCatalogue[68].receiver = [](ByteReader message, int slot) {
        recordingReceiver(message, slot);
        // The inner call only records, so the nested pump runs a single level deep.
        if (depth > 0) return;
        // A packet that arrives while the receiver waits.
        Scripted->deliver(PKT_GAME_DATA, 2, join({message_(9), {0}}));
        ++depth;
        ProcessNetMessages();
        --depth;
    };
    // The outer pump takes both packets before the receiver for type 68 runs.
    driver.deliver(PKT_GAME_DATA, 2, join({message(7), message(68), message(8), {0}}));
    driver.deliver(PKT_GAME_DATA, 2, join({message(10), {0}}));
    ProcessNetMessages();
    EXPECT_EQ(types(), (std::vector<std::uint8_t>{7, 68, 9}))
        << "the inner pump applies what came meanwhile; the outer stops, its slots released";
    applied.clear();
    // Neither 8 nor 10 comes back: both sat in the outer pump's slots, which were released when it
    // stopped.
    ProcessNetMessages();
    EXPECT_TRUE(applied.empty());
}

// Every entry of the catalogue, checked as a whole.
TEST(NetCatalogue, EntriesAreConsistent) {
    // none lists the types with neither receiver nor length; silent lists the types whose receiver
    // has tracing turned off.
    const std::set<int> none = {55, 69, 70};
    const std::set<int> silent = {11, 46, 47, 48, 66, 72, 74, 77};
    int withReceiver = 0;
    for (int type = 1; type <= NET_MESSAGE_TYPES; ++type) {
        SCOPED_TRACE(type);
        const NetMessageType& e = NetMessageCatalogue[type];
        EXPECT_EQ(e.type, type);
        EXPECT_EQ(e.receiver == nullptr, none.count(type) == 1);
        EXPECT_EQ(e.length == 0, none.count(type) == 1);
        // The block needs one more byte for its 0 terminator.
        EXPECT_LE(e.length, COMMS_MAX_DATA - 1) << "every message fits a block";
        if (!e.receiver) continue;
        ++withReceiver;
        EXPECT_EQ(e.traces, silent.count(type) == 0);
        std::string name = e.receiverName;
        EXPECT_TRUE(name.rfind("Receive", 0) == 0) << name;
    }
    // 77 types, less the three in none, gives 74.
    EXPECT_EQ(withReceiver, 74);
    EXPECT_EQ(NetMessageCatalogue[75].length, NET_MESSAGE_MAX_BYTES);
}

// Same setup as Pump; the tests here look at what reaches driver.sent.
class Senders : public Pump {};

TEST_F(Senders, TheSharedHelperTestsTheGameQueuesAndFlushes) {
    driver.sent.clear();
    // Type 1 tests the network game; type 11 does not; type 3 flushes guaranteed.
    NetGameActive = 0;
    NetMessageOut plane(1);
    plane.u16(1, 0x1234);
    // Type 1 is refused outside a network game, but type 11 is queued anyway; neither reaches the
    // driver before a flush.
    EXPECT_FALSE(plane.send("SendNetPlane"));
    NetMessageOut spoof(11);
    EXPECT_TRUE(spoof.send("SendNetLaunchSpoof"));
    EXPECT_TRUE(driver.sent.empty());
    NetGameActive = 1;
    EXPECT_TRUE(plane.send("SendNetPlane"));
    NetMessageOut transfer(3);
    transfer.u32(5, 0xAABBCCDD);
    // Type 3 flushes the queue at once. It sends one packet, flag 1, holding spoof (8 bytes),
    // plane (26) and transfer (9) in the order they were queued, then the terminator.
    EXPECT_TRUE(transfer.send("SendTransferNetPlane"));
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0].flag, 1);
    EXPECT_EQ(driver.sent[0].data,
              join({std::vector<std::uint8_t>(spoof.data(), spoof.data() + 8),
                    std::vector<std::uint8_t>(plane.data(), plane.data() + 26),
                    {3, 0, 0, 0, 0, 0xDD, 0xCC, 0xBB, 0xAA},
                    {0}}));
    // u16 writes little-endian: 0x1234 at offset 1 puts 0x34 there and 0x12 at offset 2.
    EXPECT_EQ(plane.data()[1], 0x34);
    // A 4-byte field at offset 6 would run to byte 9, past type 3's 9 bytes (0 to 8).
    EXPECT_FATAL(transfer.u32(6, 1), "NetMessageOut: field at 6 (4 bytes) outside type 3");
    // Type 55 has no catalogue entry, so no message of it can be built.
    EXPECT_FATAL(NetMessageOut(55), "NetMessageOut: no message of type 55");
}

}  // namespace
