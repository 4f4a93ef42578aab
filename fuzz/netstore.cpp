// Fuzzes the store-removal receiver (type 26): each input is a run of 5-byte
// records, a sender byte and then the 4 bytes of the message, handed to
// ReceiveNetRemoveStore as the pump would hand them, in memory, over planes
// that this machine and a peer simulate. No peer's bytes may reach the fatal
// path, index outside the stations or take a count below 0.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/bytes.h"
#include "core/fatal.h"
#include "net/commain.h"
#include "net/netmsg.h"
#include "net/netstore.h"
#include "sim/gamestate.h"
#include "sim/wpalien.h"

namespace {

constexpr std::int32_t LOCAL_ID = 7;
constexpr std::int32_t PEER_ID = 9;
constexpr int PLANES = 16;

void abortingFatal(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fputc('\n', stderr);
    std::abort();
}

// Planes 0-7 here and 8-15 the peer's, each with stores on every station.
bool buildWorld() {
    FatalError = abortingFatal;
    AllocPlaneTable();
    AllocPlanes();
    ResetPlanes();
    return true;
}

void armPlanes() {
    for (int id = 0; id < PLANES; ++id) {
        Plane* plane = GetPlaneSlot(static_cast<ObjectId>(id));
        // By hand: CreatePlane would load the plane's shape.
        *plane = Plane{};
        plane->shape = -1;
        plane->id = static_cast<ObjectId>(id);
        plane->owner = id < 8 ? LOCAL_ID : PEER_ID;
        for (int s = 0; s < PLANE_STATIONS; ++s)
            plane->stations[s] = WeaponStation{static_cast<std::uint8_t>(s + 1), static_cast<std::int16_t>(s % 3)};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool built = buildWorld();
    (void)built;
    armPlanes();
    NetGameActive = 1;
    CommsInfo.localId = LOCAL_ID;
    for (std::size_t at = 0; at + 1 < size; at += 5) {
        NetSender = data[at] & 1 ? PEER_ID : LOCAL_ID;
        const std::size_t length = size - at - 1 < 4 ? size - at - 1 : 4;
        ReceiveNetRemoveStore(ByteReader(data + at + 1, length), 0);
    }
    for (int id = 0; id < PLANES; ++id)
        for (const WeaponStation& s : GetPlaneSlot(static_cast<ObjectId>(id))->stations)
            if (s.count < 0) std::abort();
    NetGameActive = 0;
    return 0;
}
