// The package list of the planner's weapons screens and the custom combat's
// package screen: the plane type, then one row per listed package of the
// package table, the chosen one on a bar, each row a hot region of its
// region; and the bays and pylons of the player's loadout model, which follow
// the stores on stations 4, 5 and 6-13. Game thread.
#pragma once

#include <cstdint>

#include "planner/weppak.h"

struct BitmapRegion;

// Labels of a table's entry 0.
constexpr std::uint8_t PACKAGE_LABEL_CUSTOM = 34;    // the player's aircraft type
constexpr std::uint8_t PACKAGE_LABEL_NONE = 35;
constexpr std::uint8_t PACKAGE_LABEL_ORIGINAL = 36;  // any other type
constexpr int PACKAGE_LIST_ENTRIES = 18;
// Rows: the first at y 30, 13 apart; colours of the list.
constexpr int PACKAGE_LIST_FIRST_Y = 30;
constexpr int PACKAGE_LIST_ROW = 13;

// The name a row shows for an entry's label: "Custom", "None", "Original" or
// the package kind's name.
const char* PackageLabelName(std::uint8_t label);
// Draws the list into the region: the plane type's name, then entry 0 and
// every entry 1-17 whose label is not 0 (label 0 of entry 0: the one row
// "PACKAGE   N/A" and no hot region); the entry of selectedRow - 1 on a bar.
// Each row's hot region has the id entry + 1. Shows the region.
void DrawPackageList(int selectedRow, int planeType, BitmapRegion* region,
                     const std::uint8_t (&labels)[PACKAGE_LIST_ENTRIES]);

// The bay flags of stations 4 and 5 and of the external stations: clear at
// program start, kept from one opening of a loadout screen to the next.
extern std::uint8_t LoadoutBayFlags[3];
// Runs the loadout model's sequences for a change of the stores: station 4
// loaded 45 / emptied 46, station 5 loaded 43 / emptied 44, any of 6-13
// loaded 41 / all emptied 42. Nothing when nothing changed.
void UpdateBayDoors(const std::uint8_t (&types)[PACKAGE_STATIONS]);
