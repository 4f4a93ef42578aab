/*
 * Turns a rating score into a rank from 1 to 5 using the threshold table.
 */
#include "campaign/rank.h"

const std::int32_t RATING_THRESHOLDS[CAMPAIGN_RANKS] = {0, 500, 1500, 5000, 10000};

std::uint8_t SortieInProgress = 0;

int GetCampaignRank(std::int32_t score) {
    // Scans from the top rank down: a score of 1499 fails 10000, 5000 and 1500, then meets 500 and
    // gives rank 2.
    for (int rank = CAMPAIGN_RANKS; rank > 1; --rank)
        if (score >= RATING_THRESHOLDS[rank - 1]) return rank;
    return 1;
}

std::int32_t GetRankThreshold(int rank) {
    if (rank < 1 || rank > CAMPAIGN_RANKS) return 0;
    return RATING_THRESHOLDS[rank - 1];
}

std::int32_t GetPointsToNextRank(int rank, std::int32_t score) {
    if (rank >= CAMPAIGN_RANKS) return -1;
    // Rank 2 with a score of 900 gives 1500 - 900 = 600.
    return GetRankThreshold(rank + 1) - score;
}
