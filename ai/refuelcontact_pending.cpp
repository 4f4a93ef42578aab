// PENDING: see refuelcontact_pending.h.
#include "ai/refuelcontact_pending.h"

__attribute__((weak)) int IsRefuelContactMade(ObjectId) { return 0; }
