/*
 * Counts calls to ReadAidData in AidDataReads without reading anything.
 */
#include "avionics/aid_pending.h"

int AidDataReads = 0;

void ReadAidData() { ++AidDataReads; }
