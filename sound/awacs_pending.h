// The noise the AWACS map plays while its object is out of sight: StartNoise
// and StopNoise of the beeps module.
#pragma once

#include "sound/beeps.h"
