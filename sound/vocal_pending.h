// PENDING: the cockpit voice's switches: the live one the warning voice tests
// and the saved copy the main loop restores it from. The voice is not built.
#pragma once

#include <cstdint>

extern std::uint8_t vocalWarnings;
extern std::uint8_t vocalWarningsSaved;
