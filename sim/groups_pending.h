// Old name of the ground-group store's header; include sim/groups.h.
#pragma once

#include "sim/groups.h"
