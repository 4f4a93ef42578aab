// The player's flight-model reset on a new plane is flight/timeskip_pending.h's;
// the ejection seat's start is flight/fmeject.h's.
#pragma once

#include "flight/timeskip_pending.h"  // ResetPlayerFlightModel
