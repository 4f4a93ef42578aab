/*
 * Weak definitions of the two status-text draws that only count their calls.
 */
#include "cockpit/statustext_pending.h"

int GameTextLinesDrawn = 0;
int GameMessageLinesDrawn = 0;

__attribute__((weak)) void DrawGameTextLines() { ++GameTextLinesDrawn; }
__attribute__((weak)) void DrawGameMessageLine() { ++GameMessageLinesDrawn; }
