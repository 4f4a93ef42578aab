#include "render/mappal.h"

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"

std::uint8_t TreePalette[768] = {};

void LoadMapPalettes() {
    char path[256];
    if (!MakeBasePath(path, "\\mp_col\\tree.col")) FatalError("Unable to load palette %s", "\\mp_col\\tree.col");
    if (dosFileSize(path) != sizeof TreePalette) FatalError("Unable to load palette %s", path);
    DosHandle file = dosOpen(path);
    if (file < 0) FatalError("Unable to load palette %s", path);
    const std::uint32_t got = dosRead(TreePalette, sizeof TreePalette, file);
    dosClose(file);
    if (got != sizeof TreePalette) FatalError("Unable to load palette %s", path);
    // PENDING: the other map palettes (the fade and level map palettes) come with the map issues.
}
