// PENDING: the front-end screens not built yet, as the front end's start,
// build and main menu call them: their builds and reads do nothing (their rows
// of the dispatch tables stay empty); the openers of the options (inside a flight: see
// gui/optionsscreen_pending.h), credits and
// simulator screens go back to the main menu; the debrief's picture region
// is not cleared.
#pragma once

#include <cstdint>

void BuildOptions();
void BuildMissionExit();
void BuildCredits();
void BuildDebrief();
void BuildBriefing();
void BuildSimulatorScreen();
void BuildPackageSelection();
void ResetBriefingTextColours();
// Set when the options are opened from the main menu.
extern std::uint8_t OptionsFromMainMenu;
void OpenOptions();
void OpenCredits();
void SetSimulatorBriefingPanel();
void OpenSimulatorScreen();
void ClearDebriefPicture();
