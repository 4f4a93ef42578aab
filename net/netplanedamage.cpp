/*
 * Packs a plane's 32 system damage bytes and its flags into message 39. On receipt it applies them
 * only when the packet's sender owns the plane, then reruns the damage display and update.
 */
#include "net/netplanedamage.h"

#include <algorithm>

#include "core/windebug.h"
#include "flight/damage.h"
#include "net/netmsg.h"
#include "net/netrecv.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {
// Field offsets inside the 37-byte message; the type byte sits at 0.
constexpr std::uint16_t PLANE_OFFSET = 1;
constexpr std::uint16_t DAMAGE_OFFSET = 3;
constexpr std::uint16_t FLAGS_OFFSET = 35;
}  // namespace

void SendNetPlaneDamage(ObjectId id) {
    const Plane* plane = GetPlane(id);
    if (!NetGameActive || !plane) return;
    NetMessageOut out(NET_PLANE_DAMAGE_TYPE);
    out.u16(PLANE_OFFSET, static_cast<std::uint16_t>(id));
    out.bytes(DAMAGE_OFFSET, plane->damage, PLANE_DAMAGE_SYSTEMS);
    out.u16(FLAGS_OFFSET, static_cast<std::uint16_t>(plane->damageFlags));
    out.send("SendNetPlaneDamage");
}

void ReceiveNetPlaneDamage(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetPlaneDamage");
    if (!NetGameActive) return;
    message.skip(PLANE_OFFSET);
    const ObjectId id = message.s16le();
    std::uint8_t damage[PLANE_DAMAGE_SYSTEMS];
    message.copy(damage, PLANE_DAMAGE_SYSTEMS);
    const std::int16_t flags = message.s16le();
    // A short read drops the message before any plane is touched.
    if (message.failed()) return;
    Plane* plane = GetPlane(id);
    // Only the machine that simulates a plane speaks for its damage.
    if (!plane || plane->owner != NetSender) return;
    // Each byte is capped at 100: a received 250 is stored as 100.
    for (int s = 0; s < PLANE_DAMAGE_SYSTEMS; ++s) plane->damage[s] = std::min<std::uint8_t>(damage[s], 100);
    plane->damageFlags = flags;
    // The display is refreshed first, then UpdatePlaneDamage runs on the new values.
    ShowPlaneDamage(plane);
    UpdatePlaneDamage(id);
}
