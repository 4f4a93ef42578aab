#include "gui/input_pending.h"

int InFlightOptionsShown = 0;

// Because the symbol is weak, a strong definition linked in elsewhere replaces it.
__attribute__((weak)) void RunInFlightOptionsScreen() { ++InFlightOptionsShown; }
