// PENDING: the runway approach cues' debug display ("RUNWAY DEBUG" and the
// runway's outline over the 3D view) comes with the approach cues: it draws
// nothing.
#pragma once

void DrawRunwayDebug();
