/*
 * Mirrors one turret mount of a ground unit between machines: the sender reads the mount's pitch,
 * heading, firing flag and target, and the receiver writes them onto its copy of the same mount.
 * Both sides find the mount through mountOf, so a unit or index the local unit type lacks is
 * neither sent nor written.
 */
#include "net/netturret.h"

#include "core/windebug.h"
#include "net/netmsg.h"
#include "net/netstatus_pending.h"
#include "sim/gbvtypes.h"
#include "sim/wpgbased.h"

namespace {

// Field offsets.
constexpr std::uint16_t UNIT = 1, INDEX = 3, ELEVATION = 5, TRAVERSE = 7, FLAGS = 9, TARGET = 10;
// Only bit 0 of the wire flag byte carries firing; the receiver ignores every other bit.
constexpr std::uint8_t FIRING_BIT = 0x01;

// Null when the unit is missing, its type is unknown, it has no turret array, or the index lies
// outside 0 to turretCount-1; with turretCount 2, only 0 and 1 pass.
Turret* mountOf(ObjectId id, int index) {
    GBased* unit = GetGBased(id);
    const GBVType* type = unit ? GetGBVType(unit->unitType) : nullptr;
    if (!type || !unit->turrets || index < 0 || index >= type->turretCount) return nullptr;
    return &unit->turrets[index];
}

}  // namespace

void SendNetTurret(ObjectId unit, int index) {
    const Turret* turret = mountOf(unit, index);
    if (!turret) return;
    NetMessageOut out(NET_TURRET_TYPE);
    out.u16(UNIT, static_cast<std::uint16_t>(unit));
    // Sent as 16 bits and read back signed, so an index such as 0xFFFF arrives as -1 and fails
    // mountOf.
    out.u16(INDEX, static_cast<std::uint16_t>(index));
    out.u16(ELEVATION, turret->pitch);
    out.u16(TRAVERSE, turret->heading);
    // The local TURRET_FIRING flag is mapped onto bit 0 of the wire byte.
    out.u8(FLAGS, (turret->turretFlags & TURRET_FIRING) ? FIRING_BIT : 0);
    out.u16(TARGET, static_cast<std::uint16_t>(turret->target));
    out.send("SendNetTurret");
}

void ReceiveNetTurret(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetTurret");
    message.skip(UNIT);
    const ObjectId unit = message.s16le();
    const std::int16_t index = message.s16le();
    const std::uint16_t elevation = message.u16le();
    const std::uint16_t traverse = message.u16le();
    const std::uint8_t flags = message.u8();
    const ObjectId target = message.s16le();
    // The same gate as the other game messages: a short message or a status below PS_LOADING drops
    // it.
    if (message.failed() || GetLocalNetPlayerStatus() < PS_LOADING) return;
    Turret* turret = mountOf(unit, index);
    if (!turret) return;
    turret->pitch = elevation;
    turret->heading = traverse;
    // The bit is cleared as well as set, so a mount that stops firing on the sender stops here
    // too.
    if (flags & FIRING_BIT)
        turret->turretFlags |= TURRET_FIRING;
    else
        turret->turretFlags &= static_cast<std::uint8_t>(~TURRET_FIRING);
    turret->target = target;
}
