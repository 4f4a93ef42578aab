// PENDING: the sound services of the key commands, until the sound issues
// build them: each only counts its calls.
#pragma once

#include "sound/beeps.h"  // StopAllBeeps, BeepStops

void SuspendFlightMusic();
void ResumeFlightMusic();
extern int FlightMusicSuspended;
