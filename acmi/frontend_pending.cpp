/*
 * Empty viewer and window routines; LoadACMIRecording always reports 0.
 */
#include "acmi/frontend_pending.h"

void BuildAcmiWindows() {}
void InitACMIViewer() {}
void ShowACMIViewer() {}
int LoadACMIRecording() { return 0; }
void CloseACMIViewer() {}
