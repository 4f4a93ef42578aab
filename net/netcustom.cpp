/*
 * Sends the custom combat record as one type-75 message. On receipt it decodes and checks the
 * record whole, then either sets up the fight or counts and logs the record as dropped.
 */
#include "net/netcustom.h"

#include "core/windebug.h"
#include "missions/custom.h"
#include "net/input_pending.h"
#include "net/netmsg.h"
#include "net/netrecv.h"

// Raised once for each dropped record and never reset here.
int CustomRecordsDropped = 0;

void SendNetCustomcombatDetails(const CustomCombatDetails& details) {
    std::uint8_t record[CUSTOM_DETAILS_BYTES];
    EncodeCustomCombatDetails(details, record);
    NetMessageOut out(NET_CUSTOM_COMBAT_TYPE);
    // The encoded record starts after the type byte, at offset 1; put() is fatal if it runs past
    // the type's 466 bytes.
    out.bytes(1, record, CUSTOM_DETAILS_BYTES);
    out.send("SendNetCustomcombatDetails");
}

void ReceiveNetCustomCombatDetails(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetCustomCombatDetails");
    message.skip(1);
    CustomCombatDetails details;
    // A record from a peer is checked whole before anything acts on it.
    const char* fault = DecodeCustomCombatDetails(message, &details);
    // A client also needs its own nonzero comms id in the allocation order; the host skips this
    // check.
    if (!fault && !NetIsHost) {
        bool placed = false;
        for (std::int32_t id : CustomPlaneAllocationOrder) placed = placed || (id == LocalCommsId && id != 0);
        if (!placed) fault = "this machine has no plane in the allocation order";
    }
    if (fault) {
        ++CustomRecordsDropped;
        WinDebugPrintf(8, "Custom combat record dropped: %s", fault);
        return;
    }
    SetupCustomCombat(details);
}
