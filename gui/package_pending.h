// PENDING: the package selection screen (window 59) that chooses the stores
// of one custom combat flight, until the loadout screens are built: the plane
// type and the loads it would edit are kept (read by tests); no screen opens.
#pragma once

#include <cstdint>

extern int PackageSelectionType;
extern std::uint8_t* PackageSelectionLoads;
void OpenPackageSelection(int planeType, std::uint8_t* loads);
