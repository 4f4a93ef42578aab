// PENDING: the table of waypoint task names that the AI's waypoint code
// keeps is not built; every task is named "" until it comes.
#pragma once

#include <cstdint>

// The name of a waypoint task (0-49).
const char* GetTaskName(std::uint8_t task);
