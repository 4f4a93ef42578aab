// The reactions of a plane to the threats the radio receivers pass on: an
// enemy radar locking it or letting it go, and a ground unit's threat. The
// player's plane gets radar warning receiver entries; computer-flown planes
// warn their flight by radio. Game thread only.
#pragma once

#include "sim/objects.h"

// The emitter's radar holds the target: for the player an aircraft entry with
// the emitter type's symbol; a computer-flown plane cruising, intercepting or
// patrolling warns its flight (call 91, one time in twenty) of the quarter
// the emitter lies in. The emitter becomes the target's last emitter.
void WarnRadarLock(ObjectId target, ObjectId emitter);
// The emitter's lock on the target is gone: its aircraft entry leaves the
// player's warning receiver.
void ClearRadarLock(ObjectId target, ObjectId emitter);
// A ground unit threatens the plane: for the player a ground entry (symbol 3
// surface-to-air, 4 other); a ground-attack flight's plane that is cruising,
// searching or intercepting a ground unit calls it out (call 69).
void WarnGroundThreat(ObjectId plane, ObjectId gbased);
// The compass quarter (0 north, 1 east, 2 south, 3 west) a bearing (rad) lies in.
int CompassQuarter(double bearing);
