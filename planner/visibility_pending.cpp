#include "planner/visibility_pending.h"

std::uint16_t GetFlightVisibility(std::int16_t, std::uint8_t) { return 0x20; }
