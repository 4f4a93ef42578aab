// The custom combat's package selection (window 59): the package table of
// one plane type and the working loadout the screen shows and edits.
#pragma once

#include <cstdint>

#include "planner/weppak.h"

struct CustomEntry;

constexpr int PACKAGE_TABLE_ENTRIES = 18;
// Labels of entry 0.
constexpr std::uint8_t PACKAGE_LABEL_CUSTOM = 34;    // the player's aircraft type
constexpr std::uint8_t PACKAGE_LABEL_NONE = 35;
constexpr std::uint8_t PACKAGE_LABEL_ORIGINAL = 36;  // any other type

struct WeaponPackage {
    std::uint8_t types[PACKAGE_STATIONS];   // weapon type per station, 0 empty
    std::uint8_t counts[PACKAGE_STATIONS];  // weapons per station
};

// Entry 0: the flight's loadout as the screen found it (and the user's edits);
// entries 1-17: the packages in the order the index names them.
extern WeaponPackage PackageTable[PACKAGE_TABLE_ENTRIES];
// Label of each entry: entry 0 Custom/Original (0: the type has no index),
// entries 1-17 the package kind (0: not listed).
extern std::uint8_t PackageLabels[PACKAGE_TABLE_ENTRIES];
// The loadout shown and edited; a copy of entry 0 when the table is loaded.
extern WeaponPackage PackageWorkingLoadout;
// The custom combat flight the screen edits; null while closed.
extern CustomEntry* CustomPakFlight;

// Fills the table, the labels and the working loadout for the plane type,
// entry 0 from CustomPakFlight's stations (empty without a flight). A type
// without an index lists nothing; package files that cannot be opened or that
// name an unsafe path are skipped and use no slot.
void LoadPlanePackages(std::uint8_t planeType);
// Writes the weapon types of the table entry into the flight's 20 stations
// (counts are derived when the flight is armed).
void WritePackageToFlight(int entry, CustomEntry* flight);
