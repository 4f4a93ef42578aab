/*
 * Zeroes every entry of GuiEffectsPlayed, the interface sounds' play counts.
 */
#include "sound/frontend_pending.h"

void ResetGuiSoundLog() {
    for (int& n : GuiEffectsPlayed) n = 0;
}
