#include "sim/abtempl.h"

#include <cstdlib>
#include <cstring>

AirbaseTemplate AirbaseTemplates[MAX_AIRBASE_TYPES];
std::int32_t AirbaseTemplateCount = 0;

const char* const AirbaseNames[AIRBASE_NAME_COUNT] = {
    "ADEN_AIRBASE",    "ASYUT_AIRBASE",   "AT_TAIF_AIRBASE", "ADULAZIZ_AIRBASE", "DISPERSAL",
    "BARIM_AIRBASE",   "DJIBOUTI_AIRBASE", "GENERIC_1",      "GENERIC_2",        "JEDDOLD_AIRBASE",
    "KHAMIS_AIRBASE",  "KHARTOUM_AIRBASE", "LUXOR_AIRBASE",  "RIYADH_AIRBASE",   "RIYADH_MIL_AIRBASE",
};

void FreeAirbaseTemplateBlocks() {
    for (AirbaseTemplate& templ : AirbaseTemplates) {
        std::free(templ.nodes);
        templ.nodes = nullptr;
    }
}

std::uint8_t GetAirbaseTemplateIndex(int targetType) {
    static constexpr std::uint8_t Index[15] = {0, 1, 2, 3, 4, 6, 7, 8, 5, 9, 10, 11, 12, 13, 14};
    return targetType >= 120 && targetType <= 134 ? Index[targetType - 120] : AIRBASE_TEMPLATE_NONE;
}

AirbaseTemplate* GetAirbaseTemplate(int index) {
    return index >= 0 && index < AirbaseTemplateCount && index < MAX_AIRBASE_TYPES ? &AirbaseTemplates[index]
                                                                                    : nullptr;
}

int GetTaxiDestinationIndex(const AirbaseTemplate& templ, std::int32_t node) {
    int found = -1;
    for (int k = 0; k < templ.destinationCount && k < MAX_TAXI_DESTINATIONS; ++k)
        if (templ.destinationList[k] == node) found = k;
    return found;
}
