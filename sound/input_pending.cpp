#include "sound/input_pending.h"

int BeepStops = 0;
int FlightMusicSuspended = 0;

__attribute__((weak)) void StopAllBeeps() { ++BeepStops; }
__attribute__((weak)) void SuspendFlightMusic() { ++FlightMusicSuspended; }
__attribute__((weak)) void ResumeFlightMusic() { --FlightMusicSuspended; }
