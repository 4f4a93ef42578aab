// PENDING: the runway approach cues (ResetApproach, DrawIlsApproachCues) come
// with the approach guidance; until then the reset forgets nothing and the
// ILS display draws no approach cues (each call is counted for tests).
#pragma once

void ResetApproach();
void DrawIlsApproachCues();
extern int ApproachResets;
extern int ApproachCueDraws;
