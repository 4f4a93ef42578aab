// Map object categories: the category bits of the static target areas, which
// the planner and AWACS maps filter their symbols by. The target-area builder
// stores each area's bits when the areas are built.
#pragma once

#include <cstdint>

// Category bits of the target areas (eleven categories).
enum : std::uint16_t {
    TARGET_CAT_AIRFIELDS = 1,
    TARGET_CAT_CHOKE_POINTS = 2,
    TARGET_CAT_EWR_SAMS = 4,
    TARGET_CAT_OIL = 8,
    TARGET_CAT_OIL_RIG = 16,
    TARGET_CAT_POLITICAL_INDUSTRIAL = 32,
    TARGET_CAT_DAM = 64,
    TARGET_CAT_CITY = 128,
    TARGET_CAT_PORT = 256,
    TARGET_CAT_ANTIQUITY = 512,
    TARGET_CAT_MILITARY = 1024,
};

// The category bits of a target type; 0 for types 8, 13 and outside 1-135.
std::uint16_t GetTargetCategoryFlags(int type);
