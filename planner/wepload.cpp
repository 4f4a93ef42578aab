/*
 * Builds the weapon loadout window: the view, a frame, a grid of toggle buttons (one per weapon
 * button and station), the value boxes and weapon labels. A gadget's id is its index in
 * WEP_LOAD_GADGETS; a grid name "w<button>p<station>" is parsed to find its cell in grid and
 * PylonButtonStates, both indexed [button - 1][station]. A press becomes a weapon type, station
 * and rack code and goes to the custom combat's package handler when that window is current,
 * otherwise to PressPylonButton. SetPylonButton and ReleaseAllPylonButtons change
 * PylonButtonStates and repaint the built buttons; ShowWepLoadWindow repaints every cell, so a
 * state set while the window is hidden shows when it is revealed.
 */
#include "planner/wepload.h"

#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/custompak.h"
#include "gui/frontloop.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/ownerdraw.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "planner/pylon_pending.h"
#include "planner/skyback.h"
#include "sim/weapontypes.h"

GuiWindow WepLoadWindow;
BitmapRegion WepLoadView;
// Outlives hiding and showing; only ResetWepLoadWindow and ReleaseAllPylonButtons clear it.
std::uint8_t PylonButtonStates[WEAPON_BUTTONS][PYLON_COLUMNS] = {};

namespace {

// The window's gadget names by id: the view, its frame, the grid's buttons
// ("w<button>p<station>"), the package details, the value boxes and the
// weapon labels.
constexpr const char* WEP_LOAD_GADGETS[] = {
    "q71_bmp", "grey_f1",
    "w5p0", "w15p0", "w14p0", "w13p0", "w12p0", "w11p0", "w10p0", "w9p0", "w8p0", "w7p0", "w6p0", "w4p0",
    "w2p0", "w1p0",
    "w15p3", "w14p3", "w13p3", "w12p3", "w11p3", "w10p3", "w9p3", "w8p3", "w7p3", "w6p3", "w5p3", "w4p3",
    "w3p3", "w2p3",
    "w15p2", "w14p2", "w13p2", "w12p2", "w11p2", "w10p2", "w9p2", "w8p2", "w7p2", "w6p2", "w5p2", "w4p2",
    "w3p2", "w2p2",
    "Package Details",
    "w16p1", "w16p2", "w16p13", "w16p12", "w16p3", "w16p0",
    "w15p1", "w14p1", "w13p1", "w12p1", "w11p1", "w10p1", "w9p1", "w8p1", "w7p1", "w6p1", "w5p1", "w4p1",
    "w2p1", "w1p1",
    "w1p5", "w2p7", "w2p9", "w2p11", "w2p10", "w2p8", "w2p6", "w1p4", "w3p7", "w3p6", "w3p13", "w3p12",
    "w4p13", "w4p12", "w10p13", "w10p12", "w12p13", "w13p13", "w14p13", "w15p13", "w12p12", "w13p12",
    "w14p12", "w15p12",
    "WNDTXT_WL_W16_VAL", "WNDTXT_WL_W15_VAL", "WNDTXT_WL_W14_VAL", "WNDTXT_WL_W13_VAL", "WNDTXT_WL_W12_VAL",
    "WNDTXT_WL_W11_VAL", "WNDTXT_WL_W10_VAL", "WNDTXT_WL_W9_VAL", "WNDTXT_WL_W8_VAL", "WNDTXT_WL_W7_VAL",
    "WNDTXT_WL_W6_VAL", "WNDTXT_WL_W5_VAL", "WNDTXT_WL_W4_VAL", "WNDTXT_WL_W3_VAL", "WNDTXT_WL_W2_VAL",
    "WNDTXT_WL_W1_VAL",
    "DECOY_DRONE", "MK20_CLUSTER_BOMB", "MK83F_FREEFALL_BOMB", "MK82F_FREEFALL_BOMB", "MK82R_RETD_BOMB",
    "LAU68_ROCKET_POD", "JDAM", "FUEL_TANK", "PAVETAC_POD", "GBU_24_LGM", "AGM_88_HARM", "AGM_84A_HARPOON",
    "AIM_9x_Sidewinder", "AIM_120_AMRAAM C", "AIM_120_AMRAAM R", "AGM_65G_Maverick",
    "package_detail",
};
// The assert pins the count, so the grid ids 2-88, the texts 89-120 and the last entry at 121 keep
// their indices.
constexpr int GADGET_COUNT = sizeof WEP_LOAD_GADGETS / sizeof WEP_LOAD_GADGETS[0];
static_assert(GADGET_COUNT == 122);
// Ids 2-88 are grid names, save "Package Details", which has no "w%dp%d" form and so never parses
// as a button; 89-104 are the value boxes, 105-120 the weapon labels.
constexpr std::int32_t FIRST_GRID_ID = 2, LAST_GRID_ID = 88;
constexpr std::int32_t FIRST_TEXT_ID = 89, LAST_TEXT_ID = 120;

// WEAPON_BUTTON 1-16 and their weapon types.
constexpr std::uint8_t BUTTON_TYPES[WEAPON_BUTTONS + 1] = {0, 4, 6, 7, 15, 17, 20, 29, 71, 69, 28, 43, 36, 37, 38, 46, 74};

// Rack codes by station group and button (index 0 unused); 0: not taken.
constexpr std::uint8_t RACKS_OUTER[WEAPON_BUTTONS + 1] = {0, 2, 2, 0, 3, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 1};  // 0, 1
constexpr std::uint8_t RACKS_INNER[WEAPON_BUTTONS + 1] = {0, 0, 2, 2, 3, 1, 1, 1, 1, 1, 3, 3, 3, 3, 3, 3, 3};  // 2, 3
// Stations 4 and 5 take only button 1; buttons beyond an initialiser's end read 0.
constexpr std::uint8_t RACKS_SIDE[WEAPON_BUTTONS + 1] = {0, 1};                                                  // 4, 5
constexpr std::uint8_t RACKS_MAIN_PAIR[WEAPON_BUTTONS + 1] = {0, 0, 1, 1};                                       // 6, 7
constexpr std::uint8_t RACKS_MAIN[WEAPON_BUTTONS + 1] = {0, 0, 1};                                               // 8-11
constexpr std::uint8_t RACKS_LARGE[WEAPON_BUTTONS + 1] = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 1};   // 12, 13

// built marks a cell the description placed; only those are repainted.
struct GridButton {
    OwnerDrawRecord record;
    bool built = false;
};
GridButton grid[WEAPON_BUTTONS][PYLON_COLUMNS];
GuiText texts[LAST_TEXT_ID - FIRST_TEXT_ID + 1];
GuiText detailsText, packageDetail;
StaticWindowRecord frame;
bool built = false;

// The caller keeps button in 1-16 and station below PYLON_COLUMNS; an unbuilt cell keeps its
// stored state without being drawn.
void paint(int button, int station) {
    GridButton& b = grid[button - 1][station];
    if (b.built) SetOwnerDrawState(&b.record, PylonButtonStates[button - 1][station]);
}

}  // namespace

// Buttons outside 1-16 give type 0.
std::uint8_t WeaponButtonType(int button) {
    return button >= 1 && button <= WEAPON_BUTTONS ? BUTTON_TYPES[button] : 0;
}

// The table is searched first, so type 28 gives row 10; the centre fuel tank joins row 9 and the
// TIALD pod and type 73 join row 8. Type 0 and any other type give NO_BUTTON_ROW.
std::uint8_t PylonButtonRow(std::uint8_t weapon) {
    if (weapon == 0) return NO_BUTTON_ROW;
    for (int button = 1; button <= WEAPON_BUTTONS; ++button)
        if (BUTTON_TYPES[button] == weapon) return static_cast<std::uint8_t>(button);
    if (weapon == WEAPON_TYPE_CENTRE_FUEL) return 9;
    if (weapon == WEAPON_TYPE_TIALD_POD || weapon == 73) return 8;  // 73: the jammer pod
    return NO_BUTTON_ROW;
}

// A button outside 1-16 or a station outside 0-13 gives 0: button 1 gives 1 at station 4, button 2
// gives 1 at stations 8-11.
int PylonRackCode(int button, int station) {
    if (button < 1 || button > WEAPON_BUTTONS) return 0;
    switch (station) {
    case 0: case 1: return RACKS_OUTER[button];
    case 2: case 3: return RACKS_INNER[button];
    case 4: case 5: return RACKS_SIDE[button];
    case 6: case 7: return RACKS_MAIN_PAIR[button];
    case 8: case 9: case 10: case 11: return RACKS_MAIN[button];
    case 12: case 13: return RACKS_LARGE[button];
    default: return 0;
    }
}

std::int32_t WepLoadGetGagetId(const char* name) {
    // The window's own name maps to WEP_LOAD_WINDOW_ID before the table is searched.
    if (std::strcmp(name, "wep_load") == 0) return WEP_LOAD_WINDOW_ID;
    for (int id = 0; id < GADGET_COUNT; ++id)
        if (std::strcmp(WEP_LOAD_GADGETS[id], name) == 0) return id;
    // An unknown name is a fatal report; -1 only follows it.
    FatalError("Cannot find Gadget %s in WEP_LOAD xlate table", name);
    return -1;
}

bool PylonButtonOfGadget(std::int32_t gadgetId, int* button, int* station) {
    // On false, *button and *station are left as they were.
    if (gadgetId < FIRST_GRID_ID || gadgetId > LAST_GRID_ID || gadgetId == WEP_LOAD_DETAILS_TEXT) return false;
    int b = 0, s = 0;
    // Id 2, "w5p0", gives button 5 and station 0.
    if (std::sscanf(WEP_LOAD_GADGETS[gadgetId], "w%dp%d", &b, &s) != 2) return false;
    *button = b;
    *station = s;
    return true;
}

void CreateWepLoadWindow() {
    // Registration comes before the built check, so every call installs the handler and lookup; a
    // window the descriptions lack is never built and built stays false.
    GuiEventHandlers[WEP_LOAD_WINDOW_ID] = WepLoadEvent;
    SetScreenGadgetLookup(WEP_LOAD_WINDOW_ID, WepLoadGetGagetId);
    if (built || !WinfoDescribes(WEP_LOAD_WINDOW_ID)) return;
    const int winfo = FindWinfo(WEP_LOAD_WINDOW_ID);
    const auto described = [winfo](std::int32_t id) { return FindWinfoGadget(winfo, id) >= 0; };
    WepLoadWindow.windowId = WEP_LOAD_WINDOW_ID;
    AddWinfoWindow(&WepLoadWindow);
    // The frame and the view are added without asking whether the description places them, unlike
    // the other gadgets.
    AddWinfoFrame(&frame, &WepLoadWindow, 0, 1);
    WepLoadView.gadgetId = WEP_LOAD_VIEW;
    AddWinfoBitmapRegion(&WepLoadView, &WepLoadWindow);
    // Only the buttons the description places: the grid has holes where a
    // station does not take a weapon.
    for (std::int32_t id = FIRST_GRID_ID; id <= LAST_GRID_ID; ++id) {
        int button = 0, station = 0;
        if (!PylonButtonOfGadget(id, &button, &station) || !described(id)) continue;
        GridButton& b = grid[button - 1][station];
        b.record.gadgetId = id;
        AddWinfoOwnerDraw(&b.record, &WepLoadWindow, OWNERDRAW_TOGGLE);
        // Each grid name occurs once in the table, so a cell is built at most once per build.
        b.built = true;
    }
    if (described(WEP_LOAD_DETAILS_TEXT)) {
        detailsText.gadgetId = WEP_LOAD_DETAILS_TEXT;
        AddWinfoText(&detailsText, &WepLoadWindow);
    }
    for (std::int32_t id = FIRST_TEXT_ID; id <= LAST_TEXT_ID; ++id) {
        if (!described(id)) continue;
        texts[id - FIRST_TEXT_ID].gadgetId = id;
        AddWinfoText(&texts[id - FIRST_TEXT_ID], &WepLoadWindow);
    }
    if (described(WEP_LOAD_PACKAGE_DETAIL)) {
        packageDetail.gadgetId = WEP_LOAD_PACKAGE_DETAIL;
        AddWinfoText(&packageDetail, &WepLoadWindow);
    }
    // The window stays hidden until ShowWepLoadWindow.
    ConcealWindow(&WepLoadWindow);
    built = true;
}

void ShowWepLoadWindow() {
    if (!built) return;
    // The loadout palette: the sky backdrop's, which the model is drawn over.
    if (WepLoadView.pixels) ChangeBitmapRegionPalette(&WepLoadView, 0, 256, SkyBackdropPalette);
    for (int button = 1; button <= WEAPON_BUTTONS; ++button)
        for (int station = 0; station < PYLON_COLUMNS; ++station) paint(button, station);
    RevealWindow(&WepLoadWindow);
}

void HideWepLoadWindow() {
    if (built) ConcealWindow(&WepLoadWindow);
}

int WepLoadEvent(GuiEvent* event) {
    switch (event->kind) {
    case DM_BUTTONPRESSED: {
        int button = 0, station = 0;
        // A press on a gadget that is not a grid button is left unhandled (0); a grid press
        // returns 1 even when its rack code is 0, and that 0 is passed on.
        if (!PylonButtonOfGadget(event->b, &button, &station)) return 0;
        const int rack = PylonRackCode(button, station);
        // The current window decides the destination: the custom combat's package screen,
        // otherwise the planner's flight.
        if (CurrentGuiWindowCode == CUSTOM_PAK_WINDOW_ID) PakPylonButtonPressed(WeaponButtonType(button), station, rack);
        else PressPylonButton(WeaponButtonType(button), station, rack);
        return 1;
    }
    // Tooltip hits are served but reported as unhandled.
    case DM_EXTOOLTIPHIT: UpdateGadgetToolTip(event->b, &WepLoadWindow); return 0;
    default: return 0;
    }
}

// For weapon 28 at station 3 with down set, row 10 gives PylonButtonStates[9][3] = 1 and that cell
// is repainted.
void SetPylonButton(std::uint8_t weapon, int station, bool down) {
    const std::uint8_t row = PylonButtonRow(weapon);
    // A weapon with no row, or a station outside 0 to PYLON_COLUMNS - 1, changes nothing.
    if (row == NO_BUTTON_ROW || station < 0 || station >= PYLON_COLUMNS) return;
    PylonButtonStates[row - 1][station] = down ? 1 : 0;
    paint(row, station);
}

// Every state goes to 0 and each built cell is repainted at once, whether or not the window is
// shown.
void ReleaseAllPylonButtons() {
    for (int button = 1; button <= WEAPON_BUTTONS; ++button)
        for (int station = 0; station < PYLON_COLUMNS; ++station) {
            PylonButtonStates[button - 1][station] = 0;
            paint(button, station);
        }
}

// Unlike HideWepLoadWindow, this also zeroes PylonButtonStates, and clearing built lets the next
// CreateWepLoadWindow add every gadget again.
void ResetWepLoadWindow() {
    for (auto& row : grid)
        for (GridButton& b : row) b = GridButton{};
    for (GuiText& t : texts) t = GuiText{};
    detailsText = packageDetail = GuiText{};
    frame = StaticWindowRecord{};
    std::memset(PylonButtonStates, 0, sizeof PylonButtonStates);
    WepLoadWindow = GuiWindow{};
    WepLoadView = BitmapRegion{};
    built = false;
}
