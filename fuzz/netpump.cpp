// Fuzzes the game message pump: game packets from the input go through
// ProcessNetMessages with the receivers the catalogue holds, so every receiver
// is fuzzed as it lands. No message may reach the fatal path, read outside its
// packet or stop the pump. Seeds are in fuzz/seeds/netpump (game packets
// from session players: a weapon's launch, removal and hit; a flare's and a
// chaff's launch with their spoof, the same spoof from a machine that
// does not fly the plane, a launch stamped with the lowest time or
// flying at the highest speed a peer can send, and plane damage for a plane
// the sender flies, one it does not, no plane and a message cut short;
// turret messages for a ground unit of the small world and ones it lacks,
// mounts out of range and a turret message cut short).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <cstring>

#include "ai/turrets.h"
#include "fuzz/support/fuzzdriver.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "render/ss.h"
#include "sim/gamestate.h"
#include "sim/gbvtypes.h"
#include "sim/weapons.h"
#include "sim/world.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

// A small world lies under the receivers: planes of every sender and of this
// machine on a 16 x 16 tile map, and this machine's missiles homing on each
// plane, so the weapon and spoof receivers act on records; a missile homing
// on a plane that no peer in the session simulates must never be switched
// to another target.
namespace {

constexpr int PLANES = 16;
// Plane owners by id modulo 4: the three session members and a machine
// outside the session.
constexpr std::int32_t OWNERS[4] = {1, 2, 3, 7};
constexpr std::int32_t CENTRE = 8 << 19;

std::int16_t noLoad(const char*) { return 0; }
void noCall(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect quietShapes{noLoad, noCall, noCall, noSequence};
World map{16, 16, nullptr, 2048, 11, {}, {}};

bool buildWorld() {
    SsCallRedirect = &quietShapes;
    Worlds = &map;
    WorldCount = 1;
    TerrainWorld = 0;
    AllocPlaneTable();
    AllocPlanes();
    // Most types have their in-flight instances; every eleventh has none.
    for (int type = 1; type < WEAPON_TYPE_ROWS; ++type)
        if (type % 11 != 0)
            for (std::int16_t& instance : WeaponTypeTable[type].instances) instance = 1;
    // Two ground units (4000, 4001) of a type with two mounts for the turret
    // messages.
    for (int kind = 0; kind < NUM_TURRET_KINDS; ++kind) TurretTypes[kind].kind = static_cast<std::uint8_t>(kind);
    AllocGBVTypes(1);
    GBVType& type = GBVTypes[0];
    std::strcpy(type.name, "launcher");
    type.turretCount = 2;
    type.turretTemplates = AllocTurrets(2);
    for (int i = 0; i < 2; ++i) {
        type.turretTemplates[i].weaponType = 54;
        type.turretTemplates[i].turretKind = TURRET_SAM;
    }
    AllocGBasedTable();
    AllocGBaseds();
    CreateGBased(FIRST_GBASED_ID, 0, 0, 0);
    CreateGBased(FIRST_GBASED_ID + 1, 0, 1, 0);
    return true;
}

void placeWorld() {
    for (int id = 0; id < PLANES; ++id) {
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        *plane = Plane{};
        plane->shape = -1;
        plane->id = static_cast<ObjectId>(id);
        plane->owner = OWNERS[id % 4];
        plane->pos = IntVector{CENTRE + id * 1000, -100000, CENTRE};
    }
    InitWeaponLists();
    for (int id = 0; id < PLANES; ++id) {
        for (std::uint8_t type : {WEAPON_TYPE_AIM9X, WEAPON_TYPE_AIM120C}) {
            Weapon* missile = AllocWeapon();
            missile->owner = CommsInfo.localId;
            missile->type = type;
            missile->flags = 0;
            missile->target = missile->launchTarget = static_cast<ObjectId>(id);
            missile->programme = nullptr;  // a weapon message naming this record sets one
            missile->pos = IntVector{CENTRE - 50000, -100000, CENTRE};
            missile->speed = 1500;
        }
    }
}

// This machine's missiles: no peer's message rewrites them (their
// programme stays unset); each homes on its launch target or on a weapon,
// and one whose plane no session peer simulates keeps its target.
void checkWorld() {
    for (Weapon* w = FirstLiveWeapon(); w; w = NextLiveWeapon(w)) {
        if (w->owner != CommsInfo.localId || w->launchTarget < 0 || w->launchTarget >= PLANES) continue;
        if (w->programme) std::abort();
        const std::int32_t owner = OWNERS[w->launchTarget % 4];
        const bool spoofable = owner != CommsInfo.localId && fuzzcomms::isPlayer(owner);
        if (w->target == w->launchTarget) continue;
        if (!spoofable || w->target < FIRST_WEAPON_ID || w->target > LAST_WEAPON_ID) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool built = buildWorld();
    (void)built;
    if (size < 1) return 0;
    ByteReader input(data + 1, size - 1);
    fuzzcomms::Input = nullptr;
    fuzzcomms::Now = 1000;
    fuzzcomms::open(data[0] & 1);
    CommsInfo.linked = 1;
    NetGameActive = 1;
    Paused = 0;
    placeWorld();
    fuzzcomms::Input = &input;
    for (int step = 0; step < 32 && input.remaining() > 0; ++step) {
        fuzzcomms::Now += 20;
        commsUpdateTime();
        ProcessNetMessages();
        SendNetBlock(1);
    }
    fuzzcomms::Input = nullptr;
    checkWorld();
    NetGameActive = 0;
    commsResetState();
    return 0;
}
