#include "cockpit/input_pending.h"

#include <cstdio>

int LastLegacyButton[2] = {-1, -1};
std::uint8_t LastLegacyKey = 0;
char LastSystemsMessage[80] = {};
int InFlightMenuAnswer = 0;
char LastGameMessage[100] = {};
std::uint8_t InstrumentSelection = 0;
std::uint8_t CmProgramFlares = 1;
std::uint8_t CmProgramChaff = 1;
std::uint8_t HudDisplayFlag = 0;
std::uint8_t VelocityVectorFlag = 0;
std::uint8_t CockpitSelector = 0;
double AutopilotHeading = 0.0;
double AutopilotSecondTarget = 0.0;
double AutopilotSpeed = 0.0;
double AutopilotFollowSpeed = 0.0;

__attribute__((weak)) void PressLegacyMFDButton(int button, int display) {
    LastLegacyButton[0] = button;
    LastLegacyButton[1] = display;
}
__attribute__((weak)) void LegacyMFDKeyPress(std::uint8_t code) { LastLegacyKey = code; }
__attribute__((weak)) void PostSystemsMessage(const char* text) {
    std::snprintf(LastSystemsMessage, sizeof LastSystemsMessage, "%s", text ? text : "");
}
__attribute__((weak)) int RunInFlightMenu() { return InFlightMenuAnswer; }
__attribute__((weak)) void SetGameMessage(const char* text, int, int, int) {
    std::snprintf(LastGameMessage, sizeof LastGameMessage, "%s", text ? text : "");
}
