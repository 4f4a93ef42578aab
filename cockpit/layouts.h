// The cockpit screen layouts: the drawing function of each MFD ("sleft",
// "tcentre", "sright", "left", "centre", "right", "bottom"), which decides
// what the MFD shows now: its page (set by the display commands), a blank,
// flickering or broken picture when its system is damaged, and at full
// detail the status lines and the artificial horizon over the page. Also the
// warning text page of "sleft" with its queue, and the reset of all layouts
// at level start and for a new plane. mfdDraw calls the layouts. Game thread only.
#pragma once

#include <cstdint>

#include "cockpit/instman.h"

// "sleft", "tcentre", "sright", "left", "centre", "right", "bottom",
// "calibrate", then a null row.
extern ScreenLayoutRow ScreenLayoutTable[9];

void sleft(MFD* mfd);
void tcentre(MFD* mfd);
void sright(MFD* mfd);
void left(MFD* mfd);
void centre(MFD* mfd);
void right(MFD* mfd);
void bottom(MFD* mfd);

// Flicker flags of tcentre, sright, left, centre, right, bottom (1: drawn this frame).
constexpr int FLICKER_LAYOUTS = 6;
extern std::uint8_t LayoutFlicker[FLICKER_LAYOUTS];
// The MFD that broke first: 0 none, 18 left, 19 centre, 20 right, 21 bottom.
extern std::int16_t BrokenDisplay;

// Level start and a new plane: the pages, every button's default and command,
// "emcon1" on, the once-only symbol tables, the warning display.
void ResetScreenLayouts();
// The avionics reset: no broken display, every flicker flag 1.
void ResetBrokenDisplay();
void BlankMFDPage(MFD* mfd);
void DrawBrokenMFD(MFD* mfd);
void DrawStatusLines(MFD* mfd);

// ---- the warning text page ------------------------------------------------------------------

constexpr int WARNING_QUEUE_SIZE = 60;
constexpr int WARNING_LINES = 200;
constexpr int WARNING_COLUMNS = 25;
constexpr int WARNING_VISIBLE_LINES = 18;
// Longest text kept by the queue (the rest is cut).
constexpr int WARNING_TEXT_SIZE = 512;

struct WarningTextState {
    char queue[WARNING_QUEUE_SIZE][WARNING_TEXT_SIZE];  // copies of the queued texts
    std::uint8_t queueTypes[WARNING_QUEUE_SIZE];
    std::int16_t queueCount;
    char current[WARNING_TEXT_SIZE];
    std::uint8_t currentType;
    std::uint8_t hasCurrent;
    char last[WARNING_TEXT_SIZE];
    std::uint8_t lastType;
    std::uint8_t hasLast;
    char lines[WARNING_LINES][WARNING_COLUMNS + 1];
    std::uint8_t lineColours[WARNING_LINES];
    std::int16_t linesFilled;
    std::int16_t scrollY;
};
extern WarningTextState WarningText;

// Copies the text into the queue with its type; ignored when 60 wait.
void QueueWarningText(const char* text, int type);
void NextWarningText();
void ResetWarningDisplay();
void ResetWarningText();
// Lays out the current text into the store (upper case, 25 columns).
void LayOutWarningText();
void DisplayWarningText(MFD* mfd);
