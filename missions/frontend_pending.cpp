/*
 * Empty definitions of the custom combat screen's build and open calls.
 */
#include "missions/frontend_pending.h"

void BuildCustomCombat() {}
void OpenCustomCombatScreen() {}
