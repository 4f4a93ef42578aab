#include "gui/exitscreen_pending.h"

const char* LastMissionExitTitle = nullptr;

__attribute__((weak)) void ShowMissionExitScreen(const char* title, int, void (*confirm)()) {
    LastMissionExitTitle = title;
    if (confirm) confirm();
}
