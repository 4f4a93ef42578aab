// PENDING: see storespage_pending.h.
#include "cockpit/storespage_pending.h"

std::int16_t fireNumber = 1;
std::int16_t fireDelay = 10;
