// PENDING: see career_pending.h.
#include "campaign/career_pending.h"

#include "gui/pilotlog.h"

int CampaignSortiesScored = 0;

// The definition is weak: when a strong ScoreCampaignSortie is linked in, this counting body no
// longer runs.
__attribute__((weak)) int ScoreCampaignSortie() {
    ++CampaignSortiesScored;
    return PilotLog.rank;
}

#include <cstdio>

int SeriesEndScreens = 0;

std::int32_t CampaignPilotScore() { return PilotLog.score; }
int CampaignPilotRank() { return PilotLog.rank; }
const char* CampaignResultName(int campaign) {
    // The buffer is static, so each call overwrites the last one: campaign 0 gives "Campaign 1",
    // and an earlier pointer then reads the newer name.
    static char name[24];
    std::snprintf(name, sizeof name, "Campaign %d", campaign + 1);
    return name;
}
void ShowSeriesEndScreen() { ++SeriesEndScreens; }
