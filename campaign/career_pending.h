// PENDING: the campaign's grading of a sortie is not built: the career update
// after a campaign mission only counts its calls and keeps the rank.
#pragma once

// Grades the sortie into the campaign career; the new rank.
int ScoreCampaignSortie();
extern int CampaignSortiesScored;
