#include "acmi/frontend_pending.h"

void BuildAcmiWindows() {}
void SetACMIMode(int mode) { (void)mode; }
void InitACMIViewer() {}
void ShowACMIViewer() {}
int LoadACMIRecording() { return 0; }
void CloseACMIViewer() {}
