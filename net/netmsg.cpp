/*
 * Routes game messages between the comms core and the per-type receivers and senders through one
 * catalogue indexed by type byte. ProcessNetMessages polls the core, walks each full packet slot
 * of the game list, and keeps only game-data packets from another session player. For each such
 * packet it sets NetSender and lets readGamePacket split the data into fixed-length messages by
 * catalogue length. NetMessageOut builds an outgoing message in a zeroed buffer sized by the same
 * catalogue; send() holds it back outside a network game or flushes the block, as the type's entry
 * says. pollCount is shared by the pump and the packet reader to detect a nested pump.
 */
#include "net/netmsg.h"

#include "core/fatal.h"
#include "core/windebug.h"
#include "net/commain.h"
#include "net/linkup.h"
#include "net/netrecv.h"
#include "net/netturret.h"
#include "sim/gamestate.h"

// Holds the sender of the last game packet read, set even when that packet is then skipped; -1
// until the first.
std::int32_t NetSender = -1;

// {type, length, receiver, traces, receiver name, sender tests the network game, sender flushes}
NetMessageType NetMessageCatalogue[NET_MESSAGE_TYPES + 1] = {
    {0, 0, nullptr, false, nullptr, false, false},
    {1, 26, ReceiveNetPlane, true, "ReceiveNetPlane", true, false},
    {2, 8, ReceiveRequestNetPlane, true, "ReceiveRequestNetPlane", true, false},
    {3, 9, ReceiveTransferNetPlane, true, "ReceiveTransferNetPlane", true, true},
    {4, 31, ReceiveNetMissile, true, "ReceiveNetMissile", true, false},
    {5, 18, ReceiveNetAddCrater, true, "ReceiveNetAddCrater", true, false},
    {6, 3, ReceiveNetRemoveMissile, true, "ReceiveNetRemoveMissile", true, false},
    {7, 14, ReceiveNetPlayerInfo, true, "ReceiveNetPlayerInfo", true, false},
    {8, 5, ReceiveNetAddKill, true, "ReceiveNetAddKill", true, false},
    {9, 9, ReceiveNetAddDeath, true, "ReceiveNetAddDeath", true, false},
    {10, 55, ReceiveNetFlight, true, "ReceiveNetFlight", true, false},
    {11, 8, ReceiveNetLaunchSpoof, false, "ReceiveNetLaunchSpoof", false, false},
    {12, 95, ReceiveNetMessage, true, "ReceiveNetMessage", true, false},
    {13, 2, ReceiveRequestNetFlight, true, "ReceiveRequestNetFlight", true, true},
    {14, 6, ReceiveTransferNetFlight, true, "ReceiveTransferNetFlight", true, true},
    {15, 1, ReceiveNetSkip, true, "ReceiveNetSkip", true, false},
    {16, 1, ReceiveNetSkipOverAcknowledge, true, "ReceiveNetSkipOverAcknowledge", true, false},
    {17, 1, ReceiveNetSkipOver, true, "ReceiveNetSkipOver", true, false},
    {18, 25, ReceiveNetGBased, true, "ReceiveNetGBased", true, false},
    {19, 12, ReceiveNetTurret, true, "ReceiveNetTurret", true, false},
    {20, 7, ReceiveTransferNetPlaneDenied, true, "ReceiveTransferNetPlaneDenied", true, true},
    {21, 17, ReceiveNetGroup, true, "ReceiveNetGroup", true, false},
    {22, 1, ReceiveNetSkipAcknowledge, true, "ReceiveNetSkipAcknowledge", true, false},
    {23, 8, ReceiveNetDamageObject, true, "ReceiveNetDamageObject", true, true},
    {24, 123, ReceiveNetPlayerMessage, true, "ReceiveNetPlayerMessage", false, false},
    {25, 1, ReceiveNetEndGame, true, "ReceiveNetEndGame", false, false},
    {26, 4, ReceiveNetRemoveStore, true, "ReceiveNetRemoveStore", true, false},
    {27, 11, ReceiveNetTime, true, "ReceiveNetTime", true, false},
    {28, 1, ReceiveNetServerSkip, true, "ReceiveNetServerSkip", true, false},
    {29, 1, ReceiveNetServerSkipFail, true, "ReceiveNetServerSkipFail", true, false},
    {30, 2, ReceiveNetTimewarp, true, "ReceiveNetTimewarp", true, false},
    {31, 6, ReceiveNetRefuellerContact, true, "ReceiveNetRefuellerContact", true, false},
    {32, 4, ReceiveNetRefuellerDisengage, true, "ReceiveNetRefuellerDisengage", true, false},
    {33, 1, ReceiveNetIsServerReady, true, "ReceiveNetIsServerReady", true, false},
    {34, 1, ReceiveNetServerIsReady, true, "ReceiveNetServerIsReady", true, true},
    {35, 1, ReceiveNetServerNotReady, true, "ReceiveNetServerNotReady", true, true},
    {36, 1, ReceiveLinkGotoDetails, true, "ReceiveLinkGotoDetails", false, true},
    {37, 1, ReceiveLinkEnterGame, true, "ReceiveLinkEnterGame", false, true},
    {38, 13, ReceiveNetPlaneStatus, true, "ReceiveNetPlaneStatus", true, true},
    {39, 37, ReceiveNetPlaneDamage, true, "ReceiveNetPlaneDamage", true, false},
    {40, 11, ReceiveNetAddSmoker, true, "ReceiveNetAddSmoker", true, false},
    {41, 7, ReceiveNetRemoveSmoker, true, "ReceiveNetRemoveSmoker", true, false},
    {42, 3, ReceiveNetCreatePlane, true, "ReceiveNetCreatePlane", true, false},
    {43, 9, ReceiveNetNewPlane, true, "ReceiveNetNewPlane", true, false},
    {44, 23, ReceiveNetNewFlight, true, "ReceiveNetNewFlight", true, false},
    {45, 15, ReceiveNetNewMission, true, "ReceiveNetNewMission", true, false},
    {46, 21, ReceiveNetFileData, false, "ReceiveNetFileData", true, true},
    {47, 53, ReceiveNetFileData, false, "ReceiveNetFileData", true, true},
    {48, 1, ReceiveNetFileData, false, "ReceiveNetFileData", true, true},
    {49, 1, ReceiveNetFileAck, true, "ReceiveNetFileAck", true, true},
    {50, 26, ReceiveNetFiringCannon, true, "ReceiveNetFiringCannon", true, false},
    {51, 42, ReceiveNetGameDetails, true, "ReceiveNetGameDetails", false, false},
    {52, 4, ReceiveNetPlayerStatus, true, "ReceiveNetPlayerStatus", false, false},
    {53, 66, ReceiveNetChatMessage, true, "ReceiveNetChatMessage", false, false},
    {54, 10, ReceiveNetRUDUEvent, true, "ReceiveNetRUDUEvent", true, false},
    {55, 0, nullptr, false, nullptr, false, false},
    {56, 5, ReceiveNetPlayerJoining, true, "ReceiveNetPlayerJoining", false, false},
    {57, 2, ReceiveNetServerMode, true, "ReceiveNetServerMode", false, false},
    {58, 1, ReceiveNetRequestData, true, "ReceiveNetRequestData", false, false},
    {59, 33, ReceiveNetHitByMissile, true, "ReceiveNetHitByMissile", false, false},
    {60, 5, ReceiveNetTargetStatus, true, "ReceiveNetTargetStatus", false, false},
    {61, 1, ReceiveNetPlayerQuit, true, "ReceiveNetPlayerQuit", false, false},
    {62, 1, ReceivedNetCancelGame, true, "ReceivedNetCancelGame", false, false},
    {63, 5, ReceivedNetRejectPlayer, true, "ReceivedNetRejectPlayer", false, true},
    {64, 1, ReceivedNetRequestPlayerStatus, true, "ReceivedNetRequestPlayerStatus", false, false},
    {65, 9, ReceivedNetRunwayPos, true, "ReceivedNetRunwayPos", false, true},
    {66, 4, ReceiveNetTargetDamage, false, "ReceiveNetTargetDamage", false, true},
    {67, 6, ReceivedNetPlacePlaneOnNode, true, "ReceivedNetPlacePlaneOnNode", false, true},
    {68, 5, ReceivedNetMigrateHost, true, "ReceivedNetMigrateHost", false, true},
    {69, 0, nullptr, false, nullptr, false, false},
    {70, 0, nullptr, false, nullptr, false, false},
    {71, 6, ReceivedNetRequestRunwayPos, true, "ReceivedNetRequestRunwayPos", false, true},
    {72, 1, ReceiveNetRequestPlayerData, false, "ReceiveNetRequestPlayerData", false, false},
    {73, 33, ReceiveNetPlaneAllocationOrder, true, "ReceiveNetPlaneAllocationOrder", false, false},
    {74, 8, ReceiveNetRequestApronPoint, false, "ReceiveNetRequestApronPoint", false, false},
    {75, 466, ReceiveNetCustomCombatDetails, true, "ReceiveNetCustomCombatDetails", false, false},
    {76, 8, ReceiveNetCollEvent, true, "ReceiveNetCollEvent", true, true},
    {77, 5, ReceiveNetPlaneSSCall, false, "ReceiveNetPlaneSSCall", true, false},
};

namespace {

// Channel of the sender trace written by send(); the receivers write on channel 8 too.
constexpr int DEBUG_CHANNEL = 8;

// Counts the pump's polls. A receiver may pump again (host migration does):
// that poll releases the slots the outer pump is reading, so the outer pump
// stops where it is instead of reading slots that are no longer its own.
unsigned pollCount = 0;

// The messages of one game packet, in order, until the end of its data, a
// zero type, or a message that cannot be applied.
// False when a receiver pumped again.
bool readGamePacket(int slot, const ReceivedPacket& packet) {
    // Snapshot of the poll count: a receiver that runs ProcessNetMessages raises it, and the check
    // after each receiver sees the change.
    unsigned poll = pollCount;
    ByteReader in(packet.data, packet.length);
    while (in.remaining() > 0) {
        // Offset of this message's type byte; the receiver's view and the next seek both start
        // from it.
        std::size_t offset = in.offset();
        std::uint8_t type = in.u8();
        // Type 0 ends the data, and a byte above 77 names no message; either way the rest of the
        // packet is dropped and the pump goes on to the next slot.
        if (type == 0 || type > NET_MESSAGE_TYPES) return true;
        const NetMessageType& entry = NetMessageCatalogue[type];
        // Types 55, 69 and 70 have no receiver, so a packet reaching one stops there; a zero
        // length would also make the seek below return to the same byte forever.
        if (!entry.receiver || entry.length == 0) return true;
        // remaining() counts the bytes after the type byte, so one is added back: a type 8 message
        // (5 bytes) with 3 bytes after its type gives 4 < 5.
        if (in.remaining() + 1 < entry.length) return true;  // cut short: the packet ends here, unapplied
        // The receiver sees exactly entry.length bytes from the type byte on, even when the packet
        // holds more, so it cannot read into the next message.
        entry.receiver(ByteReader(packet.data + offset, entry.length), slot);
        // A nested pump has released this packet's slot, so reading its data stops at once.
        if (pollCount != poll) return false;
        // Advances by the catalogue length whatever the receiver read: a 5-byte type 8 at offset 0
        // puts the next type byte at 5.
        in.seek(offset + entry.length);
    }
    return true;
}

}  // namespace

void ProcessNetMessages() {
    // Nothing is read before the comms core is initialised.
    if (!CommsInfo.initialised) return;
    if (CommsInfo.linkLost) {
        // A lost link ends the network game and the level before the fatal error is raised.
        ResetComms();
        NetGameActive = 0;
        LevelEnd = 1;
        FatalError("Modem Connection Lost");
        return;
    }
    // Departed players are handled before this poll reads the new packets.
    ProcessLeftPlayers();
    commsPoll();
    // Raised after the poll; a nested ProcessNetMessages raises it again, which each outer
    // readGamePacket detects.
    ++pollCount;
    for (int i = 0; i < GameList.count; ++i) {
        int slot = GameList.slots[i];
        // Slot numbers at or past PACKET_SLOTS and slots without a state byte are passed over.
        if (slot >= PACKET_SLOTS || !PacketSlots[slot].state) continue;
        std::uint8_t state = *PacketSlots[slot].state;
        // Every slot in the game list must hold a full packet; any other state is fatal and names
        // the state number.
        if (state != SLOT_FULL) FatalError("Buffer is not FULL (%d)", state);
        ReceivedPacket packet;
        // Slots that cannot be read and packets of any kind other than game data are skipped.
        if (!readSlot(slot, &packet) || packet.header.kind != PKT_GAME_DATA) continue;
        NetSender = packet.sender;
        // A packet must come from another player of the session: one that
        // claims this machine's own id would speak for our planes and weapons.
        if (NetSender == CommsInfo.localId || !commsIsSessionPlayer(NetSender)) continue;
        // After a nested pump the remaining slots belong to that pump, so this one returns without
        // reading them.
        if (!readGamePacket(slot, packet)) return;
    }
}

void SendNetBlock(std::uint8_t mode) { commsSendBlock(mode); }

NetMessageOut::NetMessageOut(std::uint8_t type) {
    // Types 0, 55, 69, 70 and any above 77 have no message to build and are fatal.
    if (type == 0 || type > NET_MESSAGE_TYPES || NetMessageCatalogue[type].length == 0)
        FatalError("NetMessageOut: no message of type %d", type);
    // The length comes from the catalogue, so each message goes out at its full fixed size; fields
    // never set stay zero from the buffer's initialiser.
    length_ = NetMessageCatalogue[type].length;
    bytes_[0] = type;
}

void NetMessageOut::put(std::uint16_t offset, const void* data, std::uint16_t size) {
    // Offset 0 is the type byte and is never overwritten. The sum is taken in int, and a field
    // must end at or before the type's length: in type 39 (37 bytes), 2 bytes at 35 fit but 2
    // bytes at 36 are fatal.
    if (offset == 0 || offset + size > length_)
        FatalError("NetMessageOut: field at %d (%d bytes) outside type %d", offset, size, bytes_[0]);
    std::memcpy(bytes_ + offset, data, size);
}

bool NetMessageOut::send(const char* senderName) const {
    // The entry is found from the type byte the constructor wrote.
    const NetMessageType& entry = NetMessageCatalogue[bytes_[0]];
    // Only the types marked to test it are held back outside a network game; type 75, for one, is
    // queued regardless.
    if (entry.senderTestsNetGame && !NetGameActive) return false;
    // Always the whole catalogue length, zero fields included.
    commsAddBlock(bytes_, length_);
    WinDebugPrintf(DEBUG_CHANNEL, "%s", senderName);
    // Types that flush send the block at once in guaranteed mode; the rest wait for the next
    // SendNetBlock.
    if (entry.senderFlushes) SendNetBlock(0);
    return true;
}
