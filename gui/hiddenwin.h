// Front-end windows built at the start and never shown by any screen: the
// quick combat window (arcade, id 13) and the campaign loading window
// (LoadCmp, id 23) are built hidden; the high-score name entry (high_score,
// id 46) and the quick debrief (qck_dbrf, id 44) have their descriptions read
// through their gadget tables and are not built, since nothing reveals them.
#pragma once

#include <cstdint>

struct GuiWindow;

constexpr int ARCADE_WINDOW_ID = 13;
constexpr int LOADCMP_WINDOW_ID = 23;
constexpr int QCK_DBRF_WINDOW_ID = 44;
constexpr int HIGH_SCORE_WINDOW_ID = 46;
constexpr int ARCADE_BRIEF_HOT_REGIONS = 6;

extern GuiWindow ArcadeWindow;
extern GuiWindow LoadCmpWindow;

// Gadget ids of the four windows' names; an unknown name is fatal
// "Cannot find Gadget %s in <table> xlate table".
std::int32_t ArcadeGetGagetId(const char* name);
std::int32_t LoadCmpGetGagetId(const char* name);
std::int32_t HighScoreGetGagetId(const char* name);
std::int32_t QckDbrfGetGagetId(const char* name);

// Build the window hidden from its description, once; nothing without one.
void BuildArcadeWindow();
void BuildLoadCmpWindow();
// Forgets both built windows and their gadgets, so the next build makes them
// again (tests, after the interface registry was reset).
void ResetHiddenWindows();
