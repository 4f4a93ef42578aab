// PENDING: stand-ins for the receivers of the plane, weapon, ground unit and
// damage messages, the ownership, flight, group, mission, radio and airbase
// messages, and the session, player, score, time and lobby messages. Each
// writes the trace line its receiver writes (its name on debug channel 8, when
// the catalogue says it traces) and changes nothing. A receiver that lands
// takes its line out of this file.
#include "net/netrecv.h"

#include "core/windebug.h"
#include "net/netmsg.h"

namespace {

// Reads only the first byte, which the pump places as the type byte, so one function serves every
// type and looks up its own catalogue entry. An out-of-range byte returns without a trace. Nothing
// past the type byte is read, so the contents change nothing, and the pump's seek moves on by the
// catalogue length regardless. The trace follows the catalogue, so a test that edits an entry
// changes what is written.
void pendingReceiver(ByteReader message, int) {
    std::uint8_t type = message.u8();
    if (type == 0 || type > NET_MESSAGE_TYPES) return;
    const NetMessageType& entry = NetMessageCatalogue[type];
    // A type marked not to trace, or one without a name, writes nothing.
    if (entry.traces && entry.receiverName) WinDebugPrintf(8, "%s", entry.receiverName);
}

}  // namespace

// Type 1, 26 bytes; writes its name.
void ReceiveNetPlane(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveRequestNetPlane(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 3, 9 bytes; its sender flushes the block at once.
void ReceiveTransferNetPlane(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetAddCrater(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetPlayerInfo(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetAddKill(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetAddDeath(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 10, 55 bytes; writes its name.
void ReceiveNetFlight(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveRequestNetFlight(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveTransferNetFlight(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Types 15, 16, 17 and 22 are one byte long: the type byte alone.
void ReceiveNetSkip(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetSkipOverAcknowledge(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetSkipOver(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetGBased(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveTransferNetPlaneDenied(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetGroup(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetSkipAcknowledge(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 23, 8 bytes; its sender flushes.
void ReceiveNetDamageObject(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 24, 123 bytes; its sender does not test for a network game.
void ReceiveNetPlayerMessage(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 25, one byte; queued even outside a network game.
void ReceiveNetEndGame(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetTime(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetServerSkip(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetServerSkipFail(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetTimewarp(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetRefuellerContact(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetRefuellerDisengage(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetIsServerReady(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetServerIsReady(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetServerNotReady(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Types 36 and 37 skip the network-game test and flush at once.
void ReceiveLinkGotoDetails(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveLinkEnterGame(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetPlaneStatus(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetAddSmoker(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetRemoveSmoker(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetCreatePlane(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetNewPlane(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetNewFlight(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetNewMission(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Serves types 46, 47 and 48 (21, 53 and 1 bytes); none of them traces, so it writes nothing.
void ReceiveNetFileData(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 49, one byte; traces, and its sender flushes.
void ReceiveNetFileAck(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetFiringCannon(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 51, 42 bytes; writes its name.
void ReceiveNetGameDetails(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetPlayerStatus(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 53, 66 bytes; writes its name.
void ReceiveNetChatMessage(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 54, 10 bytes; writes its name.
void ReceiveNetRUDUEvent(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetPlayerJoining(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetServerMode(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetRequestData(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetTargetStatus(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceiveNetPlayerQuit(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceivedNetCancelGame(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceivedNetRejectPlayer(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceivedNetRequestPlayerStatus(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceivedNetRunwayPos(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 66 is marked not to trace, so this writes nothing.
void ReceiveNetTargetDamage(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceivedNetPlacePlaneOnNode(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 68, 5 bytes; this receiver does not pump again, so the packet goes on after it.
void ReceivedNetMigrateHost(ByteReader message, int slot) { pendingReceiver(message, slot); }
void ReceivedNetRequestRunwayPos(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 72 is marked not to trace; silent.
void ReceiveNetRequestPlayerData(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 73, 33 bytes; writes its name.
void ReceiveNetPlaneAllocationOrder(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 74, 8 bytes, marked not to trace; silent.
void ReceiveNetRequestApronPoint(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 76, 8 bytes; its sender flushes.
void ReceiveNetCollEvent(ByteReader message, int slot) { pendingReceiver(message, slot); }
// Type 77, 5 bytes, marked not to trace; silent.
void ReceiveNetPlaneSSCall(ByteReader message, int slot) { pendingReceiver(message, slot); }
