#include "gui/screens_pending.h"

#include "gui/frontloop.h"
#include "gui/mainmenu.h"

std::uint8_t OptionsFromMainMenu = 0;

void ReadHighScores() {}
void BuildOptions() {}
void BuildIconMessage() {}
void BuildMissionExit() {}
void BuildCredits() {}
void BuildHighScoreEntry() {}
void BuildDebrief() {}
void BuildQuickDebrief() {}
void BuildBriefing() {}
void BuildArcadeWindow() {}
void BuildSimulatorScreen() {}
void BuildCampaignLoading() {}
void BuildPackageSelection() {}
void ResetBriefingTextColours() {}
void PrepareLoginData() {}
void OpenLoginScreen() { BuildFrontEnd(); }
void OpenOptions() { OpenMainMenu(); }
void OpenCredits() { OpenMainMenu(); }
void SetSimulatorBriefingPanel() {}
void OpenSimulatorScreen() { OpenMainMenu(); }
void ClearDebriefPicture() {}
