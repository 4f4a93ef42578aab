// The supershape calls of the engine's start and close are built: this
// header only forwards to their module until its includers name render/ss.h.
#pragma once

#include "render/ss.h"
