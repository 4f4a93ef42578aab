// PENDING: the vector font descriptions the front end's build reads, until the vector font issue builds the reader: nothing is read.
#pragma once

#include <cstdint>

struct GuiWindow;
void ReadFontDescriptions();
