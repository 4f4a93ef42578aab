// The custom combat screen (window 57): its gadget names, the button
// handler that edits the record through the entry rules and flies it, the
// per-frame work, and the opening that restores the last fight or makes the
// default entries. The front end calls CustomEvent and CustomFrame while the
// window is current; the main menu's CUSTOM item opens the screen.
// The window holds the buttons of the choices, adding and deleting enemy
// entries, leaving and flying.
// PENDING: the summary table is drawn as text (its icons and scroll bar are
// not made), the type list shows every name at once (no scroll bar), and the
// model preview is not drawn yet (no pictures or summary icons in our data).
#pragma once

#include <cstdint>

struct GuiEvent;

struct GuiWindow;

constexpr int CUSTOM_WINDOW_ID = 57;
// The window (built once when the window descriptions hold it).
extern GuiWindow CustomWindow;
extern std::uint8_t CustomWindowBuilt;
constexpr int CUSTOM_GADGETS = 61;
// The gadget names by id 0-60 ("cancel" .. "t1").
extern const char* const CustomGadgetNames[CUSTOM_GADGETS];

// The gadget id of a name; fatal "Cannot find Gadget %s in custom xlate table".
std::int32_t CustomGetGagetId(const char* name);
// Registers the screen's handlers with the front end (once, from BuildFrontEnd).
void BuildCustomCombat();
void OpenCustomCombatScreen();
// Back from the package screen: the sky backdrop again, the window shown with
// the entries as they are.
void ReopenCustomCombatWindow();
int CustomEvent(GuiEvent* event);
void CustomFrame();

// The edited entry's kind, type, number and choices into the screen's
// choices, and the screen's choices back into the edited entry.
void LoadCustomEntryIntoScreen();
void StoreCustomEntryFromScreen();
// Clicking a summary row: the row's entry becomes the edited one.
void SelectCustomEntryRow(int entry);
// Lights the chosen button of every row of choices: the location, time of day
// and advantage of the record, the kind, number, range, altitude and weapons
// of the edited entry (no altitude or weapons for ground vehicles and ships).
void MarkCustomChoices();

// The layout of the two lists the screen draws itself, in the bitmap font
// below: the summary table's columns (x in the "slots" region) with their
// headings, and the type list's columns (in the "mobsel" region, as many as
// its width holds), both in rows of CUSTOM_LIST_ROW pixels.
constexpr const char* CUSTOM_LIST_FONT_NAME = "univers";
constexpr int CUSTOM_LIST_FONT_SIZE = 13;
constexpr int CUSTOM_LIST_ROW = 18;
constexpr int CUSTOM_SUMMARY_COLUMNS = 5;
constexpr int CustomSummaryColumnX[CUSTOM_SUMMARY_COLUMNS] = {10, 100, 190, 240, 290};
extern const char* const CustomSummaryHeadings[CUSTOM_SUMMARY_COLUMNS];
constexpr int CUSTOM_TYPE_COLUMN_WIDTH = 86;
// The names of the range, altitude and weapons choices, by value.
extern const char* const CustomRangeNames[4];
extern const char* const CustomAltitudeNames[4];
extern const char* const CustomWeaponNames[4];
