// PENDING: the flight recorder's windows and viewer as the front end builds and opens them, until the recorder issues build them: nothing is built, and the viewer reports no recording (0).
#pragma once

#include <cstdint>

struct GuiWindow;
void BuildAcmiWindows();
void InitACMIViewer();
void ShowACMIViewer();
int LoadACMIRecording();
void CloseACMIViewer();
