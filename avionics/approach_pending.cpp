// PENDING: see approach_pending.h.
#include "avionics/approach_pending.h"

int ApproachResets = 0;
int ApproachCueDraws = 0;

// Weak definitions: any strong one linked elsewhere replaces them; here each only counts.
__attribute__((weak)) void ResetApproach() { ++ApproachResets; }
__attribute__((weak)) void DrawIlsApproachCues() { ++ApproachCueDraws; }
