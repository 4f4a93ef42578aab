// The warning voice and the cockpit beeps, for the systems that ask for them.
#pragma once

#include "sound/beeps.h"  // PlayBeep, StopBeep
#include "sound/betty.h"  // SayBettyWarning
