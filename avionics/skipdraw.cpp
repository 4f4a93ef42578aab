/*
 * Reports no object as hidden, so every object is drawn.
 */
#include "avionics/skipdraw.h"

int SkipObjectDraw(ObjectId) { return 0; }
