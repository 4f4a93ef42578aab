#include "cockpit/avm.h"

#include <algorithm>
#include <cstring>

#include "core/fatal.h"
#include "core/gametime.h"
#include "core/windebug.h"
#include "planner/awacs.h"
#include "planner/awacsmap_pending.h"
#include "render/font.h"
#include "render/gameprint.h"
#include "render/logbase.h"
#include "render/textwin.h"
#include "sim/gamestate.h"
#include "sim/objects.h"
#include "sim/wpalien.h"
#include "sound/speech.h"
#include "sound/speechcvt.h"

AVM AVMRecords[AVM_RECORDS] = {};
std::int32_t AVMCountdown = AVM_DISPLAY_TICKS;

namespace {

PriorityQueue* mainQueue = nullptr;
PriorityQueue* planeHistory = nullptr;
PriorityQueue* awacsHistory = nullptr;

bool inMainQueue(const AVM* record) {
    if (!mainQueue || !mainQueue->inUse) return false;
    for (const PQNode* node = mainQueue->head; node; node = node->next)
        if (node->data == record) return true;
    return false;
}

// A record leaving a history list is freed, unless the main queue still
// holds it (the head moved into the list, then the list emptied): it then
// belongs to the main queue alone, and retiring it delivers and frees it.
void freeRecord(void* data) {
    AVM* record = static_cast<AVM*>(data);
    if (!record) return;
    if (inMainQueue(record)) {
        record->flags &= static_cast<std::uint8_t>(~AVM_IN_HISTORY);
        return;
    }
    record->inUse = 0;
}

AVM* allocAVM() {
    for (AVM& record : AVMRecords) {
        if (record.inUse) continue;
        record.inUse = 1;
        record.phraseCount = 0;
        record.flags = static_cast<std::uint8_t>(
            record.flags & ~(AVM_SPEECH_STARTED | AVM_SPEECH_CONVERTED | AVM_IN_HISTORY | AVM_PLAYBACK_STARTED));
        return &record;
    }
    return nullptr;
}

void fill(AVM& record, int kind, std::int32_t priority, int flags, AVMDone done, const std::int32_t* messageData,
          PriorityQueue* historyList) {
    record.messageType = static_cast<std::int16_t>(kind);
    record.priority = priority;
    record.done = done;
    record.historyList = historyList;
    if (messageData) std::memcpy(record.messageData, messageData, sizeof record.messageData);
    else std::memset(record.messageData, 0, sizeof record.messageData);
    if (flags & AVM_ADD_SHOW) record.flags |= AVM_SHOW_TEXT;
    else record.flags &= static_cast<std::uint8_t>(~AVM_SHOW_TEXT);
    record.flags &= static_cast<std::uint8_t>(~AVM_DISPLAY_TIME_SET);
}

void deliverNow(AVM& record, int flags) {
    if (!(flags & AVM_ADD_DELIVER) || !record.done) return;
    AVMDone done = record.done;
    record.done = nullptr;
    done(record.messageType, record.messageData);
}

// A message the speech builder refuses is never presented, but its receiver
// still has to hear of it (as when it is retired), or an order or request
// would wait for an answer for ever: it is delivered at once and its record
// freed. It counts as added.
int refused(AVM& record, int kind, AVMDone done, const std::int32_t* messageData) {
    record.inUse = 0;
    if (done) {
        std::int32_t block[AVM_DATA_WORDS] = {};
        if (messageData) std::memcpy(block, messageData, sizeof block);
        done(static_cast<std::int16_t>(kind), block);
    }
    return 1;
}

// A message being spoken holds the head.
bool headIsSpoken() { return speechTimerActive(); }

bool canStartSpeech(const AVM& head) {
    return speechActive() && !(head.flags & AVM_SPEECH_STARTED) && SpeechChannelFree() && IsSpeechConverterIdle() &&
           !speechBufferLocked();
}

// The sender of a plane class no longer flies.
bool senderGone(const AVM& record) {
    const int senderClass = record.messageData[0] & 0xFF;
    if (senderClass != OBJECT_PLANE && senderClass != OBJECT_AWACS && senderClass != OBJECT_JSTARS &&
        senderClass != OBJECT_TANKER)
        return false;
    const Plane* plane = GetPlane(static_cast<ObjectId>(record.messageData[1] & 0xFFFF));
    return !plane || (plane->status & PLANE_DISABLED);
}

void retireAndRestart() {
    RetireHeadAVM();
    AVMCountdown = AVM_DISPLAY_TICKS;
}

}  // namespace

namespace {
// Every flight starts with empty queues: made the first time, emptied for
// each later flight (a queue made per flight would drain the queue pool).
PriorityQueue* emptyQueue(PriorityQueue* queue, int capacity, PQRelease release) {
    if (!queue || !queue->inUse) return pqCreate(capacity, release);
    pqClear(queue);
    return queue;
}
}  // namespace

void InitAvionicsDisplays() {
    mainQueue = emptyQueue(mainQueue, AVM_QUEUE_SIZE, nullptr);
    planeHistory = emptyQueue(planeHistory, AVM_HISTORY_SIZE, freeRecord);
    awacsHistory = emptyQueue(awacsHistory, AVM_HISTORY_SIZE, freeRecord);
    for (int i = 0; i < AVM_RECORDS; ++i) {
        AVMRecords[i] = AVM{};
        AVMRecords[i].index = i;
    }
    AVMCountdown = AVM_DISPLAY_TICKS;
}

PriorityQueue* GetAVMQueue() { return mainQueue; }

PriorityQueue* GetAVMHistoryList(int objectClass) {
    if (objectClass == OBJECT_PLANE || objectClass == OBJECT_FLIGHT) return planeHistory;
    if (objectClass == OBJECT_AWACS) return awacsHistory;
    FatalError(" Unknown Message History List type %s",
               objectClass >= 0 && objectClass < OBJECT_CLASS_NAMES ? ObjectClassNames[objectClass] : "UNKNOWN");
    return nullptr;
}

int AddAVM(int kind, std::int32_t priority, std::int32_t volume, int speaker, const std::int32_t* avData, int flags,
           AVMDone done, const std::int32_t* messageData, PriorityQueue* historyList) {
    AVM* record = pqCount(mainQueue) >= AVM_QUEUE_SIZE ? nullptr : allocAVM();
    if (!record) {
        DebugTrace("Failed to Add AVM : %d", kind);
        return 0;
    }
    if (!SpeakRadioMessage(kind, speaker, avData, record)) return refused(*record, kind, done, messageData);
    fill(*record, kind, priority, flags, done, messageData, historyList);
    if (flags & AVM_ADD_KEEP) record->flags |= AVM_KEEP_IN_HISTORY;
    else record->flags &= static_cast<std::uint8_t>(~AVM_KEEP_IN_HISTORY);
    record->volume = volume;
    pqInsert(mainQueue, priority, record, speechOn && headIsSpoken());
    deliverNow(*record, flags);
    return 1;
}

int AddAVMToHistory(int kind, std::int32_t priority, std::int32_t, int speaker, const std::int32_t* avData, int flags,
                    AVMDone done, const std::int32_t* messageData, PriorityQueue* historyList) {
    if (!historyList) return 0;
    AVM* record = pqCount(historyList) >= AVM_HISTORY_SIZE ? nullptr : allocAVM();
    if (!record) {
        DebugTrace("Failed to Add AVM to POP : %d", kind);
        return 0;
    }
    if (!SpeakRadioMessage(kind, speaker, avData, record)) return refused(*record, kind, done, messageData);
    fill(*record, kind, priority, flags, done, messageData, historyList);
    record->flags &= static_cast<std::uint8_t>(~AVM_KEEP_IN_HISTORY);
    pqAddFront(historyList, record);
    record->flags |= AVM_IN_HISTORY;
    deliverNow(*record, flags);
    return 1;
}

AVM* GetCurrentAVM() {
    AVM* head = static_cast<AVM*>(pqPeek(mainQueue));
    if (!head) return nullptr;
    if ((head->flags & AVM_KEEP_IN_HISTORY) && !(head->flags & AVM_IN_HISTORY) && head->historyList) {
        pqAddFront(head->historyList, head);
        head->flags = static_cast<std::uint8_t>((head->flags | AVM_IN_HISTORY) & ~AVM_KEEP_IN_HISTORY);
    }
    if (canStartSpeech(*head)) {
        head->flags |= AVM_SPEECH_STARTED;
        // Distant senders (negative volume) always sound at low quality.
        if (head->volume < 0) ForceSpeechQuality(0);
        else ApplySpeechQuality();
        StartSpeechConversion(head);
    }
    return head;
}

void RetireHeadAVM() {
    AVM* head = static_cast<AVM*>(pqPop(mainQueue));
    if (!head) return;
    const bool held = head->flags & AVM_IN_HISTORY;
    if (head->done && !held) {
        AVMDone done = head->done;
        head->done = nullptr;
        done(head->messageType, head->messageData);
    }
    if (!held) head->inUse = 0;
}

void UpdateAVMDisplay() {
    if (Paused) return;
    AVM* head = GetCurrentAVM();
    if (!head) return;
    // A message is dropped unread while a time skip runs, its sender is gone
    // or an interface screen stands in for the flight view.
    if (SkipInProgress || senderGone(*head) || ViewSuspended) {
        // A skipped message for the AWACS the player commands takes the
        // sender's picture off the map's panel.
        if (IsAwacsMessageForPlayer(static_cast<std::uint8_t>(head->messageData[2]),
                                    static_cast<std::int16_t>(head->messageData[3])))
            DrawUnitKindPicture(nullptr);
        retireAndRestart();
        return;
    }
    if ((head->flags & AVM_SHOW_TEXT) && !(head->flags & AVM_DISPLAY_TIME_SET)) {
        AVMCountdown = static_cast<std::int32_t>(std::strlen(head->text)) * AVM_TICKS_PER_CHARACTER;
        head->flags |= AVM_DISPLAY_TIME_SET;
    }
    // A message for the AWACS the player commands shows on the map's message panel.
    if (head->flags & AVM_SHOW_TEXT) {
        if (IsAwacsMessageForPlayer(static_cast<std::uint8_t>(head->messageData[2]),
                                    static_cast<std::int16_t>(head->messageData[3])))
            ShowAwacsMessage(static_cast<std::int16_t>(head->messageData[1]), head->text);
        else
            DrawAVMText(head->text);
    }
    AVMCountdown -= FrameTicks;
    const bool spoken = speechActive() && head->phraseCount > 0;
    if (spoken ? IsAVMSpeechDone(head) : AVMCountdown < 0) retireAndRestart();
}

bool IsAVMSpeechDone(AVM* head) {
    FinishSpeechConversion();
    if (!head || head->phraseCount <= 0) return false;
    if (!speechActive() || !(head->flags & AVM_SPEECH_STARTED) || !SpeechChannelFree() || !IsSpeechConverterIdle() ||
        speechBufferLocked())
        return false;
    head->flags |= AVM_SPEECH_CONVERTED;
    if (!(head->flags & AVM_PLAYBACK_STARTED)) {
        PlaySpeech(head);
        head->flags |= AVM_PLAYBACK_STARTED;
        return false;
    }
    head->flags &= static_cast<std::uint8_t>(~AVM_PLAYBACK_STARTED);
    return true;
}

void RetireAllAVM() {
    while (GetCurrentAVM()) RetireHeadAVM();
}

int QueueAVM(AVM* record) {
    if (!record) return 0;
    pqInsert(mainQueue, record->priority, record, speechOn && headIsSpoken());
    return 1;
}

AVM* CopyLatestAVM(PriorityQueue* historyList) {
    const AVM* newest = historyList ? static_cast<const AVM*>(pqPeek(historyList)) : nullptr;
    if (!newest) return nullptr;
    AVM* copy = allocAVM();
    if (!copy) return nullptr;
    copy->flags = static_cast<std::uint8_t>(
        (copy->flags & ~(AVM_KEEP_IN_HISTORY | AVM_IN_HISTORY | AVM_SHOW_TEXT | AVM_DISPLAY_TIME_SET)) |
        (newest->flags & AVM_SHOW_TEXT));
    copy->messageType = newest->messageType;
    copy->done = newest->done;
    copy->historyList = newest->historyList;
    copy->volume = newest->volume;
    copy->phraseCount = std::clamp(newest->phraseCount, 0, AVM_PHRASES);
    copy->priority = 3;
    std::memcpy(copy->messageData, newest->messageData, sizeof copy->messageData);
    std::memcpy(copy->phrases, newest->phrases, sizeof copy->phrases[0] * static_cast<std::size_t>(copy->phraseCount));
    std::memcpy(copy->text, newest->text, sizeof copy->text);
    copy->text[AVM_TEXT - 1] = '\0';
    return copy;
}

BitmapFont* GameFont(int shift) {
    return shift == 0 ? LoadFont("hudfont", 8) : shift == 2 ? LoadFont("newhud", 13) : LoadFont("newhud", 7);
}

void OpenAVMFonts() {
    // LoadFont keeps each font once loaded, so later lookups are by name.
    if (!LoadFont("newhud", 7) || !LoadFont("hudfont", 8) || !LoadFont("newhud", 13))
        FatalError("Can't open AV Font");
}

void FlushAVMQueue() {
    // Before the first flight's queues are made there is nothing to flush.
    if (!mainQueue || !mainQueue->inUse) return;
    while (AVM* record = static_cast<AVM*>(pqPop(mainQueue))) {
        if ((record->flags & AVM_KEEP_IN_HISTORY) && !(record->flags & AVM_IN_HISTORY) && record->historyList) {
            pqAddFront(record->historyList, record);
            record->flags = static_cast<std::uint8_t>((record->flags | AVM_IN_HISTORY) & ~AVM_KEEP_IN_HISTORY);
            continue;
        }
        if (record->flags & AVM_IN_HISTORY) continue;
        if (record->done) {
            AVMDone done = record->done;
            record->done = nullptr;
            done(record->messageType, record->messageData);
        }
        record->inUse = 0;
    }
}

void ClearAVMHistory() {
    if (planeHistory && planeHistory->inUse) pqClear(planeHistory);
    if (awacsHistory && awacsHistory->inUse) pqClear(awacsHistory);
}

namespace {

// The screen's size class: 0 below 640 pixels wide (320), 1 below 800, 2 from 800.
int screenSizeShift() { return Logbase.width >= 800 ? 2 : Logbase.width >= 640 ? 1 : 0; }

// One line of at most `length` characters at (5, y) of the 320 x 200 layout.
void printAVMLine(const char* text, std::size_t length, int y) {
    char line[AVM_TEXT];
    length = std::min(length, sizeof line - 1);
    std::memcpy(line, text, length);
    line[length] = '\0';
    GamePrintfAt(254, 5, y, 1, "%s", line);
}

}  // namespace

void DrawAVMText(const char* text) {
    // Without a drawing target (no screen made yet) there is nothing to print on.
    if (!text || !Logbase.buffer || Logbase.width <= 0) return;
    SetTextWindow(0, Logbase.width - 1, 0, Logbase.height - 1);
    const int shift = screenSizeShift();
    if (BitmapFont* font = GameFont(shift)) SetFont(font);
    if (!CurrentFont()) FatalError("No font set");
    // The next line lies one font height and 2 pixels lower on the screen;
    // the printer scales the layout's y by 1, 2 or 3.
    const int scale = shift + 1;
    const int lineStep = (GetFontHeight(CurrentFont()) + 2 + scale - 1) / scale;
    const std::int32_t width = Logbase.width;
    int y = 30;
    const char* rest = text;
    while (*rest && GetTextWidth(rest) + 5 >= width) {
        const int fit = GetTextFitEnd(rest, width - 10);
        int split = fit;
        while (split > 0 && rest[split] != ' ') --split;
        if (split > 0) {
            printAVMLine(rest, static_cast<std::size_t>(split), y);
            rest += split + 1;
        } else {
            // No blank before the fit point: the line breaks there (at least
            // one character, so the loop always moves on).
            const int take = fit >= 0 ? fit + 1 : 1;
            printAVMLine(rest, static_cast<std::size_t>(take), y);
            rest += take;
        }
        y += lineStep;
    }
    GamePrintfAt(254, 5, y, 1, "%s", rest);
}
