#include "gui/level_pending.h"

#include <cstdio>

std::uint8_t CurrentGuiWindowCode = 0;
std::uint8_t MainMenuClosed = 0;
char LastGuiMessage[80] = {};

__attribute__((weak)) void ShowDebrief() {}
__attribute__((weak)) void RevealDebriefWindow() {}
__attribute__((weak)) void ShowGuiMessage(const char* text) {
    std::snprintf(LastGuiMessage, sizeof LastGuiMessage, "%s", text ? text : "");
}
__attribute__((weak)) void ShowLoadingPicture() {}
