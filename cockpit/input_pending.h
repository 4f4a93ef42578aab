// PENDING: the cockpit services that the key commands and the controls pass
// call, until the cockpit issues build them: the countermeasure program's
// flags, the HUD flags and the cockpit display selector. Each keeps what its
// caller gives and answers with values tests can set.
#pragma once

#include <cstdint>

// The zoomed instrument: 0 none, 1-7 (keypad 1, 2, 3, 0, 4, 5, 6).
extern std::uint8_t InstrumentSelection;
// The countermeasure program: flares and chaff released by the program key.
extern std::uint8_t CmProgramFlares;
extern std::uint8_t CmProgramChaff;
// Bytes the HUD elements read, and the cockpit display selector (0-2).
extern std::uint8_t HudDisplayFlag;
extern std::uint8_t VelocityVectorFlag;
extern std::uint8_t CockpitSelector;
