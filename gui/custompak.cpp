/*
 * Loads one plane type's weapon packages into a shared table and runs the window that lists them,
 * shows the chosen one on a model and, for the player's aircraft, lets pylon buttons edit it.
 * OpenPackageSelection builds and registers the window, stores the flight, loads the table through
 * LoadPlanePackages and draws row 1. CustomPakFrame turns list clicks into a chosen row each
 * frame, and PakPylonButtonPressed applies edits to table entry 0 and PackageWorkingLoadout
 * together. The OK button in CustomPakEvent writes the chosen entry's weapon types back to
 * CustomPakFlight and reopens the custom combat window. PackageScreen.selectedRow is 1-based, so
 * row r always reads PackageTable[r - 1].
 */
#include "gui/custompak.h"

#include <cstring>

#include <cstdio>

#include "core/datapath.h"
#include "core/dosfile.h"
#include "core/fatal.h"
#include "core/parser.h"
#include "flight/planetype.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/level_pending.h"
#include "gui/ownerdraw.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "missions/custom.h"
#include "missions/customscreen.h"
#include "planner/loadview.h"
#include "planner/pakload.h"
#include "planner/skyback.h"
#include "planner/wepdesc.h"
#include "planner/wepload.h"
#include "planner/wint.h"
#include "render/drawlist.h"
#include "render/init3d.h"
#include "render/shapetab.h"
#include "sim/gamemain.h"
#include "sim/loadout.h"
#include "sim/weapontypes.h"

WeaponPackage PackageTable[PACKAGE_TABLE_ENTRIES];
std::uint8_t PackageLabels[PACKAGE_TABLE_ENTRIES];
WeaponPackage PackageWorkingLoadout;
CustomEntry* CustomPakFlight = nullptr;

void LoadPlanePackages(std::uint8_t planeType) {
    // The table, labels and working loadout are cleared before the index is opened, so a type
    // without an index leaves all of them zero.
    std::memset(PackageTable, 0, sizeof PackageTable);
    std::memset(PackageLabels, 0, sizeof PackageLabels);
    std::memset(&PackageWorkingLoadout, 0, sizeof PackageWorkingLoadout);
    ParserFile index{OpenPackageIndex(planeType), nullptr};
    if (index.file == -1) return;  // nothing listed, entry 0 stays empty
    index.parser = ParseNew(index.file);
    // Entry 0's label separates the player's own type (Custom) from any other type (Original); it
    // is set only once an index exists, so label 0 still marks a type without one.
    PackageLabels[0] = planeType == PLAYER_PLANE_TYPE ? PACKAGE_LABEL_CUSTOM : PACKAGE_LABEL_ORIGINAL;
    for (int s = 0; s < PACKAGE_STATIONS; ++s) {
        // Without a flight every station of entry 0 is empty; each station's count is looked up
        // from the station and its weapon type rather than read from the flight.
        const std::uint8_t type = CustomPakFlight != nullptr ? CustomPakFlight->loads[s] : 0;
        PackageTable[0].types[s] = type;
        PackageTable[0].counts[s] = static_cast<std::uint8_t>(GetStationStoreCount(s, type));
    }
    // The working loadout starts as a copy of entry 0, the entry the pylon buttons edit.
    PackageWorkingLoadout = PackageTable[0];
    int slot = 1;
    int kind = 0;
    char fileName[PMAX_TOKEN_LENGTH + 1];
    // Slots fill from 1 in index order until the table is full or the index runs out; `kind` from
    // each index line becomes that slot's label.
    while (slot < PACKAGE_TABLE_ENTRIES && ReadPackageIndexLine(index.parser, &kind, fileName, sizeof fileName)) {
        // A blank file name, or a package file that will not open, is skipped before `slot` moves,
        // so it uses no slot.
        if (fileName[0] == '\0') continue;
        ParserFile package{OpenPackageFile(fileName), nullptr};
        if (package.file == -1) continue;
        package.parser = ParseNew(package.file);
        // The slot is used even when its stations cannot be read; its label then stays 0 (not
        // listed).
        if (ReadPackageStations(package.parser, PackageTable[slot].types, PackageTable[slot].counts))
            PackageLabels[slot] = static_cast<std::uint8_t>(kind);
        ++slot;
    }
}

void WritePackageToFlight(int entry, CustomEntry* flight) {
    // An out-of-range entry or a null flight leaves the flight unchanged; only the types are
    // copied, station by station.
    if (flight == nullptr || entry < 0 || entry >= PACKAGE_TABLE_ENTRIES) return;
    for (int s = 0; s < PACKAGE_STATIONS; ++s) flight->loads[s] = PackageTable[entry].types[s];
}

// ---- the screen ----

PackageScreenState PackageScreen;
GuiWindow CustomPakWindow;
BitmapRegion PackageListRegion;
BitmapRegion WeaponDescRegion;
// The description scrollbar; its position is the scroll offset passed to DrawBriefingFile.
ScrollbarRecord WeaponDescBar;

namespace {

struct GadgetName {
    const char* name;
    std::int32_t id;
};
// Name-to-id table that CustomPakGetGagetId searches linearly; the first entry names the window
// itself.
constexpr GadgetName CUSTOM_PAK_GADGETS[] = {
    {"custom_pak", CUSTOM_PAK_WINDOW_ID}, {"wep_info_y", PAK_WEP_INFO_Y},   {"grey_frame", PAK_GREY_FRAME},
    {"grey_frame2", PAK_GREY_FRAME2},     {"Package Selection:", PAK_SELECTION_TEXT},
    {"pak_tree_bmp", PAK_TREE_BMP},       {"okay", PAK_OKAY},               {"pak_load", PAK_LOAD},
    {"grey_frame3", PAK_GREY_FRAME3},     {"wep_desc", PAK_WEP_DESC},       {"wep_desc_bar", PAK_WEP_DESC_BAR},
    {"wep_desc_txt", PAK_WEP_DESC_TEXT},
};

StaticWindowRecord greyFrame, greyFrame2, greyFrame3;
GuiText selectionText, descText;
OwnerDrawRecord okayButton;
BitmapRegion pakLoadRegion, descBarRegion;
// `built` stops the gadgets from being created twice; `descriptionBuilt` marks that the
// description gadgets exist, and every description helper checks it before touching them.
bool built = false;
bool descriptionBuilt = false;

bool playerType() { return PackageScreen.planeType == PLAYER_PLANE_TYPE; }

// Scroll offset for the description, 0 while the description gadgets were never built.
std::int32_t descScroll() { return descriptionBuilt ? WeaponDescBar.position : 0; }

// The weapon's description (255 clears it) into its region, shown.
void drawDescription(std::uint8_t weapon) {
    if (!descriptionBuilt) return;
    DrawBriefingFile(weapon, &WeaponDescRegion, descScroll());
    ShowBitmapRegion(&WeaponDescRegion);
}

void drawList() {
    // Redraws the list for the selected row, with each row's label taken from PackageLabels.
    DrawPackageList(PackageScreen.selectedRow, PackageScreen.planeType, &PackageListRegion, PackageLabels);
}


// Turns off a weapon's pylon button; a weapon with no button row is fatal, and the message reports
// the selected row as its first number.
void releaseButton(std::uint8_t weapon, int station) {
    if (PylonButtonRow(weapon) == NO_BUTTON_ROW)
        FatalError("weapon etype - button xlate error: high=%d, pylon=%d", PackageScreen.selectedRow, station);
    SetPylonButton(weapon, station, false);
}

}  // namespace

// The description and every pylon button are cleared first, so only this entry's stores end up
// lit.
void ShowPackageOnPlayerModel(int entry) {
    PackageScreen.selectedWeapon = 0;
    drawDescription(255);
    UpdateDescriptionScrollBar();
    ReleaseAllPylonButtons();
    const WeaponPackage& p = PackageTable[entry];
    // Only stations 0-13 show on the model: its slots 14-17 hold the
    // launchers of stations 0-3, which an empty station 14-17 must not clear.
    for (int i = 0; i < LOADOUT_SHOWN_STATIONS; ++i) {
        const std::uint8_t t = p.types[i];
        if (t != 0) {
            // A weapon without a row has no button to light.
            SetPylonButton(t, i, true);
            // Stations 0-3 also carry a launcher in slots 14-17; a store shape is set only for
            // counts 1 to 3, and any other count leaves that slot as it was.
            if (i < 4) SetLoadoutModelSlot(14 + i, Q71PylonShape);
            if (p.counts[i] >= 1 && p.counts[i] <= 3) SetLoadoutModelSlot(i, PlayerStoreShape(t, i, p.counts[i]));
        } else {
            if (i < 4) SetLoadoutModelSlot(14 + i, -1);
            SetLoadoutModelSlot(i, -1);
        }
    }
}

namespace {

// Empties a station another one excludes.
void clearStation(int station) {
    // Model slot, button and working station are cleared together; an empty station returns early,
    // so releaseButton never receives weapon 0.
    std::uint8_t& type = PackageWorkingLoadout.types[station];
    if (type == 0) return;
    SetLoadoutModelSlot(station, -1);
    releaseButton(type, station);
    type = 0;
}

void showChosenRow() {
    // The player's type shows the entry on the editable model with bay doors; other types show it
    // on their type model and in the stores overview.
    const int entry = PackageScreen.selectedRow - 1;
    if (playerType()) {
        UpdateBayDoors(PackageTable[entry].types);
        ShowPackageOnPlayerModel(entry);
    } else {
        SetTypeModelStores(PackageScreen.planeType, PackageTable[entry].types);
        DrawStoresOverview(PackageTable[entry].types);
    }
}

}  // namespace

// Exact-name linear search; an unknown name goes to FatalError.
std::int32_t CustomPakGetGagetId(const char* name) {
    for (const GadgetName& g : CUSTOM_PAK_GADGETS)
        if (std::strcmp(g.name, name) == 0) return g.id;
    FatalError("Cannot find Gadget %s in wep_cont xlate table", name);
    return -1;
}

void BuildCustomPakWindow() {
    // Handlers and the gadget lookup are registered on every call, even when the window is already
    // built or the descriptions lack it.
    GuiEventHandlers[CUSTOM_PAK_WINDOW_ID] = CustomPakEvent;
    ScreenFrames[CUSTOM_PAK_WINDOW_ID] = CustomPakFrame;
    SetScreenGadgetLookup(CUSTOM_PAK_WINDOW_ID, CustomPakGetGagetId);
    // The gadgets are created only once, and only when the window descriptions contain this
    // window.
    if (built || !WinfoDescribes(CUSTOM_PAK_WINDOW_ID)) return;
    CustomPakWindow.windowId = CUSTOM_PAK_WINDOW_ID;
    AddWinfoWindow(&CustomPakWindow);
    AddWinfoFrame(&greyFrame, &CustomPakWindow, 0, PAK_GREY_FRAME);
    AddWinfoFrame(&greyFrame2, &CustomPakWindow, 0, PAK_GREY_FRAME2);
    selectionText.gadgetId = PAK_SELECTION_TEXT;
    AddWinfoText(&selectionText, &CustomPakWindow);
    PackageListRegion.gadgetId = PAK_TREE_BMP;
    AddWinfoBitmapRegion(&PackageListRegion, &CustomPakWindow);
    // The list region takes the front-end palette only when it has pixels.
    if (PackageListRegion.pixels) ChangeBitmapRegionPalette(&PackageListRegion, 0, 255, FrontEndPalette());
    // Hit areas for up to PACKAGE_TABLE_ENTRIES rows; CustomPakFrame reads a hit area's type as
    // its row number.
    wintAllocForRegion(&PackageListRegion, PACKAGE_TABLE_ENTRIES);
    okayButton.gadgetId = PAK_OKAY;
    AddWinfoOwnerDraw(&okayButton, &CustomPakWindow, OWNERDRAW_PUSH);
    pakLoadRegion.gadgetId = PAK_LOAD;
    AddWinfoBitmapRegion(&pakLoadRegion, &CustomPakWindow);
    // A language's own texts leave the weapon descriptions out.
    if (LanguageFolder == nullptr || LanguageFolder[0] == '\0') {
        WeaponDescBar.gadgetId = PAK_WEP_INFO_Y;
        AddWinfoVScrollBar(&WeaponDescBar, &CustomPakWindow);
        descText.gadgetId = PAK_WEP_DESC_TEXT;
        AddWinfoText(&descText, &CustomPakWindow);
        descBarRegion.gadgetId = PAK_WEP_DESC_BAR;
        AddWinfoBitmapRegion(&descBarRegion, &CustomPakWindow);
        AddWinfoFrame(&greyFrame3, &CustomPakWindow, 0, PAK_GREY_FRAME3);
        WeaponDescRegion.gadgetId = PAK_WEP_DESC;
        AddWinfoBitmapRegion(&WeaponDescRegion, &CustomPakWindow);
        // The description region is recoloured and cleared to 0 only when it got pixels;
        // descriptionBuilt is set either way.
        if (WeaponDescRegion.pixels) {
            ChangeBitmapRegionPalette(&WeaponDescRegion, 0, 255, FrontEndPalette());
            std::memset(WeaponDescRegion.pixels, 0,
                        static_cast<std::size_t>(WeaponDescRegion.width) * static_cast<std::size_t>(WeaponDescRegion.height));
        }
        descriptionBuilt = true;
    }
    // The window is built hidden; OpenPackageSelection reveals it.
    ConcealWindow(&CustomPakWindow);
    built = true;
}

// Order matters: the flight is stored before LoadPlanePackages reads its stations, and the table
// is loaded before entry 0 is drawn.
void OpenPackageSelection(int sky, CustomEntry* entry) {
    BuildCustomPakWindow();
    CustomPakFlight = entry;
    CurrentGuiWindowCode = CUSTOM_PAK_WINDOW_ID;
    PackageScreen.selectedWeapon = 0;
    // A null entry opens the screen for plane type 0.
    PackageScreen.planeType = static_cast<std::uint8_t>(entry ? entry->type : 0);
    // The launchers of stations 0-3, loaded once (a level's engine start forgets it).
    if (Q71PylonShape == -1 && EngineState == ENGINE_OPEN) Q71PylonShape = LoadShape("q71pylon");
    // The loadout model view's fixed heading and pitch, set again on each opening.
    LoadoutView.heading = static_cast<std::uint16_t>(-4096);
    LoadoutView.pitch = 0x7FFF;
    // The engine's screen goes to 640 x 400 with doubled projection scales
    // for the model views; the desktop stays 800 x 600.
    if (FlightWindow.setScreenMode) FlightWindow.setScreenMode(2);
    ShiftProjectionScale(1, 1);
    // The backdrop goes to the player's weapon-load view or to the other types' package view,
    // depending on the plane type.
    LoadSkyBackdrop(playerType() ? &WepLoadView : &PakLoadView, sky);
    LoadPlanePackages(PackageScreen.planeType);
    // Row 1, which is entry 0 (the flight's own loadout), is chosen on opening.
    PackageScreen.selectedRow = 1;
    if (playerType()) {
        ShowWepLoadWindow();
        ShowPackageOnPlayerModel(0);
        UpdateBayDoors(PackageTable[0].types);
        DrawWeaponModelView(0);
    } else {
        SetTypeModelStores(PackageScreen.planeType, PackageTable[0].types);
        DrawPlaneModel(PackageScreen.planeType);
        DrawStoresOverview(PackageTable[0].types);
        ShowPakLoadWindow();
    }
    drawList();
    drawDescription(255);
    UpdateDescriptionScrollBar();
    // Revealed only when built, because a window the descriptions lack was never created.
    if (built) RevealWindow(&CustomPakWindow);
}

void CustomPakFrame() {
    // Only a left-button click on a hit area whose type is a valid row (1 to
    // PACKAGE_TABLE_ENTRIES) changes the selection; for example, type 3 picks row 3, which is
    // entry 2.
    if (Wint* hot = wintHitTest(&CustomPakWindow, &PackageListRegion)) {
        if (CustomPakWindow.leftButton && hot->type >= 1 && hot->type <= PACKAGE_TABLE_ENTRIES) {
            PackageScreen.selectedRow = hot->type;
            drawList();
            showChosenRow();
        }
    }
    // The model views are redrawn every frame; for other types the stores are set again from the
    // chosen entry first.
    if (playerType()) {
        DrawWeaponModelView(PackageScreen.selectedWeapon);
    } else {
        SetTypeModelStores(PackageScreen.planeType, PackageTable[PackageScreen.selectedRow - 1].types);
        DrawPlaneModel(PackageScreen.planeType);
    }
}

int CustomPakEvent(GuiEvent* event) {
    switch (event->kind) {
    case DM_BUTTONPRESSED:
        // Only the OK button is handled: it hides the model window for the plane kind, conceals
        // this window, writes entry selectedRow - 1 to the flight, resets the GUI allocations and
        // the projection scale set at opening, and reopens the custom combat window.
        if (event->b != PAK_OKAY) return 0;
        if (playerType()) HideWepLoadWindow();
        else HidePakLoadWindow();
        if (built) ConcealWindow(&CustomPakWindow);
        WritePackageToFlight(PackageScreen.selectedRow - 1, CustomPakFlight);
        ResetGuiAlloc();
        ResetProjectionScale();
        ReopenCustomCombatWindow();
        // 1 marks the event as handled; every other case returns 0.
        return 1;
    case DM_SB_LINEUP:
    case DM_SB_LINEDOWN:
    case DM_SB_PAGEUP:
    case DM_SB_PAGEDOWN:
        // Scroll events redraw the description at the bar's new position, or keep it cleared when
        // no weapon is selected.
        if (event->b != PAK_WEP_INFO_Y || !descriptionBuilt) return 0;
        drawDescription(PackageScreen.selectedWeapon ? PackageScreen.selectedWeapon : 255);
        return 0;
    case DM_EXTOOLTIPHIT: UpdateGadgetToolTip(event->b, &CustomPakWindow); return 0;
    default: return 0;
    }
}

void PakPylonButtonPressed(std::uint8_t weapon, int station, int count) {
    if (station < 0 || station >= PYLON_COLUMNS) return;  // the grid's stations
    // The station's current button is released from the highlighted row, and that row becomes
    // entry 0 below when it is not already.
    const int highlighted = PackageScreen.selectedRow - 1;
    const std::uint8_t onStation = PackageTable[highlighted].types[station];
    if (onStation != 0) releaseButton(onStation, station);
    if (PackageScreen.selectedRow != 1) {
        // Edits always land in the first row: the chosen package is copied there.
        PackageTable[0] = PackageTable[highlighted];
        PackageWorkingLoadout = PackageTable[highlighted];
        PackageScreen.selectedRow = 1;
        drawList();
    }
    // Pressing the weapon already on the station takes it off: the model and launcher slots, the
    // button, the description and both copies are cleared, and the bay doors are updated.
    if (PackageTable[0].types[station] == weapon) {
        SetLoadoutModelSlot(station, -1);
        PackageScreen.selectedWeapon = 0;
        drawDescription(255);
        UpdateDescriptionScrollBar();
        PackageWorkingLoadout.types[station] = 0;
        PackageTable[0].types[station] = 0;
        SetPylonButton(weapon, station, false);
        if (station < 4) SetLoadoutModelSlot(14 + station, -1);
        UpdateBayDoors(PackageTable[0].types);
        return;
    }
    // Stations sharing bay space exclude each other.
    switch (station) {
    // For example, loading station 9 empties station 13, while loading 13 empties both 9 and 11.
    case 9: case 11: clearStation(13); break;
    case 8: case 10: clearStation(12); break;
    case 13: clearStation(9); clearStation(11); break;
    case 12: clearStation(8); clearStation(10); break;
    default: break;
    }
    PackageWorkingLoadout.types[station] = weapon;
    // The count comes from the caller, not from GetStationStoreCount.
    PackageWorkingLoadout.counts[station] = static_cast<std::uint8_t>(count);
    // The pressed button lit itself; its state follows the station's.
    SetPylonButton(weapon, station, true);
    PackageScreen.selectedWeapon = weapon;
    drawDescription(weapon != 0 ? weapon : 255);
    UpdateDescriptionScrollBar();
    if (station < 4) SetLoadoutModelSlot(14 + station, Q71PylonShape);
    if (count >= 1 && count <= 3) SetLoadoutModelSlot(station, PlayerStoreShape(weapon, station, count));
    // Entry 0 and the working loadout end up identical, so the next press and the OK button both
    // see the edit.
    PackageTable[0] = PackageWorkingLoadout;
    UpdateBayDoors(PackageTable[0].types);
}

void UpdateDescriptionScrollBar() {
    // Each call also puts the scroll position back to 0.
    if (!descriptionBuilt) return;
    WeaponDescBar.minimum = 0;
    WeaponDescBar.position = 0;
    const bool weapon = PackageScreen.selectedWeapon != 0;
    WeaponDescBar.maximum = weapon ? 400 : 0;
    WeaponDescBar.page = weapon ? 100 : 0;
    WeaponDescBar.line = weapon ? 100 : 0;
    UpdateScrollBar(&WeaponDescBar);
}

void ResetCustomPakWindow() {
    // The hit areas are freed before PackageListRegion is cleared, because they were allocated for
    // that region; after the reset, the next BuildCustomPakWindow creates all gadgets again.
    wintFreeForRegion(&PackageListRegion);
    built = descriptionBuilt = false;
    PackageScreen = PackageScreenState{};
    CustomPakWindow = GuiWindow{};
    PackageListRegion = WeaponDescRegion = pakLoadRegion = descBarRegion = BitmapRegion{};
    WeaponDescBar = ScrollbarRecord{};
    greyFrame = greyFrame2 = greyFrame3 = StaticWindowRecord{};
    selectionText = descText = GuiText{};
    okayButton = OwnerDrawRecord{};
    CustomPakFlight = nullptr;
}
