// Old name of the ground-unit store's header; include sim/wpgbased.h.
#pragma once

#include "sim/wpgbased.h"
