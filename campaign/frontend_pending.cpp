/*
 * Each front-end build and read call returns without doing anything.
 */
#include "campaign/frontend_pending.h"

void BuildTourSelection() {}
void BuildWarRoom() {}
void BuildCampaignSelection() {}
void ReadTourMissions() {}
void ReadPreferences() {}
void StartCampaignSelection() {}
