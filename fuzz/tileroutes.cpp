// libFuzzer target for the tile route blocks: the first byte of the input is
// the "NB_ROUTES" block, the rest the "ROUTES" block of a tile, read into the
// route table; every point of every stored route is then visited.
#include <cstddef>
#include <cstdint>

#include "sim/gbfmtn.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    ReadTileRouteBlocks(data, 1, data + 1, size - 1, data[0] % 400, 399 - data[0] % 400);
    std::int64_t sum = 0;
    for (int r = 0; r < TileRouteCount; ++r) {
        if (TileRoutes[r].count > ROUTE_POINTS) __builtin_trap();
        for (int p = 0; p < TileRoutes[r].count; ++p) sum += TileRoutes[r].points[p][0] + TileRoutes[r].points[p][1];
    }
    return static_cast<int>(sum & 0);
}
