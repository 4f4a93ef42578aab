// The pilot's campaign rank from the rating score, and the sortie-in-progress
// flag that keeps the hourly decay off while the player flies a sortie.
#pragma once

#include <cstdint>

constexpr int CAMPAIGN_RANKS = 5;
// Lowest score of ranks 1-5.
extern const std::int32_t RATING_THRESHOLDS[CAMPAIGN_RANKS];

// 5 from 10000, 4 from 5000, 3 from 1500, 2 from 500, else 1.
int GetCampaignRank(std::int32_t score);
// Lowest score of the rank (1-5); 0 for any other rank.
std::int32_t GetRankThreshold(int rank);
// Threshold of rank + 1 minus the score; -1 from rank 5 on.
std::int32_t GetPointsToNextRank(int rank, std::int32_t score);

// Set by the sortie start, cleared by a failed sortie's scoring and by the
// hourly tick after its decay step.
extern std::uint8_t SortieInProgress;
