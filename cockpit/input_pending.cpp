/*
 * Holds the countermeasure program flags, both starting at 1, and the display selector.
 */
#include "cockpit/input_pending.h"

std::uint8_t CmProgramFlares = 1;
std::uint8_t CmProgramChaff = 1;
std::uint8_t CockpitSelector = 0;
