// The radio's posting and delivery: packing, who hears a message and how, the
// repeat test, the network path both ways, and the plane receiver.
#include "ai/radio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "ai/aimode.h"
#include "ai/radiohist.h"
#include "ai/radioplane.h"
#include "cockpit/avm.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netradio.h"
#include "planner/awacs_pending.h"
#include "flight/planetype.h"
#include "sim/airbase.h"
#include "sim/gamestate.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sound/speech_pending.h"
#include "tests/ai/radio_fakes.h"
#include "tests/support/fatal_throw.h"

namespace {

// ---- packers ----

TEST(RadioPackers, CopyTheWordsAndZeroTheTail) {
    // The first call fills all nine words, so the shorter call after it shows that words past its
    // count are zeroed and not left over.
    PackMessageData(9, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    std::int32_t* block = PackMessageData(3, 7, -1, 16);
    // Trailing zeros are dropped by describeBlock, so only the three packed words show.
    EXPECT_EQ(describeBlock(block, MESSAGE_DATA_WORDS), "7,-1,16");
    // Word 8, the last of nine, held 9 from the first call and must now be 0.
    EXPECT_EQ(block[8], 0);
    block = PackMessageData(9, 1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(describeBlock(block, MESSAGE_DATA_WORDS), "1,2,3,4,5,6,7,8,9");
    EXPECT_EQ(describeBlock(PackMessageData(0), MESSAGE_DATA_WORDS), "");

    // The AV block holds twelve words and is checked the same way.
    PackAvMessageData(12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    std::int32_t* av = PackAvMessageData(2, 5, 6);
    EXPECT_EQ(describeBlock(av, AV_DATA_WORDS), "5,6");
    av = PackAvMessageData(12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12);
    EXPECT_EQ(describeBlock(av, AV_DATA_WORDS), "1,2,3,4,5,6,7,8,9,10,11,12");
    EXPECT_EQ(describeBlock(PackAvMessageData(0), AV_DATA_WORDS), "");
}

TEST(RadioPackers, TooManyWordsOrANegativeCountIsFatalAndWritesNothing) {
    // Packed first so the test can show that the fatal calls leave the earlier contents, "11,12",
    // untouched.
    std::int32_t* block = PackMessageData(2, 11, 12);
    // Nine words fit. Ten, one more than the block holds, and -1 both fail with a message naming
    // the count.
    EXPECT_FATAL(PackMessageData(10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), "10 is too much message data");
    EXPECT_FATAL(PackMessageData(-1), "-1 is too much message data");
    EXPECT_EQ(describeBlock(block, MESSAGE_DATA_WORDS), "11,12");
    std::int32_t* av = PackAvMessageData(1, 4);
    // The AV block allows twelve words, so thirteen is the first count refused.
    EXPECT_FATAL(PackAvMessageData(13, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13), "13 is too much av message data");
    EXPECT_FATAL(PackAvMessageData(-1), "-1 is too much av message data");
    EXPECT_EQ(describeBlock(av, AV_DATA_WORDS), "4");
}

// ---- who hears a message ----

class RadioTest : public RadioWorldTest {
protected:
    // How the message went: "dropped", "now" (handled at once, nothing kept),
    // or where its record went and how: "queue p=2 v=0 s=1 keep show
    // list=plane", "history s=1 list=plane"; " +now" when its handler ran at
    // once besides.
    std::string outcome(int kind, int queuedBefore, std::uint8_t result, bool handled) {
        // A refused message gives "dropped", with " +now" added if its handler ran anyway.
        if (!result) return handled ? "dropped +now" : "dropped";
        const AVM* found = nullptr;
        // When several records of this kind are in use, the one described is the last found in
        // AVMRecords.
        for (const AVM& record : AVMRecords)
            if (record.inUse && record.messageType == kind) found = &record;
        // Accepted but with no record means the message was handled at once and nothing was kept.
        if (!found) return handled ? "now" : "accepted, no record and no handler";
        std::ostringstream text;
        // Queue or history is judged by whether the cockpit queue grew past the messages fillQueue
        // put there. Volume is printed only for queued records.
        const bool queued = pqCount(GetAVMQueue()) > queuedBefore;
        text << (queued ? "queue p=" : "history p=") << found->priority;
        if (queued) text << " v=" << found->volume;
        text << " s=" << speakerOf(*found);
        if (found->flags & AVM_KEEP_IN_HISTORY) text << " keep";
        if (found->flags & AVM_SHOW_TEXT) text << " show";
        // The labels compare against the lists GetAVMHistoryList gives for 0 and 9; any other list
        // prints "?".
        text << " list="
             << (found->historyList == nullptr                   ? "none"
                 : found->historyList == GetAVMHistoryList(0)   ? "plane"
                 : found->historyList == GetAVMHistoryList(9)   ? "awacs"
                                                                : "?");
        if (handled) text << " +now";
        return text.str();
    }
    // Reads the speaker from the first phrase, where SpeakRadioMessage below stores it.
    static int speakerOf(const AVM& record) { return record.phrases[0]; }
};

// The speech stand-in gives no phrases; this one keeps the speaker where the
// outcome reads it.
}  // namespace

// Makes the speech step keep no phrases and no text while storing the speaker number in phrases[0]
// for outcome to read; it always reports success.
int SpeakRadioMessage(int, int speaker, const std::int32_t*, AVM* record) {
    record->phraseCount = 0;
    record->phrases[0] = static_cast<std::int16_t>(speaker);
    record->text[0] = '\0';
    return 1;
}

namespace {

// One row of the delivery table. The sender and receiver fields become the four packed words, and
// expected is compared with outcome's string.
struct DeliveryCase {
    const char* name;
    int viewStep;
    bool playerFlies;   // the player has a plane (state 3 and 10 rows have none)
    int kind;
    int senderClass;
    int senderId;
    int receiverClass;
    int receiverId;
    int queued;         // messages already waiting in the cockpit queue
    bool speech;
    int skip;           // 0 none, 1 running, 2 running but told to stop
    const char* expected;
};

TEST_F(RadioTest, DeliveryByPlayerStateParticipantsKindQueueSpeechAndSkip) {
    // Flight numbers follow SetUp's order of allocation and are used as receiver ids for
    // OBJECT_FLIGHT.
    const int F = 0;  // the player's flight (made first)
    const int ALLY_F = 1, FAR_F = 2, HOSTILE_F = 3;
    // The rows pin the thresholds. Chatter to the player is still queued with 5 messages waiting,
    // but with 6 it goes to history at priority 0. The near ally, at 150 km, is queued quietly at
    // volume -1200, while the far ally, at 250 km, is only handled at once.
    const DeliveryCase cases[] = {
        // Flying (7).
        {"player's own call", 7, true, 40, OBJECT_PLANE, PLAYER, OBJECT_FLIGHT, F, 0, false, 0,
         "queue p=3 v=0 s=0 show list=none"},
        {"wingman calls the player's flight", 7, true, 64, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 0, false, 0,
         "queue p=2 v=0 s=1 keep show list=plane"},
        {"to the player but on the no-answer list", 7, true, 60, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 0, false, 0,
         "queue p=2 v=0 s=1 show list=none"},
        {"AWACS command kind to the player", 7, true, 12, OBJECT_PLANE, WINGMAN, OBJECT_PLANE, PLAYER, 0, false, 0,
         "queue p=2 v=0 s=1 show list=none"},
        {"chatter to the player, queue 5", 7, true, 79, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 5, false, 0,
         "queue p=2 v=0 s=1 keep show list=plane"},
        {"chatter to the player, queue 6", 7, true, 79, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 6, false, 0,
         "history p=0 s=1 list=plane"},
        {"allied near, speech on", 7, true, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 0, true, 0,
         "queue p=1 v=-1200 s=0 list=none"},
        {"allied near, speech off", 7, true, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 0, false, 0, "now"},
        {"allied near, queue 6", 7, true, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 6, true, 0, "now"},
        {"allied beyond 200 km", 7, true, 64, OBJECT_PLANE, ALLY_FAR, OBJECT_FLIGHT, FAR_F, 0, true, 0, "now"},
        {"hostile", 7, true, 64, OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, HOSTILE_F, 0, true, 0, "now"},
        {"an order to the player's plane", 7, true, 270, OBJECT_PLANE, WINGMAN, OBJECT_PLANE, PLAYER, 0, true, 0,
         "now"},
        {"an order from the player", 7, true, 292, OBJECT_PLANE, PLAYER, OBJECT_PLANE, WINGMAN, 0, true, 0, "now"},
        {"tower clearance, handled at once and queued", 7, true, 118, OBJECT_AIRBASE, 0, OBJECT_PLANE, PLAYER, 0,
         false, 0, "queue p=2 v=0 s=7 keep show list=plane +now"},
        {"skip running", 7, true, 64, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 0, false, 1, "now"},
        {"skip told to stop", 7, true, 64, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 0, false, 2,
         "queue p=2 v=0 s=1 keep show list=plane"},
        // Commanding from the AWACS map (3).
        {"the player's AWACS calls", 3, false, 171, OBJECT_AWACS, AWACS, OBJECT_FLIGHT, ALLY_F, 0, false, 0,
         "queue p=3 v=0 s=4 show list=none"},
        {"a flight reports to the player's AWACS", 3, false, 148, OBJECT_PLANE, ALLY_NEAR, OBJECT_AWACS, AWACS, 0,
         false, 0, "queue p=2 v=0 s=0 keep show list=awacs"},
        {"allied traffic on the map, speech off", 3, false, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 0,
         false, 0, "queue p=1 v=-1200 s=0 list=none"},
        {"allied traffic on the map, queue 6", 3, false, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 6,
         false, 0, "now"},
        {"hostile traffic on the map", 3, false, 64, OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, HOSTILE_F, 0, false, 0,
         "now"},
        // The player's plane lost (10).
        {"allied traffic after the loss", 10, false, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 0, true, 0,
         "queue p=1 v=-1200 s=0 list=none"},
        {"allied traffic after the loss, speech off", 10, false, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 0,
         false, 0, "now"},
        {"hostile traffic after the loss", 10, false, 64, OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, HOSTILE_F, 0, true, 0,
         "now"},
        {"a tanker that no longer exists", 10, false, 64, OBJECT_TANKER, 30, OBJECT_FLIGHT, ALLY_F, 6, false, 0,
         "queue p=1 v=-1200 s=4 list=none"},
        // Any other state.
        {"not flying: traffic", 0, true, 64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, ALLY_F, 0, true, 0, "now"},
        {"not flying: addressed to the player", 0, true, 64, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, F, 0, true, 0,
         "history p=0 s=1 list=plane"},
    };
    // Each row starts from a fresh world: TearDown and then SetUp reset every global the previous
    // row changed.
    for (const DeliveryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // One airbase, so airbase 0, the sender of the tower row, exists.
        Radio.airbases = 1;
        PlayerViewStep = static_cast<std::uint8_t>(c.viewStep);
        // Rows without a flying player clear both player ids, as in the map state and the
        // lost-plane state.
        if (!c.playerFlies) {
            PlayerPlaneId = -1;
            PlayerFlightId = -1;
        }
        // On the AWACS map the player commands the AWACS flight, which makes messages to and from
        // the AWACS the player's own.
        if (c.viewStep == 3) AwacsCommandFlight = awacsFlight_;
        speechOn = c.speech;
        // Skip 2 sets both flags, a skip that is running but under threat, which the table counts
        // as told to stop.
        SkipInProgress = c.skip != 0;
        SkipUnderThreat = c.skip == 2;
        fillQueue(c.queued);
        const std::uint8_t result = SendRadioMessage(
            c.kind, PackMessageData(4, c.senderClass, c.senderId, c.receiverClass, c.receiverId), PackAvMessageData(0));
        // By default, a handler counts as having run when any fake recorded a call.
        bool handled = !Radio.calls.empty();
        // Orders to the player's plane go to the plane receiver, which records nothing itself. The
        // test therefore looks for its effects: manoeuvre 2 from the tower clearance, or a
        // requested mode change.
        if (c.receiverClass == OBJECT_PLANE && c.receiverId == PLAYER) {
            const Plane* player = GetPlane(PLAYER);
            handled = player->manoeuvre == 2 || !Radio.callsStartingWith("SetPlaneAIMode").empty();
        }
        // For the wingman, any recorded call counts, such as the tank drops that kind 292 causes.
        if (c.receiverClass == OBJECT_PLANE && c.receiverId == WINGMAN) handled = !Radio.calls.empty();
        EXPECT_EQ(outcome(c.kind, c.queued, result, handled), c.expected);
    }
}

TEST_F(RadioTest, ARefusedMessageIsLostAndItsHandlerNeverRuns) {
    // With the cockpit queue full, a message to the player's flight in the flying state is refused
    // and returns 0.
    fillQueue(AVM_QUEUE_SIZE);
    EXPECT_EQ(SendRadioMessage(64, PackMessageData(4, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, playerFlight_),
                               PackAvMessageData(0)),
              0);
    PlayerViewStep = 0;  // addressed: into the full history list instead
    // Each message uses a different kind from 170 on, so the repeat test drops none of them;
    // AVM_HISTORY_SIZE of them fill the history list, and the next one is refused.
    for (int i = 0; i < AVM_HISTORY_SIZE; ++i)
        ASSERT_EQ(SendRadioMessage(170 + i, PackMessageData(4, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, playerFlight_),
                                   PackAvMessageData(0)),
                  1);
    EXPECT_EQ(SendRadioMessage(180, PackMessageData(4, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, playerFlight_),
                               PackAvMessageData(0)),
              0);
    // Neither the refused messages nor the ones kept in history reached a handler.
    EXPECT_TRUE(Radio.calls.empty());
}

TEST_F(RadioTest, QueuedMessagesReachTheirHandlerWhenRetired) {
    // Overheard with speech off: handled at once, the block as it was sent.
    EXPECT_EQ(SendRadioMessage(64, PackMessageData(5, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, allyFlight_, 99),
                               PackAvMessageData(1, 3)),
              1);
    // The handler gets the words as sent: sender 0 and 3, receiver 16 and 1, then 99. The AV word
    // 3 is not part of its block.
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"Flight 64 m:0,3,16,1,99"}));
    Radio.calls.clear();
    // Addressed to the player's flight in the flying state, so it is queued and its handler does
    // not run yet.
    SendRadioMessage(64, PackMessageData(5, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, playerFlight_, 7),
                     PackAvMessageData(0));
    // Packing again after posting changes the block the radio was given; nothing may run because
    // of it.
    PackMessageData(5, 1, 1, 1, 1, 1);  // the caller's next message overwrites the shared block
    EXPECT_TRUE(Radio.calls.empty());
    RetireAllAVM();  // addressed to the player: kept by the history list for an answer
    EXPECT_TRUE(Radio.calls.empty());
    // Kind 40 from the player's own plane is queued with no history list, so retiring it runs its
    // handler with the block packed for it.
    SendRadioMessage(40, PackMessageData(5, OBJECT_PLANE, PLAYER, OBJECT_FLIGHT, playerFlight_, 8),
                     PackAvMessageData(0));
    RetireAllAVM();
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"Flight 40 m:0,1,16,0,8"}));
}

// ---- the repeat test ----

TEST_F(RadioTest, RepeatsAreDroppedExceptExemptKindsAndThePlayersCommands) {
    PlayerViewStep = 0;  // nothing heard: every delivered message reaches its handler at once
    Radio.airbases = 4;
    // Only the four address words are packed, so two sends with the same kind, sender and receiver
    // are identical messages.
    auto send = [](int kind, int senderClass, int sender, int receiverClass, int receiver) {
        return SendRadioMessage(kind, PackMessageData(4, senderClass, sender, receiverClass, receiver),
                                PackAvMessageData(0));
    };
    // The second identical send returns 0 as a repeat; changing the receiver or the kind makes the
    // message new.
    EXPECT_EQ(send(64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, 1), 1);
    EXPECT_EQ(send(64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, 1), 0);
    EXPECT_EQ(send(64, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, 2), 1);  // another receiver
    EXPECT_EQ(send(65, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, 1), 1);  // another kind
    // Kinds 5, 25, 65 and 141 are exempt: the same message sent twice is accepted both times.
    for (int kind : {5, 25, 65, 141}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(send(kind, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, 3), 1);
        EXPECT_EQ(send(kind, OBJECT_PLANE, ALLY_NEAR, OBJECT_FLIGHT, 3), 1);
    }
    // The player's own plane may repeat a command, but not these calls.
    EXPECT_EQ(send(40, OBJECT_PLANE, PLAYER, OBJECT_FLIGHT, 0), 1);
    EXPECT_EQ(send(40, OBJECT_PLANE, PLAYER, OBJECT_FLIGHT, 0), 1);
    EXPECT_EQ(send(93, OBJECT_PLANE, PLAYER, OBJECT_FLIGHT, 0), 1);
    EXPECT_EQ(send(93, OBJECT_PLANE, PLAYER, OBJECT_FLIGHT, 0), 0);
    // An airbase that shares the player's plane number is tested like any sender.
    EXPECT_EQ(send(117, OBJECT_AIRBASE, PLAYER, OBJECT_FLIGHT, 2), 1);
    EXPECT_EQ(send(117, OBJECT_AIRBASE, PLAYER, OBJECT_FLIGHT, 2), 0);
}

TEST_F(RadioTest, BadSendersAndReceivers) {
    PlayerViewStep = 0;
    auto send = [](int senderClass, int sender, int receiverClass, int receiver) {
        return SendRadioMessage(64, PackMessageData(4, senderClass, sender, receiverClass, receiver),
                                PackAvMessageData(0));
    };
    // Plane 30 was never made, and flight -1 is no flight: both return 0 without a fatal.
    EXPECT_EQ(send(OBJECT_PLANE, ALLY_NEAR, OBJECT_PLANE, 30), 0);  // no such receiver
    EXPECT_EQ(send(OBJECT_PLANE, ALLY_FAR, OBJECT_FLIGHT, -1), 0);
    ReleasePlane(HOSTILE);  // freed a moment ago: found by its slot, then dropped by the sender check
    Radio.calls.clear();
    EXPECT_EQ(send(OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, 1), 0);
    // The other bad addresses are fatal, and each message names the kind and the fault. The last
    // two come from the history step, which needs a sender that exists and keeps a history.
    EXPECT_FATAL(send(OBJECT_ALIEN, AWACS, OBJECT_FLIGHT, 1), "Radio message 64 from an ALIEN");
    EXPECT_FATAL(send(OBJECT_PLANE, WINGMAN, OBJECT_STATIC, 7000), "Radio message 64 to class 4, which has no receiver");
    EXPECT_FATAL(send(OBJECT_GBASED, 4000, OBJECT_FLIGHT, 1), "Radio history: kind 64 from ground unit 4000, which does not exist");
    EXPECT_FATAL(send(OBJECT_FLIGHT, 1, OBJECT_FLIGHT, 2), "Radio history: kind 64 from class 16, which keeps no history");
    // No handler ran for any of them.
    EXPECT_TRUE(Radio.calls.empty());
}

// ---- the network ----

class RadioNetTest : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        // All six planes belong to machine 7, the local id, so each is simulated here until a test
        // changes its owner.
        NetGameActive = 1;
        CommsInfo.localId = 7;
        for (ObjectId id : {PLAYER, WINGMAN, ALLY_NEAR, ALLY_FAR, HOSTILE, AWACS}) GetPlane(id)->owner = 7;
    }
    std::vector<std::uint8_t> sent() const {
        // The bytes of the last network block, blockLength of them.
        return std::vector<std::uint8_t>(CommsInfo.block, CommsInfo.block + CommsInfo.blockLength);
    }
};

TEST_F(RadioNetTest, AMessageToARemotePlaneIsSentAndHandledHereToo) {
    // Owner 9 makes the wingman remote.
    GetPlane(WINGMAN)->owner = 9;
    // Kind 118 to the remote wingman is both sent and acted on here: manoeuvre becomes 2 and
    // nothing is queued.
    EXPECT_EQ(SendRadioMessage(118, PackMessageData(5, OBJECT_PLANE, PLAYER, OBJECT_PLANE, WINGMAN, 0x12345),
                               PackAvMessageData(2, -3, 70000)),
              1);
    EXPECT_EQ(GetPlane(WINGMAN)->manoeuvre, 2);
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    const std::vector<std::uint8_t> bytes = sent();
    // 95 bytes: an 11-byte header, then nine message words and twelve AV words of four bytes each
    // (11 + 36 + 48).
    ASSERT_EQ(bytes.size(), 95u);
    // A type byte of 12, then kind, sender class, sender, receiver class and receiver, each as a
    // 16-bit little-endian value, the same layout radioBytes builds below.
    const std::uint8_t header[] = {12, 118, 0, 0, 0, PLAYER, 0, 0, 0, WINGMAN, 0};
    EXPECT_TRUE(std::equal(std::begin(header), std::end(header), bytes.begin()));
    ByteReader words(bytes.data() + 11, 84);
    EXPECT_EQ(words.s32le(), OBJECT_PLANE);
    EXPECT_EQ(words.s32le(), PLAYER);
    EXPECT_EQ(words.s32le(), OBJECT_PLANE);
    EXPECT_EQ(words.s32le(), WINGMAN);
    EXPECT_EQ(words.s32le(), 0x12345);
    // Skips message words 5 to 8, which are zero; the AV block follows with its two packed words
    // and ten zeros.
    words.skip(16);
    EXPECT_EQ(words.s32le(), -3);
    EXPECT_EQ(words.s32le(), 70000);
    for (int i = 2; i < AV_DATA_WORDS; ++i) EXPECT_EQ(words.s32le(), 0);
    EXPECT_TRUE(words.ok());
}

TEST_F(RadioNetTest, AMessageToAFlightIsSentThenDeliveredByTheRules) {
    EXPECT_EQ(SendRadioMessage(64, PackMessageData(4, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, playerFlight_),
                               PackAvMessageData(0)),
              1);
    // Nothing in this world is remote, yet the message to a flight still goes out as a 95-byte
    // block.
    EXPECT_EQ(sent().size(), 95u);
    EXPECT_EQ(pqCount(GetAVMQueue()), 1);  // addressed to the player: queued, handler after playback
    EXPECT_TRUE(Radio.calls.empty());
    // With the block length cleared, a SendNetMessage call outside a network game leaves it at 0.
    CommsInfo.blockLength = 0;
    NetGameActive = 0;  // outside a network game nothing goes out
    SendNetMessage(64, 0, 1, 16, 0, PackMessageData(0), PackAvMessageData(0));
    EXPECT_EQ(CommsInfo.blockLength, 0);
}

// A type-12 message as another machine would send it.
std::vector<std::uint8_t> radioBytes(int kind, std::int32_t senderClass, std::int32_t sender, std::int32_t receiverClass,
                                     std::int32_t receiver, std::int32_t parameter) {
    // Builds the header that SendRadioMessage writes, then the first five message words; the rest
    // of the 95 bytes stays zero. Only the low 16 bits of each header field survive, so kind -1
    // arrives as 0xFFFF and class 0x7F04 keeps its high byte.
    std::vector<std::uint8_t> bytes(95, 0);
    bytes[0] = 12;
    writeLe16(&bytes[1], static_cast<std::uint16_t>(kind));
    writeLe16(&bytes[3], static_cast<std::uint16_t>(senderClass));
    writeLe16(&bytes[5], static_cast<std::uint16_t>(sender));
    writeLe16(&bytes[7], static_cast<std::uint16_t>(receiverClass));
    writeLe16(&bytes[9], static_cast<std::uint16_t>(receiver));
    const std::int32_t words[] = {senderClass, sender, receiverClass, receiver, parameter};
    for (int i = 0; i < 5; ++i) writeLe32(&bytes[11 + 4 * i], static_cast<std::uint32_t>(words[i]));
    return bytes;
}

TEST_F(RadioNetTest, InboundMessagesThatNameWhatCannotBeAreDroppedWithoutAFatal) {
    GetPlane(HOSTILE)->owner = 9;  // the peer simulates the hostile plane
    GetPlane(ALLY_FAR)->owner = 9;
    PlayerViewStep = 0;
    Radio.airbases = 2;
    // Messages appear to come from machine 9, the owner just given to HOSTILE and ALLY_FAR.
    NetSender = 9;
    struct Inbound {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each forged block names something the receiving side must reject: a sender simulated here or
    // by nobody, a class or kind out of range, or an airbase, ground unit, group or flight outside
    // its store. Airbases 0 and 1 exist, so 2 is the first outside.
    const Inbound forged[] = {
        {"a sender simulated here", radioBytes(64, OBJECT_PLANE, WINGMAN, OBJECT_FLIGHT, 1, 0)},
        {"a sender nobody simulates", radioBytes(64, OBJECT_PLANE, 30, OBJECT_FLIGHT, 1, 0)},
        {"an ALIEN sender", radioBytes(64, OBJECT_ALIEN, HOSTILE, OBJECT_FLIGHT, 1, 0)},
        {"receiver class 4", radioBytes(64, OBJECT_PLANE, HOSTILE, OBJECT_STATIC, 7000, 0)},
        {"receiver class 18", radioBytes(64, OBJECT_PLANE, HOSTILE, 18, 5500, 0)},
        {"class in the high byte", radioBytes(64, OBJECT_PLANE, HOSTILE, 0x7F04, 1, 0)},
        {"kind -1", radioBytes(-1, OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, 1, 0)},
        {"kind 295", radioBytes(295, OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, 1, 0)},
        {"an airbase beyond the store", radioBytes(8, OBJECT_PLANE, HOSTILE, OBJECT_AIRBASE, 2, 0)},
        {"from an airbase beyond the store", radioBytes(118, OBJECT_AIRBASE, 2, OBJECT_PLANE, WINGMAN, 0)},
        {"a ground unit that does not exist", radioBytes(64, OBJECT_PLANE, HOSTILE, OBJECT_GBASED, 4000, 0)},
        {"a group that does not exist", radioBytes(64, OBJECT_PLANE, HOSTILE, OBJECT_GROUP, 400, 0)},
        {"a flight beyond the store", radioBytes(64, OBJECT_PLANE, HOSTILE, OBJECT_FLIGHT, 900, 0)},
    };
    // With fatals thrown, any fatal would leave the loop, so finishing it shows that each forged
    // message was dropped quietly.
    ThrowingFatalScope fatalThrows;
    for (const Inbound& message : forged) {
        SCOPED_TRACE(message.name);
        ReceiveNetMessage(ByteReader(message.bytes.data(), message.bytes.size()), 0);
        EXPECT_TRUE(Radio.calls.empty());
        // The wingman's manoeuvre stays 0, so the clearance from airbase 2 had no effect.
        EXPECT_EQ(GetPlane(WINGMAN)->manoeuvre, 0);
        Radio.calls.clear();
    }
    // A mode beyond the modes changes nothing; a real one is set.
    const std::vector<std::uint8_t> mode200 = radioBytes(270, OBJECT_PLANE, HOSTILE, OBJECT_PLANE, WINGMAN, 200);
    ReceiveNetMessage(ByteReader(mode200.data(), mode200.size()), 0);
    EXPECT_TRUE(Radio.calls.empty());
    const std::vector<std::uint8_t> mode12 = radioBytes(270, OBJECT_PLANE, HOSTILE, OBJECT_PLANE, WINGMAN, 12);
    ReceiveNetMessage(ByteReader(mode12.data(), mode12.size()), 0);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"SetPlaneAIMode 2 12"}));
    Radio.calls.clear();
    // An honest message is delivered once, repeats and all (no repeat test on arrival).
    const std::vector<std::uint8_t> honest = radioBytes(64, OBJECT_PLANE, ALLY_FAR, OBJECT_FLIGHT, 1, 5);
    // The same bytes arriving twice give two handler calls, since arrivals skip the repeat test;
    // the handler sees the words as sent.
    ReceiveNetMessage(ByteReader(honest.data(), honest.size()), 0);
    ReceiveNetMessage(ByteReader(honest.data(), honest.size()), 0);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"Flight 64 m:0,4,16,1,5", "Flight 64 m:0,4,16,1,5"}));
    EXPECT_EQ(CommsInfo.blockLength, 0);  // nothing forwarded again
    // From airbase 1, which exists, the same clearance reaches the wingman and sets manoeuvre 2.
    const std::vector<std::uint8_t> tower = radioBytes(118, OBJECT_AIRBASE, 1, OBJECT_PLANE, WINGMAN, 0);
    ReceiveNetMessage(ByteReader(tower.data(), tower.size()), 0);
    EXPECT_EQ(GetPlane(WINGMAN)->manoeuvre, 2);
    Radio.calls.clear();
    // Outside the game (no network game: the local player is not in it) nothing arrives.
    NetGameActive = 0;
    ReceiveNetMessage(ByteReader(honest.data(), honest.size()), 0);
    EXPECT_TRUE(Radio.calls.empty());
}

// ---- the plane receiver ----

class PlaneReceiverTest : public RadioTest {
protected:
    void SetUp() override {
        RadioTest::SetUp();
        PlayerViewStep = 0;  // answers go straight to their handlers
    }
    // Calls the plane receiver directly, bypassing the radio. The five words are the sender, the
    // receiving plane as OBJECT_PLANE, and the parameter, which defaults to 0.
    int order(int kind, int senderClass, ObjectId sender, ObjectId receiver, std::int32_t parameter = 0) {
        return HandlePlaneMessage(kind, PackMessageData(5, senderClass, sender, OBJECT_PLANE, receiver, parameter));
    }
};

TEST_F(PlaneReceiverTest, EngageOrders) {
    struct Case {
        int kind;
        std::uint8_t manoeuvre;
    };
    // Each engage kind maps to its own manoeuvre; for example, 43 gives 21 and 51 gives 34.
    const Case cases[] = {{43, 21}, {44, 20}, {45, 23}, {46, 22}, {51, 34}, {52, 33}, {53, 35}, {54, 36}};
    // Computed once, since every test plane shares type row 2: a type without an infra-red set
    // gets its radar switched on.
    const bool radarAsked = !HasInfraRedSet(*GetPlane(WINGMAN)->typeRow);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Plane* wingman = GetPlane(WINGMAN);
        // Set before each order so the test can see the order clear supporting and the timer and,
        // for 51 to 54, keep this heading.
        wingman->supporting = 1;
        wingman->manoeuvreTimer = 9;
        wingman->fmHeading = 1.25f;
        Radio.calls.clear();
        // Resets the radio's message state before each kind, so every order starts from the same
        // state.
        ResetRadioMessages();
        // A hostile target: taken directly, DOGFIGHTING without asking.
        EXPECT_EQ(order(c.kind, OBJECT_PLANE, PLAYER, WINGMAN, HOSTILE), 1);
        EXPECT_EQ(wingman->airTarget, HOSTILE);
        EXPECT_EQ(wingman->aiMode, AI_DOGFIGHTING);
        EXPECT_EQ(wingman->manoeuvre, c.manoeuvre);
        EXPECT_EQ(wingman->manoeuvreStage, 0);
        EXPECT_EQ(wingman->manoeuvreTimer, 0);
        EXPECT_EQ(wingman->supporting, 0);
        // 43 and 44 aim at the target, due north; 51-54 hold the heading.
        const float aim = c.kind <= 44 ? 0.0f : c.kind >= 51 ? 1.25f : wingman->aiAngle;
        EXPECT_FLOAT_EQ(wingman->aiAngle, aim);
        EXPECT_EQ(Radio.callsStartingWith("SetPlaneAIMode").size(), 0u);
        // The radar goes on as entering DOGFIGHTING does: for a type without an infra-red set.
        EXPECT_EQ(Radio.callsStartingWith("SwitchRadarOn 2").size(), radarAsked ? 1u : 0u);
    }
}

TEST_F(PlaneReceiverTest, EngageOrderOnAPlaneThatIsNotHostileAsksTheModeAndMayBeRefused) {
    Plane* wingman = GetPlane(WINGMAN);
    wingman->airTarget = -1;
    // ALLY_NEAR is not hostile, so instead of taking the target the receiver asks SetPlaneAIMode
    // for a mode. The fake accepts, and manoeuvre 23 follows while airTarget stays -1.
    EXPECT_EQ(order(45, OBJECT_PLANE, PLAYER, WINGMAN, ALLY_NEAR), 1);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"SetPlaneAIMode 2 10"}));
    EXPECT_EQ(wingman->aiMode, AI_DOGFIGHTING);
    EXPECT_EQ(wingman->manoeuvre, 23);
    EXPECT_EQ(wingman->airTarget, -1);

    Radio.calls.clear();
    // With the fake refusing, the mode and manoeuvre stay as reset here and the plane answers with
    // kind 19. Its AV words 40 and 1 are the callsign and number of the player's flight; RadioSend
    // records the answer instead of posting it.
    Radio.refuseMode = true;
    wingman->aiMode = AI_CRUISING;
    wingman->manoeuvre = 0;
    RadioSend = [](int kind, const std::int32_t* m, const std::int32_t* av) -> std::uint8_t {
        Radio.calls.push_back("radio " + std::to_string(kind) + " m:" + describeBlock(m, MESSAGE_DATA_WORDS) +
                              " av:" + describeBlock(av, AV_DATA_WORDS));
        return 1;
    };
    EXPECT_EQ(order(45, OBJECT_PLANE, PLAYER, WINGMAN, ALLY_NEAR), 1);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"SetPlaneAIMode 2 10", "radio 19 m:0,2,0,1 av:40,1,1"}));
    EXPECT_EQ(wingman->aiMode, AI_CRUISING);
    EXPECT_EQ(wingman->manoeuvre, 0);
    RadioSend = PostRadioMessage;
}

TEST_F(PlaneReceiverTest, AnswersOfTheEngageOrders) {
    RadioSend = [](int kind, const std::int32_t* m, const std::int32_t* av) -> std::uint8_t {
        Radio.calls.push_back("radio " + std::to_string(kind) + " m:" + describeBlock(m, MESSAGE_DATA_WORDS) +
                              " av:" + describeBlock(av, AV_DATA_WORDS));
        return 1;
    };
    // The targets are hostile, so every order is taken. Each answer names the wingman, plane 2, as
    // sender and the player, plane 1, as receiver.
    for (int kind : {43, 46, 51, 52, 53, 54}) order(kind, OBJECT_PLANE, PLAYER, WINGMAN, HOSTILE);
    // 43 and 46 both answer with kind 12, while 51 to 54 answer with 210, 211, 214 and 215 in
    // turn.
    EXPECT_EQ(Radio.callsStartingWith("radio"),
              (std::vector<std::string>{"radio 12 m:0,2,0,1 av:", "radio 12 m:0,2,0,1 av:", "radio 210 m:0,2,0,1 av:",
                                        "radio 211 m:0,2,0,1 av:", "radio 214 m:0,2,0,1 av:",
                                        "radio 215 m:0,2,0,1 av:"}));
    RadioSend = PostRadioMessage;
}

TEST_F(PlaneReceiverTest, TowerOrders) {
    Plane* wingman = GetPlane(WINGMAN);
    Flight* flight = GetFlightSlot(wingman->flight);
    // Home airbase 3 and landing airbase 1 differ, so the test can see which one the order keeps.
    flight->homeAirbase = 3;
    flight->landAirbase = 1;
    Radio.taxiDestinations = 20;
    wingman->taxiNode = 5;
    EXPECT_EQ(order(117, OBJECT_AIRBASE, 3, WINGMAN, 12), 1);  // fixed wing: taxi to the apron point
    EXPECT_EQ(flight->homeAirbase, 1) << "the home airbase becomes the landing airbase";
    EXPECT_EQ(flight->landAirbase, 1);
    EXPECT_EQ(wingman->taxiNode, -1);
    EXPECT_EQ(wingman->taxiDestination, 12);
    EXPECT_EQ(wingman->apronSlot, 12) << "the plane holds the apron point the tower took for it";
    // 20 equals taxiDestinations, one past the last destination the fake accepts, so the
    // destination is cleared.
    order(117, OBJECT_AIRBASE, 3, WINGMAN, 20);  // beyond the airbase's template
    EXPECT_EQ(wingman->taxiDestination, -1);
    // Searches the type table for the first type that is not fixed wing; the assertion stops the
    // test if there is none.
    wingman->typeRow = &PlaneTypeTable[0];
    for (const PlaneTypeData& row : PlaneTypeTable) {  // a rotor type
        if (row.modelKind != MODEL_FIXED_WING) {
            wingman->typeRow = &row;
            break;
        }
    }
    ASSERT_NE(wingman->typeRow->modelKind, MODEL_FIXED_WING);
    flight->mode = AI_CRUISING;
    // For that type, kind 117 puts the flight into LANDING and gives no taxi destination.
    order(117, OBJECT_AIRBASE, 3, WINGMAN, 4);
    EXPECT_EQ(flight->mode, AI_LANDING);
    EXPECT_EQ(wingman->taxiDestination, -1);

    // The landing clearance 118 resets approachKind 1 to 0 and sets manoeuvre 2.
    flight->approachKind = 1;
    order(118, OBJECT_AIRBASE, 3, WINGMAN);
    EXPECT_EQ(flight->approachKind, 0);
    EXPECT_EQ(wingman->manoeuvre, 2);
    // The helipad the tower gives is one of the landing airbase's, and the plane holds it.
    AirbaseTemplate pads{};
    pads.helipadCount = 8;
    Airbase bases[2]{};
    bases[1].templ = &pads;
    Airbases = bases;
    AirbaseCount = 2;
    // Helipad 6 lies within the eight, so it becomes the taxi destination and both slots.
    order(119, OBJECT_AIRBASE, 3, WINGMAN, 6);
    EXPECT_EQ(wingman->manoeuvre, 7);
    EXPECT_EQ(wingman->taxiDestination, 6);
    EXPECT_EQ(wingman->helipadSlot, 6);
    EXPECT_EQ(wingman->apronSlot, 6);
    // -5 and 8 fall outside 0 to 7, so each leaves no taxi destination.
    for (int outside : {-5, 8}) {
        order(119, OBJECT_AIRBASE, 3, WINGMAN, outside);
        EXPECT_EQ(wingman->taxiDestination, -1) << outside;
    }
    Airbases = nullptr;
    AirbaseCount = 0;
}

TEST_F(PlaneReceiverTest, RefuellingOrders) {
    Plane* wingman = GetPlane(WINGMAN);
    for (int kind : {142, 279, 280}) {
        SCOPED_TRACE(kind);
        wingman->refuelling = 0;
        // The tanker is the sender, here AWACS's number, and the parameter 0x102 yields refuel
        // station 2.
        order(kind, OBJECT_TANKER, AWACS, WINGMAN, 0x102);
        EXPECT_EQ(wingman->aiMode, AI_ATTACHING_PRECONTACT);
        EXPECT_EQ(wingman->refueller, AWACS);
        EXPECT_EQ(wingman->refuelStation, 2);
        EXPECT_EQ(wingman->refuelling, 1);
    }
    EXPECT_EQ(SkipUnderThreat, 0);
    // An order to the player's plane sets SkipUnderThreat, which the wingman's orders left at 0.
    order(142, OBJECT_TANKER, AWACS, PLAYER, 1);
    EXPECT_EQ(SkipUnderThreat, 1);  // the player's plane stops a time skip
    order(143, OBJECT_TANKER, AWACS, WINGMAN);
    EXPECT_EQ(wingman->aiMode, 18);
    Radio.calls.clear();
    // Kinds 144, 277 and 278 each connect the receiver, giving the first three expected lines.
    for (int kind : {144, 277, 278}) order(kind, OBJECT_TANKER, AWACS, WINGMAN);
    wingman->typeRow = nullptr;
    // Takes the first type with refuelEquipment 1. Kind 145 connects nothing for it, but the later
    // type with equipment 2 does, which gives the fourth line.
    for (const PlaneTypeData& row : PlaneTypeTable) {
        if (row.refuelEquipment == 1 && !wingman->typeRow) wingman->typeRow = &row;
    }
    ASSERT_NE(wingman->typeRow, nullptr);
    order(145, OBJECT_TANKER, AWACS, WINGMAN);  // boom only: not with a drogue
    for (const PlaneTypeData& row : PlaneTypeTable) {
        if (row.refuelEquipment == 2) wingman->typeRow = &row;
    }
    ASSERT_EQ(wingman->typeRow->refuelEquipment, 2);
    order(145, OBJECT_TANKER, AWACS, WINGMAN);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"ConnectReceiver 2", "ConnectReceiver 2", "ConnectReceiver 2",
                                                     "ConnectReceiver 2"}));
}

TEST_F(PlaneReceiverTest, RefuellingFinishedAndTheLastPlaneReportsToTheAwacs) {
    RadioSend = [](int kind, const std::int32_t* m, const std::int32_t* av) -> std::uint8_t {
        Radio.calls.push_back("radio " + std::to_string(kind) + " m:" + describeBlock(m, MESSAGE_DATA_WORDS) +
                              " av:" + describeBlock(av, AV_DATA_WORDS));
        return 1;
    };
    // ALLY_NEAR is the last (only) plane of its flight: callsign 41, number 2.
    order(146, OBJECT_TANKER, 20, ALLY_NEAR);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"DisconnectReceiver 20 3", "radio 18 m:0,3,11,20 av:41,2",
                                                     "radio 148 m:0,3,9,6 av:5,41,2"}));
    Radio.calls.clear();
    // The player's own plane: its flight never reports; the player disconnects himself.
    order(147, OBJECT_TANKER, 20, PLAYER);
    EXPECT_TRUE(Radio.calls.empty());
    // A wingman that is not last: no report. The leader of a two-plane flight is not last.
    PlayerFlightId = -1;
    PlayerPlaneId = -1;
    order(147, OBJECT_TANKER, 20, PLAYER);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"DisconnectReceiver 20 1", "radio 18 m:0,1,11,20 av:40,1"}));
    Radio.calls.clear();
    // The wingman is the last plane of that flight, so it reports.
    order(147, OBJECT_TANKER, 20, WINGMAN);
    EXPECT_EQ(Radio.callsStartingWith("radio 148").size(), 1u);
    Radio.calls.clear();
    Radio.sideAwacs = -1;  // no AWACS plane: no report
    order(147, OBJECT_TANKER, 20, ALLY_NEAR);
    EXPECT_TRUE(Radio.callsStartingWith("radio 148").empty());
    RadioSend = PostRadioMessage;
}

TEST_F(PlaneReceiverTest, InternalOrders) {
    struct Case {
        int kind;
        ObjectId receiver;
        std::int32_t parameter;
        std::vector<std::string> calls;
        std::uint8_t stopsSkip;
    };
    // The parameters show how each kind uses them: 0x1234 reaches WarnGroundThreat as 4660, and
    // 272 and 273 name the sender, plane 5, as emitter. Threat warnings to the player's plane stop
    // the skip; clearing a lock does not. Modes 32 and -1, and kinds 0, 131 and 200, record
    // nothing.
    const Case cases[] = {
        {270, WINGMAN, 12, {"SetPlaneAIMode 2 12"}, 0},
        {270, WINGMAN, 32, {}, 0},
        {270, WINGMAN, -1, {}, 0},
        {271, WINGMAN, 0x1234, {"WarnGroundThreat 2 4660"}, 0},
        {271, PLAYER, 4001, {"WarnGroundThreat 1 4001"}, 1},
        {272, WINGMAN, 0, {"WarnRadarLock 2 5"}, 0},
        {272, PLAYER, 0, {"WarnRadarLock 1 5"}, 1},
        {273, PLAYER, 0, {"ClearRadarLock 1 5"}, 0},
        {274, PLAYER, 4002, {"WarnGroundThreat 1 4002"}, 1},
        {292, WINGMAN, 0, {"DropFuelTanks 2", "DropCentreTank 2"}, 0},
        {293, WINGMAN, 0, {"JettisonStores 2"}, 0},
        {294, WINGMAN, 0, {"JettisonAllStores 2"}, 0},
        {0, WINGMAN, 0, {}, 0},
        {131, WINGMAN, 0, {}, 0},
        {200, WINGMAN, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Radio.calls.clear();
        SkipUnderThreat = 0;
        EXPECT_EQ(order(c.kind, OBJECT_PLANE, HOSTILE, c.receiver, c.parameter), 1);
        EXPECT_EQ(Radio.calls, c.calls);
        EXPECT_EQ(SkipUnderThreat, c.stopsSkip);
    }
    // After the 0x1234 order the wingman keeps only the low byte, 0x34, as its groundLock.
    EXPECT_EQ(GetPlane(WINGMAN)->groundLock, 0x34);
    EXPECT_EQ(order(270, OBJECT_PLANE, HOSTILE, 30, 12), 0);  // no such plane
    // A released plane takes no more orders: the call returns 0 and records nothing.
    ReleasePlane(WINGMAN);
    Radio.calls.clear();
    EXPECT_EQ(order(294, OBJECT_PLANE, HOSTILE, WINGMAN), 0);
    EXPECT_TRUE(Radio.calls.empty());
}

TEST_F(PlaneReceiverTest, ModeOrderComesFromTheFlightLeader) {
    RadioSend = [](int kind, const std::int32_t* m, const std::int32_t* av) -> std::uint8_t {
        Radio.calls.push_back("radio " + std::to_string(kind) + " m:" + describeBlock(m, MESSAGE_DATA_WORDS) +
                              " av:" + describeBlock(av, AV_DATA_WORDS));
        return 1;
    };
    // Filling the AV block first shows that the order clears it: the answer carries no AV words.
    PackAvMessageData(3, 9, 9, 9);
    SendPlaneModeOrder(static_cast<std::int16_t>(playerFlight_), WINGMAN, AI_SEARCHING);
    // The order goes from the flight's leader, plane 1, to the wingman, plane 2, with AI_SEARCHING
    // recorded as 12.
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"radio 270 m:0,1,0,2,12 av:"}));
    RadioSend = PostRadioMessage;
    // Through the real path: the order is never spoken and sets the mode.
    PlayerViewStep = 7;
    Radio.calls.clear();
    SendPlaneModeOrder(static_cast<std::int16_t>(playerFlight_), WINGMAN, AI_SEARCHING);
    EXPECT_EQ(Radio.calls, (std::vector<std::string>{"SetPlaneAIMode 2 12"}));
    // Nothing waits in the cockpit queue, so the order was not spoken.
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    // A flight without a leader has nobody to give the order.
    GetFlightSlot(farFlight_)->members[0] = -1;
    Radio.calls.clear();
    SendPlaneModeOrder(farFlight_, ALLY_FAR, AI_SEARCHING);
    EXPECT_TRUE(Radio.calls.empty());
}

}  // namespace
