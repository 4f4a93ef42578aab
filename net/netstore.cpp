/*
 * Sends and receives the store-removal message: the plane id at offset 1 and the station byte at
 * offset 3, read back in the same order.
 */
#include "net/netstore.h"

#include "core/windebug.h"
#include "net/netmsg.h"
#include "net/netrecv.h"
#include "sim/loadout.h"
#include "sim/wpalien.h"

namespace {
constexpr std::uint16_t PLANE_OFFSET = 1;
constexpr std::uint16_t STATION_OFFSET = 3;
}  // namespace

void SendNetRemoveStore(ObjectId plane, int station) {
    NetMessageOut out(NET_REMOVE_STORE_TYPE);
    out.u16(PLANE_OFFSET, static_cast<std::uint16_t>(plane));
    // A station above 255 wraps in the cast; the receiver rejects any value at or above
    // PLANE_STATIONS.
    out.u8(STATION_OFFSET, static_cast<std::uint8_t>(station));
    out.send("SendNetRemoveStore");
}

void ReceiveNetRemoveStore(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetRemoveStore");
    message.skip(PLANE_OFFSET);
    const ObjectId id = message.s16le();
    const std::uint8_t station = message.u8();
    if (message.failed()) return;
    Plane* plane = GetPlane(id);
    // Only the machine that simulates a plane speaks for its stores.
    if (!plane || plane->owner != NetSender || station >= PLANE_STATIONS) return;
    WeaponStation& s = plane->stations[station];
    // An empty station stays at zero rather than going negative.
    if (s.count <= 0) return;
    --s.count;
    // The shape is updated only after the count has dropped.
    UpdateStationShapeAfterRelease(id, station);
}
