// The Q-71's pylon loadout window (`wep_load`, window 28): a grid of weapon
// buttons, one row per weapon button and one column per station 0-13, each
// standing for a weapon on a station with its rack code; the 3D view region of
// the loadout model beside it. Built with the planner's windows; shown by the
// planner's weapons section and by the custom combat's package screen
// (window 59), which takes the grid's presses while it is up. Game thread.
#pragma once

#include <cstdint>

struct BitmapRegion;
struct GuiEvent;
struct GuiWindow;

constexpr int WEP_LOAD_WINDOW_ID = 28;
constexpr int WEAPON_BUTTONS = 16;     // rows of the grid, WEAPON_BUTTON 1-16
constexpr int PYLON_COLUMNS = 14;      // stations 0-13; 14-19 have no buttons
constexpr std::uint8_t NO_BUTTON_ROW = 0xFF;
// The view region and the package details text.
constexpr std::int32_t WEP_LOAD_VIEW = 0;           // q71_bmp
constexpr std::int32_t WEP_LOAD_DETAILS_TEXT = 44;  // "Package Details"
constexpr std::int32_t WEP_LOAD_PACKAGE_DETAIL = 121;

extern GuiWindow WepLoadWindow;
// The 3D view of the loadout model (null pixels when the description lacks it).
extern BitmapRegion WepLoadView;

// The weapon type of a weapon button (1-16); 0 outside.
std::uint8_t WeaponButtonType(int button);
// The button row (1-16) that lights for a weapon type: its own button, the
// centre tank that of the wing tank, the designator and jammer pods that of
// the laser pod; NO_BUTTON_ROW for every other type.
std::uint8_t PylonButtonRow(std::uint8_t weapon);
// The rack code (1 single, 2 double, 3 triple) of a weapon button on a
// station, 0 where the station does not take that weapon.
int PylonRackCode(int button, int station);

// Fatal "Cannot find Gadget %s in WEP_LOAD xlate table" for an unknown name.
std::int32_t WepLoadGetGagetId(const char* name);
// The button of a grid gadget id, as weapon button and station; false for
// the other gadgets.
bool PylonButtonOfGadget(std::int32_t gadgetId, int* button, int* station);
// Registers the window's handler and lookup and builds the window hidden
// from its description (nothing when the descriptions lack it).
void CreateWepLoadWindow();
void ShowWepLoadWindow();
void HideWepLoadWindow();
// A grid button goes to the package screen's PakPylonButtonPressed while
// screen 59 is current, else to the planner's PressPylonButton; tooltips.
int WepLoadEvent(GuiEvent* event);

// The state of each grid button (1 lit), the weapon button row by station
// column; set by the screens, painted on the built buttons.
extern std::uint8_t PylonButtonStates[WEAPON_BUTTONS][PYLON_COLUMNS];
// Lights (or puts out) the button of the weapon's row on the station; a
// weapon without a row or a station beyond 13 has none, and nothing changes.
void SetPylonButton(std::uint8_t weapon, int station, bool down);
// Puts out every button of the grid.
void ReleaseAllPylonButtons();
// Forgets the built window and the button states (tests).
void ResetWepLoadWindow();
