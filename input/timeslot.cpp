/*
 * Game clock as a 20-minute slot: 14:35 gives 14 x 3 + 1 = 43.
 */
#include "input/timeslot.h"

#include "sim/gamestate.h"

int GameTimeSlot() { return GameClock.hour * 3 + GameClock.minute / 20; }
