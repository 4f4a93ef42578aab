/*
 * A weak, empty JoinBattle; a strong definition linked in replaces it.
 */
#include "campaign/battle_pending.h"

__attribute__((weak)) void JoinBattle(std::int16_t, std::int16_t) {}
