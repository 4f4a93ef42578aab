// The sound services of the key commands: the beeps' stop and the flight
// music's suspension.
#pragma once

#include "sound/beeps.h"     // StopAllBeeps, BeepStops
#include "sound/musicdir.h"  // SuspendFlightMusic, ResumeFlightMusic, FlightMusicSuspended
