// PENDING: the two key-command routines the front end hands to the hardware layer when it is built: nothing is handed over.
#pragma once

#include <cstdint>

struct GuiWindow;
void SetHwaclKeyHandlers();
