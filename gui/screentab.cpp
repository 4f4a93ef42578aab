/*
 * Maps window-description names to the window ids that events are dispatched by, and to each
 * screen's gadget lookup. Rows are found by scanning up to the null-name row. A name search
 * ignores letter case; an id search is used when a screen installs its lookup. UpdateGetGagetId
 * serves both the update window and the editor window.
 */
#include "gui/screentab.h"

#include <cstring>
#include <strings.h>

#include "core/fatal.h"
#include "gui/credits.h"
#include "gui/custompak.h"
#include "gui/exitwin.h"
#include "gui/frontloop.h"
#include "gui/hiddenwin.h"
#include "gui/iconmsg.h"
#include "gui/login.h"
#include "gui/mainmenu.h"
#include "gui/msgbox.h"
#include "gui/options.h"
#include "missions/customscreen.h"
#include "planner/awacs.h"
#include "planner/mapwin.h"
#include "planner/pakload.h"
#include "planner/wepload.h"

// Row order is not id order: "tour_selection" (21) sits between 14 and 15, "mp_new" (39) comes
// before "mp_wait" (38), and ids 37 and 48 have no row. Order does not matter, because each search
// stops at its first match and no name or id appears twice.
ScreenTableRow ScreenTable[SCREEN_TABLE_ROWS + 1] = {
    {"WND_MAP", 0, MapGetGagetId},
    {"WND_MISSION", 1, nullptr},
    {"awacs", 2, AwacsGetGagetId},
    {"WND_BACKGRND", 3, nullptr},
    {"WND_F_MAIN", 4, nullptr},
    {"WND_MAIN", 5, nullptr},
    {"mpmain", 6, nullptr},
    {"route_control", 7, nullptr},
    {"trg_area", 8, nullptr},
    {"WND_UPDATE", 9, UpdateGetGagetId},
    {"att_pat", 10, nullptr},
    {"WND_ACMI", 11, nullptr},
    {"WND_Q71_MAIN", 12, nullptr},
    {"arcade", 13, ArcadeGetGagetId},
    {"simulator", 14, nullptr},
    {"tour_selection", 21, nullptr},
    {"WND_CAMPAIGN", 15, nullptr},
    {"WND_VIEWSCREEN", 16, nullptr},
    {"WND_TITLE_BAR", 17, TitleBarGetGagetId},
    {"WND_Q71_BACKGROUND", 18, BackgroundGetGagetId},
    {"WND_TEST_CONTROL", 19, nullptr},
    {"WND_ACMICONT", 20, nullptr},
    {"login", 22, LoginGetGagetId},
    {"LoadCmp", 23, LoadCmpGetGagetId},
    {"flt_edit", 24, nullptr},
    {"WND_HEIGHT", 25, nullptr},
    {"atc_cont", 26, nullptr},
    {"WND_ATC_PROF", 27, nullptr},
    {"wep_load", 28, WepLoadGetGagetId},
    {"wep_cont", 29, nullptr},
    {"WND_PAK_LOAD", 30, PakLoadGetGagetId},
    {"briefing", 31, nullptr},
    {"Options", 32, OptionsGetGagetId},
    {"WND_GUIEDIT", 33, UpdateGetGagetId},
    {"mapfilt", 34, nullptr},
    {"MultiPlay", 35, nullptr},
    {"CommsMsg", 36, nullptr},
    {"mp_new", 39, nullptr},
    {"mp_wait", 38, nullptr},
    {"mp_details", 40, nullptr},
    {"miss_sel", 41, nullptr},
    {"mphelp", 42, MpHelpGetGagetId},
    {"dbrf", 43, nullptr},
    {"qck_dbrf", 44, QckDbrfGetGagetId},
    {"mltidbrf", 45, nullptr},
    {"tour_dbrf", 47, nullptr},
    {"high_score", 46, HighScoreGetGagetId},
    {"acmifull", 49, nullptr},
    {"credits", 50, CreditsGetGagetId},
    {"exitawac", 51, ExitAwacGetGagetId},
    {"gamemap", 52, nullptr},
    {"warroom", 53, nullptr},
    {"campaign_info", 54, nullptr},
    {"campaign_missions", 55, nullptr},
    {"icon_message", 56, IconMessageGetGagetId},
    {"custom", 57, CustomGetGagetId},
    {"mp_custom", 58, nullptr},
    {"custom_pak", 59, CustomPakGetGagetId},
    {nullptr, 0, nullptr},
};

const ScreenTableRow* FindScreenRow(const char* name) {
    for (const ScreenTableRow* row = ScreenTable; row->name; ++row)
        if (strcasecmp(row->name, name) == 0) return row;
    // Reached only when the scan meets the null-name row; "wnd_map" still finds WND_MAP because
    // case is ignored.
    FatalError("No matching window ids for %s", name);
    return nullptr;
}

bool SetScreenGadgetLookup(int windowId, GetGagetIdFn lookup) {
    for (ScreenTableRow* row = ScreenTable; row->name; ++row)
        if (row->windowId == windowId) {
            row->lookup = lookup;
            return true;
        }
    return false;
}

std::int32_t UpdateGetGagetId(const char* name) {
    static const struct {
        std::int32_t id;
        const char* name;
    } table[] = {{9, "WND_UPDATE"}, {0, "BTN_UPDATE_CANCEL"}, {1, "BTN_UPDATE_APPLY"}, {2, "BTN_UPDATE_QUIT"},
                 {3, "BMREG_GUIEDIT"}, {-1, nullptr}};
    // Unlike FindScreenRow, the match is case-sensitive: "BTN_UPDATE_APPLY" gives 1, and the
    // window's own name gives its window id 9. The row with id -1 ends the scan.
    for (int i = 0; table[i].id != -1; ++i)
        if (std::strcmp(table[i].name, name) == 0) return table[i].id;
    FatalError("q71_gui: Cannot find Gadget %s in xlate table", name);
    return -1;
}
