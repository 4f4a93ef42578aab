#include "sim/level_pending.h"



