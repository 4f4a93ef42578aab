/*
 * Runs the custom combat screen, window 57, which shows owner-drawn buttons and labels and paints
 * two bitmap regions itself: a summary table of the record's entries and a list of unit types.
 * BuildCustomCombat builds the window once from its description. OpenCustomCombatScreen refills
 * CustomDetails, loads the edited entry into CustomScreenChoices and draws. CustomEvent maps
 * region clicks and button presses onto the record, then copies one changed choice into the edited
 * entry, redraws both regions and relights the buttons. summaryDrawn and typesShown remember what
 * was last drawn, so a click maps back to an entry or a type. Nothing is drawn or marked until
 * CustomWindowBuilt is set.
 */
#include "missions/customscreen.h"

#include <cstdio>
#include <cstring>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/drawutil.h"
#include "gui/frontloop.h"
#include "gui/guialloc.h"
#include "gui/guievent.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/level_pending.h"
#include "gui/mainmenu.h"
#include "gui/msgbox.h"
#include "gui/custompak.h"
#include "gui/screentab.h"
#include "gui/winfo.h"
#include "missions/custom.h"
#include "missions/mdlwords.h"
#include "net/customnet_pending.h"
#include "net/level_pending.h"
#include "net/netmsg.h"
#include "planner/skyback.h"
#include "render/drawlist.h"
#include "render/font.h"
#include "render/logbase.h"
#include "render/swdraw.h"
#include "sim/gamestate.h"
#include "sim/typenames.h"

// Indexed by gadget id, so the order must match the ids used below: for example 19 is "slots", 28
// is "desert", 40 is "mobsel" and 59 is "cust_weap".
const char* const CustomGadgetNames[CUSTOM_GADGETS] = {
    "cancel", "continue", "bar1",       "planes",     "map",       "planes_scroll", "f1",        "fwd_time",
    "back_time", "num1",  "num2",       "num3",       "num4",      "insert",        "delete",    "replay",
    "bar2",   "bar3",     "bar4",       "slots",      "slots_scroll", "f2",         "t2",        "f3",
    "t3",     "f4",       "t4",         "f5",         "desert",    "hills",         "sea",       "day",
    "dusk",   "night",    "your_adv",   "enemy_adv",  "no_adv",    "time_of_day",   "advantage", "location",
    "mobsel", "air",      "army",       "navy",       "number",    "range",         "altitude",  "weapons",
    "short",  "medium",   "long",       "rand_rng",   "low",       "med_alt",       "high",      "rand_alt",
    "guns",   "a2a",      "a2g",        "cust_weap",  "t1",
};

// One heading per summary column, printed at the matching CustomSummaryColumnX.
const char* const CustomSummaryHeadings[CUSTOM_SUMMARY_COLUMNS] = {"Mobile", "Number", "Range", "Altitude", "Weapons"};
// Indexed by an entry's value masked with 3, so each table needs exactly four names.
const char* const CustomRangeNames[4] = {"Short", "Medium", "Long", "Random"};
const char* const CustomAltitudeNames[4] = {"Low", "Medium", "High", "Random"};
const char* const CustomWeaponNames[4] = {"Guns", "Air", "Ground", "Custom"};

GuiWindow CustomWindow;
// Set only at the end of a successful BuildCustomCombat; every drawing and marking call returns
// early while it is 0.
std::uint8_t CustomWindowBuilt = 0;

namespace {

// The NetPlayer status that addNetworkAllies counts as a joined player.
constexpr std::uint8_t NET_STATUS_JOINED = 2;

// The buttons of the window, by gadget id: leave, fly, add and delete push;
// the others are the choices, toggles in the exclusion groups of the
// description's exclude lists, the chosen one of each group lit.
constexpr std::int32_t CUSTOM_BUTTONS[] = {0,  1,  9,  10, 11, 12, 13, 14, 28, 29, 30, 31, 32, 33, 34, 35,
                                           36, 41, 42, 43, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
// 32 buttons: the push buttons plus the toggles for location, time, advantage, kind, number,
// range, altitude and weapons.
constexpr int CUSTOM_BUTTON_COUNT = sizeof CUSTOM_BUTTONS / sizeof CUSTOM_BUTTONS[0];
// Each record sits at the same index as its id in CUSTOM_BUTTONS; buttonOf relies on that pairing.
OwnerDrawRecord customButtons[CUSTOM_BUTTON_COUNT];
// Cancel, continue, insert and delete; every other button is built as a toggle.
bool isPushButton(std::int32_t id) { return id == 0 || id == 1 || id == 13 || id == 14; }

// The labels of the rows of choices.
constexpr std::int32_t CUSTOM_LABELS[] = {37, 38, 39, 44, 45, 46, 47, 60};
// Label records, each at the same index as its id in CUSTOM_LABELS.
GuiText customLabels[sizeof CUSTOM_LABELS / sizeof CUSTOM_LABELS[0]];

// Linear search; returns null for an id that has no owner-drawn button.
OwnerDrawRecord* buttonOf(std::int32_t id) {
    for (int i = 0; i < CUSTOM_BUTTON_COUNT; ++i)
        if (CUSTOM_BUTTONS[i] == id) return &customButtons[i];
    return nullptr;
}

// Lights the button `first + chosen` of the group first .. first + count - 1
// (and so turns the group's others off); a choice outside the group lights none.
void markGroup(std::int32_t first, int count, int chosen) {
    // Only the chosen button is switched on here, because the exclusion group turns its siblings
    // off. For example, markGroup(9, 4, number - 1) with number 2 lights id 10, while number 0
    // gives -1 and clears all four.
    if (chosen >= 0 && chosen < count) {
        if (OwnerDrawRecord* button = buttonOf(first + chosen)) SetOwnerDrawState(button, 1);
        return;
    }
    for (int k = 0; k < count; ++k)
        if (OwnerDrawRecord* button = buttonOf(first + k)) SetOwnerDrawState(button, 0);
}

// The summary table: a region with four colours of its own.
BitmapRegion summaryRegion;
constexpr int SUMMARY_GADGET = 19;
constexpr int SUMMARY_BASELINE = 13;  // text is printed on its baseline
// Palette indices 0-3 of both regions; SUMMARY_BACK doubles as the byte value used to clear the
// pixels.
enum : int { SUMMARY_BACK = 0, SUMMARY_TEXT = 1, SUMMARY_BAR = 2, SUMMARY_RULE = 3 };
// Four RGB triples, one for each index of the enum above, loaded into palette entries 0-3.
constexpr std::uint8_t SUMMARY_COLOURS[4 * 3] = {212, 208, 200, 16, 16, 16, 150, 210, 30, 90, 90, 90};

// The type list: a region of columns of type names; the edited entry's type
// on the bar.
BitmapRegion typeRegion;
// Bound to gadget 40, the "mobsel" region.
constexpr int TYPE_GADGET = 40;
// Filled by CustomTypeList in drawTypeList, in drawing order, so clickTypeList can index it by
// position.
std::int32_t typesShown[CUSTOM_TYPE_LIST_MAX];
int typesShownCount = 0;

// The rows of the last drawn table: their top line in the region and entry.
struct SummaryRow {
    // Row top in region pixels, measured from the region's own top edge.
    int top;
    // Index into CustomDetails.entries.
    int entry;
};
// Holds at most CUSTOM_ENTRIES rows and is cleared at the start of each drawSummary.
SummaryRow summaryDrawn[CUSTOM_ENTRIES];
int summaryDrawnCount = 0;

// Aircraft take their names from PlaneTypeNames and other kinds from GetGBVTypeName; a type out of
// range yields an empty name.
const char* typeName(const CustomEntry& e) {
    if (e.kind == CUSTOM_AIRCRAFT) return e.type >= 0 && e.type < PLANE_TYPE_NAME_COUNT ? PlaneTypeNames[e.type] : "";
    return e.type >= 0 && e.type < 256 ? GetGBVTypeName(static_cast<std::uint8_t>(e.type)) : "";
}

void summaryRule(int& y) {
    FillRect(SUMMARY_RULE, 4, y + 2, summaryRegion.width - 5, y + 2);
    y += 6;
}

// One side's entries in list order, the edited one on a bar.
void summaryRows(std::uint8_t side, int& y) {
    std::int32_t i = CustomDetails.first;
    // Follows the next links from the first entry. A negative or out-of-range link ends the walk,
    // and the step count stops a cyclic list after CUSTOM_ENTRIES steps.
    for (int steps = 0; i >= 0 && i < CUSTOM_ENTRIES && steps < CUSTOM_ENTRIES; ++steps) {
        const CustomEntry& e = CustomDetails.entries[i];
        // The link is read before the side test, so skipped entries still advance the walk.
        i = e.next;
        if (e.side != side) continue;
        // Records where this row was drawn so clickSummary can find it.
        if (summaryDrawnCount < CUSTOM_ENTRIES) summaryDrawn[summaryDrawnCount++] = SummaryRow{y, e.index};
        // The bar covers only the first column, x 4 to 96, and is 16 pixels tall.
        if (e.index == CustomDetails.edited) FillRect(SUMMARY_BAR, 4, y, CustomSummaryColumnX[1] - 4, y + CUSTOM_LIST_ROW - 2);
        const int text = y + SUMMARY_BASELINE;
        const int* column = CustomSummaryColumnX;
        PrintAt(SUMMARY_TEXT, column[0], text, typeName(e));
        char number[16];
        std::snprintf(number, sizeof number, "x %d", e.number);
        PrintAt(SUMMARY_TEXT, column[1], text, number);
        PrintAt(SUMMARY_TEXT, column[2], text, CustomRangeNames[e.range & 3]);
        // Ground vehicles and ships leave the altitude and weapons columns blank.
        if (e.kind == CUSTOM_AIRCRAFT) {
            PrintAt(SUMMARY_TEXT, column[3], text, CustomAltitudeNames[e.altitude & 3]);
            PrintAt(SUMMARY_TEXT, column[4], text, CustomWeaponNames[e.weapons & 3]);
        }
        y += CUSTOM_LIST_ROW;
    }
}

// The table of the record's entries: a header row, the allies, the enemies.
// PENDING: the aircraft and unit icons of each row (a count stands in for
// them) and the scroll bar are not made yet.
void drawSummary() {
    // The font is loaded before the checks; without a built window, region pixels or the font,
    // nothing is drawn and summaryDrawn keeps the previous rows.
    BitmapFont* font = LoadFont(CUSTOM_LIST_FONT_NAME, CUSTOM_LIST_FONT_SIZE);
    if (!CustomWindowBuilt || !summaryRegion.pixels || !font) return;
    // Reset so that clicks map only onto the rows of this drawing.
    summaryDrawnCount = 0;
    // Drawing into the region happens between PushLogbase and PopLogbase.
    PushLogbase();
    SelectBitmapRegion(&summaryRegion);
    std::memset(summaryRegion.pixels, SUMMARY_BACK,
                static_cast<std::size_t>(summaryRegion.width) * static_cast<std::size_t>(summaryRegion.height));
    SetFont(font);
    // Layout, traced: the headings print at baseline 15 and y becomes 20; the rule is drawn at 22
    // and y becomes 26; "Allies" prints at baseline 39; the allied rows then start at y 44, 18
    // pixels apart.
    int y = 2;
    for (int k = 0; k < CUSTOM_SUMMARY_COLUMNS; ++k)
        PrintAt(SUMMARY_TEXT, CustomSummaryColumnX[k], y + SUMMARY_BASELINE, CustomSummaryHeadings[k]);
    y += CUSTOM_LIST_ROW;
    summaryRule(y);
    PrintAt(SUMMARY_TEXT, 10, y + SUMMARY_BASELINE, "Allies");
    y += CUSTOM_LIST_ROW;
    summaryRows(CUSTOM_ALLIED, y);
    summaryRule(y);
    PrintAt(SUMMARY_TEXT, 10, y + SUMMARY_BASELINE, "Enemies");
    y += CUSTOM_LIST_ROW;
    summaryRows(CUSTOM_ENEMY, y);
    PopLogbase();
    ShowBitmapRegion(&summaryRegion);
}

// False when no window descriptions are loaded or none of them has id 57.
bool described() {
    if (!WinfoStore.windows) return false;
    for (int i = 0; i < WinfoStore.windowCount; ++i)
        if (WinfoStore.windows[i].windowId == CUSTOM_WINDOW_ID) return true;
    return false;
}

void hideWindow() {
    if (CustomWindowBuilt) ConcealWindow(&CustomWindow);
}

// Null when the edited index is out of range, for example negative when there is no entry to edit.
CustomEntry* editedEntry() {
    const std::int32_t i = CustomDetails.edited;
    return i >= 0 && i < CUSTOM_ENTRIES ? &CustomDetails.entries[i] : nullptr;
}

// After every event the first of range, altitude and weapons on the screen
// that differs from the edited entry goes into it.
void copyFirstChangedChoice() {
    CustomEntry* e = editedEntry();
    if (!e) return;
    const CustomChoices& c = CustomScreenChoices;
    if (c.range != e->range)
        e->range = c.range;
    else if (c.altitude != e->altitude)
        e->altitude = c.altitude;
    else if (c.weapons != e->weapons)
        e->weapons = c.weapons;
}

// In a network game the screen returns to game creation without ending the custom combat;
// otherwise the combat ends before the main menu opens.
void leaveScreen() {
    hideWindow();
    if (NetGameActive) {
        OpenCreateGameScreen();
        return;
    }
    EndCustomCombat();
    OpenMainMenu();
}

// Ground vehicles and ships get a warning and the screen stays open. For an aircraft, the entry
// and the screen choice are both set to custom loads before the package screen opens.
void customWeapons() {
    CustomEntry* e = editedEntry();
    if (!e) return;
    if (e->kind != CUSTOM_AIRCRAFT) {
        CustomWarning("There are no weapon packages associated with this aircraft.", 1);
        return;
    }
    hideWindow();
    e->weapons = CUSTOM_CUSTOM_LOADS;
    CustomScreenChoices.weapons = CUSTOM_CUSTOM_LOADS;
    OpenPackageSelection(CustomDetails.timeOfDay, e);
}

// The allied entries of a network game: one aircraft entry of the player's
// type per four joined players (and one for the rest), each taking the
// choices of the first allied entry of the last flown fight when it is active.
void addNetworkAllies() {
    // Counts one for each NetPlayers slot whose status is joined.
    int players = 0;
    for (const NetPlayer& player : NetPlayers) players += player.status == NET_STATUS_JOINED;
    const CustomEntry* model = nullptr;
    // The model entry exists only when a custom combat is active: it is the first allied entry in
    // the flown list's order.
    if (CustomCombatActive) {
        std::int32_t i = CustomFlownDetails.first;
        for (int steps = 0; i >= 0 && i < CUSTOM_ENTRIES && steps < CUSTOM_ENTRIES; ++steps) {
            if (CustomFlownDetails.entries[i].side == CUSTOM_ALLIED) {
                model = &CustomFlownDetails.entries[i];
                break;
            }
            i = CustomFlownDetails.entries[i].next;
        }
    }
    // Splits the players into entries of at most four. With 6 players the loop adds an entry of 4,
    // then one of 2, then stops at -2; with 0 players it adds none.
    for (; players > 0; players -= 4) {
        const int index = AddCustomEntry(CUSTOM_AIRCRAFT, CUSTOM_PLAYER_TYPE, CUSTOM_ALLIED);
        // A negative index means AddCustomEntry made no entry, and the remaining players get none.
        if (index < 0) return;
        CustomEntry& e = CustomDetails.entries[index];
        e.number = players < 4 ? players : 4;
        if (model) {
            e.range = model->range;
            e.altitude = model->altitude;
            e.weapons = model->weapons;
            std::memcpy(e.loads, model->loads, sizeof e.loads);
        }
    }
}

// The last flown fight's entries (in a network game the enemy ones only).
void restoreFlownEntries() {
    // The walk reads this copy, which the AddCustomEntry calls below leave unchanged.
    const CustomCombatDetails flown = CustomFlownDetails;
    std::int32_t i = flown.first;
    for (int steps = 0; i >= 0 && i < CUSTOM_ENTRIES && steps < CUSTOM_ENTRIES; ++steps) {
        const CustomEntry& old = flown.entries[i];
        i = old.next;
        // In a network game the allied entries were already made from the joined players.
        if (NetGameActive && old.side != CUSTOM_ENEMY) continue;
        const int index = AddCustomEntry(old.kind, old.type, old.side);
        if (index < 0) return;
        CustomEntry& e = CustomDetails.entries[index];
        e.range = old.range;
        e.altitude = old.altitude;
        e.weapons = old.weapons;
        e.number = old.number;
        std::memcpy(e.loads, old.loads, sizeof e.loads);
    }
    // The restored location and time of day take effect only through the later LoadSkyBackdrop and
    // MarkCustomChoices calls.
    CustomDetails.location = flown.location;
    CustomDetails.advantage = flown.advantage;
    CustomDetails.timeOfDay = flown.timeOfDay;
}

}  // namespace

// Declared ahead because the open and reopen functions call it before its definition.
static void drawTypeList();

// Linear strcmp search over the names. An unknown name is fatal, and -1 is returned only if
// FatalError returns.
std::int32_t CustomGetGagetId(const char* name) {
    for (int id = 0; id < CUSTOM_GADGETS; ++id)
        if (std::strcmp(CustomGadgetNames[id], name) == 0) return id;
    FatalError("Cannot find Gadget %s in custom xlate table", name);
    return -1;
}

// The handlers are registered on every call, but the window is built only once, and only when the
// descriptions hold window 57.
void BuildCustomCombat() {
    GuiEventHandlers[CUSTOM_WINDOW_ID] = CustomEvent;
    ScreenFrames[CUSTOM_WINDOW_ID] = CustomFrame;
    SetScreenGadgetLookup(CUSTOM_WINDOW_ID, CustomGetGagetId);
    // Without its description (a data tree that lacks it) the screen has no window.
    if (CustomWindowBuilt || !described()) return;
    CustomWindow.windowId = CUSTOM_WINDOW_ID;
    AddWinfoWindow(&CustomWindow);
    for (int i = 0; i < CUSTOM_BUTTON_COUNT; ++i) {
        customButtons[i].gadgetId = CUSTOM_BUTTONS[i];
        AddWinfoOwnerDraw(&customButtons[i], &CustomWindow, isPushButton(CUSTOM_BUTTONS[i]) ? OWNERDRAW_PUSH : OWNERDRAW_TOGGLE);
    }
    // Runs after every button has been added to the window.
    ApplyExcludeLists(&CustomWindow);
    for (std::size_t i = 0; i < sizeof CUSTOM_LABELS / sizeof CUSTOM_LABELS[0]; ++i) {
        customLabels[i].gadgetId = CUSTOM_LABELS[i];
        AddWinfoText(&customLabels[i], &CustomWindow);
    }
    summaryRegion.gadgetId = SUMMARY_GADGET;
    AddWinfoBitmapRegion(&summaryRegion, &CustomWindow);
    // Both regions get the same four colours, in palette entries 0-3.
    ChangeBitmapRegionPalette(&summaryRegion, 0, 4, SUMMARY_COLOURS);
    typeRegion.gadgetId = TYPE_GADGET;
    AddWinfoBitmapRegion(&typeRegion, &CustomWindow);
    ChangeBitmapRegionPalette(&typeRegion, 0, 4, SUMMARY_COLOURS);
    // The window stays hidden until the screen is opened or reopened.
    ConcealWindow(&CustomWindow);
    CustomWindowBuilt = 1;
}

// The number is narrowed to a byte. lastType is kept per kind only for kinds up to CUSTOM_SHIPS,
// and the insert button uses it to pick the type of a new entry.
void LoadCustomEntryIntoScreen() {
    const CustomEntry* e = editedEntry();
    if (!e) return;
    CustomChoices& c = CustomScreenChoices;
    c.kind = e->kind;
    c.number = static_cast<std::uint8_t>(e->number);
    c.range = e->range;
    c.altitude = e->altitude;
    c.weapons = e->weapons;
    if (e->kind <= CUSTOM_SHIPS) c.lastType[e->kind] = e->type;
}

// Writes back only the number, range, altitude and weapons; kind and type are not written back
// here.
void StoreCustomEntryFromScreen() {
    CustomEntry* e = editedEntry();
    if (!e) return;
    const CustomChoices& c = CustomScreenChoices;
    e->number = c.number;
    e->range = c.range;
    e->altitude = c.altitude;
    e->weapons = c.weapons;
}

// The order matters: the old entry takes the screen's choices first, so its edits are kept, and
// only then does the new entry fill the screen. An index out of range changes nothing.
void SelectCustomEntryRow(int entry) {
    if (entry < 0 || entry >= CUSTOM_ENTRIES) return;
    StoreCustomEntryFromScreen();
    CustomDetails.edited = entry;
    LoadCustomEntryIntoScreen();
}

// Rebuilds the record on every open. In a network game the allied entries come from the joined
// players and only the enemy entries come from the last fight; otherwise a first open gets one
// allied and one enemy entry of the player's type. Without a built window, the record is still set
// up but nothing is shown.
void OpenCustomCombatScreen() {
    ResetCustomEntries();
    ResetProjectionScale();
    if (NetGameActive) addNetworkAllies();
    if (CustomCombatActive) {
        restoreFlownEntries();
    } else {
        if (!NetGameActive) AddCustomEntry(CUSTOM_AIRCRAFT, CUSTOM_PLAYER_TYPE, CUSTOM_ALLIED);
        AddCustomEntry(CUSTOM_AIRCRAFT, CUSTOM_PLAYER_TYPE, CUSTOM_ENEMY);
    }
    // Runs after the restore, so the backdrop follows the restored time of day.
    LoadSkyBackdrop(nullptr, CustomDetails.timeOfDay);
    LoadCustomEntryIntoScreen();
    if (!CustomWindowBuilt) return;
    SetCurrentScreen(CUSTOM_WINDOW_ID);
    RevealWindow(&CustomWindow);
    drawSummary();
    drawTypeList();
    MarkCustomChoices();
}

// Keeps the entries as they are and sets CurrentGuiWindowCode directly instead of calling
// SetCurrentScreen.
void ReopenCustomCombatWindow() {
    LoadSkyBackdrop(nullptr, CustomDetails.timeOfDay);
    CurrentGuiWindowCode = CUSTOM_WINDOW_ID;
    if (!CustomWindowBuilt) return;
    RevealWindow(&CustomWindow);
    drawSummary();
    drawTypeList();
    MarkCustomChoices();
}

void MarkCustomChoices() {
    if (!CustomWindowBuilt) return;
    // Maps the record's location value to a button offset. For example, location 1 (Sea) gives
    // offset 2, which is button 30, "sea"; CustomEvent maps the other way.
    constexpr int LOCATION_BUTTON[3] = {0, 2, 1};  // Desert, Sea, Hills to desert, hills, sea
    const std::uint8_t location = CustomDetails.location;
    markGroup(28, 3, location < 3 ? LOCATION_BUTTON[location] : -1);
    // The time of day and advantage values 0-2 light ids 31-33 and 34-36, the inverse of
    // CustomEvent's id - 31 and id - 34.
    markGroup(31, 3, CustomDetails.timeOfDay);
    markGroup(34, 3, CustomDetails.advantage);
    const CustomChoices& c = CustomScreenChoices;
    markGroup(41, 3, c.kind);
    // A number of 1-4 lights ids 9-12, matching SetCustomEntryCount(id - 8).
    markGroup(9, 4, c.number - 1);
    markGroup(48, 4, c.range);
    // Ground vehicles and ships have no altitude or weapons to choose.
    const bool aircraft = c.kind == CUSTOM_AIRCRAFT;
    markGroup(52, 4, aircraft ? c.altitude : -1);
    markGroup(56, 4, aircraft ? c.weapons : -1);
}

// The list of the screen's current kind.
static void drawTypeList() {
    BitmapFont* font = LoadFont(CUSTOM_LIST_FONT_NAME, CUSTOM_LIST_FONT_SIZE);
    if (!CustomWindowBuilt || !typeRegion.pixels || !font) return;
    // A kind above CUSTOM_SHIPS shows the aircraft list.
    const std::uint8_t kind =
        CustomScreenChoices.kind <= CUSTOM_SHIPS ? CustomScreenChoices.kind : std::uint8_t{CUSTOM_AIRCRAFT};
    typesShownCount = CustomTypeList(kind, typesShown);
    const CustomEntry* edited = editedEntry();
    PushLogbase();
    SelectBitmapRegion(&typeRegion);
    std::memset(typeRegion.pixels, SUMMARY_BACK,
                static_cast<std::size_t>(typeRegion.width) * static_cast<std::size_t>(typeRegion.height));
    SetFont(font);
    // Names fill each column from top to bottom, then move one column right. With 10 rows, name 13
    // is drawn at x 86, y 54.
    const int rows = typeRegion.height / CUSTOM_LIST_ROW;
    // The rows > 0 test also keeps the i / rows below from dividing by zero.
    for (int i = 0; i < typesShownCount && rows > 0; ++i) {
        const int x = (i / rows) * CUSTOM_TYPE_COLUMN_WIDTH, y = (i % rows) * CUSTOM_LIST_ROW;
        // A temporary entry, used only so that typeName picks the name table for the list's kind.
        CustomEntry shown{};
        shown.kind = kind;
        shown.type = typesShown[i];
        // The bar marks the edited entry's type, and only while the list shows that entry's kind.
        if (edited && edited->kind == kind && edited->type == typesShown[i])
            FillRect(SUMMARY_BAR, x, y, x + CUSTOM_TYPE_COLUMN_WIDTH - 4, y + CUSTOM_LIST_ROW - 2);
        PrintAt(SUMMARY_TEXT, x + 2, y + SUMMARY_BASELINE, typeName(shown));
    }
    PopLogbase();
    ShowBitmapRegion(&typeRegion);
}

// A click on a name of the type list chooses that type for the edited entry.
static void clickTypeList() {
    const int x = CustomWindow.mouseX - typeRegion.x, y = CustomWindow.mouseY - typeRegion.y;
    if (x < 0 || y < 0 || x >= typeRegion.width || y >= typeRegion.height) return;
    const int rows = typeRegion.height / CUSTOM_LIST_ROW;
    // The inverse of drawTypeList's layout. With 10 rows, a click at x 100, y 60 gives column 1
    // and row 3, so i is 13.
    const int i = (x / CUSTOM_TYPE_COLUMN_WIDTH) * rows + y / CUSTOM_LIST_ROW;
    if (rows > 0 && i < typesShownCount) SelectCustomType(typesShown[i]);
}

// A click on a row of the table makes its entry the edited one.
static void clickSummary() {
    // Region-relative coordinates. A click on the headings, the rules or the side labels matches
    // no recorded row.
    const int x = CustomWindow.mouseX - summaryRegion.x, y = CustomWindow.mouseY - summaryRegion.y;
    if (x < 0 || y < 0 || x >= summaryRegion.width || y >= summaryRegion.height) return;
    for (int i = 0; i < summaryDrawnCount; ++i)
        if (y >= summaryDrawn[i].top && y < summaryDrawn[i].top + CUSTOM_LIST_ROW) SelectCustomEntryRow(summaryDrawn[i].entry);
}

// A left-button press is offered to both regions, and each ignores a click outside itself. After
// every event, including events that are not presses, the screen copies one changed choice,
// redraws and relights its buttons; the result is always 0.
int CustomEvent(GuiEvent* event) {
    if (event->kind == DM_LBUTTONDOWN && CustomWindowBuilt) {
        clickSummary();
        clickTypeList();
    }
    if (event->kind == DM_BUTTONPRESSED || event->kind == DM_OD_BUTT_PRESSED) {
        // For a press, b carries the gadget id.
        const std::int32_t id = event->b;
        CustomChoices& c = CustomScreenChoices;
        switch (id) {
        // Returns before the redraw, because the window has just been hidden.
        case 0: leaveScreen(); return 0;
        case 1:
            // When CheckCustomTerrain fails, the press falls through to the redraw and the screen
            // stays open.
            if (!CheckCustomTerrain()) break;
            hideWindow();
            // Reopening rebuilds the record and, while a custom combat is active, restores the
            // fight just flown.
            SetupCustomCombat(CustomDetails);
            // The debrief screens are not built: the flight comes back to this screen.
            OpenCustomCombatScreen();
            return 0;
        // Ids 9-12 set counts 1-4.
        case 9: case 10: case 11: case 12: SetCustomEntryCount(id - 8); break;
        // A new entry is always an enemy of the screen's kind, using the type last chosen for that
        // kind; a kind out of range uses the type stored for kind 0.
        case 13: AddCustomEntry(c.kind, c.lastType[c.kind <= CUSTOM_SHIPS ? c.kind : 0], CUSTOM_ENEMY); break;
        // Reloads the screen from whichever entry is edited after the delete.
        case 14: DeleteCustomEntry(); LoadCustomEntryIntoScreen(); break;
        case 28: CustomDetails.location = CUSTOM_DESERT; break;
        case 29: CustomDetails.location = CUSTOM_HILLS; break;
        case 30: CustomDetails.location = CUSTOM_SEA; break;
        case 31: case 32: case 33:
            CustomDetails.timeOfDay = static_cast<std::uint8_t>(id - 31);
            ResetGuiAlloc();
            LoadSkyBackdrop(nullptr, CustomDetails.timeOfDay);
            break;
        case 34: case 35: case 36: CustomDetails.advantage = static_cast<std::uint8_t>(id - 34); break;
        // SetCustomEntryKind can refuse the new kind.
        case 41: case 42: case 43: SetCustomEntryKind(static_cast<std::uint8_t>(id - 41)); break;
        // Range and altitude take values 0-3, including random; the weapons buttons set only 0-2,
        // and custom loads go through id 59.
        case 48: case 49: case 50: case 51: c.range = static_cast<std::uint8_t>(id - 48); break;
        case 52: case 53: case 54: case 55: c.altitude = static_cast<std::uint8_t>(id - 52); break;
        case 56: case 57: case 58: c.weapons = static_cast<std::uint8_t>(id - 56); break;
        case 59: customWeapons(); break;
        default: break;
        }
    }
    // Runs after the switch, so a choice set by this event reaches the edited entry in the same
    // event.
    copyFirstChangedChoice();
    drawSummary();
    drawTypeList();
    // A refused choice (an allied entry's kind, say) lights its old button again.
    MarkCustomChoices();
    return 0;
}

// The only per-frame work is handling network messages while a network game is active.
void CustomFrame() {
    if (NetGameActive) ProcessNetMessages();
}
