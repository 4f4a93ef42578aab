#include "campaign/airbaseman.h"

#include "sim/airbase.h"

int GetAirbaseRecordIndex(int airbase) {
    const Airbase* base = GetAirbase(airbase);
    if (!base || base->allegiance >= WAR_ALLEGIANCES) return -1;
    std::int32_t count = CampaignWar.airbaseCount[base->allegiance];
    if (count > WAR_AIRBASES) count = WAR_AIRBASES;
    for (int i = 0; i < count; ++i)
        if (CampaignWar.airbases[base->allegiance][i].airbase == airbase) return i;
    return -1;
}

AirbaseWar* GetAirbaseRecord(int airbase) {
    const int index = GetAirbaseRecordIndex(airbase);
    if (index < 0) return nullptr;
    return &CampaignWar.airbases[GetAirbase(airbase)->allegiance][index];
}
