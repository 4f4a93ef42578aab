#include "gui/custompak.h"

#include <cstring>

#include "core/dosfile.h"
#include "core/parser.h"
#include "missions/custom.h"

WeaponPackage PackageTable[PACKAGE_TABLE_ENTRIES];
std::uint8_t PackageLabels[PACKAGE_TABLE_ENTRIES];
WeaponPackage PackageWorkingLoadout;
CustomEntry* CustomPakFlight = nullptr;

namespace {

constexpr int PLAYER_PLANE_TYPE = 5;

}  // namespace

void LoadPlanePackages(std::uint8_t planeType) {
    std::memset(PackageTable, 0, sizeof PackageTable);
    std::memset(PackageLabels, 0, sizeof PackageLabels);
    std::memset(&PackageWorkingLoadout, 0, sizeof PackageWorkingLoadout);
    ParserFile index{OpenPackageIndex(planeType), nullptr};
    if (index.file == -1) return;  // nothing listed, entry 0 stays empty
    index.parser = ParseNew(index.file);
    PackageLabels[0] = planeType == PLAYER_PLANE_TYPE ? PACKAGE_LABEL_CUSTOM : PACKAGE_LABEL_ORIGINAL;
    for (int s = 0; s < PACKAGE_STATIONS; ++s) {
        const std::uint8_t type = CustomPakFlight != nullptr ? CustomPakFlight->loads[s] : 0;
        PackageTable[0].types[s] = type;
        PackageTable[0].counts[s] = static_cast<std::uint8_t>(GetStationStoreCount(s, type));
    }
    PackageWorkingLoadout = PackageTable[0];
    int slot = 1;
    int kind = 0;
    char fileName[PMAX_TOKEN_LENGTH + 1];
    while (slot < PACKAGE_TABLE_ENTRIES && ReadPackageIndexLine(index.parser, &kind, fileName, sizeof fileName)) {
        if (fileName[0] == '\0') continue;
        ParserFile package{OpenPackageFile(fileName), nullptr};
        if (package.file == -1) continue;
        package.parser = ParseNew(package.file);
        if (ReadPackageStations(package.parser, PackageTable[slot].types, PackageTable[slot].counts))
            PackageLabels[slot] = static_cast<std::uint8_t>(kind);
        ++slot;
    }
}

void WritePackageToFlight(int entry, CustomEntry* flight) {
    if (flight == nullptr || entry < 0 || entry >= PACKAGE_TABLE_ENTRIES) return;
    for (int s = 0; s < PACKAGE_STATIONS; ++s) flight->loads[s] = PackageTable[entry].types[s];
}
