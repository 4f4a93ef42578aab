// PENDING: the front-end screens not built yet, as the front end's start,
// build and main menu call them: their builds and reads do nothing (their rows
// of the dispatch tables stay empty); the opener of the simulator screen goes
// back to the main menu; the debrief's picture region
// is not cleared.
#pragma once

#include <cstdint>

void BuildDebrief();
void BuildBriefing();
void BuildSimulatorScreen();
void ResetBriefingTextColours();
void SetSimulatorBriefingPanel();
void OpenSimulatorScreen();
void ClearDebriefPicture();
