/*
 * Sends and receives the launch-spoof message. The sender writes chance, plane id, seeker kind and
 * decoy id at fixed byte offsets; the receiver reads the same fields in that order from offset 1,
 * checks each against the sender's own plane and cartridge, and only then calls SpoofMissile.
 */
#include "net/netspoof.h"

#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netstatus_pending.h"
#include "sim/countermeasures.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"

namespace {

// Field offsets.
constexpr std::uint16_t CHANCE = 1, PLANE = 3, SEEKER = 5, DECOY = 6;

}  // namespace

void SendNetLaunchSpoof(int chance, ObjectId plane, std::uint8_t seeker, ObjectId decoy) {
    NetMessageOut out(NET_LAUNCH_SPOOF_TYPE);
    out.u16(CHANCE, static_cast<std::uint16_t>(chance));
    out.u16(PLANE, static_cast<std::uint16_t>(plane));
    out.u8(SEEKER, seeker);
    out.u16(DECOY, static_cast<std::uint16_t>(decoy));
    out.send("SendNetLaunchSpoof");
}

void ReceiveNetLaunchSpoof(ByteReader message, int) {
    message.skip(CHANCE);
    // Read as signed, so a chance sent as 0xFFFF arrives as -1 and fails the 0-100 test below.
    const std::int16_t chance = message.s16le();
    const ObjectId planeId = message.s16le();
    const std::uint8_t seeker = message.u8();
    const ObjectId decoyId = message.s16le();
    // A short message sets failed(); a status below PS_LOADING (3), such as PS_NONE (0), also
    // drops it.
    if (message.failed() || GetLocalNetPlayerStatus() < PS_LOADING) return;
    // A peer's values never reach the spoof's fatal path nor touch what it
    // does not simulate.
    if (chance < 0 || chance > 100 || (seeker != SEEKER_IR && seeker != SEEKER_RADAR)) return;
    // Drops a message this machine sent itself.
    if (NetSender == CommsInfo.localId) return;
    const Plane* plane = GetPlane(planeId);
    if (!plane || plane->owner != NetSender) return;
    // The cartridge is looked up under the sender's ownership and the sender's id for it.
    const Weapon* cartridge = FindNetWeapon(NetSender, decoyId);
    if (!cartridge || (cartridge->flags & WEAPON_DEAD)) return;
    if (cartridge->type != (seeker == SEEKER_IR ? WEAPON_TYPE_FLARE : WEAPON_TYPE_CHAFF)) return;
    // SpoofMissile gets the local cartridge's permanentId, not the sender's id.
    SpoofMissile(chance, planeId, seeker, cartridge->permanentId);
}
