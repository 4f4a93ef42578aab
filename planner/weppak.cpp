/*
 * Turns package kind keys and weapon names into indices, opens files under the base directory's
 * cfg\weapons folder, and reads them through the shared Parser. A plane type's index is opened
 * with OpenPackageIndex, and ReadPackageIndexLine yields one kind and file name per line until it
 * returns false. Each named file is then opened with OpenPackageFile and read by
 * ReadPackageStations into arrays the caller owns. The index MatchPackageKind returns also selects
 * the entry of PackageKindNames.
 */
#include "planner/weppak.h"

#include <cstdio>
#include <cstring>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/parser.h"
#include "missions/descparse.h"
#include "missions/mdlwords.h"
#include "sim/weapontypes.h"

// A key's position is its kind index, so reordering keys renumbers every kind, and
// PackageKindNames must move with it.
const char* const PackageKindKeys[PACKAGE_KIND_KEYS] = {
    "EMPTY", "A2A1", "A2A2",  "A2A1S", "A2A2S", "A2A3S",  "AFD1",   "AFD2",   "AFD3",   "AFD1D", "AFD2D",
    "BAI1",  "BAI2", "BAI3",  "BAI4",  "SHP1",  "SHP2",   "SHP1S",  "SHP1D",  "SHP2D",  "CAS1",  "CAS2",
    "MOB1",  "MOB2", "MOB3",  "INTD1", "INTD2", "INTD1S", "INTD1D", "INTD2D", "WW1",    "WW1D",  "FERRY",
};

// Entry 33 is the blank name for PACKAGE_KIND_NONE, so MatchPackageKind's result can index this
// table without a check.
const char* const PackageKindNames[PACKAGE_KIND_KEYS + 1] = {
    "Empty",           "Air-to-Air",      "Air-to-Air",      "Air-to-Air (Stealth)", "Air-to-Air (Stealth)",
    "Air-to-Air (Stealth)", "Airfield Denial", "Airfield Denial", "Airfield Denial", "Airfield Denial",
    "Airfield Denial", "BAI",             "BAI",             "BAI",                  "BAI",
    "Anti-Ship",       "Anti-Ship",       "Anti-Ship (Stealth)", "Anti-Ship",       "Anti-Ship",
    "CAS",             "CAS",             "Anti-Mobile",     "Anti-Mobile",          "Anti-Mobile",
    "Interdiction",    "Interdiction",    "Interdiction",    "Interdiction",         "Interdiction",
    "Wild Weasel",     "Wild Weasel",     "Air-to-Air (LR)", "",
};

namespace {

constexpr int WEAPON_DURANDAL = 42;
constexpr int WEAPON_MK83F = 38;

}  // namespace

int MatchPackageKind(const char* key) {
    for (int kind = 0; kind < PACKAGE_KIND_KEYS; ++kind)
        if (std::strcmp(PackageKindKeys[kind], key) == 0) return kind;
    return PACKAGE_KIND_NONE;
}

int MatchPackageWeapon(const char* name) {
    const int weapon = MatchWeaponKeyword(name);
    // Only the Durandal type is remapped; 0 and -1 pass through unchanged.
    return weapon == WEAPON_DURANDAL ? WEAPON_MK83F : weapon;
}

unsigned GetStationStoreCount(int station, int weaponType) {
    const WeaponType* row = GetWeaponTypeRow(weaponType);
    if (row == nullptr) return 0;
    // A type without a row carries nothing. Stations 0-3 read that station's bay count from the
    // row; every other station holds one store.
    if (station >= 0 && station <= 3) return static_cast<unsigned>(GetBayCount(*row, station));
    return 1;
}

int OpenPackageFile(const char* name) {
    if (name == nullptr || name[0] == '\0' || descUnsafeName(name)) return -1;
    char relative[DataPathMax];
    const int written = std::snprintf(relative, sizeof relative, "cfg\\weapons\\%s", name);
    // snprintf returns the length it wanted, so a result at or above the buffer size means the
    // name was cut; the shortened path is not opened.
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof relative) return -1;
    char path[DataPathMax];
    if (!MakeBasePath(path, relative)) return -1;
    return dosOpen(path);
}

int OpenPackageIndex(int planeType) {
    if (planeType < 0 || planeType >= PLANE_TYPE_NAME_COUNT) return -1;
    char name[32];
    std::snprintf(name, sizeof name, "%s.pak", PlaneTypeNames[planeType]);
    return OpenPackageFile(name);
}

bool ReadPackageIndexLine(Parser* parser, int* kind, char* fileName, std::size_t fileSize) {
    ParseReadLine(parser);
    // An empty line is taken as the end, wherever it falls.
    if (parser->line[0] == '\0') return false;
    ParseNextToken(parser);
    *kind = MatchPackageKind(parser->token);
    ParseNextToken(parser);
    std::snprintf(fileName, fileSize, "%s", parser->token);
    return true;
}

bool ReadPackageStations(Parser* parser, std::uint8_t types[PACKAGE_STATIONS],
                         std::uint8_t counts[PACKAGE_STATIONS]) {
    bool any = false;
    for (int station = 0;; ++station) {
        ParseReadLine(parser);
        if (parser->line[0] == '\0') break;
        // The counter keeps rising past 19, so later lines are still consumed up to the empty line
        // that ends the read.
        if (station >= PACKAGE_STATIONS) continue;  // only 20 stations exist
        ParseNextToken(parser);
        ParseNextToken(parser);
        ParseNextToken(parser);
        const int weapon = MatchPackageWeapon(parser->token);
        // An unknown name (-1) takes neither branch, so such a station keeps whatever the arrays
        // held before the call.
        if (weapon == 0) {
            types[station] = 0;
            counts[station] = 0;
        } else if (weapon > 0) {
            types[station] = static_cast<std::uint8_t>(weapon);
            counts[station] = static_cast<std::uint8_t>(GetStationStoreCount(station, weapon));
            any = true;
        }
    }
    // Lines reading NO_WEAPON do not count, so a file that only empties stations returns false.
    return any;
}
