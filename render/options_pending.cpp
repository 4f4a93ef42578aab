/*
 * Defines the 3D view's resolution choice, starting at 1.
 */
#include "render/options_pending.h"

std::uint8_t RenderResolution = 1;
