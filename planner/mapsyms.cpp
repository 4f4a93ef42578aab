/*
 * Maps a target type number to its category bits. A switch gives the listed types fixed sets, some
 * adding the military bit. Four ranges then each get one set, and any other type, 8 and 13 among
 * them, gets 0.
 */
#include "planner/mapsyms.h"

std::uint16_t GetTargetCategoryFlags(int type) {
    switch (type) {
    case 1: case 14: return TARGET_CAT_MILITARY;
    case 2: case 5: case 12: return TARGET_CAT_EWR_SAMS;
    case 3: case 10: return TARGET_CAT_OIL;
    case 4: case 6: case 17: return TARGET_CAT_POLITICAL_INDUSTRIAL;
    case 7: case 15: return TARGET_CAT_PORT | TARGET_CAT_MILITARY;
    case 9: return TARGET_CAT_PORT;
    case 11: return TARGET_CAT_OIL_RIG;
    case 16: return TARGET_CAT_POLITICAL_INDUSTRIAL | TARGET_CAT_MILITARY;
    // Type 97 lies in the 41-119 range, but the switch answers first, so it gets the city bit
    // without the military bit.
    case 97: return TARGET_CAT_CITY;
    case 134: return TARGET_CAT_AIRFIELDS | TARGET_CAT_MILITARY;
    case 135: return TARGET_CAT_CHOKE_POINTS;
    default: break;
    }
    if (type >= 18 && type <= 20) return TARGET_CAT_DAM;
    if (type >= 21 && type <= 40) return TARGET_CAT_ANTIQUITY;
    if (type >= 41 && type <= 119) return TARGET_CAT_CITY | TARGET_CAT_MILITARY;
    if (type >= 120 && type <= 133) return TARGET_CAT_AIRFIELDS;
    return 0;
}
