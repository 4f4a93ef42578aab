// PENDING: see career_pending.h.
#include "campaign/career_pending.h"

#include "gui/pilot_pending.h"

int CampaignSortiesScored = 0;

__attribute__((weak)) int ScoreCampaignSortie() {
    ++CampaignSortiesScored;
    return PilotLog.rank;
}
