#include "sim/skiptime_pending.h"

