// Fuzzes the weapon receivers (types 4, 6 and 59): each input is a run of
// records, a head byte (bit 0 the sender, one of two peers; bits 1-2 the
// type: 4, 6, 59, 4) and then the message's bytes without its type byte,
// handed to ReceiveNetMissile, ReceiveNetRemoveMissile or
// ReceiveNetHitByMissile as the pump would hand them, in memory, over a
// small map with planes (half of them simulated here) and a weapon of this
// machine. No peer's bytes may reach the fatal path, index outside the store
// or the type table, place a weapon off the map, touch this machine's
// weapon, leave a hit's temporary weapon behind or damage a plane another
// machine simulates. fuzz/seeds/netweapon holds a seed: a launch, a hit with
// the known weapon, one with an unknown weapon, and the removal.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/bytes.h"
#include "core/fatal.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netweapon.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/weaponflight.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"

namespace {
constexpr int PLANES = 16;
constexpr int FIRST_REMOTE_PLANE = 8;
}  // namespace

namespace {

constexpr std::int32_t LOCAL_ID = 7;
constexpr std::int32_t PEERS[2] = {9, 11};

void abortingFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

std::int16_t noLoad(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect quietShapes{noLoad, noCall, noCall, noSequence};
World map{16, 16, nullptr, 2048, 11, {}, {}};

bool buildWorld() {
    FatalError = abortingFatal;
    SsCallRedirect = &quietShapes;
    Worlds = &map;
    WorldCount = 1;
    TerrainWorld = 0;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    // Every other type has its in-flight instances.
    for (int type = 1; type < WEAPON_TYPE_ROWS; type += 2)
        for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = 1;
    return true;
}

void placePlanes() {
    for (int id = 0; id < PLANES; ++id) {
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        *plane = Plane{};
        plane->shape = -1;
        plane->id = static_cast<ObjectId>(id);
        plane->owner = id < FIRST_REMOTE_PLANE ? LOCAL_ID : PEERS[0];
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool built = buildWorld();
    (void)built;
    placePlanes();
    InitWeaponLists();
    NetGameActive = 1;
    Paused = 0;
    CommsInfo.localId = LOCAL_ID;
    CommsInfo.comms_time = 10000;
    Weapon* own = AllocWeapon();
    own->owner = LOCAL_ID;
    own->type = 1;
    const IntVector ownPos = own->pos;
    std::vector<std::uint8_t> message;
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t head = data[at++];
        NetSender = PEERS[head & 1];
        static constexpr std::uint8_t TYPES[4] = {NET_MISSILE_TYPE, NET_REMOVE_MISSILE_TYPE, NET_HIT_BY_MISSILE_TYPE,
                                                  NET_MISSILE_TYPE};
        const std::uint8_t type = TYPES[(head >> 1) & 3];
        const std::size_t body = type == NET_REMOVE_MISSILE_TYPE ? 2 : type == NET_HIT_BY_MISSILE_TYPE ? 32 : 30;
        const std::size_t length = size - at < body ? size - at : body;
        message.assign(1, type);
        message.insert(message.end(), data + at, data + at + length);
        at += length;
        CommsInfo.comms_time += head >> 3;
        const int before = CountLiveWeapons();
        const ByteReader reader(message.data(), message.size());
        if (type == NET_REMOVE_MISSILE_TYPE) {
            ReceiveNetRemoveMissile(reader, -1);
        } else if (type == NET_HIT_BY_MISSILE_TYPE) {
            ReceiveNetHitByMissile(reader, -1);
            // A hit never leaves a weapon behind.
            if (CountLiveWeapons() != before) std::abort();
        } else {
            ReceiveNetMissile(reader, -1);
        }
    }
    if (!own->live || own->owner != LOCAL_ID || own->pos.x != ownPos.x) std::abort();
    // A hit reaches a plane's systems (no flights: the abstract spread) only
    // on a plane this machine simulates.
    for (int id = FIRST_REMOTE_PLANE; id < PLANES; ++id)
        for (std::uint8_t value : GetPlaneSlot(static_cast<ObjectId>(id))->damage)
            if (value != 0) std::abort();
    if (CountLiveWeapons() > MAX_WEAPONS - 3) std::abort();
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) {
        if (w == own) continue;
        if (w->owner != PEERS[0] && w->owner != PEERS[1]) std::abort();
        if (w->type < 1 || w->type >= WEAPON_TYPE_ROWS || WeaponTypeTable[w->type].instances[0] == -1) std::abort();
        if (w->id < FIRST_WEAPON_ID + FIRST_WEAPON_RECORD || w->id > LAST_WEAPON_ID) std::abort();
    }
    NetGameActive = 0;
    return 0;
}
