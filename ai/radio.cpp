/*
 * Routes radio messages between the simulation's objects and the cockpit. Callers fill the shared
 * message block (sender class and id, receiver class and id, then kind-specific words) and the
 * voice block with the pack functions, then call SendRadioMessage, which goes through RadioSend to
 * PostRadioMessage; messages from other machines enter at ReceiveRadioMessage. Both entry points
 * check sender and receiver and end in deliver. deliver either runs the receiver class's handler
 * from RadioHandlers at once or queues it for the cockpit, with a priority, volume and voice taken
 * from how much the message concerns the player.
 */
#include "ai/radio.h"

#include <cstdarg>
#include <initializer_list>

#include "ai/sideserv.h"
#include "ai/radioawacs.h"
#include "ai/radioflight.h"
#include "ai/radiohist.h"
#include "ai/radioplane.h"
#include "ai/radiotower.h"
#include "avionics/views.h"
#include "cockpit/avm.h"
#include "core/fatal.h"
#include "net/commain.h"
#include "net/netradio.h"
#include "planner/awacs_pending.h"
#include "sim/airbase.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/groups.h"
#include "sim/planestate.h"
#include "sim/planetarget.h"
#include "sim/skiptime_pending.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"
#include "sound/speech_pending.h"

// The table is indexed directly by the receiver's object class, so the entry order must follow the
// class numbering. The null entries belong to classes that classifyReceiver treats as invalid, so
// deliver never calls them.
const RadioHandler RadioHandlers[RADIO_RECEIVER_CLASSES] = {
    HandlePlaneMessage,    // PLANE
    HandleGBasedMessage,   // GBASED
    HandleGBasedMessage,   // SAM
    HandleShipMessage,     // SHIP
    nullptr,               // STATIC
    HandleGBasedMessage,   // TRAIN
    nullptr,               // LANTIRN
    nullptr,               // JDAM
    HandleAlienMessage,    // ALIEN
    HandleAwacsMessage,    // AWACS
    HandleJstarsMessage,   // JSTARS
    HandleTankerMessage,   // TANKER
    HandleAirbaseMessage,  // AIRBASE
    HandleBcomMessage,     // BCOM
    HandleTcomMessage,     // TCOM
    HandleCentcomMessage,  // CENTCOM
    HandleFlightMessage,   // FLIGHT
    HandleGroupMessage,    // GROUP
};

// Every SendRadioMessage goes through this pointer; assigning another function of the same
// signature redirects all sends away from PostRadioMessage.
RadioSendFn RadioSend = PostRadioMessage;

namespace {

// These blocks are single and shared: each pack call overwrites the previous one, so a message
// must be sent before the next one is packed into the same block.
std::int32_t messageBlock[MESSAGE_DATA_WORDS];
std::int32_t avBlock[AV_DATA_WORDS];

// Copies count arguments into the block and zeroes the remaining words, so count 2 fills words 0
// and 1 and clears the rest. va_arg reads std::int32_t, so callers cast every argument to it. A
// count outside 0 to size raises FatalError.
std::int32_t* pack(std::int32_t* block, int size, const char* tooMuch, int count, va_list args) {
    if (count < 0 || count > size) {
        FatalError(tooMuch, count);
        return block;
    }
    for (int i = 0; i < size; ++i) block[i] = i < count ? va_arg(args, std::int32_t) : 0;
    return block;
}

// The participants as the block names them: classes are the low byte of
// words 1 and 3, identifiers the low 16 bits of words 2 and 4, signed.
struct Participants {
    int senderClass;
    ObjectId senderId;
    int receiverClass;
    ObjectId receiverId;
};

// An id packed as -1 becomes 0xFFFF after the mask and reads back as -1, so the -1 tests below
// still hold.
Participants readParticipants(const std::int32_t* block) {
    return {block[0] & 0xFF, static_cast<ObjectId>(block[1] & 0xFFFF), block[2] & 0xFF,
            static_cast<ObjectId>(block[3] & 0xFFFF)};
}

bool isPlaneClass(int objectClass) {
    return objectClass == OBJECT_PLANE || objectClass == OBJECT_ALIEN || objectClass == OBJECT_AWACS ||
           objectClass == OBJECT_JSTARS || objectClass == OBJECT_TANKER;
}

bool ownedHere(std::int32_t owner) { return !NetGameActive || owner == CommsInfo.localId; }

bool kindIn(int kind, std::initializer_list<int> kinds) {
    for (int k : kinds)
        if (k == kind) return true;
    return false;
}

// Sender check: 1 accepted, 0 dropped, -1 an ALIEN sender.
int checkSender(const Participants& p, bool ownerTest) {
    switch (p.senderClass) {
    case OBJECT_PLANE: {
        const Plane* plane = GetPlane(p.senderId);
        if (!plane) return 0;
        return !ownerTest || ownedHere(plane->owner) ? 1 : 0;
    }
    case OBJECT_GBASED:
    case OBJECT_SAM:
    case OBJECT_SHIP:
        return GetGBased(p.senderId) ? 1 : 0;
    case OBJECT_AWACS:
    case OBJECT_JSTARS:
    case OBJECT_TANKER:
    case OBJECT_AIRBASE:
    case OBJECT_BCOM:
    case OBJECT_TCOM:
    case OBJECT_CENTCOM:
        return 1;
    case OBJECT_ALIEN:
        return -1;
    default:
        return 0;
    }
}

enum Delivery { NO_RECEIVER = 0, REMOTE_PLANE = 1, NETWORKED_FLIGHT = 2, LOCAL = 3, INVALID_CLASS = -1 };

// A missing plane, or a flight id of -1, is NO_RECEIVER. In a network game a plane owned elsewhere
// is REMOTE_PLANE and every flight is NETWORKED_FLIGHT. The other listed classes are LOCAL, and
// any unlisted class is INVALID_CLASS.
Delivery classifyReceiver(const Participants& p) {
    switch (p.receiverClass) {
    case OBJECT_PLANE: {
        const Plane* plane = GetPlane(p.receiverId);
        if (!plane) return NO_RECEIVER;
        return NetGameActive && plane->owner != CommsInfo.localId ? REMOTE_PLANE : LOCAL;
    }
    case OBJECT_FLIGHT:
        if (p.receiverId == -1) return NO_RECEIVER;
        return NetGameActive ? NETWORKED_FLIGHT : LOCAL;
    case OBJECT_GBASED:
    case OBJECT_SAM:
    case OBJECT_SHIP:
    case OBJECT_ALIEN:
    case OBJECT_AWACS:
    case OBJECT_JSTARS:
    case OBJECT_TANKER:
    case OBJECT_AIRBASE:
    case OBJECT_BCOM:
    case OBJECT_TCOM:
    case OBJECT_CENTCOM:
    case OBJECT_GROUP:
        return LOCAL;
    default:
        return INVALID_CLASS;
    }
}

// A receiver another machine names must lie inside its store here.
bool receiverInStore(const Participants& p) {
    switch (p.receiverClass) {
    case OBJECT_GBASED:
    case OBJECT_SAM:
    case OBJECT_SHIP:
        return GetGBased(p.receiverId) != nullptr;
    case OBJECT_AIRBASE:
        // Airbase ids are checked as an index range against the store's count.
        return p.receiverId >= 0 && p.receiverId < GetAirbaseCount();
    case OBJECT_GROUP:
        return GetGroup(p.receiverId) != nullptr;
    case OBJECT_FLIGHT:
        return GetFlightSlot(p.receiverId) != nullptr;
    default:
        return true;
    }
}

std::uint8_t planeAllegiance(ObjectId id, std::uint8_t otherwise) {
    const Plane* plane = GetPlane(id);
    return plane ? plane->allegiance : otherwise;
}

// Unlisted classes, JSTARS and the command classes among them, are given the player's allegiance,
// and so is a plane that no longer exists.
std::uint8_t senderAllegiance(const Participants& p) {
    switch (p.senderClass) {
    case OBJECT_PLANE:
    case OBJECT_AWACS:
    case OBJECT_TANKER:
        return planeAllegiance(p.senderId, PlayerAllegiance);
    case OBJECT_AIRBASE:
        return GetAirbaseAllegiance(static_cast<std::uint8_t>(p.senderId));
    default:
        return PlayerAllegiance;
    }
}

std::uint8_t receiverAllegiance(const Participants& p) {
    switch (p.receiverClass) {
    case OBJECT_PLANE:
    case OBJECT_AWACS:
    case OBJECT_JSTARS:
    case OBJECT_TANKER:
        return planeAllegiance(p.receiverId, PlayerAllegiance);
    case OBJECT_AIRBASE:
        return GetAirbaseAllegiance(static_cast<std::uint8_t>(p.receiverId));
    case OBJECT_FLIGHT:
        if (const Flight* flight = GetFlightSlot(p.receiverId)) return flight->allegiance;
        return PlayerAllegiance;
    default:
        return PlayerAllegiance;
    }
}

// Allied with the player's side: neither an enemy nor neutral.
bool allied(std::uint8_t allegiance) {
    return !AreEnemies(PlayerAllegiance, allegiance) && !AreNeutral(PlayerAllegiance, allegiance);
}

// involvement treats -1 as no AWACS for the player's side and then returns 0.
ObjectId playerAwacs() { return GetSideAwacsPlane(GetAllegianceSide(PlayerAllegiance)); }

// The count is zero while the cockpit queue does not exist, so the queue-length tests then pass.
int queueCount() { return GetAVMQueue() ? pqCount(GetAVMQueue()) : 0; }

// How much the message concerns the player: 0 not, 1 overheard, 2 addressed
// to the player, 3 sent by the player.
int involvement(int kind, const Participants& p) {
    if (kind >= RADIO_ORDER_KINDS) return 0;
    switch (PlayerViewStep) {
    case 3: {
        const ObjectId awacs = playerAwacs();
        if (awacs == -1) return 0;
        if (isPlaneClass(p.senderClass) && p.senderId == awacs) return 3;
        if (isPlaneClass(p.receiverClass) && p.receiverId == awacs) return 2;
        const bool alliedSender =
            ((p.senderClass == OBJECT_PLANE || p.senderClass == OBJECT_JSTARS || p.senderClass == OBJECT_TANKER) &&
             GetPlane(p.senderId) && allied(GetPlane(p.senderId)->allegiance)) ||
            (p.senderClass == OBJECT_AIRBASE && allied(senderAllegiance(p)));
        if (alliedSender && queueCount() <= 5) return 1;
        return 0;
    }
    case 7: {
        const Plane* player = GetPlane(PlayerPlaneId);
        if (!player) return 0;
        if (p.senderClass == OBJECT_PLANE && p.senderId == PlayerPlaneId) return 3;
        const bool toPlayer = ((p.receiverClass == OBJECT_PLANE || p.receiverClass == OBJECT_AWACS ||
                                p.receiverClass == OBJECT_JSTARS || p.receiverClass == OBJECT_TANKER) &&
                               p.receiverId == PlayerPlaneId) ||
                              (p.receiverClass == OBJECT_FLIGHT && p.receiverId == player->flight);
        if (toPlayer) {
            const bool chatter = kind == 79 || (kind >= 81 && kind <= 93) || (kind >= 149 && kind <= 166) || kind == 265;
            return chatter && queueCount() > 5 ? 0 : 2;
        }
        return allied(senderAllegiance(p)) && allied(receiverAllegiance(p)) && queueCount() <= 5 && speechOn ? 1 : 0;
    }
    case 10: {
        // A plane-class sender missing from the store is still overheard, whatever the queue
        // length.
        if (p.senderClass == OBJECT_PLANE || p.senderClass == OBJECT_AWACS || p.senderClass == OBJECT_TANKER)
            if (!GetPlane(p.senderId)) return 1;
        return !AreEnemies(PlayerAllegiance, senderAllegiance(p)) && queueCount() <= 5 && speechOn ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Whether the message is addressed to the player and waits for an answer.
bool addressedToPlayer(int kind, const Participants& p) {
    if (kind >= RADIO_ORDER_KINDS) return false;
    const ObjectId awacs = PlayerViewStep == 3 ? playerAwacs() : -1;
    if (PlayerViewStep == 3 && p.senderClass == OBJECT_AWACS && awacs != -1 && p.senderId == awacs) return false;
    if (PlayerViewStep == 7 && p.senderClass == OBJECT_PLANE && PlayerPlaneId != -1 && p.senderId == PlayerPlaneId)
        return false;
    if (kind <= 26 || kind == 163) return false;
    const bool toPlayer =
        (p.receiverClass == OBJECT_PLANE && PlayerPlaneId != -1 && p.receiverId == PlayerPlaneId) ||
        (p.receiverClass == OBJECT_AWACS && AwacsCommandFlight != -1 && awacs != -1 && p.receiverId == awacs) ||
        (p.receiverClass == OBJECT_FLIGHT && PlayerFlightId != -1 && p.receiverId == PlayerFlightId);
    if (!toPlayer) return false;
    return !kindIn(kind, {20, 22, 33, 34, 35, 36, 37, 38, 40, 58, 60, 63, 67, 72, 73, 74, 97, 98, 99, 101, 136, 137,
                          145, 155, 158, 287, 288, 289});
}

// A plane of allegiance 0, 2 or 3 speaks with its wing position. A missing AWACS or JSTARS reads
// as allegiance 0 and so gets voice 4.
int speakerVoice(const Participants& p) {
    switch (p.senderClass) {
    case OBJECT_PLANE: {
        const Plane* plane = GetPlane(p.senderId);
        if (!plane) return 0;
        const std::uint8_t a = plane->allegiance;
        return a == 0 || a == 2 || a == 3 ? GetWingPosition(*plane) : 7;
    }
    case OBJECT_AWACS:
    case OBJECT_JSTARS: {
        const std::uint8_t a = planeAllegiance(p.senderId, 0);
        return (a >= 4 && a <= 10) || a == 12 ? 7 : 4;
    }
    case OBJECT_TANKER:
        return 4;
    case OBJECT_AIRBASE:
        return 7;
    default:
        return 0;
    }
}

// -1200 within 200 km of the listener, -10000 beyond.
std::int32_t overheardVolume(const Participants& p) {
    // The listener is the player's plane, or else the camera eye with its z, x and y axes
    // converted to north, east and down metres. The sender starts at the listener's position, so
    // if GetParticipantPosition leaves it unchanged the sender counts as near.
    Vector3 listener{0.0, 0.0, 0.0};
    if (const Plane* player = GetPlane(PlayerPlaneId)) {
        GetObjectMetres(*player, listener);
    } else {
        listener = Vector3{CameraEye.z * WORLD_UNITS_TO_METRES, CameraEye.x * WORLD_UNITS_TO_METRES,
                           CameraEye.y * WORLD_UNITS_TO_METRES};
    }
    Vector3 sender = listener;
    GetParticipantPosition(sender, static_cast<ObjectClass>(p.senderClass), p.senderId);
    const double north = sender.x - listener.x;
    const double east = sender.y - listener.y;
    // Only the horizontal distance counts, and 4e10 m² is 200 km squared. A sender 150 km north
    // gives 2.25e10 and so -1200.
    return north * north + east * east < 4e10 ? -1200 : -10000;
}

bool handlesAtOnce(int kind) {
    return kindIn(kind, {68, 81, 107, 110, 111, 113, 114, 115, 116, 117, 118, 120, 136, 142, 143, 144, 145, 147});
}

// Steps 5 to 9: the handler at once, or the cockpit queue.
std::uint8_t deliver(int kind, const std::int32_t* messageData, const std::int32_t* avData, const Participants& p) {
    const RadioHandler handler = RadioHandlers[p.receiverClass];
    const int involved = involvement(kind, p);
    const bool addressed = addressedToPlayer(kind, p);
    // Before the cockpit queue exists (a message that arrives while the flight
    // loads) nothing can be presented: the message is handled at once.
    if ((involved <= 0 && !addressed) || (SkipInProgress && !SkipUnderThreat) || !GetAVMQueue()) {
        handler(kind, messageData);
        return 1;
    }
    const int speaker = speakerVoice(p);
    // Only overheard messages are scaled by distance; the player's own messages and those
    // addressed to the player use volume 0.
    const std::int32_t volume = involved == 1 ? overheardVolume(p) : 0;
    PriorityQueue* historyList = addressed ? GetAVMHistoryList(p.receiverClass) : nullptr;
    int flags = handlesAtOnce(kind) ? AVM_ADD_DELIVER : 0;
    if (involved == 2 || involved == 3) flags |= AVM_ADD_SHOW;
    // This is reached only for a message that is addressed but not involved; it goes to the
    // history through AddAVMToHistory alone.
    if (involved <= 0)
        return AddAVMToHistory(kind, 0, volume, speaker, avData, flags, handler, messageData, historyList) ? 1 : 0;
    // An overheard sender beyond 200 km (volume -10000) is not presented: its handler runs at
    // once.
    if (involved == 1 && volume <= -6000) {
        handler(kind, messageData);
        return 1;
    }
    if (addressed) flags |= AVM_ADD_KEEP;
    // Returns 1 when the queue takes the message and 0 when it refuses; the handler and data are
    // handed over with it.
    return AddAVM(kind, involved, volume, speaker, avData, flags, handler, messageData, historyList) ? 1 : 0;
}

}  // namespace

// Returns the shared message block, which the next call overwrites. Words 0 to 3 must hold the
// sender class and id and the receiver class and id, because readParticipants reads them there.
std::int32_t* PackMessageData(int count, ...) {
    va_list args;
    va_start(args, count);
    std::int32_t* block = pack(messageBlock, MESSAGE_DATA_WORDS, "%d is too much message data", count, args);
    va_end(args);
    return block;
}

std::int32_t* PackAvMessageData(int count, ...) {
    va_list args;
    va_start(args, count);
    std::int32_t* block = pack(avBlock, AV_DATA_WORDS, "%d is too much av message data", count, args);
    va_end(args);
    return block;
}

std::uint8_t SendRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData) {
    return RadioSend(kind, messageData, avData);
}

std::uint8_t PostRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData) {
    const Participants p = readParticipants(messageData);
    const bool fromPlayer = isPlaneClass(p.senderClass) && PlayerPlaneId != -1 && p.senderId == PlayerPlaneId;
    const bool alwaysChecked = kindIn(kind, {93, 149, 150, 151, 159, 160, 165, 166, 265});
    // Duplicate suppression: a message whose kind and participants are already in the history
    // table is dropped. The player's own messages skip this check except for the listed kinds, and
    // kinds 5, 25, 65 and 141 always skip it. The entry is recorded before the sender check, so a
    // message dropped below still enters the table.
    if ((!fromPlayer || alwaysChecked) && !kindIn(kind, {5, 25, 65, 141})) {
        if (MessageInList(kind, p.senderClass, p.senderId, p.receiverClass, p.receiverId)) return 0;
        AddMessagetoHistoryTable(kind, p.senderClass, p.senderId, p.receiverClass, p.receiverId);
    }
    const int sender = checkSender(p, true);
    if (sender < 0) {
        FatalError("Radio message %d from an ALIEN", kind);
        return 0;
    }
    if (sender == 0) return 0;
    const Delivery delivery = classifyReceiver(p);
    switch (delivery) {
    case INVALID_CLASS:
        FatalError("Radio message %d to class %d, which has no receiver", kind, p.receiverClass);
        return 0;
    case NO_RECEIVER:
        return 0;
    // For a plane owned by another machine, the message is forwarded and the local handler also
    // runs at once, bypassing the cockpit.
    case REMOTE_PLANE:
        SendNetMessage(kind, p.senderClass, p.senderId, p.receiverClass, p.receiverId, messageData, avData);
        RadioHandlers[p.receiverClass](kind, messageData);
        return 1;
    case NETWORKED_FLIGHT:
        SendNetMessage(kind, p.senderClass, p.senderId, p.receiverClass, p.receiverId, messageData, avData);
        break;
    case LOCAL:
        break;
    }
    return deliver(kind, messageData, avData, p);
}

// Entry point for messages from other machines: the kind is range-checked, the owner test and the
// duplicate table are skipped, and nothing is forwarded again.
std::uint8_t ReceiveRadioMessage(int kind, const std::int32_t* messageData, const std::int32_t* avData) {
    if (kind < 0 || kind >= RADIO_KINDS) return 0;
    const Participants p = readParticipants(messageData);
    if (checkSender(p, false) <= 0) return 0;
    // An airbase speaks only from inside the airbase store.
    if (p.senderClass == OBJECT_AIRBASE && (p.senderId < 0 || p.senderId >= GetAirbaseCount())) return 0;
    const Delivery delivery = classifyReceiver(p);
    if (delivery == INVALID_CLASS || delivery == NO_RECEIVER || !receiverInStore(p)) return 0;
    return deliver(kind, messageData, avData, p);
}
