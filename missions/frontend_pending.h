// PENDING: the custom combat screen's build and opening, until the custom mission issue builds them: nothing is built or opened.
#pragma once

#include <cstdint>

struct GuiWindow;
void BuildCustomCombat();
void OpenCustomCombatScreen();
