#include "gui/level_pending.h"

std::uint8_t CurrentGuiWindowCode = 0;
std::uint8_t MainMenuClosed = 0;

// Both are weak and do nothing, so a strong definition linked in elsewhere takes their place.
__attribute__((weak)) void ShowDebrief() {}
__attribute__((weak)) void RevealDebriefWindow() {}
