// PENDING: the cockpit voice warnings and the warning beeps are not built:
// the calls are accepted and nothing is heard.
#pragma once

// Says voice warning n with the queue priority.
void SayBettyWarning(int warning, int priority);
// Starts / stops the looping warning beep n.
void PlayBeep(int beep);
void StopBeep(int beep);
