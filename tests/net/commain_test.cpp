// The comms core against a scripted transport under a test clock: the outgoing
// block, the join handshake, clock synchronisation, opening and closing, and
// the system packets it must not take from the wrong sender.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/gametime.h"
#include "net/commain.h"
#include "tests/net/scripted_driver.h"
#include "tests/support/fatal_throw.h"

namespace {

// Replaces the core's millisecond clock with FakeNow and its driver with the scripted one, so
// every test controls time and sees each packet sent. TearDown resets the core and restores the
// clock, so no link, player or hook state carries over from one test to the next.
class CommsCore : public ::testing::Test {
protected:
    ScriptedDriver driver;
    // Keeps the real clock hook so TearDown can put it back after SetUp swaps in fakeClock.
    ClockHookFn savedClock = nullptr;
    ThrowingFatalScope fatal;
    // Each (name, id) pair passed to the player-joined hook, in call order.
    std::vector<std::pair<std::string, std::int32_t>> joinedCalls;

    void SetUp() override {
        savedClock = MsClock;
        MsClock = fakeClock;
        FakeNow = 100000;
        commsResetState();
        Scripted = &driver;
        commsSetDriverOverride(installScriptedDriver);
        // commsOpen reads this transport choice. With the override installed, the scripted driver
        // is the one used.
        CommsInfo.transport = 3;
    }
    void TearDown() override {
        commsResetState();
        Scripted = nullptr;
        MsClock = savedClock;
    }
    // onJoined is a plain function with no captures, so it reaches the running fixture through
    // this pointer. A test must set current before it installs the hook.
    static CommsCore* current;
    static void onJoined(const char* name, std::int32_t id) { current->joinedCalls.push_back({name, id}); }

    // A host (id 1) with the client id 2 already admitted, linked.
    void openHost() {
        driver.localId = 1;
        driver.setPlayers({1, 2});
        CommsInfo.comms_server_flag = 1;
        ASSERT_EQ(commsOpen(), 0);
        ASSERT_TRUE(commsEstablishLink());
        // On a host, a first Hello only records the client. So client 2 ends up with a record here
        // but has not been answered or announced. The sent log is cleared so tests see only their
        // own traffic.
        driver.deliver(PKT_HELLO, 2, helloBytes(2));
        commsPoll();
        driver.sent.clear();
    }
    // A client (id 2) of host 1, joined and linked.
    void openClient() {
        driver.localId = 2;
        driver.sessionHost = 1;
        driver.setPlayers({2, 1});
        CommsInfo.comms_server_flag = 0;
        ASSERT_EQ(commsOpen(), 0);
        EXPECT_FALSE(commsEstablishLink());
        // Join in from host 1 with timestamp 5000. The next commsEstablishLink takes it, so
        // comms_time counts on from 5000 at that moment.
        driver.deliver(PKT_JOIN_IN, 1, joinInBytes(2), 5000);
        FakeNow += HELLO_INTERVAL_MS;
        EXPECT_FALSE(commsEstablishLink());  // joined; the host's own record is asked for
        // The host's own player record. The client asks for it after joining and links only once
        // it has arrived.
        driver.deliver(PKT_PLAYER_INFO, 1, playerInfoBytes(1));
        FakeNow += HELLO_INTERVAL_MS;
        ASSERT_TRUE(commsEstablishLink());
        driver.sent.clear();
    }
    std::vector<std::uint8_t> block(std::size_t size, std::uint8_t fill) { return std::vector<std::uint8_t>(size, fill); }
};
CommsCore* CommsCore::current = nullptr;

// ---- the outgoing block ---------------------------------------------------------------------

TEST_F(CommsCore, BlocksGoOutAsPacketsOfAtMostMaxData) {
    openHost();
    // A full block: 507 message bytes and the terminator in one packet.
    auto full = block(507, 0x11);
    // 507 message bytes plus a one-byte zero terminator make 508, which still fits a single
    // packet. Index 506 is the last message byte and 507 is the terminator.
    commsAddBlock(full.data(), 507);
    commsSendBlock(0);
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0].kind, PKT_GAME_DATA);
    EXPECT_EQ(driver.sent[0].flag, 1) << "mode 0 is guaranteed";
    ASSERT_EQ(driver.sent[0].data.size(), 508u);
    EXPECT_EQ(driver.sent[0].data[506], 0x11);
    EXPECT_EQ(driver.sent[0].data[507], 0);

    // Two that overflow together: the first leaves as the second is added.
    driver.sent.clear();
    auto a = block(300, 0xA), b = block(300, 0xB);
    commsAddBlock(a.data(), 300);
    EXPECT_TRUE(driver.sent.empty());
    // 300 + 1 already pending, plus 300 + 1 more, would exceed 508. Adding b therefore flushes a
    // on its own as 301 bytes, and b stays pending.
    commsAddBlock(b.data(), 300);
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0].data.size(), 301u);
    EXPECT_EQ(driver.sent[0].flag, 0) << "the overflow flush is mode 1";
    // Mode 1 sends b as a second, unguaranteed packet (flag 0), starting with b's bytes.
    commsSendBlock(1);
    ASSERT_EQ(driver.sent.size(), 2u);
    EXPECT_EQ(driver.sent[1].data[0], 0xB);
    EXPECT_EQ(driver.sent[1].flag, 0);

    // Nothing added: nothing sent.
    commsSendBlock(0);
    EXPECT_EQ(driver.sent.size(), 2u);

    // Link down: the block is discarded at the send.
    CommsInfo.linked = 0;
    // With linked cleared, the send drops the pending block and blockLength goes back to 0.
    // Sending again after relinking then has nothing to send.
    commsAddBlock(a.data(), 10);
    commsSendBlock(0);
    EXPECT_EQ(driver.sent.size(), 2u);
    EXPECT_EQ(CommsInfo.blockLength, 0);
    CommsInfo.linked = 1;
    commsSendBlock(0);
    EXPECT_EQ(driver.sent.size(), 2u);
}

TEST_F(CommsCore, OversizeSendsAreFatal) {
    openHost();
    auto big = block(509, 1);
    // A block may hold at most 507 bytes (0x1fb), one below the packet limit because the
    // terminator takes a byte. So 508 (0x1fc) is refused. System and data sends allow the full
    // 508, so they fail only at 509.
    EXPECT_FATAL(commsAddBlock(big.data(), 508), "commsAddBlock: (indivisible) block size too big, = 01fc. Max = 01fb");
    EXPECT_FATAL(commsSendSys(big.data(), 509, PKT_HELLO), "comms: Sys Data packet too long (509). Max = 508\n");
    EXPECT_FATAL(commsSendData(big.data(), 509, 0), "comms: Sys Data packet too long (509). Max = 508\n");
    // A lost link drops sends before any check.
    CommsInfo.linkLost = 1;
    // With linkLost set, both calls return without sending and without the size fatal, so the link
    // check comes before the length check.
    commsSendSys(big.data(), 509, PKT_HELLO);
    commsSendData(big.data(), 10, 0);
    EXPECT_TRUE(driver.sent.empty());
}

// ---- the handshake ----------------------------------------------------------------------------

TEST_F(CommsCore, HostAdmitsAClientOnItsSecondHello) {
    // Must be set before installing onJoined, which records through current.
    current = this;
    commsSetPlayerJoinedHook(onJoined);
    driver.localId = 1;
    driver.setPlayers({1, 2});
    CommsInfo.comms_server_flag = 1;
    ASSERT_EQ(commsOpen(), 0);
    // A host takes its own id as serverId and counts itself as the only machine, in record 0.
    EXPECT_EQ(CommsInfo.serverId, 1);
    EXPECT_EQ(CommsInfo.machineCount, 1);
    EXPECT_EQ(CommsPlayers[0].commsId, 1);
    ASSERT_TRUE(commsEstablishLink()) << "a host is linked at once";

    driver.deliver(PKT_HELLO, 2, helloBytes(2, "WINGMAN"));
    commsPoll();
    EXPECT_TRUE(driver.sent.empty()) << "the first Hello is recorded, not answered";
    EXPECT_EQ(CommsPlayers[1].commsId, 2);
    EXPECT_STREQ(CommsPlayers[1].name, "WINGMAN");
    EXPECT_EQ(CommsPlayers[1].index, 1);
    EXPECT_EQ(CommsInfo.machineCount, 2);

    // comms_time is FakeNow minus the time_offset fixed at open, so 1234 ms later the host's clock
    // reads 1234. The second Hello is answered with a one-byte zero join reply and a Join in for
    // 2, and only then is the joined hook called.
    FakeNow += 1234;
    driver.deliver(PKT_HELLO, 2, helloBytes(2, "WINGMAN"));
    commsPoll();
    ASSERT_EQ(driver.sent.size(), 2u);
    EXPECT_EQ(driver.sent[0].kind, PKT_JOIN_REPLY);
    EXPECT_EQ(driver.sent[0].data, std::vector<std::uint8_t>{0});
    EXPECT_EQ(driver.sent[1].kind, PKT_JOIN_IN);
    EXPECT_EQ(driver.sent[1].data, joinInBytes(2));
    EXPECT_EQ(CommsInfo.comms_time, 1234) << "the Join in carries the current host time";
    ASSERT_EQ(joinedCalls.size(), 1u);
    EXPECT_EQ(joinedCalls[0], (std::pair<std::string, std::int32_t>{"WINGMAN", 2}));
    EXPECT_EQ(CommsPlayers[2].commsId, -1) << "one record for the client";
}

TEST_F(CommsCore, AnInformationRequestIsAnsweredToTheAskerAlone) {
    openHost();
    driver.setPlayers({1, 2, 3});
    driver.deliver(PKT_HELLO, 3, helloBytes(3, "THIRD"));
    commsPoll();
    driver.sent.clear();
    // The first four bytes of a Player info reply are the id that was asked about. Each reply goes
    // only to the member that asked, and an unknown id (9) gets no reply.
    driver.deliver(PKT_INFO_REQUEST, 3, idBytes(1));
    driver.deliver(PKT_INFO_REQUEST, 2, idBytes(3));
    driver.deliver(PKT_INFO_REQUEST, 2, idBytes(9));  // no such player: no answer
    commsPoll();
    ASSERT_EQ(driver.sent.size(), 2u);
    EXPECT_EQ(driver.sent[0].kind, PKT_PLAYER_INFO);
    EXPECT_EQ(driver.sent[0].to, 3) << "not a broadcast";
    EXPECT_EQ(std::vector<std::uint8_t>(driver.sent[0].data.begin(), driver.sent[0].data.begin() + 4), idBytes(1));
    EXPECT_EQ(driver.sent[1].to, 2);
    EXPECT_EQ(std::vector<std::uint8_t>(driver.sent[1].data.begin(), driver.sent[1].data.begin() + 4), idBytes(3));
}

TEST_F(CommsCore, HelloThatSpeaksForAnotherIsIgnored) {
    driver.localId = 1;
    driver.setPlayers({1, 2, 3});
    CommsInfo.comms_server_flag = 1;
    ASSERT_EQ(commsOpen(), 0);
    ASSERT_TRUE(commsEstablishLink());
    driver.deliver(PKT_HELLO, 2, helloBytes(3));   // 2 speaking for 3
    driver.deliver(PKT_HELLO, 2, helloBytes(-1));  // no id at all
    driver.deliver(PKT_HELLO, 2, std::vector<std::uint8_t>(20, 0));  // cut short
    commsPoll();
    // Record 0 is the host's own. Every record after it must still be empty, because all three
    // Hellos fail: one speaks for 3, one carries -1, and one is shorter than a record.
    for (int i = 1; i < COMMS_PLAYERS; ++i) EXPECT_EQ(CommsPlayers[i].commsId, -1);
    EXPECT_TRUE(driver.sent.empty());
}

TEST_F(CommsCore, ClientJoinsThenLinksOnceEveryMemberIsKnown) {
    driver.localId = 2;
    driver.sessionHost = 1;
    driver.setPlayers({2, 1});
    ASSERT_EQ(commsOpen(), 0);
    // A client has no serverId until a Join in from the host is accepted.
    EXPECT_EQ(CommsInfo.serverId, -1);
    EXPECT_FALSE(commsEstablishLink());
    EXPECT_TRUE(driver.sent.empty()) << "the first Hello waits 200 ms";
    FakeNow += HELLO_INTERVAL_MS;
    EXPECT_FALSE(commsEstablishLink());
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0].kind, PKT_HELLO);
    // A Hello is the six bytes of "Hello" with its terminating zero, followed by one
    // COMMS_PLAYER_BYTES record of the sender, with its own id and index 0.
    EXPECT_EQ(driver.sent[0].data.size(), HELLO_BYTES);
    EXPECT_EQ(std::memcmp(driver.sent[0].data.data(), "Hello", 6), 0);
    ByteReader record(driver.sent[0].data.data() + 6, COMMS_PLAYER_BYTES);
    CommsPlayer sentPlayer;
    ASSERT_TRUE(readCommsPlayer(record, &sentPlayer));
    EXPECT_EQ(sentPlayer.commsId, 2);
    EXPECT_EQ(sentPlayer.index, 0);

    // A Join in for someone else, or from a member that is not the host, changes nothing.
    driver.deliver(PKT_JOIN_IN, 1, joinInBytes(5), 777);
    driver.deliver(PKT_JOIN_IN, 3, joinInBytes(2), 777);
    EXPECT_FALSE(commsEstablishLink());
    EXPECT_EQ(CommsInfo.joined, 0);

    // Only a Join in that names this client (2) and comes from the session host (1) is accepted.
    // Its timestamp 9000 becomes comms_time, serverId becomes 1 and machineCount becomes 2.
    driver.deliver(PKT_JOIN_IN, 1, joinInBytes(2), 9000);
    driver.sent.clear();
    EXPECT_FALSE(commsEstablishLink());
    EXPECT_EQ(CommsInfo.joined, 1);
    EXPECT_EQ(CommsInfo.serverId, 1);
    EXPECT_EQ(CommsInfo.comms_time, 9000);
    EXPECT_EQ(CommsInfo.machineCount, 2);
    EXPECT_EQ(CommsPlayers[0].commsId, 2);

    // One interval after joining, the client asks the host for the host's own record and marks the
    // request pending.
    FakeNow += HELLO_INTERVAL_MS;
    EXPECT_FALSE(commsEstablishLink());
    ASSERT_EQ(driver.sent.size(), 1u);
    EXPECT_EQ(driver.sent[0].kind, PKT_INFO_REQUEST);
    EXPECT_EQ(driver.sent[0].data, idBytes(1));
    EXPECT_EQ(CommsInfo.infoPending, 1);

    driver.deliver(PKT_PLAYER_INFO, 3, playerInfoBytes(1, "FORGED"));  // not from the host
    // The reply from 3 is ignored because only the host may answer. The first genuine reply is
    // stored, with its name cut to 17 characters. The second copy neither replaces that name nor
    // adds another record.
    driver.deliver(PKT_PLAYER_INFO, 1, playerInfoBytes(1, "A VERY LONG NAME INDEED"));
    driver.deliver(PKT_PLAYER_INFO, 1, playerInfoBytes(1, "SECOND COPY"));
    FakeNow += HELLO_INTERVAL_MS;
    EXPECT_TRUE(commsEstablishLink());
    EXPECT_EQ(CommsInfo.linked, 1);
    EXPECT_EQ(CommsInfo.infoPending, 0);
    EXPECT_EQ(CommsPlayers[1].commsId, 1);
    EXPECT_STREQ(CommsPlayers[1].name, "A VERY LONG NAME ") << "a name ends within 17 characters";
    EXPECT_EQ(CommsPlayers[2].commsId, -1) << "one record per member";
    // Completing the link ends with the driver told to stop listening.
    EXPECT_EQ(driver.calls.back(), "stop listening");
}

TEST_F(CommsCore, ClientWithoutAnIdIsFatal) {
    // With no valid local id, opening still succeeds. The fatal comes only when the first Hello
    // falls due, one interval later.
    driver.localId = -1;
    ASSERT_EQ(commsOpen(), 0);
    commsEstablishLink();
    FakeNow += HELLO_INTERVAL_MS;
    EXPECT_FATAL(commsEstablishLink(), "api ID = zero!");
}

// ---- time synchronisation -----------------------------------------------------------------------

TEST_F(CommsCore, SamplesAreClampedDifferencesOfTheSendersClock) {
    openHost();
    struct Case {
        const char* name;
        std::int32_t comms;
        std::int32_t stamp;
        std::int32_t expected;
    };
    // Each sample is comms_time minus the packet's stamp, clamped to ±2000. For example, 6000 −
    // 1000 = 5000 clamps to 2000, and 1000 − 980 = 20 is kept. The wrap cases show the difference
    // is not taken modulo 2^32: INT_MAX−5 minus INT_MIN would wrap to −6 but clamps to 2000
    // instead.
    const Case cases[] = {
        {"5 s old", 6000, 1000, 2000},
        {"5 s ahead", 1000, 6000, -2000},
        {"small", 1000, 980, 20},
        {"far wrap", INT_MAX - 5, INT_MIN, 2000},
        {"far wrap back", INT_MIN, INT_MAX, -2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeSamples[1] = TimeSample{};
        // lastReport is set to the current time so the host's report interval cannot fall due
        // while samples are being counted.
        TimeSamples[1].lastReport = static_cast<std::uint32_t>(c.comms);
        CommsInfo.comms_time = c.comms;
        // Chosen so that FakeNow minus time_offset equals c.comms when the packet is polled.
        CommsInfo.time_offset = static_cast<std::int32_t>(FakeNow - static_cast<std::uint32_t>(c.comms));
        driver.deliver(PKT_GAME_DATA, 2, {0}, c.stamp);
        commsPoll();
        EXPECT_EQ(TimeSamples[1].count, 1);
        EXPECT_EQ(TimeSamples[1].sum, c.expected);
    }
    // A sender without a record adds nothing; a full count stops.
    driver.deliver(PKT_GAME_DATA, 7, {0}, 0);
    TimeSamples[1].count = 0xFFFF;
    TimeSamples[1].sum = 5;
    driver.deliver(PKT_GAME_DATA, 2, {0}, 0);
    commsPoll();
    EXPECT_EQ(TimeSamples[1].count, 0xFFFF);
    EXPECT_EQ(TimeSamples[1].sum, 5);
    for (int i = 2; i < COMMS_PLAYERS; ++i) EXPECT_EQ(TimeSamples[i].count, 0);
}

TEST_F(CommsCore, HostReportsSamplesAfterItsInterval) {
    openHost();
    // Record 1 reports after 1 x 20 + 10000 ms.
    CommsInfo.comms_time = 10020;
    driver.deliver(PKT_GAME_DATA, 2, {0}, 10000);
    commsPoll();
    EXPECT_TRUE(driver.sentOf(PKT_TIME_REPORT).empty());
    CommsInfo.comms_time = 10021;
    driver.deliver(PKT_GAME_DATA, 2, {0}, 10001);
    commsPoll();
    auto reports = driver.sentOf(PKT_TIME_REPORT);
    ASSERT_EQ(reports.size(), 1u);
    ByteReader in(reports[0].data.data(), reports[0].data.size());
    EXPECT_EQ(reports[0].data.size(), TIME_PACKET_BYTES);
    EXPECT_EQ(in.s32le(), 2);
    EXPECT_EQ(in.u16le(), 2);
    EXPECT_EQ(in.s32le(), 40);
    EXPECT_EQ(TimeSamples[1].count, 0);
    EXPECT_EQ(TimeSamples[1].lastReport, 10021u);
}

// Builds a Time reply in little-endian order: client id (4 bytes), host count (2), host sum (4),
// client count (2), client sum (4).
std::vector<std::uint8_t> timeReply(std::int32_t client, std::uint16_t hc, std::int32_t hs, std::uint16_t cc,
                                    std::int32_t cs) {
    std::vector<std::uint8_t> d(TIME_PACKET_BYTES);
    writeLe32(d.data(), static_cast<std::uint32_t>(client));
    writeLe16(d.data() + 4, hc);
    writeLe32(d.data() + 6, static_cast<std::uint32_t>(hs));
    writeLe16(d.data() + 10, cc);
    writeLe32(d.data() + 12, static_cast<std::uint32_t>(cs));
    return d;
}

TEST_F(CommsCore, HostNudgesAClockThatDrifts) {
    openHost();
    struct Case {
        const char* name;
        std::int32_t sender;
        std::vector<std::uint8_t> reply;
        int command;  // -1: none
    };
    // Drift is the host average minus the client average, for example 80/2 − 0/1 = 40. Up to ±40
    // nothing is sent. From 41 to 2000 the host sends advance for positive drift and retard for
    // negative. Beyond 2000 it sends reset. A zero count, a reply from a member other than the one
    // it names, and a short packet all send nothing. Each command carries the client's id.
    const Case cases[] = {
        {"drift 40", 2, timeReply(2, 2, 80, 1, 0), -1},
        {"drift 41", 2, timeReply(2, 1, 41, 1, 0), PKT_CLOCK_ADVANCE},
        {"drift 2001", 2, timeReply(2, 1, 2001, 1, 0), PKT_CLOCK_RESET},
        {"drift -2001", 2, timeReply(2, 1, 0, 1, 2001), PKT_CLOCK_RESET},
        {"drift -41", 2, timeReply(2, 1, 0, 1, 41), PKT_CLOCK_RETARD},
        {"zero host count", 2, timeReply(2, 0, 5000, 1, 0), -1},
        {"zero client count", 2, timeReply(2, 1, 5000, 0, 0), -1},
        {"speaks for another", 3, timeReply(2, 1, 5000, 1, 0), -1},
        {"cut short", 2, std::vector<std::uint8_t>(10, 0x7F), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.sent.clear();
        driver.deliver(PKT_TIME_REPLY, c.sender, c.reply);
        commsPoll();
        if (c.command < 0) {
            EXPECT_TRUE(driver.sent.empty());
            continue;
        }
        ASSERT_EQ(driver.sent.size(), 1u);
        EXPECT_EQ(driver.sent[0].kind, c.command);
        EXPECT_EQ(driver.sent[0].data, idBytes(2));
    }
}

TEST_F(CommsCore, ClientFollowsOnlyItsHostsClockCommands) {
    openClient();
    struct Case {
        const char* name;
        std::uint8_t kind;
        std::int32_t sender;
        std::int32_t target;
        std::int32_t expectedComms;  // comms_time after commsUpdateTime
    };
    // The client's clock reads 5200 now (joined at 5000, 200 ms ago).
    const Case cases[] = {
        {"advance", PKT_CLOCK_ADVANCE, 1, 2, 5220},
        {"retard", PKT_CLOCK_RETARD, 1, 2, 5200},
        {"reset", PKT_CLOCK_RESET, 1, 2, 77777},
        {"from a non-host", PKT_CLOCK_RESET, 3, 2, 77777},
        {"for another client", PKT_CLOCK_ADVANCE, 1, 3, 77777},
    };
    // The cases run in order on one clock, so each expected value builds on the one before.
    // Advance takes 5200 to 5220, retard takes it back to 5200, and reset sets comms_time to the
    // packet's stamp 77777. The last two cases must leave 77777 unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        driver.deliver(c.kind, c.sender, idBytes(c.target), 77777);
        commsPoll();
        commsUpdateTime();
        EXPECT_EQ(CommsInfo.comms_time, c.expectedComms);
    }
}

TEST_F(CommsCore, ClientRepliesToItsReportWithEnoughSamples) {
    openClient();
    std::vector<std::uint8_t> report(TIME_PACKET_BYTES, 0);
    writeLe32(report.data(), 2);
    writeLe16(report.data() + 4, 9);
    writeLe32(report.data() + 6, 450);
    // Each stamp is 30 ms behind comms_time, and the fake clock does not move, so every sample is
    // 30.
    for (int i = 0; i < 7; ++i) driver.deliver(PKT_GAME_DATA, 1, {0}, CommsInfo.comms_time - 30);
    driver.deliver(PKT_TIME_REPORT, 1, report);
    commsPoll();
    EXPECT_TRUE(driver.sent.empty()) << "7 samples are too few";
    driver.deliver(PKT_GAME_DATA, 3, {0}, 0);  // not the host: no sample
    driver.deliver(PKT_GAME_DATA, 1, {0}, CommsInfo.comms_time - 30);
    driver.deliver(PKT_TIME_REPORT, 3, report);  // not the host: ignored
    commsPoll();
    EXPECT_TRUE(driver.sent.empty());
    driver.deliver(PKT_TIME_REPORT, 1, report);
    commsPoll();
    auto replies = driver.sentOf(PKT_TIME_REPLY);
    ASSERT_EQ(replies.size(), 1u);
    // The reply echoes the host's count 9 and sum 450 and adds the client's 8 samples, summing 8 ×
    // 30 = 240. Seven samples were refused and eight accepted.
    EXPECT_EQ(replies[0].data, timeReply(2, 9, 450, 8, 240));
    EXPECT_EQ(TimeSamples[1].count, 0);
}

// ---- opening and closing ------------------------------------------------------------------------

TEST_F(CommsCore, OpenAndCloseFollowTheLifeCycle) {
    ASSERT_EQ(commsOpen(), 0);
    EXPECT_EQ(CommsInfo.comms_time, 0);
    // Opening starts comms_time at 0 by setting time_offset to the current FakeNow. A second open
    // returns 12 and makes no driver call.
    EXPECT_EQ(CommsInfo.time_offset, static_cast<std::int32_t>(FakeNow));
    auto before = driver.calls.size();
    EXPECT_EQ(commsOpen(), 12);
    EXPECT_EQ(driver.calls.size(), before) << "an open core is left alone";

    CommsInfo.linked = 1;
    CommsInfo.listening = 1;
    // ResetComms stops listening before resetting the driver, then clears initialised and linked,
    // so the core can be opened again.
    ResetComms();
    EXPECT_EQ(driver.calls[before], "stop listening");
    EXPECT_EQ(driver.calls[before + 1], "reset");
    EXPECT_EQ(CommsInfo.initialised, 0);
    EXPECT_EQ(CommsInfo.linked, 0);
    EXPECT_EQ(commsOpen(), 0);
    // A driver reset that returns 0 is treated as failure and is fatal.
    driver.resetResult = 0;
    EXPECT_FATAL(ResetComms(), "commsReset Failed");

    commsResetState();
    commsSetDriverOverride(installScriptedDriver);
    driver.initCode = 22;
    // An init failure code is returned from commsOpen unchanged and leaves the core uninitialised,
    // so commsEstablishLink is then fatal.
    EXPECT_EQ(commsOpen(), 22);
    EXPECT_EQ(CommsInfo.initialised, 0);
    EXPECT_FATAL(commsEstablishLink(), "commsEstablishLink: commsInitialise must be called first.");
}

TEST_F(CommsCore, ATransportThatIsNotThereFailsToOpen) {
    commsSetDriverOverride(nullptr);
    CommsInfo.transport = 7;
    // With no override and no transport for this value, open returns 1 and the routine pointers
    // stay unset. Each routine is then fatal and names its pointer, except commsIsSessionPlayer,
    // which just answers false.
    EXPECT_EQ(commsOpen(), 1);
    EXPECT_FATAL(commsSendSys(nullptr, 0, PKT_HELLO), "commsBroadcast routine pointer not set");
    EXPECT_FATAL(CommsRoutines.commsReset(), "commsReset routine pointer not set");
    EXPECT_FATAL(commsEndSession(), "commsCloseSession routine pointer not set");
    EXPECT_FALSE(commsIsSessionPlayer(1));
    // An override that installs nothing makes commsOpen itself fatal on the missing initialise
    // routine.
    commsSetDriverOverride([](CommsDriver&) {});
    EXPECT_FATAL(commsOpen(), "commsInitialise routine pointer not set");
}

TEST_F(CommsCore, PlayersLeaveThroughTheHookAndAreForgotten) {
    openHost();
    // Static so the lambda can record ids without capturing anything.
    static std::vector<std::int32_t> left;
    left.clear();
    commsSetPlayerLeftHook([](std::int32_t id) { left.push_back(id); });
    commsPlayerLeft(2);
    EXPECT_EQ(left, std::vector<std::int32_t>{2});
    EXPECT_FATAL(commsPlayerLeft(1), "Attempt to remove our player!");
    // Forgetting a player clears its commsId but keeps the slot's index. Removing our own id is
    // fatal both through commsPlayerLeft and through commsForgetPlayer.
    commsForgetPlayer(2);
    EXPECT_EQ(CommsPlayers[1].commsId, -1);
    EXPECT_EQ(CommsPlayers[1].index, 1);
    EXPECT_FATAL(commsForgetPlayer(1), "COMMAIN: Attempt to remove our player!");
}

TEST(CommsWire, RecordsKeepTheirFieldsAndDropReservedBits) {
    PacketHeader header{PKT_GAME_DATA, -5, 508, true, true};
    std::uint8_t bytes[PACKET_HEADER_BYTES];
    writePacketHeader(bytes, header);
    // Header layout: kind in byte 0, then time −5 as little-endian 32 bits (FB FF FF FF), then
    // length 508 = 0x1FC as little-endian across bytes 5–6, with flags in byte 7.
    const std::uint8_t expected[] = {21, 0xFB, 0xFF, 0xFF, 0xFF, 0xFC, 0x01, 0x06};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    // The reader masks these off: the length keeps only the two low bits of byte 6, and the flags
    // keep only 0x06, which is fromHost and linked.
    bytes[6] |= 0xFC;  // reserved length bits
    bytes[7] |= 0xF9;  // reserved flag bits
    ByteReader in(bytes, sizeof bytes);
    PacketHeader back;
    ASSERT_TRUE(readPacketHeader(in, &back));
    EXPECT_EQ(back.length, 508);
    EXPECT_EQ(back.time, -5);
    EXPECT_TRUE(back.fromHost && back.linked);

    // A 36-byte player record: index in byte 0, name from byte 1, and the id little-endian in
    // bytes 32–35. So 0x01020304 puts 4 at byte 32 and 1 at byte 35.
    auto record = commsPlayerBytes(0x01020304, "ABC", 5);
    ASSERT_EQ(record.size(), 36u);
    EXPECT_EQ(record[0], 5);
    EXPECT_EQ(record[1], 'A');
    EXPECT_EQ(record[31], 3);
    EXPECT_EQ(record[32], 4);
    EXPECT_EQ(record[35], 1);
}

}  // namespace
