// PENDING: the cockpit voice warnings are not built:
// the calls are accepted and nothing is heard.
#pragma once

// Says voice warning n with the queue priority.
void SayBettyWarning(int warning, int priority);
#include "sound/beeps.h"  // PlayBeep, StopBeep
