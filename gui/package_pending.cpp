/*
 * Stores the requested plane type and loads pointer for later reads; no screen opens.
 */
#include "gui/package_pending.h"

int PackageSelectionType = -1;
std::uint8_t* PackageSelectionLoads = nullptr;

void OpenPackageSelection(int planeType, std::uint8_t* loads) {
    PackageSelectionType = planeType;
    PackageSelectionLoads = loads;
}
