/*
 * Weak definitions: OptionsEvent always reports closed; both count their calls.
 */
#include "gui/optionsscreen_pending.h"

int OptionsEventsHandled = 0;
int OptionsFrames = 0;

__attribute__((weak)) int OptionsEvent(GuiEvent*) {
    ++OptionsEventsHandled;
    return 1;
}

__attribute__((weak)) void OptionsFrame() { ++OptionsFrames; }
