// PENDING: the campaign's pilot career is not built: the grading of a sortie
// (ScoreCampaignSortie) only counts its calls and keeps the rank; the
// campaign's pilot score and rank (CampaignPilotScore, CampaignPilotRank)
// are the pilot log's; the campaign selection list's names of the log's
// campaign results (CampaignList) are "Campaign n"; the closing screen of a
// single-mission series (ShowSeriesEndScreen) only counts its calls.
#pragma once

#include <cstdint>

// Grades the sortie into the campaign career; the new rank.
int ScoreCampaignSortie();
extern int CampaignSortiesScored;

std::int32_t CampaignPilotScore();
int CampaignPilotRank();
const char* CampaignResultName(int campaign);
void ShowSeriesEndScreen();
extern int SeriesEndScreens;
