// Weapon package files: the per-type index "\cfg\weapons\<TYPE>.pak" whose
// lines name a package kind and its file, and the package files whose lines
// give the weapon on each station by position (station 0 first, at most 20
// stations; the first two tokens of a line are not read). The custom combat's
// package screen and the planner's weapons section read both through these.
#pragma once

#include <cstddef>
#include <cstdint>

struct Parser;

constexpr int PACKAGE_STATIONS = 20;
// Kind keys 0-32; kind 33 is a key that matched none of them.
constexpr int PACKAGE_KIND_KEYS = 33;
constexpr int PACKAGE_KIND_NONE = 33;

// "EMPTY", "A2A1", ... "FERRY", by kind index.
extern const char* const PackageKindKeys[PACKAGE_KIND_KEYS];
// What the package list shows after "PACKAGE" for kinds 0-33 (33: empty).
extern const char* const PackageKindNames[PACKAGE_KIND_KEYS + 1];

// The kind index of a key (exact, case included); PACKAGE_KIND_NONE when none.
int MatchPackageKind(const char* key);
// The weapon type a package file names (exact, case included), with
// "DURANDAL" loaded as "MK83F"; 0 for "NO_WEAPON", -1 for an unknown name.
int MatchPackageWeapon(const char* name);
// Weapons of the type on a station: for stations 0-3 (the player aircraft's
// bay positions) the station's 2-bit field of the type's bay counts, 1 on
// every other station. Type 0 and types above 120 carry nothing (0): no row
// is read for them.
unsigned GetStationStoreCount(int station, int weaponType);

// Opens "\cfg\weapons\" + name under the base directory (archives first,
// then disk); -1 when it cannot be opened or when the name would leave the
// data tree (a drive letter, a leading separator, a ".." part).
int OpenPackageFile(const char* name);
// Opens the plane type's index "\cfg\weapons\<TYPE>.pak"; -1 when the type
// has no name or its index cannot be opened.
int OpenPackageIndex(int planeType);

// Reads the next index line: its kind index and its file name (cut to
// fileSize - 1; empty when the line names none). False at the end of the file.
bool ReadPackageIndexLine(Parser* parser, int* kind, char* fileName, std::size_t fileSize);
// Reads a package file to its end, one station per line from station 0:
// "NO_WEAPON" empties the station, a known name sets it (with its count from
// GetStationStoreCount), an unknown name leaves it as it was. Lines past
// station 19 are read and ignored. Returns whether any line named a weapon.
bool ReadPackageStations(Parser* parser, std::uint8_t types[PACKAGE_STATIONS],
                         std::uint8_t counts[PACKAGE_STATIONS]);
