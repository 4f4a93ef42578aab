/*
 * ReadFontDescriptions does nothing and reads no font descriptions.
 */
#include "render/frontend_pending.h"

void ReadFontDescriptions() {}
