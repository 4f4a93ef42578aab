// StopEffectSounds of the beeps module, which the fly-by views and the options call.
#pragma once

#include "sound/beeps.h"
