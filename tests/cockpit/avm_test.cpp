// The cockpit message queues: priority order, the head being spoken, the
// capacities, the history lists, presentation time and retirement.
#include "cockpit/avm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cockpit/pq.h"
#include "core/datapath.h"
#include "core/gametime.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "render/font.h"
#include "render/gameprint.h"
#include "render/logbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/wpalien.h"
#include "sound/speech_pending.h"
#include "tests/support/fatal_throw.h"

namespace {

// What the speech builder gives the next message, and whether it drops it.
std::string nextText;
bool dropNext = false;

// Each delivery is logged as "kind:parameter" in the order the handlers run, so tests can check
// both which messages reached their receivers and in what sequence.
std::vector<std::string> delivered;
// Used as every message's completion handler; block[4] is the parameter word that add and the
// blocks built in the tests set.
int recordDelivery(int kind, const std::int32_t* block) {
    delivered.push_back(std::to_string(kind) + ":" + std::to_string(block[4]));
    return 1;
}

}  // namespace

// Defined at namespace scope so the queue code's call to build a message's speech reaches this
// version; returning 0 makes the queue treat the message as dropped by the speech.
int SpeakRadioMessage(int, int, const std::int32_t*, AVM* record) {
    if (dropNext) return 0;
    record->phraseCount = 0;
    // Copies at most AVM_TEXT - 1 characters and always terminates, so a longer nextText is cut
    // short rather than overrunning the record.
    std::strncpy(record->text, nextText.c_str(), AVM_TEXT - 1);
    record->text[AVM_TEXT - 1] = '\0';
    return 1;
}

namespace {

class AVMTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Queues and records are emptied before each test so that counts such as inUse start from
        // zero.
        ResetQueues();
        InitAvionicsDisplays();
        // The HUD fonts come from the built data tree; texts print on a
        // 320 x 200 screen.
        setenv("KBT", Q71_BINARY_DIR, 1);
        resetBaseDir();
        OpenAVMFonts();
        // Text output is pointed at this test's own 320 by 200 screen, and the previous Logbase is
        // restored in TearDown.
        savedLogbase = Logbase;
        Logbase.buffer = screen.data();
        Logbase.width = 320;
        Logbase.height = 200;
        ClearGamePrintLog();
        nextText.clear();
        dropNext = false;
        delivered.clear();
        // Each UpdateAVMDisplay frame then takes 2 ticks, so 30 frames make 60 ticks and 200
        // frames make 400 ticks.
        FrameTicks = 2;
        SkipInProgress = 0;
        speechOn = 0;
        Paused = 0;
    }
    // Dropping the font and the KBT path keeps this test's data tree from leaking into later
    // tests, which DrawingWithoutAnyFontIsFatal relies on.
    void TearDown() override {
        ResetQueues();
        Logbase = savedLogbase;
        SetFont(nullptr);
        unsetenv("KBT");
        resetBaseDir();
    }
    LogbaseState savedLogbase{};
    std::vector<std::uint8_t> screen = std::vector<std::uint8_t>(320 * 200);

    // A message from sender class 16 (not a plane: never gone) with parameter p.
    int add(int kind, int priority, int flags = 0, PriorityQueue* list = nullptr, int p = 0) {
        // The block's words are sender class, sender id, receiver class, receiver id and the
        // parameter that recordDelivery logs.
        const std::int32_t block[AVM_DATA_WORDS] = {OBJECT_FLIGHT, 0, OBJECT_FLIGHT, 1, p};
        const std::int32_t av[12] = {};
        return AddAVM(kind, priority, -1200, 0, av, flags, recordDelivery, block, list);
    }
    // Puts a message directly into a history list at priority 0, without passing through the main
    // queue.
    int toHistory(int kind, PriorityQueue* list, int flags = 0) {
        const std::int32_t block[AVM_DATA_WORDS] = {OBJECT_FLIGHT, 0, OBJECT_FLIGHT, 1, 0};
        const std::int32_t av[12] = {};
        return AddAVMToHistory(kind, 0, -1200, 0, av, flags, recordDelivery, block, list);
    }
    // Lists message types from head to tail.
    std::vector<int> order(PriorityQueue* queue) {
        std::vector<int> kinds;
        for (PQNode* node = queue->head; node; node = node->next) kinds.push_back(static_cast<AVM*>(node->data)->messageType);
        return kinds;
    }
    // Counts records taken from the shared pool, whether they sit in the queue, in a history list,
    // or in both.
    int inUse() {
        int n = 0;
        for (const AVM& record : AVMRecords) n += record.inUse;
        return n;
    }
};

TEST_F(AVMTest, HigherPrioritiesFirstAndEqualOnesKeepTheirOrder) {
    add(1, 5);
    add(2, 7);
    add(3, 5);
    add(4, 1);
    add(5, 7);
    // Priority 7 comes before 5, which comes before 1, and within a priority the order of
    // insertion holds: 2 before 5, and 1 before 3.
    EXPECT_EQ(order(GetAVMQueue()), (std::vector<int>{2, 5, 1, 3, 4}));
    EXPECT_EQ(pqCount(GetAVMQueue()), 5);
}

// Inserting with true keeps the current head in place, so even priority 9 lines up behind a head
// of priority 1.
TEST_F(AVMTest, AHeadBeingSpokenIsNeverDisplaced) {
    PriorityQueue* queue = pqCreate(4, nullptr);
    int a = 1, b = 2, c = 3;
    pqInsert(queue, 1, &a, true);   // empty: the head
    pqInsert(queue, 9, &b, true);   // behind the head
    pqInsert(queue, 5, &c, true);
    EXPECT_EQ(pqPop(queue), &a);
    EXPECT_EQ(pqPop(queue), &b);
    EXPECT_EQ(pqPop(queue), &c);
    EXPECT_EQ(pqPop(queue), nullptr);
}

// 80 queued, 10 in the plane list and 1 in the AWACS list make the 91 records in use; a null list
// is refused.
TEST_F(AVMTest, CapacitiesRefuseWithoutFatal) {
    for (int i = 0; i < AVM_QUEUE_SIZE; ++i) ASSERT_EQ(add(100 + i, 1), 1);
    EXPECT_EQ(add(200, 9), 0);  // an 81st
    EXPECT_EQ(pqCount(GetAVMQueue()), AVM_QUEUE_SIZE);
    PriorityQueue* list = GetAVMHistoryList(OBJECT_PLANE);
    for (int i = 0; i < AVM_HISTORY_SIZE; ++i) ASSERT_EQ(toHistory(300 + i, list), 1);
    EXPECT_EQ(toHistory(310, list), 0);  // an 11th added directly
    EXPECT_EQ(toHistory(311, GetAVMHistoryList(OBJECT_AWACS)), 1);
    EXPECT_EQ(inUse(), 91);
    EXPECT_EQ(toHistory(312, nullptr), 0);
    dropNext = true;  // a message the speech drops counts as added and keeps no record
    EXPECT_EQ(toHistory(313, GetAVMHistoryList(OBJECT_AWACS)), 1);
    EXPECT_EQ(inUse(), 91);
}

TEST_F(AVMTest, AMessageTheSpeechRefusesIsDeliveredAtOnceAndFreed) {
    // Its receiver must still hear of it, or an order would wait for ever.
    dropNext = true;
    EXPECT_EQ(add(70, 2, 0, nullptr, 4), 1);
    EXPECT_EQ(toHistory(71, GetAVMHistoryList(OBJECT_AWACS)), 1);
    EXPECT_EQ(delivered, (std::vector<std::string>{"70:4", "71:0"}));
    EXPECT_EQ(inUse(), 0);
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    EXPECT_EQ(pqCount(GetAVMHistoryList(OBJECT_AWACS)), 0);
}

// Each of the four messages takes a different path on a flush, depending on whether it is the head
// and on its keep flag and list.
TEST_F(AVMTest, FlushingTheQueueKeepsHistoryMessagesAndDeliversAndFreesTheRest) {
    PriorityQueue* list = GetAVMHistoryList(OBJECT_PLANE);
    add(80, 9, AVM_ADD_KEEP, list, 1);  // the head: moved into its list by GetCurrentAVM
    add(81, 5, AVM_ADD_KEEP, list, 2);  // to be kept: moves into its list on the flush
    add(82, 4, 0, nullptr, 3);          // neither: delivered and freed
    add(83, 3, 0, list, 4);             // a list but not to be kept: delivered and freed
    ASSERT_NE(GetCurrentAVM(), nullptr);
    FlushAVMQueue();
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    // History lists hold the newest message at the head; 81 moved in on the flush, after 80 had
    // moved in when GetCurrentAVM took it.
    EXPECT_EQ(order(list), (std::vector<int>{81, 80}));
    EXPECT_EQ(delivered, (std::vector<std::string>{"82:3", "83:4"}));
    EXPECT_EQ(inUse(), 2);
    // Once a record is in its list, the keep request is spent: the in-history flag is set and the
    // keep flag is cleared.
    for (const AVM& record : AVMRecords)
        if (record.inUse) {
            EXPECT_TRUE(record.flags & AVM_IN_HISTORY) << record.messageType;
            EXPECT_FALSE(record.flags & AVM_KEEP_IN_HISTORY) << record.messageType;
        }
}

// Seven history-only records are freed without delivery; the queued head, which is also in the
// AWACS list, survives until the queue retires it.
TEST_F(AVMTest, ClearingTheHistoryFreesEveryRecordButOneTheQueueStillHolds) {
    PriorityQueue* plane = GetAVMHistoryList(OBJECT_PLANE);
    PriorityQueue* awacs = GetAVMHistoryList(OBJECT_AWACS);
    for (int i = 0; i < 4; ++i) toHistory(90 + i, plane);
    for (int i = 0; i < 3; ++i) toHistory(95 + i, awacs);
    add(99, 2, AVM_ADD_KEEP, awacs, 5);
    ASSERT_NE(GetCurrentAVM(), nullptr);  // the head now belongs to both
    ASSERT_EQ(pqCount(awacs), 4);
    ClearAVMHistory();
    EXPECT_EQ(pqCount(plane), 0);
    EXPECT_EQ(pqCount(awacs), 0);
    EXPECT_EQ(inUse(), 1) << "the queued head stays allocated";
    EXPECT_TRUE(delivered.empty());
    RetireHeadAVM();  // the queue's alone now: delivered and freed
    EXPECT_EQ(delivered, (std::vector<std::string>{"99:5"}));
    EXPECT_EQ(inUse(), 0);
}

TEST_F(AVMTest, ALongTextBreaksAtBlanksThatFitAndALineWithoutOneAtTheFitPoint) {
    BitmapFont* font = LoadFont("hudfont", 8);
    ASSERT_NE(font, nullptr);
    // Words of different lengths make the breaks fall at different blanks; the solid run of 120
    // X's has no blank at all and must still be split.
    const std::string words =
        "TWO ONE FOUR HEADING ZERO NINER ZERO ANGELS TWENTY FIVE BOGEYS BEARING ONE EIGHT ZERO FOR FORTY MILES "
        "HOT COMMIT AND REPORT WHEN YOU HAVE THEM ON RADAR";
    const std::string solid(120, 'X');
    for (const std::string& text : {words, solid}) {
        ClearGamePrintLog();
        DrawAVMText(text.c_str());
        ASSERT_GE(GamePrintCount, 2) << text;
        std::string joined;
        for (int i = 0; i < GamePrintCount; ++i) {
            const GamePrintRecord& line = GamePrintLog[i];
            EXPECT_EQ(line.position, -1);
            EXPECT_EQ(line.x, 5);
            EXPECT_EQ(line.colour, 254);
            EXPECT_EQ(line.shadow, 1);
            // Lines start at y 30 and each one is one font height plus 2 below the last.
            EXPECT_EQ(line.y, 30 + i * (GetFontHeight(font) + 2)) << "one font height + 2 lower";
            // x is 5 and the width limit is 320 - 10, which leaves a 5-pixel margin on each side.
            EXPECT_LE(GetFontTextWidth(font, line.text), 320 - 10) << line.text;
            if (i + 1 < GamePrintCount) {
                // The blank at a break is consumed, so no line except the last ends in one.
                EXPECT_NE(line.text[std::strlen(line.text) - 1], ' ');
            }
            // For the worded text the consumed blank is restored between lines; for the solid text
            // the lines are joined directly, so any dropped or repeated character fails the
            // comparison.
            joined += (i && text == words ? " " : "") + std::string(line.text);
        }
        EXPECT_EQ(joined, text) << "nothing lost or doubled at the breaks";
    }
    ClearGamePrintLog();
    DrawAVMText("SHORT");
    ASSERT_EQ(GamePrintCount, 1);
    EXPECT_STREQ(GamePrintLog[0].text, "SHORT");
    EXPECT_EQ(GamePrintLog[0].y, 30);
}

TEST_F(AVMTest, DrawingWithoutAnyFontIsFatal) {
    // With the font state reset and KBT unset, no font can be found or loaded.
    ResetFontTextState();
    unsetenv("KBT");
    resetBaseDir();
    EXPECT_FATAL(DrawAVMText("RADIO CHECK"), "No font set");
}

// 10 + 10 history records plus 80 queued use all 100; after the list's 10th entry, further history
// adds for the same list are refused, so the pool is filled exactly.
TEST_F(AVMTest, TheRecordPoolHoldsAHundred) {
    PriorityQueue* plane = GetAVMHistoryList(OBJECT_FLIGHT);
    PriorityQueue* awacs = GetAVMHistoryList(OBJECT_AWACS);
    for (int i = 0; i < 10; ++i) toHistory(1, plane);
    for (int i = 0; i < 10; ++i) toHistory(2, awacs);
    for (int i = 0; i < 80; ++i) add(3, 1);
    // Retiring the undelivered head delivers it and frees its record, dropping the count to 99.
    RetireHeadAVM();
    EXPECT_EQ(inUse(), 99);
    EXPECT_EQ(add(4, 1), 1);
    EXPECT_EQ(inUse(), 100);
    RetireHeadAVM();
    // After the second retirement this fills the pool again, leaving 100 in use.
    EXPECT_EQ(add(5, 1), 1);
    pqPop(plane);  // the history list frees what it lets go
    EXPECT_EQ(inUse(), 99);
}

TEST_F(AVMTest, HistoryListsByReceiverClass) {
    // Plane and flight receivers share one history list; the AWACS has its own, and any other
    // class is fatal.
    EXPECT_EQ(GetAVMHistoryList(OBJECT_PLANE), GetAVMHistoryList(OBJECT_FLIGHT));
    EXPECT_NE(GetAVMHistoryList(OBJECT_PLANE), GetAVMHistoryList(OBJECT_AWACS));
    EXPECT_NE(GetAVMHistoryList(OBJECT_AWACS), nullptr);
    EXPECT_FATAL(GetAVMHistoryList(OBJECT_TANKER), " Unknown Message History List type TANKER");
    EXPECT_FATAL(GetAVMHistoryList(OBJECT_GROUP), " Unknown Message History List type GROUP");
}

// 20 characters at 3 ticks each is 60 ticks; 30 frames of 2 ticks bring the countdown to exactly
// 0, and only the frame that takes it below 0 retires the message.
TEST_F(AVMTest, AMessageIsShownForThreeTicksACharacterThenRetiredAndDelivered) {
    nextText = "12345678901234567890";  // 20 characters: 60 ticks
    add(64, 2, AVM_ADD_SHOW, nullptr, 7);
    for (int frame = 0; frame < 30; ++frame) UpdateAVMDisplay();  // 60 ticks: not below 0 yet
    EXPECT_EQ(GamePrintCount, 30) << "shown every frame";
    EXPECT_STREQ(LastGamePrintfText, "12345678901234567890");
    Paused = 1;  // a paused frame takes no time
    UpdateAVMDisplay();
    Paused = 0;
    EXPECT_TRUE(delivered.empty());
    UpdateAVMDisplay();
    EXPECT_EQ(delivered, (std::vector<std::string>{"64:7"}));
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    // After retirement the countdown is reloaded, ready for the next head.
    EXPECT_EQ(AVMCountdown, AVM_DISPLAY_TICKS);
    EXPECT_EQ(inUse(), 0);
}

// A message with no text to show holds the head for 400 ticks (200 frames); it is retired on the
// 201st, and the next head then needs its own 201 frames.
TEST_F(AVMTest, AMessageNeitherSpokenNorShownHoldsTheQueueFourHundredTicks) {
    add(64, 2);
    add(65, 2);
    for (int frame = 0; frame < 200; ++frame) UpdateAVMDisplay();
    EXPECT_TRUE(delivered.empty());
    UpdateAVMDisplay();
    EXPECT_EQ(delivered, (std::vector<std::string>{"64:0"}));
    for (int frame = 0; frame < 201; ++frame) UpdateAVMDisplay();
    EXPECT_EQ(delivered, (std::vector<std::string>{"64:0", "65:0"}));
    UpdateAVMDisplay();  // an empty queue: nothing
    EXPECT_EQ(AVMCountdown, AVM_DISPLAY_TICKS);
}

TEST_F(AVMTest, HandlerAtOnceAndHistoryListsKeepTheirHandlerForAnAnswer) {
    // AVM_ADD_DELIVER runs the handler during the add itself, so the handler cannot run again at
    // retirement.
    add(68, 2, AVM_ADD_DELIVER, nullptr, 1);
    EXPECT_EQ(delivered, (std::vector<std::string>{"68:1"}));
    PriorityQueue* list = GetAVMHistoryList(OBJECT_FLIGHT);
    add(64, 3, AVM_ADD_KEEP | AVM_ADD_SHOW, list, 2);  // the new head, to be kept
    ASSERT_NE(GetCurrentAVM(), nullptr);
    EXPECT_EQ(pqCount(list), 1);
    // Retiring the kept head moves it into its list with its handler still attached, so a later
    // answer can still reach it; no delivery happens now.
    RetireAllAVM();
    EXPECT_EQ(delivered, (std::vector<std::string>{"68:1"}));  // the first one's handler ran already
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    const AVM* kept = static_cast<AVM*>(pqPeek(list));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->messageType, 64);
    EXPECT_NE(kept->done, nullptr);
    EXPECT_EQ(inUse(), 1);
}

// With the list already holding AVM_HISTORY_SIZE entries, the moved head pushes out the oldest
// (300) and frees it, leaving 301 at the tail.
TEST_F(AVMTest, ADeliveredMessageMovedIntoAFullListReplacesItsOldest) {
    PriorityQueue* list = GetAVMHistoryList(OBJECT_PLANE);
    for (int i = 0; i < AVM_HISTORY_SIZE; ++i) toHistory(300 + i, list);
    add(64, 3, AVM_ADD_KEEP, list);
    GetCurrentAVM();
    EXPECT_EQ(pqCount(list), AVM_HISTORY_SIZE);
    EXPECT_EQ(static_cast<AVM*>(pqPeek(list))->messageType, 64);
    EXPECT_EQ(order(list).back(), 301);  // 300 freed
    EXPECT_EQ(inUse(), AVM_HISTORY_SIZE);
}

TEST_F(AVMTest, ATimeSkipAnInterfaceScreenOrAGoneSenderRetiresAtOnce) {
    add(64, 2, AVM_ADD_SHOW, nullptr, 1);
    SkipInProgress = 1;
    UpdateAVMDisplay();
    EXPECT_EQ(delivered, (std::vector<std::string>{"64:1"}));
    SkipInProgress = 0;
    // No flight view behind an interface screen: delivered unread.
    add(66, 2, AVM_ADD_SHOW, nullptr, 3);
    // With the view suspended, the head is delivered without being printed, and the countdown is
    // reset.
    ViewSuspended = 1;
    UpdateAVMDisplay();
    ViewSuspended = 0;
    EXPECT_EQ(delivered, (std::vector<std::string>{"64:1", "66:3"}));
    EXPECT_EQ(GamePrintCount, 0) << "neither text was shown";
    EXPECT_EQ(AVMCountdown, AVM_DISPLAY_TICKS);
    delivered.clear();
    // A plane sender that does not exist (no plane store here) is gone.
    const std::int32_t block[AVM_DATA_WORDS] = {OBJECT_PLANE, 12, OBJECT_FLIGHT, 1, 2};
    const std::int32_t av[12] = {};
    AddAVM(65, 2, 0, 0, av, 0, recordDelivery, block, nullptr);
    UpdateAVMDisplay();
    EXPECT_EQ(delivered, (std::vector<std::string>{"65:2"}));
}

// While the player commands an AWACS from its map, a message to the AWACS
// plane goes to the map's panel with its sender's picture; one dropped unread
// takes the picture (and the panel's text) off the map, while one dropped for
// anybody else leaves the panel alone.
TEST_F(AVMTest, AMessageForTheCommandedAwacsDroppedUnreadTakesThePictureOffTheMap) {
    // The destructor puts back the flight and plane tables and the AWACS and play state on every
    // exit from the test, since the statics below are only valid inside it.
    struct Restore {
        Flight* flights = FlightRecords;
        std::int32_t maxFlights = max_flights;
        Plane** planes = allyplanes;
        ~Restore() {
            FlightRecords = flights;
            max_flights = maxFlights;
            allyplanes = planes;
            AwacsCommandFlight = AWACS_NONE;
            PlayState = 0;
            SkipInProgress = 0;
            DrawUnitKindPicture(nullptr);
        }
    } restore;
    static Flight flights[2];
    static Plane planes[3];
    static Plane* table[MAX_PLANES];
    for (Plane*& slot : table) slot = nullptr;
    for (ObjectId id = 0; id < 3; ++id) {
        planes[id] = Plane{};
        planes[id].id = id;
        table[id] = &planes[id];
    }
    flights[1] = Flight{};
    flights[1].mode = 9;
    flights[1].memberCount = 1;
    // Unused member slots hold -1; only slot 0, plane 1, is filled.
    for (ObjectId& member : flights[1].members) member = -1;
    flights[1].members[0] = 1;  // the AWACS plane
    FlightRecords = flights;
    max_flights = 2;
    allyplanes = table;
    // This selects flights[1] as the flight being commanded from the AWACS map.
    AwacsCommandFlight = 1;
    PlayState = PLAY_STATE_AWACS;
    const std::int32_t av[12] = {};
    // Sender plane 2, receiver the AWACS plane (class 9, id 1).
    const std::int32_t toAwacs[AVM_DATA_WORDS] = {OBJECT_PLANE, 2, 9, 1, 5};
    nextText = "PICTURE";
    AddAVM(64, 2, 0, 0, av, AVM_ADD_SHOW, recordDelivery, toAwacs, nullptr);
    UpdateAVMDisplay();
    EXPECT_EQ(AwacsPicturePlane, 2) << "shown on the panel with the sender's picture";
    EXPECT_STREQ(AwacsMessageText, "PICTURE");
    EXPECT_EQ(GamePrintCount, 0) << "not over the flight screen";
    // With skipping on, each new head is retired unread on its first frame; this shows which
    // receivers clear the panel when their message is dropped.
    RetireAllAVM();
    SkipInProgress = 1;
    const std::int32_t toFlight[AVM_DATA_WORDS] = {OBJECT_PLANE, 2, OBJECT_FLIGHT, 1, 6};
    AddAVM(65, 2, 0, 0, av, AVM_ADD_SHOW, recordDelivery, toFlight, nullptr);
    UpdateAVMDisplay();
    EXPECT_EQ(AwacsPicturePlane, 2) << "a message for a flight leaves the panel";
    EXPECT_STREQ(AwacsMessageText, "PICTURE");
    AddAVM(66, 2, 0, 0, av, AVM_ADD_SHOW, recordDelivery, toAwacs, nullptr);
    UpdateAVMDisplay();
    EXPECT_EQ(AwacsPicturePlane, -1);
    EXPECT_EQ(AwacsMessagePlane, -1);
    EXPECT_STREQ(AwacsMessageText, "");
    EXPECT_EQ(pqCount(GetAVMQueue()), 0);
    EXPECT_EQ(delivered, (std::vector<std::string>{"64:5", "65:6", "66:5"}));
}

TEST_F(AVMTest, CopyOfTheNewestHistoryMessageQueuesWithPriorityThree) {
    PriorityQueue* list = GetAVMHistoryList(OBJECT_PLANE);
    // A null record from an empty list is refused by QueueAVM with 0.
    EXPECT_EQ(CopyLatestAVM(list), nullptr) << "an empty list gives no copy";
    EXPECT_EQ(QueueAVM(nullptr), 0);
    nextText = "OLDER";
    ASSERT_EQ(toHistory(30, list), 1);
    nextText = "NEWEST";
    ASSERT_EQ(toHistory(31, list, AVM_ADD_SHOW), 1);
    AVM* newest = static_cast<AVM*>(pqPeek(list));
    // Priority is changed to 9 to show that the copy gets priority 3 regardless of its source.
    newest->priority = 9;
    newest->phraseCount = 2;
    newest->phrases[0] = 11;
    newest->phrases[1] = 12;
    AVM* copy = CopyLatestAVM(list);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, newest) << "a record of its own";
    EXPECT_EQ(copy->messageType, 31);
    EXPECT_EQ(copy->priority, 3);
    EXPECT_STREQ(copy->text, "NEWEST");
    EXPECT_EQ(copy->phraseCount, 2);
    EXPECT_EQ(copy->phrases[1], 12);
    EXPECT_EQ(copy->done, newest->done);
    EXPECT_EQ(copy->historyList, list);
    EXPECT_EQ(copy->messageData[3], 1);
    // The copy starts outside any list, with its display time unset; only the show-text flag
    // carries over.
    EXPECT_EQ(copy->flags & (AVM_IN_HISTORY | AVM_KEEP_IN_HISTORY | AVM_DISPLAY_TIME_SET), 0);
    EXPECT_TRUE(copy->flags & AVM_SHOW_TEXT) << "the show-text flag is copied";
    EXPECT_EQ(pqCount(list), 2) << "the history keeps its own";
    ASSERT_EQ(QueueAVM(copy), 1);
    EXPECT_EQ(GetCurrentAVM(), copy);
}

TEST_F(AVMTest, QueueMisuseIsFatal) {
    EXPECT_FATAL(pqCount(nullptr), "Q null");
    EXPECT_FATAL(pqPop(nullptr), "pq:Not a queue\n");
    ResetQueues();
    // After a reset, every queue slot is taken so that one more pqCreate has none left.
    for (int i = 0; i < PQ_QUEUES; ++i) pqCreate(1, nullptr);
    EXPECT_FATAL(pqCreate(1, nullptr), "pq:Need more queue's\n");
}

}  // namespace
