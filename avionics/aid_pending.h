// PENDING: the navigation aids file "aid4.dat" is not read yet; ReadAidData
// only counts its calls (read by tests).
#pragma once

void ReadAidData();
extern int AidDataReads;
