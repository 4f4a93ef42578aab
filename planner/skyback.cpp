/*
 * Loads one of three sky pictures and palettes into the shared sky buffer and palette that the
 * loadout views draw over. LoadSkyBackdrop clears the buffer, copies in the part of the picture
 * that lies in the 536 x 256 window at (52, 112), then reads the palette file and scales it to 8
 * bits. The window code later applies SkyBackdropPalette to its regions, so the palette stays in
 * force until the next successful load.
 */
#include "planner/skyback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "gui/bitmaps.h"
#include "render/picture.h"

std::uint8_t SkyBackdropPixels[SKY_BACKDROP_WIDTH * SKY_BACKDROP_HEIGHT];
std::uint8_t SkyBackdropPalette[768];
int SkyBackdropIndex = -1;

namespace {

struct Sky {
    const char* picture;
    const char* palette;
};
constexpr Sky SKIES[3] = {{"daysky", "1200pal"}, {"dusksky", "2000pal"}, {"moonsky", "moonpal"}};

}  // namespace

void LoadSkyBackdrop(BitmapRegion* region, int index) {
    // An index outside 0-2 returns before anything, SkyBackdropIndex included, changes.
    if (index < 0 || index > 2) return;
    // Recorded even when neither file can be read.
    SkyBackdropIndex = index;
    char relative[DataPathMax], path[DataPathMax];
    std::snprintf(relative, sizeof relative, "pcx\\skies\\%s.pcx", SKIES[index].picture);
    MakeBasePath(path, relative);
    // Cleared first so any part the picture does not cover stays colour 0.
    std::memset(SkyBackdropPixels, 0, sizeof SkyBackdropPixels);
    std::int16_t width = 0, height = 0;
    if (GetPictureSize(path, &width, &height)) {
        // The part of the picture that lies inside it; the rest stays clear.
        const int w = std::max(0, std::min<int>(SKY_BACKDROP_WIDTH, width - SKY_BACKDROP_X));
        const int h = std::max(0, std::min<int>(SKY_BACKDROP_HEIGHT, height - SKY_BACKDROP_Y));
        // A full-width part already has the buffer's row stride of 536, so it loads in place.
        if (w == SKY_BACKDROP_WIDTH && h > 0) {
            LoadPictureRegion(path, SKY_BACKDROP_X, SKY_BACKDROP_Y, w, h, SkyBackdropPixels);
        } else if (w > 0 && h > 0) {
            // A narrower part comes back packed at stride w and is copied row by row to stride
            // 536; static keeps the 137 KB buffer off the stack.
            static std::uint8_t rows[SKY_BACKDROP_WIDTH * SKY_BACKDROP_HEIGHT];
            LoadPictureRegion(path, SKY_BACKDROP_X, SKY_BACKDROP_Y, w, h, rows);
            for (int y = 0; y < h; ++y)
                std::memcpy(SkyBackdropPixels + y * SKY_BACKDROP_WIDTH, rows + y * w, static_cast<std::size_t>(w));
        }
    }
    std::snprintf(relative, sizeof relative, "colours\\%s.col", SKIES[index].palette);
    MakeBasePath(path, relative);
    // A palette file is 768 bytes; a longer one's first 768 are its colours.
    const std::uint32_t size = dosFileSize(path);
    // A file under 768 bytes, or over 65536, or one that fails to load, leaves the previous
    // palette.
    if (size >= 768 && size <= 65536) {
        std::vector<std::uint8_t> guns(size);
        if (dosLoadFile(path, guns.data(), size))
            for (int i = 0; i < 768; ++i) SkyBackdropPalette[i] = static_cast<std::uint8_t>((guns[i] & 63) * 4);
    }
    if (region && region->pixels) ChangeBitmapRegionPalette(region, 0, 256, SkyBackdropPalette);
}
