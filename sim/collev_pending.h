// PENDING: stand-in for the collision events and scores. The event list, the
// tallies and statistics are not built; the player description reader clears
// them through ClearCollevData, which counts its calls until they come.
#pragma once

void ClearCollevData();
// Calls of ClearCollevData since the start (what the stand-in can show).
extern int CollevClearCount;
