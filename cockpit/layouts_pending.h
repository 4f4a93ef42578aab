// PENDING: the cockpit screen layouts are not built. The table has its eight
// rows so that MFDs find their layouts by name; each layout draws nothing yet.
#pragma once

#include "cockpit/instman.h"

// "sleft", "tcentre", "sright", "left", "centre", "right", "bottom",
// "calibrate", then a null row.
extern ScreenLayoutRow ScreenLayoutTable[9];

// PENDING: the layouts' reset (pages, button defaults, symbol tables,
// warning text): does nothing yet.
void ResetScreenLayouts();
