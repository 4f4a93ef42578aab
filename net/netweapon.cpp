#include "net/netweapon.h"

#include "core/gametime.h"
#include "core/windebug.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/weaponflight.h"
#include "sim/planetarget.h"
#include "sim/weapons.h"
#include "sim/wpalien.h"

namespace {

// Field offsets of the missile message.
constexpr std::uint16_t POSITION = 1, ANGLES = 13, WEAPON_ID = 19, TARGET = 21, TYPE = 23, SPEED = 24, FLAGS = 28,
                        LAUNCHER = 29;
constexpr std::uint16_t REMOVE_ID = 1;
// Field offsets of the hit message (byte 28 is reserved and left 0).
constexpr std::uint16_t HIT_POSITION = 1, HIT_ANGLES = 13, HIT_TYPE = 19, HIT_LAUNCHER = 20, HIT_TARGET = 22,
                        HIT_SPEED = 24, HIT_PLANE = 29, HIT_WEAPON_ID = 31;
constexpr ObjectId FIRST_NET_WEAPON_ID = FIRST_WEAPON_ID + FIRST_WEAPON_RECORD;  // 5502: list ends are never sent
constexpr int SEQUENCE_SHOWN = 3;
constexpr int SEQUENCE_HIDDEN = 4;

// The sender's clock when it built the packet; now when the slot has none.
std::int32_t packetTime(int slot) {
    ReceivedPacket packet;
    return readSlot(slot, &packet) ? packet.header.time : CommsInfo.comms_time;
}

// The peers' weapons by (owner, id), beside the live list: a frame of
// updates for hundreds of weapons would walk the list once per message.
// Peers' weapons are made only by the missile receiver, which enters each
// here, so an entry checked for being live and still (owner, id) gives the
// same answer as the walk. An owner the index has no room for is walked.
struct PeerWeapons {
    std::int32_t owner;
    bool used;
    Weapon* byId[MAX_WEAPONS];
};
PeerWeapons peerIndex[COMMS_PLAYERS];

PeerWeapons* peerWeapons(std::int32_t owner, bool take) {
    for (PeerWeapons& p : peerIndex)
        if (p.used && p.owner == owner) return &p;
    if (!take) return nullptr;
    for (PeerWeapons& p : peerIndex) {
        if (p.used) continue;
        p = PeerWeapons{owner, true, {}};
        return &p;
    }
    return nullptr;
}

// The sender's weapon with that id, or null (always for an id outside 5502-6499).
Weapon* findPeerWeapon(std::int32_t owner, ObjectId id) {
    if (id < FIRST_NET_WEAPON_ID || id > LAST_WEAPON_ID) return nullptr;
    const PeerWeapons* p = peerWeapons(owner, false);
    if (!p) return FindNetWeapon(owner, id);
    Weapon* weapon = p->byId[id - FIRST_WEAPON_ID];
    return weapon && weapon->live && weapon->owner == owner && weapon->id == id ? weapon : nullptr;
}

void enterPeerWeapon(Weapon* weapon) {
    if (PeerWeapons* p = peerWeapons(weapon->owner, true)) p->byId[weapon->id - FIRST_WEAPON_ID] = weapon;
}

// The object a weapon was launched at keeps its incoming-missile link in step
// with the weapon's present target.
void trackIncoming(Weapon* weapon) {
    ObjectHeader* tracked = weapon->launchTarget >= 0 ? GetMobile(weapon->launchTarget) : nullptr;
    if (!tracked) return;
    const bool onDecoy = weapon->target >= FIRST_WEAPON_ID && weapon->target <= LAST_WEAPON_ID;
    if (weapon->target < 0 || onDecoy) {
        if (tracked->incomingMissile == weapon) tracked->incomingMissile = nullptr;
    } else if (!tracked->incomingMissile) {
        tracked->incomingMissile = weapon;
    }
}

}  // namespace

void SendNetMissile(Weapon* weapon) {
    if (!NetGameActive || !weapon || weapon->owner != CommsInfo.localId) return;
    NetMessageOut out(NET_MISSILE_TYPE);
    out.u32(POSITION, static_cast<std::uint32_t>(weapon->pos.x));
    out.u32(POSITION + 4, static_cast<std::uint32_t>(weapon->pos.y));
    out.u32(POSITION + 8, static_cast<std::uint32_t>(weapon->pos.z));
    out.u16(ANGLES, weapon->pitch);
    out.u16(ANGLES + 2, weapon->heading);
    out.u16(ANGLES + 4, weapon->roll);
    out.u16(WEAPON_ID, static_cast<std::uint16_t>(weapon->permanentId));
    out.u16(TARGET, static_cast<std::uint16_t>(weapon->target));
    out.u8(TYPE, weapon->type);
    out.u32(SPEED, static_cast<std::uint32_t>(weapon->speed));
    out.u8(FLAGS, (weapon->flags & WEAPON_MOTOR_SHOWN) ? NET_MISSILE_SHOWN : 0);
    out.u16(LAUNCHER, static_cast<std::uint16_t>(weapon->launcher));
    weapon->lastNetSend = static_cast<std::int32_t>(GetMsClock());
    out.send("SendNetMissile");
}

void SendNetRemoveMissile(const Weapon* weapon) {
    if (!weapon) return;
    NetMessageOut out(NET_REMOVE_MISSILE_TYPE);
    out.u16(REMOVE_ID, static_cast<std::uint16_t>(weapon->permanentId));
    out.send("SendNetRemoveMissile");
}

void ReceiveNetMissile(ByteReader message, int slot) {
    WinDebugPrintf(8, "%s", "ReceiveNetMissile");
    message.skip(POSITION);
    IntVector pos;
    pos.x = message.s32le();
    pos.y = message.s32le();
    pos.z = message.s32le();
    const Angle pitch = message.u16le(), heading = message.u16le(), roll = message.u16le();
    const ObjectId id = message.s16le();
    const ObjectId target = message.s16le();
    const std::uint8_t type = message.u8();
    const std::int32_t speed = message.s32le();
    const std::uint8_t flags = message.u8();
    const ObjectId launcher = message.s16le();
    if (message.failed()) return;
    // A peer's fields never index a store or reach the fatal path.
    if (id < FIRST_NET_WEAPON_ID || id > LAST_WEAPON_ID) return;
    const WeaponType* row = GetWeaponTypeRow(type);
    if (!row || row->instances[0] == -1) return;
    if (!IsOnWorldMap(pos.x, pos.z)) return;

    Weapon* weapon = findPeerWeapon(NetSender, id);
    if (!weapon) {
        weapon = AllocWeapon();
        if (!weapon) return;
        weapon->owner = NetSender;
        weapon->id = id;
        enterPeerWeapon(weapon);
        WeaponType& shapes = WeaponTypeTable[type];
        shapes.nextInstance = static_cast<std::int16_t>((shapes.nextInstance + 1) % WEAPON_INSTANCES);
        weapon->shape = shapes.instances[shapes.nextInstance];
        ssRunSequence(weapon->shape, 0);
        ssReset(weapon->shape);
        weapon->launcher = launcher;
        weapon->launchTarget = target;
        weapon->flags = 0;
        weapon->modeFlags = 0;
        weapon->smokeTrail = nullptr;
        weapon->lastNetSend = 0;
    }
    weapon->type = type;
    weapon->pos = pos;
    weapon->previousPos = pos;
    weapon->pitch = weapon->displayPitch = pitch;
    weapon->heading = weapon->displayHeading = heading;
    weapon->roll = weapon->displayRoll = roll;
    weapon->target = target;
    weapon->programme = row->programme;
    weapon->phaseIndex = 0;
    StartWeaponPhase(weapon);
    trackIncoming(weapon);
    weapon->speed = speed;
    weapon->lastNetUpdate = packetTime(slot);
    weapon->extrapolatedTime = 0;
    if (flags & NET_MISSILE_SHOWN) {
        weapon->flags |= WEAPON_MOTOR_SHOWN;
        ssRunSequence(weapon->shape, SEQUENCE_SHOWN);
    } else {
        weapon->flags &= static_cast<std::uint8_t>(~WEAPON_MOTOR_SHOWN);
        ssRunSequence(weapon->shape, SEQUENCE_HIDDEN);
    }
    ExtrapolateNetWeapon(weapon);
}

void ReceiveNetRemoveMissile(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetRemoveMissile");
    message.skip(REMOVE_ID);
    const ObjectId id = message.s16le();
    if (message.failed()) return;
    if (Weapon* weapon = findPeerWeapon(NetSender, id)) DeleteWeapon(weapon);
}

void SendNetHitByMissile(ObjectId plane, Weapon* weapon) {
    if (!weapon) return;
    NetMessageOut out(NET_HIT_BY_MISSILE_TYPE);
    out.u32(HIT_POSITION, static_cast<std::uint32_t>(weapon->pos.x));
    out.u32(HIT_POSITION + 4, static_cast<std::uint32_t>(weapon->pos.y));
    out.u32(HIT_POSITION + 8, static_cast<std::uint32_t>(weapon->pos.z));
    out.u16(HIT_ANGLES, weapon->pitch);
    out.u16(HIT_ANGLES + 2, weapon->heading);
    out.u16(HIT_ANGLES + 4, weapon->roll);
    out.u8(HIT_TYPE, weapon->type);
    out.u16(HIT_LAUNCHER, static_cast<std::uint16_t>(weapon->launcher));
    out.u16(HIT_TARGET, static_cast<std::uint16_t>(weapon->target));
    out.u32(HIT_SPEED, static_cast<std::uint32_t>(weapon->speed));
    out.u16(HIT_PLANE, static_cast<std::uint16_t>(plane));
    out.u16(HIT_WEAPON_ID, static_cast<std::uint16_t>(weapon->permanentId));
    out.send("SendNetHitByMissile");
}

void ReceiveNetHitByMissile(ByteReader message, int) {
    WinDebugPrintf(8, "%s", "ReceiveNetHitByMissile");
    message.skip(HIT_POSITION);
    IntVector pos;
    pos.x = message.s32le();
    pos.y = message.s32le();
    pos.z = message.s32le();
    const Angle pitch = message.u16le(), heading = message.u16le(), roll = message.u16le();
    const std::uint8_t type = message.u8();
    const ObjectId launcher = message.s16le();
    const ObjectId target = message.s16le();
    const std::int32_t speed = message.s32le();
    message.skip(1);
    const ObjectId planeId = message.s16le();
    const ObjectId id = message.s16le();
    if (message.failed()) return;
    // Only the machine that simulates the plane applies the hit.
    Plane* plane = planeId >= 0 ? GetPlane(planeId) : nullptr;
    if (!plane || (plane->status & PLANE_DEAD) || plane->owner != CommsInfo.localId) return;
    if (id < FIRST_NET_WEAPON_ID || id > LAST_WEAPON_ID) return;
    const WeaponType* row = GetWeaponTypeRow(type);
    if (!row || type == 0) return;
    if (!IsOnWorldMap(pos.x, pos.z)) return;

    if (Weapon* known = findPeerWeapon(NetSender, id)) {
        HitPlaneWithWeapon(plane, known);
        return;
    }
    // A weapon never heard of (its state messages lost or not yet sent):
    // a temporary record carries the hit.
    Weapon* weapon = AllocWeapon();
    if (!weapon) return;
    weapon->owner = NetSender;
    weapon->id = id;
    weapon->type = type;
    weapon->launcher = launcher;
    weapon->target = target;
    // No incoming-missile link is made, so its deletion clears none.
    weapon->launchTarget = -1;
    weapon->pos = weapon->previousPos = pos;
    weapon->pitch = weapon->displayPitch = pitch;
    weapon->heading = weapon->displayHeading = heading;
    weapon->roll = weapon->displayRoll = roll;
    weapon->speed = speed;
    weapon->flags = WEAPON_NOT_ANNOUNCED;
    weapon->releaseFlags = 0;
    weapon->modeFlags = 0;
    weapon->smokeTrail = nullptr;
    weapon->programme = row->programme;
    weapon->phaseIndex = 0;
    weapon->phaseRoutine = nullptr;
    weapon->phaseTicks = 0;
    WeaponType& shapes = WeaponTypeTable[type];
    shapes.nextInstance = static_cast<std::int16_t>((shapes.nextInstance + 1) % WEAPON_INSTANCES);
    weapon->shape = shapes.instances[shapes.nextInstance];
    if (weapon->shape != -1) {
        ssRunSequence(weapon->shape, 0);
        ssReset(weapon->shape);
    }
    // The deletion counts a debris piece off: count this one on first.
    if (type >= WEAPON_TYPE_FIRST_SHRAPNEL) ++ShrapnelCount;
    HitPlaneWithWeapon(plane, weapon);
    DeleteWeapon(weapon);
}
