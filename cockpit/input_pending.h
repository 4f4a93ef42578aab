// PENDING: the cockpit services that the key commands and the controls pass
// call, until the cockpit issues build them: the countermeasure program's
// flags and the cockpit display selector. Each keeps what its caller gives
// and answers with values tests can set.
#pragma once

#include <cstdint>

// The countermeasure program: flares and chaff released by the program key.
extern std::uint8_t CmProgramFlares;
extern std::uint8_t CmProgramChaff;
// The cockpit display selector (0-2).
extern std::uint8_t CockpitSelector;
