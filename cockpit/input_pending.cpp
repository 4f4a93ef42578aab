#include "cockpit/input_pending.h"

#include <cstdio>

int InFlightMenuAnswer = 0;
char LastGameMessage[100] = {};
std::uint8_t CmProgramFlares = 1;
std::uint8_t CmProgramChaff = 1;
std::uint8_t CockpitSelector = 0;

__attribute__((weak)) int RunInFlightMenu() { return InFlightMenuAnswer; }
__attribute__((weak)) void SetGameMessage(const char* text, int, int, int) {
    std::snprintf(LastGameMessage, sizeof LastGameMessage, "%s", text ? text : "");
}
