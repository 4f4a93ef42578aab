// PENDING: the campaign screens and files of the front end's build, until the campaign issues build them: nothing is built or read; the campaign selection opens nothing.
#pragma once

#include <cstdint>

struct GuiWindow;
void BuildTourSelection();
void BuildWarRoom();
void BuildCampaignSelection();
void ReadTourMissions();
void ReadPreferences();
void StartCampaignSelection();
