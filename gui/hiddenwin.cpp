/*
 * Builds two front-end windows, hidden, from the loaded window descriptions, and maps the gadget
 * names of four descriptions to their ids. Each build runs at most once, and only when the
 * descriptions hold its window. It gives the GuiWindow its window id and adds the window, then
 * sets each gadget record's id and attaches it, and conceals the window last. The gadget records
 * sit in file-scope structs, so they persist after the build. ResetHiddenWindows clears them and
 * the built flags, so a later build starts over.
 */
#include "gui/hiddenwin.h"

#include <cstring>

#include "core/fatal.h"
#include "gui/bitmaps.h"
#include "gui/controls.h"
#include "gui/guiwin.h"
#include "gui/ownerdraw.h"
#include "gui/winfo.h"
#include "planner/wint.h"
#include "render/font.h"

GuiWindow ArcadeWindow;
GuiWindow LoadCmpWindow;

namespace {

// Ties a gadget name in a window description to the id that the build code and the callers use.
struct GadgetName {
    const char* name;
    std::int32_t id;
};

constexpr GadgetName ARCADE_GADGETS[] = {
    {"cancel", 0}, {"title", 1},    {"2", 2},       {"missions", 3}, {"1", 4},           {"banner", 5},
    {"accept", 6}, {"list", 7},     {"txt_mi", 8},  {"bar2", 9},     {"f2", 10},         {"fmap", 11},
    {"f3", 12},    {"brief_scroll", 13}, {"map", 14}, {"briefing", 15}, {"hiscore", 16}, {"log", 17},
    {"brief", 18},
};
// The first entry names the window itself, so looking up "LoadCmp" yields window id 23 rather than
// a gadget id; high_score below maps to 46 the same way.
constexpr GadgetName LOADCMP_GADGETS[] = {
    {"LoadCmp", LOADCMP_WINDOW_ID}, {"warn_txt", 0}, {"titlebar", 1}, {"frame1", 2}, {"loading_bar", 3},
    {"progress_bar", 4},
};
constexpr GadgetName HIGH_SCORE_GADGETS[] = {
    {"high_score", HIGH_SCORE_WINDOW_ID}, {"name", 0}, {"enter_name", 1}, {"confirm", 2}, {"cancel", 3},
    {"score", 4}, {"high_score_txt", 5}, {"frame1", 6}, {"newname", 7}, {"titlebar", 8}, {"score_txt", 9},
};
constexpr GadgetName QCK_DBRF_GADGETS[] = {
    {"acmi", 0},          {"redraw", 1},       {"briefing", 2},     {"map_butt", 3},      {"personal_log", 4},
    {"title_01_", 5},     {"title_01", 6},     {"Name_", 7},        {"scene_scroll", 8},  {"grey_frame7", 9},
    {"scenario_list", 10}, {"grey_frame2", 11}, {"grey_frame1", 12}, {"map", 13},         {"grey_frame5", 14},
    {"Name", 15},         {"accept_btn", 16},  {"list_scroll", 17}, {"bmode_frame", 21},  {"text_scroll", 20},
};

// Linear search by exact, case-sensitive strcmp, and the first matching entry wins. A name missing
// from the table goes to FatalError with the table's name, e.g. "arcgui01" for the arcade table.
template <std::size_t N>
std::int32_t find(const GadgetName (&table)[N], const char* name, const char* tableName) {
    for (const GadgetName& g : table)
        if (std::strcmp(g.name, name) == 0) return g.id;
    FatalError("Cannot find Gadget %s in %s xlate table", name, tableName);
    return -1;
}

// Same ids as ARCADE_GADGETS, so each constant equals the lookup of its name, e.g. ARCADE_MISSIONS
// and "missions" are both 3.
enum : std::int32_t {
    ARCADE_CANCEL = 0, ARCADE_TITLE = 1, ARCADE_FRAME_2 = 2, ARCADE_MISSIONS = 3, ARCADE_FRAME_1 = 4,
    ARCADE_BANNER = 5, ARCADE_ACCEPT = 6, ARCADE_TXT_MI = 8, ARCADE_BAR2 = 9, ARCADE_F2 = 10, ARCADE_FMAP = 11,
    ARCADE_F3 = 12, ARCADE_BRIEF_SCROLL = 13, ARCADE_MAP = 14, ARCADE_BRIEFING = 15, ARCADE_HISCORE = 16,
    ARCADE_LOG = 17, ARCADE_BRIEF = 18,
};
enum : std::int32_t { LOADCMP_WARN = 0, LOADCMP_TITLEBAR = 1, LOADCMP_FRAME1 = 2, LOADCMP_LOADING = 3, LOADCMP_PROGRESS = 4 };

// The records live here at file scope, so the windows that took them can go on using them after
// the build returns.
struct ArcadeGadgets {
    BitmapRegion missions, banner, bar2, brief;
    StaticWindowRecord frame1, frame2, f2, f3, fmap;
    OwnerDrawRecord cancel, accept, map, briefing, hiscore, log;
    GuiText title, txtMi;
    ScrollbarRecord briefScroll;
} arcade;
// Set only after a complete build; it makes any later call return without adding the window again.
bool arcadeBuilt = false;

struct LoadCmpGadgets {
    GuiText warn;
    BitmapRegion titleBar, loading, progress;
    StaticWindowRecord frame1;
} loadCmp;
bool loadCmpBuilt = false;

// Whether the loaded window descriptions hold the window (a data tree without
// its section builds nothing).
void region(BitmapRegion* r, std::int32_t id, GuiWindow* window) {
    // The gadget id is set before the add call, so the record carries it when it is attached.
    r->gadgetId = id;
    AddWinfoBitmapRegion(r, window);
}
void button(OwnerDrawRecord* b, std::int32_t id, GuiWindow* window) {
    b->gadgetId = id;
    AddWinfoOwnerDraw(b, window, OWNERDRAW_PUSH);
}
void text(GuiText* t, std::int32_t id, GuiWindow* window) {
    t->gadgetId = id;
    AddWinfoText(t, window);
}

}  // namespace

std::int32_t ArcadeGetGagetId(const char* name) { return find(ARCADE_GADGETS, name, "arcgui01"); }
std::int32_t LoadCmpGetGagetId(const char* name) { return find(LOADCMP_GADGETS, name, "load_cmp"); }
std::int32_t HighScoreGetGagetId(const char* name) { return find(HIGH_SCORE_GADGETS, name, "highscore"); }
std::int32_t QckDbrfGetGagetId(const char* name) { return find(QCK_DBRF_GADGETS, name, "qck_dbrf"); }

void BuildArcadeWindow() {
    // A missing description leaves the flag unset, so a call made after the descriptions are
    // loaded can still build.
    if (arcadeBuilt || !WinfoDescribes(ARCADE_WINDOW_ID)) return;
    // Set before AddWinfoWindow, since events are dispatched by windowId.
    ArcadeWindow.windowId = ARCADE_WINDOW_ID;
    AddWinfoWindow(&ArcadeWindow);
    region(&arcade.missions, ARCADE_MISSIONS, &ArcadeWindow);
    AddWinfoFrame(&arcade.frame1, &ArcadeWindow, 0, ARCADE_FRAME_1);
    AddWinfoFrame(&arcade.frame2, &ArcadeWindow, 0, ARCADE_FRAME_2);
    button(&arcade.cancel, ARCADE_CANCEL, &ArcadeWindow);
    text(&arcade.title, ARCADE_TITLE, &ArcadeWindow);
    region(&arcade.banner, ARCADE_BANNER, &ArcadeWindow);
    button(&arcade.accept, ARCADE_ACCEPT, &ArcadeWindow);
    button(&arcade.map, ARCADE_MAP, &ArcadeWindow);
    button(&arcade.briefing, ARCADE_BRIEFING, &ArcadeWindow);
    button(&arcade.hiscore, ARCADE_HISCORE, &ArcadeWindow);
    button(&arcade.log, ARCADE_LOG, &ArcadeWindow);
    region(&arcade.bar2, ARCADE_BAR2, &ArcadeWindow);
    region(&arcade.brief, ARCADE_BRIEF, &ArcadeWindow);
    arcade.briefScroll.gadgetId = ARCADE_BRIEF_SCROLL;
    AddWinfoVScrollBar(&arcade.briefScroll, &ArcadeWindow);
    AddWinfoFrame(&arcade.f2, &ArcadeWindow, 0, ARCADE_F2);
    AddWinfoFrame(&arcade.f3, &ArcadeWindow, 0, ARCADE_F3);
    AddWinfoFrame(&arcade.fmap, &ArcadeWindow, 0, ARCADE_FMAP);
    text(&arcade.txtMi, ARCADE_TXT_MI, &ArcadeWindow);
    // Reserves ARCADE_BRIEF_HOT_REGIONS (6) hot regions on the briefing region; ResetHiddenWindows
    // frees them.
    wintAllocForRegion(&arcade.brief, ARCADE_BRIEF_HOT_REGIONS);
    ApplyExcludeLists(&ArcadeWindow);
    // Concealed only after every gadget is attached, so the window is complete but hidden.
    ConcealWindow(&ArcadeWindow);
    arcadeBuilt = true;
}

void BuildLoadCmpWindow() {
    if (loadCmpBuilt || !WinfoDescribes(LOADCMP_WINDOW_ID)) return;
    LoadCmpWindow.windowId = LOADCMP_WINDOW_ID;
    AddWinfoWindow(&LoadCmpWindow);
    text(&loadCmp.warn, LOADCMP_WARN, &LoadCmpWindow);
    region(&loadCmp.titleBar, LOADCMP_TITLEBAR, &LoadCmpWindow);
    // The three bitmap regions are shown at build time; only the window itself is concealed.
    ShowBitmapRegion(&loadCmp.titleBar);
    AddWinfoFrame(&loadCmp.frame1, &LoadCmpWindow, 0, LOADCMP_FRAME1);
    region(&loadCmp.loading, LOADCMP_LOADING, &LoadCmpWindow);
    ShowBitmapRegion(&loadCmp.loading);
    region(&loadCmp.progress, LOADCMP_PROGRESS, &LoadCmpWindow);
    ShowBitmapRegion(&loadCmp.progress);
    LoadFont("MICRO", 8);
    ConcealWindow(&LoadCmpWindow);
    loadCmpBuilt = true;
}

void ResetHiddenWindows() {
    // Freed before arcade is cleared, while the brief record still holds what wintAllocForRegion
    // attached to it.
    wintFreeForRegion(&arcade.brief);
    arcade = ArcadeGadgets{};
    loadCmp = LoadCmpGadgets{};
    ArcadeWindow = GuiWindow{};
    LoadCmpWindow = GuiWindow{};
    arcadeBuilt = false;
    loadCmpBuilt = false;
}
