// The lighting control's time-slot rule of the game clock: the hardware start
// hook registers it with SetTimeSlotFunction.
#pragma once

// hour x 3 + minute / 20 of GameClock: 0 at 00:00, 71 at 23:40-23:59.
int GameTimeSlot();
