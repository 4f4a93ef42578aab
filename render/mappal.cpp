/*
 * Loads the fixed palettes of the map and interface screens into their global 768-byte arrays,
 * from raw 6-bit .col files and from the palettes of .pcx pictures. Each helper reads into its
 * array, and times then scales the components by 4 into 8-bit range. colFile and pictureFile make
 * a failed read fatal with the given message, while the campaign map and AWACS icon palettes are
 * filled only when their pictures load. LoadMapPalettes runs every load in a fixed order.
 */
#include "render/mappal.h"

#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "render/picture.h"

std::uint8_t TreePalette[768] = {};
std::uint8_t GreyMapPalette[768] = {};
std::uint8_t AttackPatternPalette[768] = {};
std::uint8_t HeightProfilePalette[768] = {};
std::uint8_t AcmiPalette[768] = {};
std::uint8_t WeaponLoadPalette[768] = {};
std::uint8_t AwacsFuzzyPalette[768] = {};
std::uint8_t AtcPalette[768] = {};
std::uint8_t Palette1400[768] = {};
std::uint8_t CampaignMapPalette[768] = {};
std::uint8_t DarkCampaignMapPalette[768] = {};
std::uint8_t CrossHairPalette[768] = {};
std::uint8_t MultiplayerGridPalette[768] = {};
std::uint8_t PanelPalette[768] = {};
std::uint8_t KillLossPalette[768] = {};
std::uint8_t AwacsIconPalette[768] = {};

namespace {

// Reads a 768-byte 6-bit palette file whole; false when it is missing or of
// another size.
bool readColFile(const char* relative, std::uint8_t* out) {
    char path[DataPathMax];
    // A path that cannot be built counts as a missing file.
    if (!MakeBasePath(path, relative)) return false;
    // Any size other than 768 is rejected before reading, so a short file never leaves the array
    // half filled.
    if (dosFileSize(path) != 768) return false;
    return dosLoadFile(path, out, 768) != 0;
}

void times(std::uint8_t* palette, int first, int last, int factor) {
    // Entries first..last inclusive, three components each: times(p, 13, 239, 2) doubles bytes 39
    // to 719. A 6-bit component of 63 times 4 is 252, which still fits a byte.
    for (int i = first * 3; i < (last + 1) * 3; ++i) palette[i] = static_cast<std::uint8_t>(palette[i] * factor);
}

void colFile(const char* relative, std::uint8_t* out, const char* missing) {
    if (!readColFile(relative, out)) FatalError("%s", missing);
    times(out, 0, 255, 4);
}

// The picture's palette; false when the picture cannot be had.
bool picturePalette(const char* relative, std::uint8_t* out) {
    char path[DataPathMax];
    if (!MakeBasePath(path, relative) || !LoadPicturePalette(path)) return false;
    // Copied at once out of the shared PicturePalette, which the next picture load replaces.
    std::memcpy(out, &PicturePalette.rgb[0][0], 768);
    return true;
}

void pictureFile(const char* relative, std::uint8_t* out, const char* missing) {
    if (!picturePalette(relative, out)) FatalError("%s", missing);
    times(out, 0, 255, 4);
}

}  // namespace

void LoadMapPalettes() {
    colFile("\\mp_col\\drone.col", GreyMapPalette, "q71_pal: Couldn't find grey palette file.");
    colFile("\\mp_col\\att_pat.col", AttackPatternPalette, "q71_pal: Couldn't find att_pat palette file.");
    colFile("\\mp_col\\hei_pal.col", HeightProfilePalette, "q71_pal: Couldn't find hei_pal palette file.");
    // The campaign map: as it is, and darkened (13-239 doubled, not quadrupled).
    if (picturePalette("\\cgdat\\vdxmap.pcx", CampaignMapPalette)) {
        // Copied before any scaling so the dark copy starts from the same 6-bit values.
        std::memcpy(DarkCampaignMapPalette, CampaignMapPalette, 768);
        times(CampaignMapPalette, 0, 255, 4);
        times(DarkCampaignMapPalette, 0, 12, 4);
        times(DarkCampaignMapPalette, 13, 239, 2);
        // Both ends stay quadrupled as in the bright map; a component of 40 inside 13-239 becomes
        // 80 here and 160 in the bright copy.
        times(DarkCampaignMapPalette, 240, 255, 4);
    }
    colFile("\\mp_col\\acmi2.col", AcmiPalette, "q71_pal: Couldn't find acmi palette file.");
    // The tree palette keeps the file's 6-bit components: its users scale it.
    if (!readColFile("\\mp_col\\tree.col", TreePalette)) FatalError("q71_pal: Couldn't find tree palette file.");
    colFile("\\mp_col\\wep_load.col", WeaponLoadPalette, "q71_pal: Couldn't find weapons palette file.");
    colFile("\\mp_col\\fuzzpal.col", AwacsFuzzyPalette, "q71_pal: Couldn't find awacs fuzzy palette file.");
    colFile("\\mp_col\\atc.col", AtcPalette, "q71_pal: Couldn't find atc palette file.");
    pictureFile("\\iff\\256\\gui\\cross.pcx", CrossHairPalette, "q71_pal: Couldn't find atc palette file.");
    colFile("\\mp_col\\1400pal.col", Palette1400, "q71_pal: Couldn't find 1400pal.col palette file.");
    pictureFile("\\pcx\\multipla\\gridpic.pcx", MultiplayerGridPalette, "q71_pal: Couldn't find multipla.pcx palette file.");
    pictureFile("\\pcx\\misc\\panel.pcx", PanelPalette, "q71_pal: Couldn't find panel.pcx palette file.");
    pictureFile("\\pcx\\misc\\killloss.pcx", KillLossPalette, "q71_pal: Couldn't find killloss.pcx palette file.");
    // Without the picture the array keeps whatever it already held.
    if (picturePalette("\\cgdat\\awacicon.pcx", AwacsIconPalette)) times(AwacsIconPalette, 0, 255, 4);
}
