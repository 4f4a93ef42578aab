// The custom combat's package selection (window 59, "custom_pak"): the
// package table of one plane type and the working loadout the screen shows
// and edits; the list of the type's packages, the model carrying the chosen
// one and, for the player's aircraft, the pylon buttons that edit the first
// row. Confirm writes the chosen package's weapon types into the flight and
// goes back to the custom combat screen. Game thread.
#pragma once

#include <cstdint>

#include "planner/paklist.h"
#include "planner/weppak.h"

struct BitmapRegion;
struct CustomEntry;
struct GuiEvent;
struct GuiWindow;
struct ScrollbarRecord;

constexpr int PACKAGE_TABLE_ENTRIES = PACKAGE_LIST_ENTRIES;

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

// ---- the screen ----

constexpr int CUSTOM_PAK_WINDOW_ID = 59;
enum CustomPakGadget : std::int32_t {
    PAK_WEP_INFO_Y = 0, PAK_GREY_FRAME = 1, PAK_GREY_FRAME2 = 2, PAK_SELECTION_TEXT = 3, PAK_TREE_BMP = 4,
    PAK_OKAY = 5, PAK_LOAD = 6, PAK_GREY_FRAME3 = 7, PAK_WEP_DESC = 8, PAK_WEP_DESC_BAR = 9, PAK_WEP_DESC_TEXT = 10,
};

struct PackageScreenState {
    std::uint8_t planeType = 0;
    std::int32_t selectedRow = 1;     // 1-based; row r shows PackageTable entry r - 1
    std::uint8_t selectedWeapon = 0;  // the weapon whose description is shown, 0 none
};
extern PackageScreenState PackageScreen;
extern GuiWindow CustomPakWindow;
// The package list and the weapon description (absent with a language folder).
extern BitmapRegion PackageListRegion;
extern BitmapRegion WeaponDescRegion;
extern ScrollbarRecord WeaponDescBar;

// Fatal "Cannot find Gadget %s in wep_cont xlate table" for an unknown name.
std::int32_t CustomPakGetGagetId(const char* name);
// Registers the screen and builds the window hidden (with the front end)
// when the descriptions hold it; without a language folder the weapon
// description gadgets too.
void BuildCustomPakWindow();
// Opens the screen for the flight: the sky index picks the backdrop.
void OpenPackageSelection(int sky, CustomEntry* entry);
int CustomPakEvent(GuiEvent* event);
// A click on a list row chooses it; the model views are drawn every frame.
void CustomPakFrame();
// A pylon button of the weapons window while this screen is up: the weapon
// on or off the station in the first row (the chosen row copied there first).
// Fatal "weapon etype - button xlate error: high=%d, pylon=%d" when a weapon
// to be released has no button row.
void PakPylonButtonPressed(std::uint8_t weapon, int station, int count);
// Shows a table entry on the player's model and the pylon grid: the stores
// on their slots (the launchers on stations 0-3), the buttons of the stores
// on stations 0-13 lit, every other button out; the description cleared.
void ShowPackageOnPlayerModel(int entry);
// The description bar's range: 0-400 in steps of 100 with a weapon, 0 without.
void UpdateDescriptionScrollBar();
// Forgets the built window and the screen state (tests).
void ResetCustomPakWindow();
