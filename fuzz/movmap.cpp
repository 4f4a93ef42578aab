// libFuzzer target for the moving map's two readers of untrusted bytes. The
// first byte picks one: even, the ".map" cell numbers (the world's width and
// height from the next two bytes, 0-400 each, then the file); odd, the tile
// picture's copy into the atlas (width and height from the next two 16-bit
// words, the tile count from a third, then the pixels, zero-padded to the
// picture's size). A fatal report ends the input cleanly; nothing may read or
// write outside the file, the picture or the stores.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cockpit/movmap.h"
#include "core/bytes.h"
#include "core/fatal.h"
#include "fuzz/support/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::vector<std::uint8_t> store(MAP_TILE_STORE_BYTES);
    MapTileStore = store.data();
    FatalError = ThrowingFatalError;
    ByteReader reader(data, size);
    const std::uint8_t pick = reader.u8();
    try {
        if ((pick & 1) == 0) {
            const int width = reader.u8() * 2 % 401;
            const int height = reader.u8() * 2 % 401;
            ReadMovingMapIndex(data + reader.offset(), reader.remaining(), width, height, "fuzz.map");
        } else {
            const int width = reader.u16le() % 700;
            const int height = reader.u16le() % 700;
            const int count = reader.u16le() % (MAP_TILE_CAPACITY + 1);
            std::vector<std::uint8_t> picture(static_cast<std::size_t>(width) * height, 0);
            const std::size_t available = std::min(picture.size(), reader.remaining());
            if (available > 0) reader.copy(picture.data(), available);
            ReadMapTiles(picture.data(), width, height, count, "fuzz.lbm");
        }
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
