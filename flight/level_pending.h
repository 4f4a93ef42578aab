// PENDING: the aircraft systems' per-frame timer (the damage lamps' blink),
// which the main loop calls once a frame, until the systems issue builds it.
// It does nothing.
#pragma once

void UpdateDamageBlink();
