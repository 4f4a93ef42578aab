// Fuzzes the radio's network delivery: each input is a player state byte and
// then type-12 messages of 95 bytes each, handed to ReceiveNetMessage as the
// message pump would hand them, in a small world: planes simulated here and
// by the peer, flights, a ground unit, and the cockpit queues. No peer's bytes
// may reach the fatal path or index outside a store.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "ai/radiohist.h"
#include "cockpit/avm.h"
#include "core/bytes.h"
#include "core/fatal.h"
#include "flight/planetype.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netradio.h"
#include "render/ss.h"
#include "sim/flights.h"
#include "sim/gamestate.h"
#include "sim/sides.h"
#include "sim/wpalien.h"
#include "sim/wpgbased.h"

namespace {

constexpr std::int32_t LOCAL_ID = 7;
constexpr std::int32_t PEER_ID = 9;

void abortingFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

GBased unit{};

// The world's planes are built without shapes: the shape calls that orders
// make (an AI mode's engine and radar sequences) go to this stand-in.
std::int16_t noLoad(const char*) { return -1; }
void noUnload(std::int16_t) {}
void noReset(std::int16_t) {}
void noSequence(std::int16_t, int) {}
const SuperShapeCallRedirect NoShapes{noLoad, noUnload, noReset, noSequence};

// Planes 0-7 here and 8-15 the peer's, in four flights of four; ground unit 4000.
bool buildWorld() {
    FatalError = abortingFatal;
    SsCallRedirect = &NoShapes;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    AllocFlightStore(WORLD_FLIGHTS);
    for (int f = 0; f < 4; ++f) {
        Flight* flight = AllocFlight();
        flight->mode = 9;
        flight->allegiance = static_cast<std::uint8_t>(f & 1);
        flight->homeAirbase = 255;
        flight->landAirbase = 255;
        for (int m = 0; m < FLIGHT_MEMBERS; ++m) {
            const ObjectId id = static_cast<ObjectId>(f * 4 + m);
            // By hand: CreatePlane would load the plane's shape.
            Plane* plane = GetPlaneSlot(id);
            *plane = Plane{};
            plane->shape = -1;
            plane->id = id;
            plane->objectClass = OBJECT_PLANE;
            plane->allegiance = flight->allegiance;
            plane->type = static_cast<std::uint8_t>(2 + f);
            plane->typeRow = &PlaneTypeTable[plane->type];
            plane->airTarget = -1;
            plane->owner = id < 8 ? LOCAL_ID : PEER_ID;
            plane->flight = flight->id;
            SetWingPosition(*plane, m);
            flight->members[m] = id;
        }
        flight->memberCount = FLIGHT_MEMBERS;
    }
    numflights = 4;
    // Two opposing sides, as a mission's player description declares them:
    // allegiance 0 (ours) on side 0, allegiance 1 (the peer's half) on side 1.
    SideCount = 2;
    SideMembership[0][0] = 1;
    SideMembership[1][1] = 1;
    SideRelation[0][1] = SideRelation[1][0] = RELATION_ENEMY;
    PlayerSide = 0;
    unit.id = FIRST_GBASED_ID;
    unit.objectClass = OBJECT_GBASED;
    unit.group = -1;
    GBasedSlots[0] = &unit;
    NetGameActive = 1;
    CommsInfo.localId = LOCAL_ID;
    PlayerPlaneId = 1;
    PlayerFlightId = 0;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = buildWorld();
    (void)ready;
    if (size < 1) return 0;
    static const std::uint8_t states[] = {0, 3, 7, 10};
    PlayerViewStep = states[data[0] & 3];
    SkipInProgress = (data[0] >> 2) & 1;
    ResetQueues();
    InitAvionicsDisplays();
    ResetRadioMessages();
    CommsInfo.blockLength = 0;
    NetSender = PEER_ID;
    ByteReader input(data + 1, size - 1);
    while (input.remaining() >= 95) {
        const std::uint8_t* message = input.bytes(95);
        ReceiveNetMessage(ByteReader(message, 95), 0);
        for (int frame = 0; frame < 4; ++frame) UpdateAVMDisplay();
    }
    RetireAllAVM();
    return 0;
}
