// PENDING: the front-end screens not built yet, as the front end's start,
// build and main menu call them: their builds and reads do nothing (their rows
// of the dispatch tables stay empty); the openers of the credits and the
// simulator screens go back to the main menu; the debrief's picture region
// is not cleared.
#pragma once

#include <cstdint>

void BuildCredits();
void BuildDebrief();
void BuildBriefing();
void BuildSimulatorScreen();
void BuildPackageSelection();
void ResetBriefingTextColours();
void OpenCredits();
void SetSimulatorBriefingPanel();
void OpenSimulatorScreen();
void ClearDebriefPicture();
