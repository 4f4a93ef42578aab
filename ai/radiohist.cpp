/*
 * Keeps the radio history as a ring of fixed entries, with head as the next free slot and tail as
 * the oldest; one slot always stays empty so a full ring differs from an empty one. Each sender's
 * entries also form a doubly linked chain, stored as entry index + 1 with 0 meaning none, whose
 * front link lives in the plane record or in the ground-unit and airbase arrays here. Adding
 * appends to the sender's newest entry, found by scanning the ring; removing the tail unlinks it
 * from the front of its chain, so links must move together with head and tail. Ageing takes life
 * off every live entry but removes at most one expired entry per call.
 */
#include "ai/commsmenu.h"
#include "ai/radiohist.h"

#include "core/fatal.h"
#include "core/gametime.h"
#include "sim/airbase.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

RadioHistoryEntry RadioHistory[RADIO_HISTORY_SIZE];
std::uint16_t RadioHistoryTail = 0;
std::uint16_t RadioHistoryHead = 0;
// Indexed by ground id minus FIRST_GBASED_ID; the size must match MAX_GBASED, as the static_assert
// below enforces.
std::int16_t GBasedRadioLinks[1500] = {};
std::int16_t AirbaseRadioLinks[MAX_AIRBASES] = {};

namespace {

static_assert(sizeof GBasedRadioLinks / sizeof GBasedRadioLinks[0] == MAX_GBASED);

// Ticks of warped frames not yet taken off the entries' lives.
int warpRemainder = 0;

std::uint16_t nextIndex(std::uint16_t index) {
    // Wraps the last slot, 999, back to 0.
    return index + 1 == RADIO_HISTORY_SIZE ? std::uint16_t{0} : static_cast<std::uint16_t>(index + 1);
}

// The chain a sender class keeps: every class whose id is a plane id shares the
// plane record's link, so one plane has one chain whatever class it speaks as.
enum class Chain { None, Plane, GBased, Airbase };

Chain chainOf(int senderClass) {
    switch (senderClass) {
    case OBJECT_PLANE:
    case OBJECT_ALIEN:
    case OBJECT_AWACS:
    case OBJECT_JSTARS:
    case OBJECT_TANKER:
        return Chain::Plane;
    case OBJECT_GBASED:
    case OBJECT_SAM:
    case OBJECT_SHIP:
        return Chain::GBased;
    case OBJECT_AIRBASE:
        return Chain::Airbase;
    default:
        return Chain::None;
    }
}

// The sender's link, or null when the sender does not exist. A plane freed a
// moment ago is still found by its slot.
std::int16_t* senderLink(Chain chain, int senderId) {
    switch (chain) {
    case Chain::Plane: {
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(senderId));
        return plane ? &plane->radioLink : nullptr;
    }
    case Chain::GBased:
        // The array is indexed only after GetGBased finds the unit.
        return GetGBased(static_cast<ObjectId>(senderId)) ? &GBasedRadioLinks[senderId - FIRST_GBASED_ID] : nullptr;
    case Chain::Airbase:
        // Both the live airbase count and the array size bound the index.
        return senderId >= 0 && senderId < GetAirbaseCount() && senderId < MAX_AIRBASES ? &AirbaseRadioLinks[senderId]
                                                                                         : nullptr;
    case Chain::None:
        break;
    }
    return nullptr;
}

// The link of a local sender, which must exist and have a chain.
std::int16_t* requireLink(int kind, int senderClass, int senderId) {
    const Chain chain = chainOf(senderClass);
    if (chain == Chain::None) {
        FatalError("Radio history: kind %d from class %d, which keeps no history", kind, senderClass);
        // The null return lets callers stop if FatalError returns.
        return nullptr;
    }
    std::int16_t* link = senderLink(chain, senderId);
    if (!link) {
        const char* what = chain == Chain::Plane ? "plane" : chain == Chain::GBased ? "ground unit" : "airbase";
        FatalError("Radio history: kind %d from %s %d, which does not exist", kind, what, senderId);
    }
    return link;
}

bool sameSender(const RadioHistoryEntry& entry, Chain chain, int senderId) {
    return chainOf(entry.senderClass) == chain && entry.senderId == senderId;
}

}  // namespace

int RadioHistoryCount() {
    // Handles a wrapped ring: head 5 and tail 998 give (5 + 1000 - 998) % 1000 = 7 live entries.
    return (RadioHistoryHead + RADIO_HISTORY_SIZE - RadioHistoryTail) % RADIO_HISTORY_SIZE;
}

int MessageInList(int kind, int senderClass, int senderId, int receiverClass, int receiverId) {
    const std::int16_t* link = requireLink(kind, senderClass, senderId);
    if (!link) return 0;
    // A chain holds at most the ring's entries; the bound keeps a damaged link from looping.
    int steps = 0;
    // Links are index + 1, so 0 ends the chain and a link of 5 reads RadioHistory[4].
    for (int index = *link; index > 0 && index <= RADIO_HISTORY_SIZE && steps < RADIO_HISTORY_SIZE; ++steps) {
        const RadioHistoryEntry& entry = RadioHistory[index - 1];
        if (entry.kind == kind && entry.receiverClass == receiverClass && entry.receiverId == receiverId) return 1;
        index = entry.next;
    }
    return 0;
}

void AddMessagetoHistoryTable(int kind, int senderClass, int senderId, int receiverClass, int receiverId) {
    // Makes room before the link is read, because removing the oldest entry may clear or move this
    // sender's link.
    if (nextIndex(RadioHistoryHead) == RadioHistoryTail) DepleteMessageHistory();
    std::int16_t* link = requireLink(kind, senderClass, senderId);
    if (!link) return;
    const Chain chain = chainOf(senderClass);
    int newest = -1;
    // The last match from tail to head is the chain's newest entry, found by scanning rather than
    // by following next.
    for (std::uint16_t i = RadioHistoryTail; i != RadioHistoryHead; i = nextIndex(i))
        if (sameSender(RadioHistory[i], chain, senderId)) newest = i;
    RadioHistoryEntry& entry = RadioHistory[RadioHistoryHead];
    // Stores index + 1 so that 0 stays free to mean none; head slot 0 is stored as 1.
    const std::int16_t self = static_cast<std::int16_t>(RadioHistoryHead + 1);
    if (newest < 0) {
        *link = self;
        entry.previous = 0;
    } else {
        entry.previous = static_cast<std::int16_t>(newest + 1);
        RadioHistory[newest].next = self;
    }
    entry.next = 0;
    entry.kind = static_cast<std::int16_t>(kind);
    entry.senderClass = static_cast<std::int16_t>(senderClass);
    entry.senderId = static_cast<std::int16_t>(senderId);
    entry.receiverClass = static_cast<std::int16_t>(receiverClass);
    entry.receiverId = static_cast<std::int16_t>(receiverId);
    entry.life = RADIO_HISTORY_LIFE;
    RadioHistoryHead = nextIndex(RadioHistoryHead);
}

void DepleteMessageHistory() {
    if (RadioHistoryHead == RadioHistoryTail) return;
    RadioHistoryEntry& oldest = RadioHistory[RadioHistoryTail];
    const Chain chain = chainOf(oldest.senderClass);
    if (chain == Chain::None) {
        FatalError("Radio history: kind %d from class %d, which keeps no history", oldest.kind, oldest.senderClass);
        return;
    }
    int following = -1;
    // The sender's next entry after the oldest becomes the new front of its chain.
    for (std::uint16_t i = nextIndex(RadioHistoryTail); i != RadioHistoryHead; i = nextIndex(i)) {
        if (sameSender(RadioHistory[i], chain, oldest.senderId)) {
            following = i;
            break;
        }
    }
    if (following >= 0) RadioHistory[following].previous = 0;
    // When the sender no longer exists, only the ring entry is removed.
    if (std::int16_t* link = senderLink(chain, oldest.senderId))
        *link = following >= 0 ? static_cast<std::int16_t>(following + 1) : 0;
    // Clears the slot to the same blank state that ResetRadioMessages uses.
    oldest = RadioHistoryEntry{0, -1, -1, -1, -1, -1, -1, 0};
    RadioHistoryTail = nextIndex(RadioHistoryTail);
}

void AgeRadioHistory() {
    if (RadioHistoryHead == RadioHistoryTail) return;
    // An expired tail is removed and nothing ages this frame.
    if (RadioHistory[RadioHistoryTail].life <= 0) {
        DepleteMessageHistory();
        return;
    }
    int ticks = FrameTicks;
    if (TimeWarp) {
        // A third of the frame's ticks; short frames would otherwise age nothing.
        ticks += warpRemainder;
        // With 4 ticks a frame, successive frames age 1, 1 and then 2 ticks, as the remainders of
        // 1, 2 and 0 carry over.
        warpRemainder = ticks % 3;
        ticks /= 3;
    } else {
        warpRemainder = 0;
    }
    if (ticks == 0) return;
    for (std::uint16_t i = RadioHistoryTail; i != RadioHistoryHead; i = nextIndex(i)) {
        RadioHistoryEntry& entry = RadioHistory[i];
        const int life = entry.life - ticks;
        // The clamp keeps the int16 life from wrapping around to a positive value.
        entry.life = static_cast<std::int16_t>(life < -30000 ? -30000 : life);
    }
}

void ResetRadioMessages() {
    for (RadioHistoryEntry& entry : RadioHistory) entry = RadioHistoryEntry{0, -1, -1, -1, -1, -1, -1, 0};
    RadioHistoryHead = 0;
    RadioHistoryTail = 0;
    warpRemainder = 0;
    for (std::int16_t& link : GBasedRadioLinks) link = 0;
    for (std::int16_t& link : AirbaseRadioLinks) link = 0;
    // Goes through GetPlaneSlot so that freed plane slots also lose their links.
    for (int id = 0; id < MAX_PLANES; ++id)
        if (Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id))) plane->radioLink = 0;
    ResetCommsMenu();
}
