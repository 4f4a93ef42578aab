// libFuzzer target for the IFF ILBM/PBM picture reader on a file image in
// memory: a read either fails, or gives a picture of accepted size with a
// 6-bit palette and, when a BODY was read, pixels (every byte touched). A
// guard fatal (a run over a row's end) ends the input cleanly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/fatal.h"
#include "render/picture.h"
#include "tests/support/fatal_throw.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FatalError = ThrowingFatalError;
    Picture picture{};
    try {
        if (readlbm(picture, data, size)) {
            if (picture.width < 1 || picture.height < 1 || picture.width > PICTURE_MAX_SIDE ||
                picture.height > PICTURE_MAX_SIDE)
                std::abort();
            unsigned sum = 0;
            if (picture.pixels != nullptr)
                for (std::int32_t i = 0; i < picture.width * picture.height; ++i) sum += picture.pixels[i];
            for (const auto& colour : picture.palette.rgb)
                for (std::uint8_t c : colour)
                    if (c > 63) std::abort();
            (void)sum;
        }
    } catch (const FatalErrorRaised&) {
    }
    ClearPicture(picture);
    return 0;
}
