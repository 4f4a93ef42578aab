/*
 * Weak default suspend and resume hooks that only move a nesting counter; strong definitions
 * override them at link time.
 */
#include "sound/input_pending.h"

int FlightMusicSuspended = 0;

__attribute__((weak)) void SuspendFlightMusic() { ++FlightMusicSuspended; }
__attribute__((weak)) void ResumeFlightMusic() { --FlightMusicSuspended; }
