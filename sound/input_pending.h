// PENDING: the sound services of the key commands, until the sound issues
// build them: each only counts its calls.
#pragma once

void StopAllBeeps();
void SuspendFlightMusic();
void ResumeFlightMusic();
extern int BeepStops;
extern int FlightMusicSuspended;
